-- The server's questions: a text with two answers, or a message with one button; a question about the player's pet
-- takes the same form. A click sends the answer and closes the dialog; the server may close it first.

-- The dialog shows a question about the pet, whose answer goes by its own way.
ServerRequestDialog_Pet = false

function ServerRequestDialog_OnLoad(frame)
  frame:RegisterEvent("SHOW_REQUEST_DIALOG")
  frame:RegisterEvent("SHOW_MESSAGE_DIALOG")
  frame:RegisterEvent("HIDE_REQUEST_DIALOG")
  frame:RegisterEvent("SHOW_PET_EVENT_DIALOG")
  frame:RegisterEvent("HIDE_PET_EVENT_DIALOG")
end

function ServerRequestDialog_OnEvent(event)
  if event == "HIDE_REQUEST_DIALOG" or event == "HIDE_PET_EVENT_DIALOG" then
    ServerRequestDialog:Hide()
    return
  end
  ServerRequestDialog_Pet = event == "SHOW_PET_EVENT_DIALOG"
  ServerRequestDialogText:SetText(arg1 or "")
  local two = event == "SHOW_REQUEST_DIALOG" or (ServerRequestDialog_Pet and arg3 ~= nil and arg3 ~= "")
  ServerRequestDialogFirst:SetText(arg2 or "")
  ServerRequestDialogSecond:SetText(arg3 or "")
  ServerRequestDialogOnly:SetText(arg2 or "")
  for _, button in ipairs({ServerRequestDialogFirst, ServerRequestDialogSecond}) do
    if two then button:Show() else button:Hide() end
  end
  if two then ServerRequestDialogOnly:Hide() else ServerRequestDialogOnly:Show() end
  ServerRequestDialog:Show()
end

function ServerRequestDialog_Answer(choice)
  ServerRequestDialog:Hide()
  if ServerRequestDialog_Pet then
    ServerRequestDialog_Pet = false
    SendPetEventSelection(choice)
  else
    ClickRequestDialogButton(choice)
  end
end
