-- Inspecting another player: the button under the target's frame asks, and the window shows the player's name and
-- what it wears, once the answer has come.

-- The worn slots that the window names, in their order.
local kSlots = {{3, "Clothes"}, {15, "Main hand"}, {16, "Off hand"}, {0, "Head"}}

local function ShowGear(unit)
  local row = 1
  for _, slot in ipairs(kSlots) do
    local texture = GetInventoryItemTexture(unit, slot[1])
    if texture and row <= 4 then
      getglobal("InspectFrameIcon" .. row):SetTexture(texture)
      getglobal("InspectFrameIcon" .. row):Show()
      getglobal("InspectFrameSlot" .. row):SetText(slot[2])
      row = row + 1
    end
  end
  for rest = row, 4 do
    getglobal("InspectFrameIcon" .. rest):Hide()
    getglobal("InspectFrameSlot" .. rest):SetText(rest == 1 and "Nothing worn" or "")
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
