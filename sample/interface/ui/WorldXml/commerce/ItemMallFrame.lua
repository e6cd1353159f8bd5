-- The item mall: the classic shop by sale type, the second mall's account-priced and featured lists with their
-- filters, its best sellers, what a search found and what was bought lately, and the game bar. Six entries a page; a
-- purchase in the second mall buys the chosen number of times. Shift and a click on an entry or a reel put its link
-- into the chat.

ITEM_MALL_ROWS = 6
ITEM_MALL_LISTS = { "Shop", "Mall", "Featured", "Best", "Game Bar" }
ITEM_MALL_BEST_TAB = 4
ITEM_MALL_GAME_BAR_TAB = 5
-- The list of the search and the recent purchases, which no tab button shows: the Find and Recent buttons do.
ITEM_MALL_FOUND_TAB = 6
-- The second mall's list that each tab shows (1 new, 2 featured, 3 account money ..., 6 found and recent).
local MALL_LIST_OF_TAB = { 3, 3, 2, nil, nil, 6 }
-- Seconds that a won prize stays on show before the reels turn again.
local PRIZE_SECONDS = 1.5
-- Seconds that each of the mall's messages stays on show before the next.
local MESSAGE_SECONDS = 4
-- The best sellers shown at the most.
local MOST_BEST_SELLERS = 60
ITEM_MALL_RECIPIENT_ROWS = 6

ItemMallFrame_Tab = 1
ItemMallFrame_Page = 1
ItemMallFrame_Quantity = 1
ItemMallFrame_Filters = {}
-- What the found list holds: "found" after a search, "recent" for the purchases of this visit.
ItemMallFrame_FoundKind = "recent"
-- The sale ids bought or given lately, in the order of the purchases. The mall keeps one list for what a search found
-- and what was bought, so the recent purchases are kept here and put back into it when they are shown.
ItemMallFrame_Recent = {}
-- The sale id of the purchase or gift that waits for the mall's answer.
local pendingSaleId = nil
local prizeShown = nil
local messageIndex = 0
local messageShown = 0

function ItemMallFrame_Toggle()
  if ItemMallFrame:IsVisible() then
    ItemMallFrame:Hide()
  elseif IsEnableMerchant() then
    ItemMallFrame:Show()
  else
    ChatFrame1:AddMessage("The item mall is closed on this server.", 1, 1, 0)
  end
end

function ItemMallFrame_OnLoad(frame)
  for _, event in ipairs({ "ITEMMALL_ITEM_OK", "ITEMMALL_LOADING", "ITEMMALL_INFO_UPDATE", "IMF_ITEM_UPDATE",
                           "IMF_FILTER_UPDATE", "ITEMMALL_MESSAGELIST_UPDATE", "ITEMMALL_MAILNAME_ERROR",
                           "ITEMMALL_PLAYER_NOTFAND", "GAMEBAR_ITEM_CHANGED", "GAMEBAR_RESULT_OK",
                           "GAMEBAR_RESULT_FAILED", "GAMEBAR_CHANGEZONE", "IM_UPDATE_LIST", "PLAYER_MONEY" }) do
    frame:RegisterEvent(event)
  end
  for i, name in ipairs(ITEM_MALL_LISTS) do
    getglobal("ItemMallFrameList" .. i):SetText(name)
  end
end

function ItemMallFrame_OnShow()
  ItemMallFrameEmpty:Show()
  ItemMallFrameResult:SetText("")
  CIMF_OpenMall2()
  -- What is bought on the web shop meanwhile comes to the bag.
  SetOnTimeWebBagRequest(1)
  -- The web shop and its top-up page, where the realm has them.
  if IsEnableZShop() then
    ItemMallFrameWebShop:Show()
    ItemMallFrameTopup:Show()
  else
    ItemMallFrameWebShop:Hide()
    ItemMallFrameTopup:Hide()
  end
  ItemMallFrame_ShowList(ItemMallFrame_Tab)
end

function ItemMallFrame_OnHide()
  -- The web bag is still asked for while the web shop is open, in the game or in the desktop's browser.
  if not WebShopFrame:IsVisible() and not WebShopFrame_IsOutside() then
    SetOnTimeWebBagRequest(0)
  end
  GameBarClose()
  CIMF_CloseMall2()
  ItemMallFrameRecipients:Hide()
end

-- The mall's messages, one after another.
local function ShowMessage(index)
  local count = CIMF_GetMessageCount()
  if count == 0 then
    ItemMallFrameMessage:SetText("")
    return
  end
  messageIndex = index % count
  messageShown = 0
  ItemMallFrameMessage:SetText(CIMF_GetMessage(messageIndex) or "")
end

-- The help's text, when the server gives the mall one.
function ItemMallFrameHelp_OnEnter(button)
  local text = ItemMallHelpContent()
  GameTooltip:SetOwner(button, "ANCHOR_RIGHT")
  GameTooltip:SetText("Item Mall", 1, 0.85, 0.3)
  GameTooltip:AddLine(text or "Buy with runestones; Refresh looks for runestones bought on the web.", 1, 1, 1)
  GameTooltip:Show()
end

-- Runestones bought on the web come in: the answer says how many.
function ItemMallFrame_Refresh()
  GC_RuneReload(true)
end

-- A purchase or gift counts as bought once the mall says yes; each purchase of a series says it again.
local function NoteBought(success)
  if not success then
    pendingSaleId = nil
    return
  end
  local saleId = pendingSaleId
  if not saleId then
    return
  end
  for _, known in ipairs(ItemMallFrame_Recent) do
    if known == saleId then
      return
    end
  end
  table.insert(ItemMallFrame_Recent, saleId)
  if ItemMallFrame_Tab == ITEM_MALL_FOUND_TAB and ItemMallFrame_FoundKind == "recent" then
    CIMF_SetHistory(saleId)
  end
end

function ItemMallFrame_OnEvent(event)
  if event == "ITEMMALL_ITEM_OK" then
    NoteBought(arg1)
  end
  if not ItemMallFrame:IsVisible() then
    return
  end
  if event == "ITEMMALL_ITEM_OK" then
    if arg1 then ItemMallFrameMessage:SetText("Bought.") else ItemMallFrameMessage:SetText("Not bought.") end
  elseif event == "ITEMMALL_LOADING" then
    ItemMallFrameEmpty:Show()
  elseif event == "ITEMMALL_INFO_UPDATE" then
    ItemMallFrameEmpty:Hide()
    ItemMallFrame_ShowList(ItemMallFrame_Tab)
    return
  elseif event == "ITEMMALL_MESSAGELIST_UPDATE" then
    ShowMessage(0)
  elseif event == "IM_UPDATE_LIST" then
    if ItemMallFrameRecipients:IsVisible() then ItemMallRecipients_Update() end
  elseif event == "ITEMMALL_PLAYER_NOTFAND" then
    ItemMallFrameMessage:SetText("No one of that name.")
  elseif event == "GAMEBAR_RESULT_OK" then
    local _, name, count = GameBar_GetHistory(0)
    ItemMallFrameResult:SetText("You win " .. (name or "a prize") .. " x" .. (count or 1) .. "!")
    prizeShown = PRIZE_SECONDS
  elseif event == "GAMEBAR_RESULT_FAILED" then
    ItemMallFrameResult:SetText("The game bar did not turn.")
  end
  ItemMallFrame_Update()
end

function ItemMallFrame_OnUpdate(elapsed)
  messageShown = messageShown + elapsed
  if messageShown >= MESSAGE_SECONDS and CIMF_GetMessageCount() > 1 then
    ShowMessage(messageIndex + 1)
  end
  if prizeShown then
    prizeShown = prizeShown - elapsed
    if prizeShown <= 0 then
      prizeShown = nil
      GameBar_Stoped()
      ItemMallFrame_Update()
    end
  end
end

function ItemMallFrame_ShowList(tab)
  ItemMallFrame_Tab = tab
  ItemMallFrame_Page = 1
  if MALL_LIST_OF_TAB[tab] then
    CIMF_SelectType(MALL_LIST_OF_TAB[tab])
  end
  -- The classic shop opens on its first type.
  if tab == 1 then
    SetMerchantFilterType(65536)
  end
  -- The found list opens on its first category.
  if tab == ITEM_MALL_FOUND_TAB and CIMF_GetFilterNums() > 0 then
    local code = CIMF_GetFilterInfo(1)
    if code and code ~= -1 then CIMF_SelectFilterIndex(code, 0) end
  end
  ItemMallFrame_Update()
end

-- A tab's button: the classic shop's goods are asked for again when they are old.
function ItemMallFrame_ClickTab(tab)
  if tab == 1 then
    ItemMallFrame_Open()
  end
  ItemMallFrame_ShowList(tab)
end

-- Every record whose name holds the text, whatever its list.
function ItemMallFrame_Search()
  local text = ItemMallFrameSearch:GetText() or ""
  ItemMallFrameSearch:ClearFocus()
  CIMF_SearchItem(text)
  ItemMallFrame_FoundKind = "found"
  ItemMallFrame_ShowList(ITEM_MALL_FOUND_TAB)
end

function ItemMallFrame_ShowRecent()
  ItemMallFrame_FoundKind = "recent"
  CIMF_ClearHistory()
  for _, saleId in ipairs(ItemMallFrame_Recent) do
    CIMF_SetHistory(saleId)
  end
  ItemMallFrame_ShowList(ITEM_MALL_FOUND_TAB)
end

-- Clear empties the list on show: what was found, or what was bought lately.
function ItemMallFrame_ClearRecent()
  if ItemMallFrame_FoundKind == "recent" then
    ItemMallFrame_Recent = {}
  end
  CIMF_ClearHistory()
  ItemMallFrame_ShowList(ITEM_MALL_FOUND_TAB)
end

function ItemMallFrame_SelectFilter(i)
  local code = ItemMallFrame_Filters[i]
  if not code then
    return
  end
  if ItemMallFrame_Tab == 1 then
    SetMerchantFilterType(code)
  else
    CIMF_SelectFilterIndex(code, -1)
  end
  ItemMallFrame_Page = 1
  ItemMallFrame_Update()
end

function ItemMallFrame_Turn(step)
  ItemMallFrame_Page = math.max(1, ItemMallFrame_Page + step)
  ItemMallFrame_Update()
end

function ItemMallFrame_ChangeQuantity(step)
  ItemMallFrame_Quantity = math.min(10, math.max(1, ItemMallFrame_Quantity + step))
  ItemMallFrameQuantity:SetText(ItemMallFrame_Quantity)
end

function ItemMallFrame_Spin()
  if GameBar_CanPlay() then
    ItemMallFrameResult:SetText("Spinning...")
    GetGameBarStart()
  end
end

function ItemMallFrame_Redeem()
  local code = ItemMallFrameRecipient:GetText()
  if code and code ~= "" then
    ItemExchangeRequest(code, "")
  end
end

-- The entries of the shown tab: how many, and the facts of entry i.
local function BestSellerCount()
  local count = 0
  while count < MOST_BEST_SELLERS and CIMF_GetTopItem(count + 1) > 0 do
    count = count + 1
  end
  return count
end

local function EntryCount()
  if ItemMallFrame_Tab == 1 then return GetMerchantItemNums() end
  if ItemMallFrame_Tab == ITEM_MALL_BEST_TAB then return BestSellerCount() end
  return CIMF_GetNums()
end

local function EntryInfo(i)
  local position, saleId = i, 0
  if ItemMallFrame_Tab == ITEM_MALL_BEST_TAB then
    position, saleId = 0, CIMF_GetTopItem(i)
  end
  if ItemMallFrame_Tab == 1 then
    local texture, price, count, name, soldOut, bonus, mark = GetMerchantItemInfo(i)
    if not name then return nil end
    local entry = { texture = texture, price = price, count = count, name = name, mark = mark, index = i }
    if soldOut then entry.mark = -1 end
    return entry
  end
  local saleId, name, texture, _, mark, price, _, _, _, hot, count = CIMF_GetItemInfo(position, saleId)
  if not saleId or saleId <= 0 then return nil end
  return { texture = texture, price = price, count = count, name = name, mark = mark, hot = hot, saleId = saleId }
end

local function MarkText(entry)
  if entry.mark == -1 then return "Sold out" end
  -- "Hot" stands only by the limited and the time-limited entries.
  if (entry.mark == 3 or entry.mark == 4) and entry.hot == 1 then return "HOT" end
  if entry.mark == 3 then return "Limited" end
  if entry.mark == 4 then return "Ends soon" end
  if entry.mark == 2 then return "New" end
  if entry.mark == 1 then return "Top" end
  return ""
end

local function UpdateFilters()
  ItemMallFrame_Filters = {}
  local count = 0
  if ItemMallFrame_Tab == 1 then
    count = GetMerchantFilterNums()
  elseif ItemMallFrame_Tab <= 3 or ItemMallFrame_Tab == ITEM_MALL_FOUND_TAB then
    count = CIMF_GetFilterNums()
  end
  -- The shop's type shown is lit.
  local current = ItemMallFrame_Tab == 1 and GetMerchantFilterType() or nil
  for i = 1, 4 do
    local button = getglobal("ItemMallFrameFilter" .. i)
    local code, name
    if i <= count then
      if ItemMallFrame_Tab == 1 then code, name = GetMerchantFilterInfo(i) else code, name = CIMF_GetFilterInfo(i) end
    end
    if code and code ~= -1 then
      ItemMallFrame_Filters[i] = code
      button:SetText(name)
      if code == current then button:LockHighlight() else button:UnlockHighlight() end
      button:Show()
    else
      button:Hide()
    end
  end
end

local function UpdateRows()
  local shown = ItemMallFrame_Tab ~= ITEM_MALL_GAME_BAR_TAB
  local first = (ItemMallFrame_Page - 1) * ITEM_MALL_ROWS
  local total = shown and EntryCount() or 0
  for row = 1, ITEM_MALL_ROWS do
    local name = "ItemMallFrameRow" .. row
    local button = getglobal(name)
    local entry = shown and first + row <= total and EntryInfo(first + row) or nil
    button.entry = entry
    if entry then
      button:Show()
      local icon = getglobal(name .. "Icon")
      if entry.texture and entry.texture ~= "" then
        icon:SetTexture(entry.texture)
        icon:Show()
      else
        icon:Hide()
      end
      getglobal(name .. "Name"):SetText(entry.name)
      getglobal(name .. "Price"):SetText(entry.price .. " runestones")
      getglobal(name .. "Mark"):SetText(MarkText(entry))
      if entry.count and entry.count > 1 then getglobal(name .. "Count"):SetText(entry.count) else getglobal(name .. "Count"):SetText("") end
      if entry.saleId then getglobal(name .. "Gift"):Show() else getglobal(name .. "Gift"):Hide() end
    else
      button:Hide()
    end
  end
  local pages = math.max(1, math.ceil(total / ITEM_MALL_ROWS))
  if shown then ItemMallFramePage:SetText(ItemMallFrame_Page .. " / " .. pages) else ItemMallFramePage:SetText("") end
  if shown then ItemMallFramePrev:Show() ItemMallFrameNext:Show() else ItemMallFramePrev:Hide() ItemMallFrameNext:Hide() end
end

local function UpdateGameBar()
  local shown = ItemMallFrame_Tab == ITEM_MALL_GAME_BAR_TAB
  local open = IsEnableGameBar()
  for i = 1, 10 do
    local name = "ItemMallFrameReel" .. i
    local reel = getglobal(name)
    local texture, id, count = GetGameBarItemInfo(i)
    reel.itemId = id
    if shown and open and id and id > 0 then
      reel:Show()
      local icon = getglobal(name .. "Icon")
      if texture then icon:SetTexture(texture) icon:Show() else icon:Hide() end
      if count and count > 1 then getglobal(name .. "Count"):SetText(count) else getglobal(name .. "Count"):SetText("") end
    else
      reel:Hide()
    end
  end
  if shown and not open then
    ItemMallFrameSpin:Hide()
    ItemMallFrameHistory:SetText("The game bar is closed on this server.")
    ItemMallFrameResult:Hide()
  elseif shown then
    ItemMallFrameSpin:Show()
    local free = GetGameBarFreeCount()
    local cost = free > 0 and "free" or (GetGameBarPlayCost() .. " runestones")
    ItemMallFrameHistory:SetText("A spin: " .. cost .. "   Free spins: " .. free .. "   Wins kept: " .. GameBar_GetHistorys())
    ItemMallFrameResult:Show()
  else
    ItemMallFrameSpin:Hide()
    ItemMallFrameHistory:SetText("")
    ItemMallFrameResult:Hide()
  end
end

local function UpdateTitle()
  local title = "Item Mall"
  if ItemMallFrame_Tab == ITEM_MALL_FOUND_TAB then
    if ItemMallFrame_FoundKind == "found" then title = "Item Mall: found" else title = "Item Mall: bought lately" end
    ItemMallFrameClear:Show()
  else
    ItemMallFrameClear:Hide()
  end
  ItemMallFrameTitle:SetText(title)
  for i = 1, #ITEM_MALL_LISTS do
    local button = getglobal("ItemMallFrameList" .. i)
    if i == ItemMallFrame_Tab then button:LockHighlight() else button:UnlockHighlight() end
  end
end

function ItemMallFrame_Update()
  ItemMallFrameBalance:SetText("Runestones: " .. (GetPlayerMoney("account") or 0))
  UpdateTitle()
  UpdateFilters()
  UpdateRows()
  UpdateGameBar()
end

function ItemMallRow_Buy(row)
  local entry = row.entry
  if not entry then
    return
  end
  if entry.saleId then
    pendingSaleId = entry.saleId
    CIMF_ShoppingBuy(entry.saleId, ItemMallFrame_Quantity)
  else
    pendingSaleId = nil
    MF_ShoppingBuy(entry.index)
  end
end

function ItemMallRow_Gift(row)
  local entry = row.entry
  local recipient = ItemMallFrameRecipient:GetText()
  if entry and entry.saleId and recipient and recipient ~= "" then
    pendingSaleId = entry.saleId
    CIMF_MailGift(entry.saleId, recipient, "A gift", "From the item mall")
  end
end

-- The names a gift may go to: the guild's members and the friends.
function ItemMallRecipients_Update()
  local count = CIMF_GetListCount()
  for i = 1, ITEM_MALL_RECIPIENT_ROWS do
    local button = getglobal("ItemMallFrameRecipientsName" .. i)
    local name = i <= count and CIMF_GetListName(i) or nil
    button.name = name
    if name then
      button:SetText(name)
      button:Show()
    elseif i == 1 then
      button:SetText("No friends to name")
      button:Show()
    else
      button:Hide()
    end
  end
end

function ItemMallRecipients_Toggle()
  if ItemMallFrameRecipients:IsVisible() then
    ItemMallFrameRecipients:Hide()
  else
    ItemMallRecipients_Update()
    ItemMallFrameRecipients:Show()
  end
end

function ItemMallRecipients_Pick(button)
  if button.name then
    ItemMallFrameRecipient:SetText(button.name)
  end
  ItemMallFrameRecipients:Hide()
end

-- Shift and a click on a reel put its prize's link into the chat.
function ItemMallReel_OnClick(reel)
  if IsShiftKeyDown() and reel.itemId and reel.itemId > 0 then
    CommerceLink_ToChat(GetItemLink(reel.itemId))
  end
end

-- Shift and a click put the entry's link into the chat.
function ItemMallRow_OnClick(row)
  local entry = row.entry
  if not entry or not IsShiftKeyDown() then
    return
  end
  if entry.saleId then
    CommerceLink_ToChat(GetItemMallLink(entry.saleId))
  else
    CommerceLink_ToChat(GetMerchantItemLink(entry.index))
  end
end

function ItemMallRow_OnEnter(row)
  local entry = row.entry
  if not entry then
    return
  end
  GameTooltip:SetOwner(ItemMallFrame, "ANCHOR_RIGHT")
  if entry.saleId then
    GameTooltip:SetItemMall(entry.saleId)
    return
  end
  GameTooltip:SetMerchantItem(entry.index)
  -- The shop's own facts of the entry: how long it lasts, its stock, its sale period, its bonus, its use, its note.
  for kind = 1, 6 do
    local has, text = GetMerchantItemDetail(entry.index, kind)
    if has then GameTooltip:AddLine(text, 1, 0.85, 0.3) end
  end
  GameTooltip:Show()
end
