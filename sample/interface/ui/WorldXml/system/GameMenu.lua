-- The game menu that Escape opens: the display and sound windows, back to the characters, or out of the game.
-- Escape first stops a cast, or a spell that waits for its target, declines a challenge to a duel, closes an open
-- settings window, lets go of the target, and closes the window in front.

function GameMenu_Toggle()
  if SpellStopCasting() then
    return
  elseif ChatInputFrame:IsVisible() then
    ChatInput_Close()
  elseif GameMenuFrame:IsVisible() then
    GameMenuFrame:Hide()
  elseif DuelRequestFrame:IsVisible() then
    DuelRequest_Answer(false)
  elseif DisplaySettingsFrame:IsVisible() then
    DisplaySettingsFrame:Hide()
  elseif SoundSettingsFrame:IsVisible() then
    SoundSettingsFrame:Hide()
  elseif UnitExists("target") then
    TargetUnit(nil)
  elseif MenuBar_CloseFront() then
    return
  else
    GameMenuFrame:Show()
  end
end

-- The menu makes room for the window that it opens.
function GameMenu_Open(frame)
  GameMenuFrame:Hide()
  frame:Show()
end

function GameMenu_Logout()
  GameMenuFrame:Hide()
  Logout()
end

function GameMenu_Quit()
  GameMenuFrame:Hide()
  QuitGame()
end

function GameMenu_AskToQuit()
  GameMenuFrame:Hide()
  ConfirmDialog_Ask("Leave the world and close the game?", "Quit", QuitGame)
end

-- The camp before a logout: the zone says how long it lasts, and closes the dialog when it is over.
CampFrame_Left = 0

local function CampFrame_Show()
  local seconds = math.ceil(CampFrame_Left)
  CampFrameText:SetText(string.format(seconds == 1 and "Logging out in %d second" or "Logging out in %d seconds",
                                      seconds))
end

function CampFrame_OnEvent(event)
  if event == "FORCE_DIALOG_SHOW" and arg1 == "CAMP" then
    CampFrame_Left = tonumber(arg2) or 0
    CampFrame_Show()
    CampFrame:Show()
  elseif event == "FORCE_DIALOG_HIDE" then
    CampFrame:Hide()
  end
end

function CampFrame_OnUpdate(elapsed)
  CampFrame_Left = math.max(CampFrame_Left - (elapsed or 0), 0)
  CampFrame_Show()
end
