-- The server's questions: a text with two answers, or a message with one button. A click sends the answer and
-- closes the dialog; the server may close it first.

function ServerRequestDialog_OnLoad(frame)
  frame:RegisterEvent("SHOW_REQUEST_DIALOG")
  frame:RegisterEvent("SHOW_MESSAGE_DIALOG")
  frame:RegisterEvent("HIDE_REQUEST_DIALOG")
end

function ServerRequestDialog_OnEvent(event)
  if event == "HIDE_REQUEST_DIALOG" then
    ServerRequestDialog:Hide()
    return
  end
  ServerRequestDialogText:SetText(arg1 or "")
  local two = event == "SHOW_REQUEST_DIALOG"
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
  ClickRequestDialogButton(choice)
end
