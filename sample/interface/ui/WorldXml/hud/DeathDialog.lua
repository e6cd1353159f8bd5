-- The player's death: the dialog that stays while the player lies dead and counts down the time until the village
-- takes it back, and the question when another player offers to raise it where it fell. Both go once it stands.

local deathTick = 0

function DeathDialog_OnLoad(frame)
  frame:RegisterEvent("PLAYER_DEAD")
  frame:RegisterEvent("PLAYER_ALIVE")
  frame:RegisterEvent("RESURRECT_REQUEST")
end

function DeathDialog_OnEvent(event)
  if event == "PLAYER_DEAD" then
    if HasSelfRevive() then DeathDialogRise:Show() else DeathDialogRise:Hide() end
    DeathDialog_ShowTime()
    DeathDialog:Show()
  elseif event == "RESURRECT_REQUEST" then
    local name = arg1
    if not name or name == "" then name = "Someone" end
    ResurrectDialogText:SetText(string.format("%s offers to raise you where you fell.", name))
    ResurrectDialog:Show()
  elseif event == "PLAYER_ALIVE" then
    ResurrectDialog:Hide()
    DeathDialog:Hide()
  end
end

function DeathDialog_ShowTime()
  local left = math.max(0, math.floor(GetResurrectTimeRemaining() or 0))
  DeathDialogTime:SetText(string.format("The village takes you back in %d:%02d.", math.floor(left / 60), left % 60))
end

function DeathDialog_OnUpdate(elapsed)
  deathTick = deathTick + (elapsed or 0)
  if deathTick >= 0.5 then
    deathTick = 0
    DeathDialog_ShowTime()
  end
end

function DeathDialog_ReturnToVillage()
  ResurrectDialog:Hide()
  BrithRevive()
end

function ResurrectDialog_Answer(accept)
  ResurrectDialog:Hide()
  if accept then
    AcceptResurrect()
  end
end
