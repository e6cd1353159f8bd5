-- The bag window: the places of the page that is shown, the account's goods before them, the money, and what a click
-- on a place does. A place whose item waits out its cooldown is darkened with the seconds left.

BAG_PAGE_SIZE = 30
BAG_RENTED_PAGE = 3
-- The goods' page: the places before the bag's own, which every character of the account shares.
BAG_GOODS_PAGE = 0
BAG_GOODS_SIZE = 50
BagFrame_Page = 1
-- The body slot (counted from 1) that each button of the page shows, or -1.
BagFrame_Slots = {}
BagFrame_Waited = 0
BAG_COOLDOWN_PERIOD = 0.2

function ToggleBackpack()
  ToggleFrame(BagFrame)
end

function BagFrame_OnLoad(frame)
  frame:RegisterEvent("BAG_ITEM_UPDATE")
  frame:RegisterEvent("PLAYER_BAG_CHANGED")
  frame:RegisterEvent("PLAYER_MONEY")
  frame:RegisterEvent("ITEMQUEUE_INSERT")
  frame:RegisterEvent("ITEMQUEUE_UPDATE")
  frame:RegisterEvent("BAG_UPDATE_COOLDOWN")
  frame:RegisterEvent("GIVE_NEW_ITEM")
  frame:RegisterEvent("DELETE_ITEM_CONFIRM")
  frame:RegisterEvent("DELETE_QUESETITEM_CONFIRM")
end

-- A held item dropped on the world is destroyed once the player says so; a quest's item says whose it is.
local function AskToDestroy(questItem)
  local question = string.format("Destroy %s for good?", arg1 or "the item")
  if questItem then
    question = string.format("%s belongs to a quest. Destroy it for good?", arg1 or "The item")
  end
  ConfirmDialog_Ask(question, "Destroy", function() DeleteCursorItem() end)
end

function BagFrame_OnEvent(event)
  if event == "DELETE_ITEM_CONFIRM" or event == "DELETE_QUESETITEM_CONFIRM" then
    AskToDestroy(event == "DELETE_QUESETITEM_CONFIRM")
    return
  end
  if event == "GIVE_NEW_ITEM" then
    BagFrameNews:SetText("New things came in.")
  end
  if BagFrame:IsVisible() then
    if event == "BAG_UPDATE_COOLDOWN" then
      BagFrame_UpdateCooldowns()
    else
      BagFrame_Update()
    end
  end
end

function BagFrame_OnShow()
  BagFrame_Update()
end

function BagFrame_OnHide()
  BagFrameNews:SetText("")
  CloseBag()
end

function BagFrame_ShowPage(page)
  BagFrame_Page = page
  BagFrame_Update()
end

-- The goods' tab shows their first page, and again their second.
function BagFrame_ShowGoods()
  if BagFrame_Page == BAG_GOODS_PAGE and BagFrame_GoodsFirst == 0 then
    BagFrame_GoodsFirst = BAG_PAGE_SIZE
  else
    BagFrame_GoodsFirst = 0
  end
  BagFrame_ShowPage(BAG_GOODS_PAGE)
end
BagFrame_GoodsFirst = 0

-- Whether the page may be used, and the words that say how long its rent lasts.
local function PageRent(page)
  if page < BAG_RENTED_PAGE then
    return true, ""
  end
  local rentable, minutes = GetBagPageLetTime(page)
  if not rentable or not minutes or minutes < 0 then
    return false, ""
  end
  if minutes >= 60 then
    return true, string.format("%d h %d min left", math.floor(minutes / 60), minutes % 60)
  end
  return true, string.format("%d min left", minutes)
end

-- The body slot (counted from 1) and what it holds, for a button of the page shown; the goods are read directly.
local function PlaceInfo(i)
  if BagFrame_Page == BAG_GOODS_PAGE then
    local slot = BagFrame_GoodsFirst + i
    if slot > BAG_GOODS_SIZE then
      return -1, ""
    end
    local texture, _, count, locked = GetGoodsItemInfo(slot)
    return slot, texture, count, locked
  end
  local slot, texture, _, count, locked = GetBagItemInfo((BagFrame_Page - 1) * BAG_PAGE_SIZE + i)
  return slot, texture, count, locked
end

function BagFrame_Update()
  local usable, rent = true, ""
  if BagFrame_Page ~= BAG_GOODS_PAGE then
    usable, rent = PageRent(BagFrame_Page)
  elseif BagFrame_GoodsFirst > 0 then
    rent = "Goods, second page"
  else
    rent = "Goods of the account"
  end
  BagFramePageTime:SetText(rent)
  if usable then BagFrameLocked:Hide() else BagFrameLocked:Show() end
  for i = 1, BAG_PAGE_SIZE do
    local name = "BagFrameItem" .. i
    local button = getglobal(name)
    local icon = getglobal(name .. "Icon")
    local countText = getglobal(name .. "Count")
    local slot, texture, count, locked = -1, "", 0, false
    if usable then
      slot, texture, count, locked = PlaceInfo(i)
    end
    BagFrame_Slots[i] = slot
    if usable and slot and slot > 0 then button:Show() else button:Hide() end
    if texture and texture ~= "" then
      icon:SetTexture(texture)
      icon:Show()
      if locked then icon:SetAlpha(0.4) else icon:SetAlpha(1) end
    else
      icon:Hide()
    end
    if count and count > 1 then countText:SetText(count) else countText:SetText("") end
  end
  BagFrame_UpdateCooldowns()
  -- The tooltip of the place under the pointer tells what it holds now, after a potion was drunk or a stack split.
  if BagFrame_Hovered and GameTooltip:IsVisible() then
    BagItemButton_OnEnter(BagFrame_Hovered)
  end
  local used, capacity = GetBagCount()
  BagFrameSpace:SetText(string.format("%d/%d", used or 0, capacity or 0))
  local copper = GetPlayerMoney("copper") or 0
  BagFrameMoney:SetText("Gold: " .. copper)
  if GetItemQueueInfo(1) then BagFrameQueue:Show() else BagFrameQueue:Hide() end
end

-- Darkens the places whose items wait, with the whole seconds left; true while any waits.
function BagFrame_UpdateCooldowns()
  local waiting = false
  for i = 1, BAG_PAGE_SIZE do
    local name = "BagFrameItem" .. i
    local shade = getglobal(name .. "Cooldown")
    local time = getglobal(name .. "Time")
    local slot = BagFrame_Slots[i]
    local remaining, total = 0, 0
    if slot and slot > 0 then
      if BagFrame_Page == BAG_GOODS_PAGE then
        remaining, total = GetGoodsItemCooldown(slot)
      else
        remaining, total = GetBagItemCooldown(slot)
      end
    end
    if remaining and total and remaining > 0 and total > 0 then
      shade:SetAlpha(0.65)
      shade:Show()
      time:SetText(math.ceil(remaining))
      waiting = true
    else
      shade:Hide()
      time:SetText("")
    end
  end
  return waiting
end

-- The seconds count down between the bag's events.
function BagFrame_OnUpdate(elapsed)
  BagFrame_Waited = BagFrame_Waited + (elapsed or 0)
  if BagFrame_Waited >= BAG_COOLDOWN_PERIOD then
    BagFrame_Waited = 0
    BagFrame_UpdateCooldowns()
  end
end

-- Puts an item's link into the chat's input line when it is open; true when it did.
function BagFrame_LinkToChat(link)
  if not link or not ChatInputFrame:IsVisible() then
    return false
  end
  ChatInput:InsertText(link)
  ChatInput:SetFocus()
  return true
end

function BagItemButton_OnClick(button, key)
  local slot = BagFrame_Slots[button:GetID()]
  if not slot or slot < 0 then
    return
  end
  local right = key == "RBUTTON" or key == "RightButton"
  if IsShiftKeyDown() then
    if not BagFrame_LinkToChat(GetBagItemLink(slot)) then
      SplitBagItem(slot, 1)
    end
  elseif right and JunkFrame:IsVisible() then
    InsertGarbageItem(slot)
  elseif right then
    UseBagItem(slot)
  else
    PickupBagItem(slot)
  end
end

function BagItemButton_OnEnter(button)
  BagFrame_Hovered = button
  local slot = BagFrame_Slots[button:GetID()]
  if not slot or slot < 0 then
    return
  end
  GameTooltip:SetOwner(BagFrame, "ANCHOR_LEFT")
  GameTooltip:SetBagItem(slot)
end

function BagItemButton_OnLeave()
  BagFrame_Hovered = nil
  GameTooltip:Hide()
end

-- Orders the page by the kind of its items; the order is stored with the interface data.
function BagFrame_Sort()
  if BagFrame_Page ~= BAG_GOODS_PAGE then
    RefreshBag(BagFrame_Page)
    BagFrame_Update()
  end
end
