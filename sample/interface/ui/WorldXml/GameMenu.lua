-- The game menu that Escape opens: back to the characters, or out of the game.

function GameMenu_Toggle()
  if ChatInputFrame:IsVisible() then
    ChatInput_Close()
  elseif GameMenuFrame:IsVisible() then
    GameMenuFrame:Hide()
  elseif UnitExists("target") then
    TargetUnit(nil)
  else
    GameMenuFrame:Show()
  end
end

function GameMenu_Logout()
  GameMenuFrame:Hide()
  Logout()
end

function GameMenu_Quit()
  GameMenuFrame:Hide()
  QuitGame()
end
