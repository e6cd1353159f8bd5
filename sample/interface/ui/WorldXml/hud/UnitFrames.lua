-- The player's frame and the target's frame, kept up to date from the unit functions.

UNIT_FRAME_PERIOD = 0.1

local function ShowBar(bar, value, maximum, withText)
  maximum = maximum or 0
  value = value or 0
  bar:SetMinValue(0)
  if maximum <= 0 then
    bar:SetMaxValue(1)
    bar:SetValue(0)
  else
    bar:SetMaxValue(maximum)
    bar:SetValue(value)
  end
  local text = getglobal(bar:GetName() .. "Text")
  if withText and maximum > 0 then
    text:SetText(value .. " / " .. maximum)
  else
    text:SetText("")
  end
end

function UnitFrame_Update(frame, unit)
  local name = frame:GetName()
  getglobal(name .. "Name"):SetText(UnitName(unit) or "")
  local level = UnitLevel(unit)
  getglobal(name .. "Level"):SetText(level and ("Level " .. level) or "")
  ShowBar(getglobal(name .. "Health"), UnitHealth(unit), UnitMaxHealth(unit), true)
  ShowBar(getglobal(name .. "Mana"), UnitMana(unit), UnitMaxMana(unit), false)
end

UnitFrame_Waited = 0

function UnitFrames_OnUpdate(elapsed)
  UnitFrame_Waited = UnitFrame_Waited + (elapsed or 0)
  if UnitFrame_Waited < UNIT_FRAME_PERIOD then
    return
  end
  UnitFrame_Waited = 0
  UnitFrames_Refresh()
end

function UnitFrames_Refresh()
  if UnitExists("player") then
    PlayerFrame:Show()
    UnitFrame_Update(PlayerFrame, "player")
  else
    PlayerFrame:Hide()
  end
  if UnitExists("target") then
    TargetFrame:Show()
    UnitFrame_Update(TargetFrame, "target")
    if UnitIsDeadOrGhost("target") then
      TargetFrameLevel:SetText("|cffa0a0a0Dead|r")
    end
  else
    TargetFrame:Hide()
  end
end

function UnitFrames_OnEvent(event)
  UnitFrames_Refresh()
end
