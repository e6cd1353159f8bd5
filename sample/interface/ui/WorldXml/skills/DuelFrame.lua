-- Duels: a challenge asks for an answer; "/duel" challenges the target; a sign tells while one is fought, with a
-- button that gives it up. And the server's count-down bar.

function DuelRequest_OnEvent(event)
  if event == "DUEL_REQUESTED" then
    DuelRequestFrameText:SetText(string.format("%s challenges you to a duel.", arg1 or "Someone"))
    DuelRequestFrame:Show()
  else
    DuelRequestFrame:Hide()
  end
end

function DuelRequest_Answer(accept)
  DuelRequestFrame:Hide()
  if accept then
    AcceptDuel()
  else
    CancelDuel()
  end
end

DUEL_STATUS_PERIOD = 0.2
DuelStatus_Waited = DUEL_STATUS_PERIOD

-- The sign shows while the player is in a duel, from its acceptance to its end.
function DuelStatus_OnUpdate(elapsed)
  DuelStatus_Waited = DuelStatus_Waited + (elapsed or 0)
  if DuelStatus_Waited < DUEL_STATUS_PERIOD then
    return
  end
  DuelStatus_Waited = 0
  if PlayerDuelState() == "fighting" then
    DuelStatusFrame:Show()
  else
    DuelStatusFrame:Hide()
  end
end

CountDown = { left = 0, total = 0, text = "" }

-- The bar counts the first value down, as seconds; the second value, when larger, is the whole of the bar.
function CountDown_OnEvent(event)
  if event == "CLIENT_COUNT_DOWN_START" then
    CountDown.left = math.max(tonumber(arg2) or 0, 0)
    CountDown.total = math.max(tonumber(arg4) or 0, CountDown.left, 0.01)
    CountDown.text = arg1 or ""
    CountDownFrameBar:SetMinValue(0)
    CountDownFrameBar:SetMaxValue(CountDown.total)
    CountDown_Show()
    CountDownFrame:Show()
  else
    CountDown.left = 0
    CountDownFrame:Hide()
  end
end

function CountDown_Show()
  CountDownFrameBar:SetValue(CountDown.left)
  CountDownFrameText:SetText(string.format("%s %d", CountDown.text, math.ceil(CountDown.left)))
end

function CountDown_OnUpdate(elapsed)
  if CountDown.left <= 0 then
    return
  end
  CountDown.left = math.max(CountDown.left - (elapsed or 0), 0)
  CountDown_Show()
  if CountDown.left <= 0 then
    CountDownFrame:Hide()
  end
end
