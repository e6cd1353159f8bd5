-- The item mall: the classic shop by sale type, the second mall's account-priced and featured lists with their
-- filters, and the game bar. Six entries a page; a purchase in the second mall buys the chosen number of times. Shift
-- and a click on an entry put its link into the chat.

ITEM_MALL_ROWS = 6
ITEM_MALL_LISTS = { "Shop", "Mall", "Featured", "Game Bar" }
-- The second mall's list that each tab shows (1 new, 2 featured, 3 account money ...).
local MALL_LIST_OF_TAB = { 3, 3, 2 }
-- Seconds that a won prize stays on show before the reels turn again.
local PRIZE_SECONDS = 1.5

ItemMallFrame_Tab = 1
ItemMallFrame_Page = 1
ItemMallFrame_Quantity = 1
ItemMallFrame_Filters = {}
local prizeShown = nil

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
                           "GAMEBAR_RESULT_FAILED", "PLAYER_MONEY" }) do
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
  ItemMallFrame_ShowList(ItemMallFrame_Tab)
end

function ItemMallFrame_OnHide()
  SetOnTimeWebBagRequest(0)
  GameBarClose()
end

function ItemMallFrame_OnEvent(event)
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
    ItemMallFrameMessage:SetText(CIMF_GetMessage(0) or "")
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
  ItemMallFrame_Update()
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
local function EntryCount()
  if ItemMallFrame_Tab == 1 then return GetMerchantItemNums() end
  return CIMF_GetNums()
end

local function EntryInfo(i)
  if ItemMallFrame_Tab == 1 then
    local texture, price, count, name, soldOut, bonus, mark = GetMerchantItemInfo(i)
    if not name then return nil end
    local entry = { texture = texture, price = price, count = count, name = name, mark = mark, index = i }
    if soldOut then entry.mark = -1 end
    return entry
  end
  local saleId, name, texture, _, mark, price, _, _, _, hot, count = CIMF_GetItemInfo(i, 0)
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
  elseif ItemMallFrame_Tab <= 3 then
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
  local shown = ItemMallFrame_Tab <= 3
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
  local shown = ItemMallFrame_Tab == 4
  for i = 1, 10 do
    local name = "ItemMallFrameReel" .. i
    local reel = getglobal(name)
    local texture, id, count = GetGameBarItemInfo(i)
    if shown and id and id > 0 then
      reel:Show()
      local icon = getglobal(name .. "Icon")
      if texture then icon:SetTexture(texture) icon:Show() else icon:Hide() end
      if count and count > 1 then getglobal(name .. "Count"):SetText(count) else getglobal(name .. "Count"):SetText("") end
    else
      reel:Hide()
    end
  end
  if shown then
    ItemMallFrameSpin:Show()
    ItemMallFrameHistory:SetText("Free spins: " .. GetGameBarFreeCount() .. "   Wins kept: " .. GameBar_GetHistorys())
    ItemMallFrameResult:Show()
  else
    ItemMallFrameSpin:Hide()
    ItemMallFrameHistory:SetText("")
    ItemMallFrameResult:Hide()
  end
end

function ItemMallFrame_Update()
  ItemMallFrameBalance:SetText("Runestones: " .. (GetPlayerMoney("account") or 0))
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
    CIMF_ShoppingBuy(entry.saleId, ItemMallFrame_Quantity)
  else
    MF_ShoppingBuy(entry.index)
  end
end

function ItemMallRow_Gift(row)
  local entry = row.entry
  local recipient = ItemMallFrameRecipient:GetText()
  if entry and entry.saleId and recipient and recipient ~= "" then
    CIMF_MailGift(entry.saleId, recipient, "A gift", "From the item mall")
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
  else
    GameTooltip:SetMerchantItem(entry.index)
  end
end
