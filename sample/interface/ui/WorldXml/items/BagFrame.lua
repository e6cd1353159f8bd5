-- The bag window: the places of the page that is shown, the money, and what a click on a place does.

BAG_PAGE_SIZE = 30
BAG_RENTED_PAGE = 3
BagFrame_Page = 1
-- The body slot (counted from 1) that each button of the page shows, or -1.
BagFrame_Slots = {}

function ToggleBackpack()
  if BagFrame:IsVisible() then
    BagFrame:Hide()
  else
    BagFrame:Show()
  end
end

function BagFrame_OnLoad(frame)
  frame:RegisterEvent("BAG_ITEM_UPDATE")
  frame:RegisterEvent("PLAYER_BAG_CHANGED")
  frame:RegisterEvent("PLAYER_MONEY")
  frame:RegisterEvent("ITEMQUEUE_INSERT")
  frame:RegisterEvent("ITEMQUEUE_UPDATE")
end

function BagFrame_OnEvent(event)
  if BagFrame:IsVisible() then
    BagFrame_Update()
  end
end

function BagFrame_ShowPage(page)
  BagFrame_Page = page
  BagFrame_Update()
end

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

function BagFrame_Update()
  local usable, rent = PageRent(BagFrame_Page)
  BagFramePageTime:SetText(rent)
  if usable then BagFrameLocked:Hide() else BagFrameLocked:Show() end
  for i = 1, BAG_PAGE_SIZE do
    local name = "BagFrameItem" .. i
    local button = getglobal(name)
    local icon = getglobal(name .. "Icon")
    local countText = getglobal(name .. "Count")
    local slot, texture, _, count, locked = -1, "", "", 0, false
    if usable then
      slot, texture, _, count, locked = GetBagItemInfo((BagFrame_Page - 1) * BAG_PAGE_SIZE + i)
    end
    BagFrame_Slots[i] = slot
    if usable then button:Show() else button:Hide() end
    if texture and texture ~= "" then
      icon:SetTexture(texture)
      icon:Show()
      if locked then icon:SetAlpha(0.4) else icon:SetAlpha(1) end
    else
      icon:Hide()
    end
    if count and count > 1 then countText:SetText(count) else countText:SetText("") end
  end
  local copper = GetPlayerMoney("copper") or 0
  BagFrameMoney:SetText("Gold: " .. copper)
  if GetItemQueueInfo(1) then BagFrameQueue:Show() else BagFrameQueue:Hide() end
end

function BagItemButton_OnClick(button, key)
  local slot = BagFrame_Slots[button:GetID()]
  if not slot or slot < 0 then
    return
  end
  if IsShiftKeyDown() then
    SplitBagItem(slot, 1)
  elseif key == "RBUTTON" or key == "RightButton" then
    UseBagItem(slot)
  else
    PickupBagItem(slot)
  end
end

function BagItemButton_OnEnter(button)
  local slot = BagFrame_Slots[button:GetID()]
  if not slot or slot < 0 then
    return
  end
  GameTooltip:SetOwner(BagFrame, "ANCHOR_LEFT")
  GameTooltip:SetBagItem(slot)
end
