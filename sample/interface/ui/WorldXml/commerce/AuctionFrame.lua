-- The auction house: the browse list shows ten results at a time out of the pages of fifty that the house sends, the
-- bids and sales tabs the player's own auctions. A click chooses a row; the buttons below bid on it, buy it out, ask
-- for its past prices or withdraw it; Shift and a click put a found item's link into the chat. Below the list, the type and the kind that the next search asks for. The sales
-- tab puts the item in the sell slot, or gold or runestones, up for sale, priced in gold or, where the house takes
-- them, in runestones.

AUCTION_ROWS = 10
AUCTION_DURATION = 2 -- a day
AuctionFrame_Tab = "BROWSE"
AuctionFrame_View = 0
AuctionFrame_Selected = nil
AuctionFrame_WantView = nil
AuctionFrame_Type = 0    -- 0 for any, else the n-th type the house names
AuctionFrame_SubType = 0
AuctionFrame_PriceKind = 1 -- 1 gold, 2 runestones

function AuctionFrame_OnLoad(frame)
  for _, event in ipairs({"AUCTION_OPEN", "AUCTION_CLOSE", "AUCTION_BROWSE_UPDATE", "AUCTION_BORWSE_PRICE_UPDATE",
                          "AUCTION_BUY_UPDATE", "AUCTION_SELL_UPDATE", "AUCTION_SEARCH_RESULT",
                          "AUCTION_AUCTION_INFO_UPDATE", "AUCTION_AUCTION_MONEY_UPDATE", "AUCTION_HISTORY_SHOW",
                          "AUCTION_HISTORY_HIDE", "PLAYER_MONEY"}) do
    frame:RegisterEvent(event)
  end
end

function AuctionFrame_OnEvent(event)
  if event == "AUCTION_OPEN" then
    AuctionFrame_View = 0
    AuctionFrame_Selected = nil
    AuctionFrame_ShowHistory(false)
    AuctionFrame:Show()
    AuctionFrame_ShowTab("BROWSE")
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "AUCTION_CLOSE" then
    AuctionFrame:Hide()
  elseif event == "AUCTION_HISTORY_SHOW" or event == "AUCTION_HISTORY_HIDE" then
    AuctionFrame_ShowHistory(event == "AUCTION_HISTORY_SHOW")
  elseif AuctionFrame:IsVisible() then
    if event == "AUCTION_BROWSE_UPDATE" and AuctionFrame_WantView then
      AuctionFrame_View = AuctionFrame_WantView
      AuctionFrame_WantView = nil
    end
    AuctionFrame_Update()
  end
end

local function Money(kind, amount)
  local words = {copper = "gold", account = "runestones", bonus = "tokens"}
  return (amount or 0) .. " " .. (words[kind] or "")
end

local function Prices(kind, price, buyout)
  if buyout and buyout > 0 and buyout < 999999999 then
    return Money(kind, price) .. " / " .. buyout
  end
  return Money(kind, price)
end

-- The browse key, page and row of the list's row r in the current view. An auction bought out or ended leaves the
-- list, and the rows after it close up rather than leave its row blank.
local function BrowseKey(r)
  local key = AuctionFrame_View * AUCTION_ROWS
  local found = 0
  for _ = 1, 2 * AUCTION_ROWS + 50 do
    if GetAuctionBrowseItemInfo(math.floor(key / 50) + 1, key % 50 + 1) then
      found = found + 1
      if found == r then break end
    end
    key = key + 1
  end
  return key, math.floor(key / 50) + 1, key % 50 + 1
end

-- What row r of the shown list holds: its key or index, icon, name, count, price words and who.
local function RowInfo(r)
  if AuctionFrame_Tab == "BROWSE" then
    local key, page, row = BrowseKey(r)
    local _, name, count, _, icon, _, _, seller, own, kind, price, buyout = GetAuctionBrowseItemInfo(page, row)
    if not name then return nil end
    return key, icon, name, count, Prices(kind, price, buyout), own and "your bid" or seller
  elseif AuctionFrame_Tab == "BIDS" then
    local name, count, _, icon, _, _, seller, own, kind, price, buyout = GetAuctionBidItemInfo(r)
    if not name then return nil end
    return r, icon, name, count, Prices(kind, price, buyout), own and "highest" or "outbid"
  end
  local name, count, _, icon, _, _, bidder, kind, price, buyout = GetAuctionSellItemInfo(r)
  if not name then return nil end
  return r, icon, name, count, Prices(kind, price, buyout), bidder ~= "" and bidder or "no bids"
end

function AuctionFrame_ShowTab(tab)
  AuctionFrame_Tab = tab
  AuctionFrame_Selected = nil
  local browsing = tab == "BROWSE"
  local selling = tab == "SALES"
  for _, name in ipairs({"SearchName", "Search", "Prev", "Next", "Page", "TypeLabel", "TypeName", "TypePrev",
                         "TypeNext", "SubLabel", "SubName", "SubPrev", "SubNext", "Pages"}) do
    if browsing then getglobal("AuctionFrame" .. name):Show() else getglobal("AuctionFrame" .. name):Hide() end
  end
  for _, name in ipairs({"Amount", "AmountLabel", "Bid", "Buyout"}) do
    if selling then getglobal("AuctionFrame" .. name):Hide() else getglobal("AuctionFrame" .. name):Show() end
  end
  for _, name in ipairs({"Withdraw", "SellSlot", "SellPrice", "SellBuyout", "SellItem", "SellGold",
                         "SellGoldButton", "PriceKind", "SellKindGold", "SellKindRunes"}) do
    if selling then getglobal("AuctionFrame" .. name):Show() else getglobal("AuctionFrame" .. name):Hide() end
  end
  AuctionFrame_Update()
end

local function TypeCount()
  return GetAuctionBrowseFilterMaxItems() or 0
end

-- The kinds of the chosen type: those the count of the type and its kinds holds beyond the types.
local function SubTypeCount()
  if AuctionFrame_Type == 0 then return 0 end
  return (GetAuctionBrowseFilterMaxItems(AuctionFrame_Type) or 0) - TypeCount()
end

local function UpdateFilters()
  local types = {GetAuctionBrowseFilterList()}
  AuctionFrameTypeName:SetText(AuctionFrame_Type == 0 and "All" or (types[AuctionFrame_Type] or ""))
  local kinds = {}
  if AuctionFrame_Type > 0 then kinds = {GetAuctionBrowseFilterList(AuctionFrame_Type)} end
  AuctionFrameSubName:SetText(AuctionFrame_SubType == 0 and "All" or (kinds[AuctionFrame_SubType] or ""))
  local total = GetAuctionBrowseMaxItems() or 0
  if total > 0 then
    -- The house sends fifty a page: the pages that the count found fills, also after some of them left the list.
    local pages = math.max(1, math.ceil(total / 50))
    AuctionFramePages:SetText(string.format("%d found, sent in %d %s of fifty", total, pages,
                                            pages == 1 and "page" or "pages"))
  else
    AuctionFramePages:SetText("")
  end
end

function AuctionFrame_StepType(step)
  AuctionFrame_Type = (AuctionFrame_Type + step) % (TypeCount() + 1)
  AuctionFrame_SubType = 0
  UpdateFilters()
end

function AuctionFrame_StepSubType(step)
  AuctionFrame_SubType = (AuctionFrame_SubType + step) % (SubTypeCount() + 1)
  UpdateFilters()
end

-- Runestones only where the house takes them for what is sold: an item, or money.
function AuctionFrame_TogglePriceKind()
  local allowed
  if GetAuctionItem() then allowed = IsAuctionItemAccountMoneyTrade() else allowed = IsAuctionAccountMoneyTrade() end
  if AuctionFrame_PriceKind == 1 and allowed then AuctionFrame_PriceKind = 2 else AuctionFrame_PriceKind = 1 end
  AuctionFrame_Update()
end

local function UpdateSales()
  if AuctionFrame_PriceKind == 2 then
    AuctionFramePriceKind:SetText("Price, buyout: runes")
    AuctionFramePriceKind:LockHighlight()
  else
    AuctionFramePriceKind:SetText("Price, buyout: gold")
    AuctionFramePriceKind:UnlockHighlight()
  end
  local sold = GetSellMoneyType()
  if sold == 1 then
    AuctionFrameSellKindGold:UnlockHighlight() AuctionFrameSellKindRunes:LockHighlight()
    AuctionFrameSellGoldButton:SetText("Sell runes")
  else
    AuctionFrameSellKindGold:LockHighlight() AuctionFrameSellKindRunes:UnlockHighlight()
    AuctionFrameSellGoldButton:SetText("Sell gold")
  end
end

function AuctionFrame_Update()
  AuctionFrameTabBids:SetText("Bids (" .. (GetAuctionNumBidItems() or 0) .. ")")
  AuctionFrameTabSales:SetText("Sales (" .. (GetAuctionNumSellItems() or 0) .. ")")
  UpdateFilters()
  UpdateSales()
  for r = 1, AUCTION_ROWS do
    local name = "AuctionFrameRow" .. r
    local button = getglobal(name)
    local key, icon, itemName, count, price, who = RowInfo(r)
    if itemName then
      button:Show()
      local texture = getglobal(name .. "Icon")
      if icon then texture:SetTexture(icon) texture:Show() else texture:Hide() end
      if count and count > 1 then itemName = itemName .. " x" .. count end
      getglobal(name .. "Name"):SetText(itemName)
      getglobal(name .. "Price"):SetText(price)
      getglobal(name .. "Who"):SetText(who or "")
      if key == AuctionFrame_Selected then button:LockHighlight() else button:UnlockHighlight() end
    else
      button:Hide()
    end
  end
  local total = GetAuctionBrowseMaxItems() or 0
  if total > 0 then
    local first = AuctionFrame_View * AUCTION_ROWS + 1
    AuctionFramePage:SetText(first .. "-" .. math.min(first + AUCTION_ROWS - 1, total) .. " of " .. total)
  else
    AuctionFramePage:SetText("")
  end
  local name, icon, count = GetAuctionItem()
  local slotIcon = AuctionFrameSellSlotIcon
  if name and icon then slotIcon:SetTexture(icon) slotIcon:Show() else slotIcon:Hide() end
  if name and count and count > 1 then AuctionFrameSellSlotCount:SetText(count) else AuctionFrameSellSlotCount:SetText("") end
  AuctionFrameMoney:SetText("Gold: " .. (GetPlayerMoney("copper") or 0))
end

function AuctionFrame_ShowHistory(shown)
  local known = shown and (GetAuctionHistoryItemNums() or 0) or 0
  for i = 1, 3 do
    local line = ""
    if i <= known then
      local name, _, _, _, first, second, kind, price, month, day = GetAuctionHistoryItemInfo(i)
      if name then
        -- Every line is of the item in the sale's place or of the row chosen, which the window shows: the line
        -- leaves its name out, so that the longest names of the two players and the price fit the window's width.
        line = month .. "/" .. day .. "  " .. first .. " to " .. second .. " for " .. Money(kind, price)
      end
      if i == 3 and known > 3 then line = line .. "  (" .. known - 3 .. " more)" end
    end
    getglobal("AuctionFrameHistory" .. i):SetText(line)
  end
end

function AuctionFrame_Search()
  AuctionFrameSearchName:ClearFocus()
  AuctionFrame_View = 0
  AuctionFrame_Selected = nil
  local type, subType = nil, nil
  if AuctionFrame_Type > 0 then type = AuctionFrame_Type end
  if AuctionFrame_SubType > 0 then subType = AuctionFrame_SubType end
  AuctionBrowseSearchItem(AuctionFrameSearchName:GetText(), nil, nil, nil, nil, nil, nil, type, subType)
end

function AuctionFrame_NextView()
  local first = (AuctionFrame_View + 1) * AUCTION_ROWS
  if first >= (GetAuctionBrowseMaxItems() or 0) then return end
  if first < (GetAuctionNumBrowseItems() or 0) then
    AuctionFrame_View = AuctionFrame_View + 1
    AuctionFrame_Update()
  elseif AuctionBrowseNextPage() then
    AuctionFrame_WantView = AuctionFrame_View + 1
  end
end

function AuctionFrame_PrevView()
  if AuctionFrame_View > 0 then
    AuctionFrame_View = AuctionFrame_View - 1
    AuctionBrowsePervPage()
  end
end

function AuctionRow_OnClick(button)
  if IsShiftKeyDown() and AuctionFrame_Tab == "BROWSE" then
    local key = RowInfo(button:GetID())
    if key then CommerceLink_ToChat(GetAuctionBrowseItemLink(key)) end
    return
  end
  AuctionFrame_Selected = RowInfo(button:GetID())
  AuctionFrame_Update()
end

function AuctionRow_OnEnter(button)
  local key = RowInfo(button:GetID())
  if not key then return end
  GameTooltip:SetOwner(AuctionFrame, "ANCHOR_RIGHT")
  if AuctionFrame_Tab == "BROWSE" then
    GameTooltip:SetAuctionBrowseItem(key)
  elseif AuctionFrame_Tab == "BIDS" then
    GameTooltip:SetAuctionBidItem(key)
  else
    GameTooltip:SetAuctionSellItem(key)
  end
end

-- A bid of the typed amount, or the buyout.
function AuctionFrame_Bid(bidding)
  AuctionFrameAmount:ClearFocus()
  local key = AuctionFrame_Selected
  if not key then return end
  local amount = bidding and tonumber(AuctionFrameAmount:GetText()) or nil
  if bidding and not amount then return end
  if AuctionFrame_Tab == "BROWSE" then
    AuctionBrowseBuyItem(key, amount)
  elseif AuctionFrame_Tab == "BIDS" then
    AuctionBidBuyItem(key, amount)
  end
end

function AuctionFrame_History()
  local key = AuctionFrame_Selected
  if AuctionFrame_Tab == "SALES" then
    -- The past prices of what lies in the sale's place, which the house is asked for.
    if not GetAuctionItem() then
      AuctionFrame_ShowHistory(false)
      AuctionFrameHistory1:SetText("Put an item into the sale's place to see its past prices.")
      return
    end
    AuctionItemHistoryRequest()
  elseif key and AuctionFrame_Tab == "BROWSE" then
    AuctionBrowseHistoryRequest(key)
  elseif key then
    AuctionBidHistoryRequest(key)
  end
end

function AuctionFrame_Withdraw()
  if AuctionFrame_Tab == "SALES" and AuctionFrame_Selected then
    AuctionCancelSell(AuctionFrame_Selected)
    AuctionFrame_Selected = nil
  end
end

local function Typed(box)
  box:ClearFocus()
  return tonumber(box:GetText())
end

function AuctionFrame_SellItem()
  local price = Typed(AuctionFrameSellPrice)
  if price then
    CreateAuctionItem(AUCTION_DURATION, price, AuctionFrame_PriceKind, Typed(AuctionFrameSellBuyout))
  end
end

function AuctionFrame_SellGold()
  local amount, price = Typed(AuctionFrameSellGold), Typed(AuctionFrameSellPrice)
  if amount and price then
    -- The money sold: gold unless runestones were chosen.
    local sold = (GetSellMoneyType() or 0) + 1
    CreateAuctionMoney(AUCTION_DURATION, sold, amount, price, AuctionFrame_PriceKind, Typed(AuctionFrameSellBuyout))
  end
end
