-- Inspecting another player: the button under the target's frame asks, and the window shows the player's name and
-- what it wears, once the answer has come.

-- The worn slots that the window shows, in their order, and the slot that each of its rows holds.
local kSlots = {3, 15, 16, 0}
local rowSlots = {}

-- The item's name is the first line of its tooltip, which the client builds for the inspected player's gear.
local function ItemName(unit, slot)
  GameTooltip:SetOwner(InspectFrame, "ANCHOR_RIGHT")
  GameTooltip:SetInventoryItem(unit, slot)
  local name = GameTooltipTextLeft1:GetText()
  GameTooltip:Hide()
  return name or ""
end

local function ShowGear(unit)
  local row = 1
  rowSlots = {}
  for _, slot in ipairs(kSlots) do
    local texture = GetInventoryItemTexture(unit, slot)
    if texture and row <= 4 then
      getglobal("InspectFrameIcon" .. row):SetTexture(texture)
      getglobal("InspectFrameIcon" .. row):Show()
      getglobal("InspectFrameSlot" .. row):SetText(ItemName(unit, slot))
      getglobal("InspectFrameHover" .. row):Show()
      rowSlots[row] = slot
      row = row + 1
    end
  end
  for rest = row, 4 do
    getglobal("InspectFrameIcon" .. rest):Hide()
    getglobal("InspectFrameSlot" .. rest):SetText(rest == 1 and "Nothing worn" or "")
    getglobal("InspectFrameHover" .. rest):Hide()
  end
end

-- The pointer on a row shows the worn item's tooltip.
function InspectFrame_RowEnter(row)
  local slot = rowSlots[row]
  if slot then
    GameTooltip:SetOwner(InspectFrame, "ANCHOR_RIGHT")
    GameTooltip:SetInventoryItem(GetInspectedUnit(), slot)
    GameTooltip:Show()
  end
end

-- The button shows while the target is another player; the window goes with the target.
function InspectFrame_WatchTarget()
  local player = UnitExists("target") and UnitIsPlayer("target") and not UnitIsUnit("target", "player")
  if player and not InspectTargetBar:IsVisible() then
    InspectTargetBar:Show()
  elseif not player and InspectTargetBar:IsVisible() then
    InspectTargetBar:Hide()
    InspectFrame:Hide()
  end
end

function InspectFrame_OnEvent(event)
  if event == "INSPECT_INTRODUCE_UPDATE" then
    InspectFrameName:SetText(GetInspectIntroduce() or "")
    InspectFrame:Show()
  elseif event == "UNIT_INVENTORY_CHANGED" and arg1 == GetInspectedUnit() then
    ShowGear(arg1)
  end
end
