-- The warning of a deadly place: the server's words and the seconds left to get out, in red over the view, until
-- the player is out of it, has died or is somewhere else.

DeadZoneWarning_Left = 0

function DeadZoneWarning_OnLoad(frame)
  frame:RegisterEvent("WARNING_START")
  frame:RegisterEvent("WARNING_STOP")
end

function DeadZoneWarning_OnEvent(event)
  if event == "WARNING_START" then
    DeadZoneWarningFrameText:SetText(arg1 or "")
    DeadZoneWarning_Left = arg2 or 0
    DeadZoneWarning_Count()
    DeadZoneWarningFrame:Show()
  else
    DeadZoneWarningFrame:Hide()
  end
end

function DeadZoneWarning_Count()
  DeadZoneWarningFrameTime:SetText(string.format("%d seconds left", math.max(0, math.ceil(DeadZoneWarning_Left))))
end

function DeadZoneWarning_OnUpdate(elapsed)
  DeadZoneWarning_Left = DeadZoneWarning_Left - (elapsed or 0)
  DeadZoneWarning_Count()
end
