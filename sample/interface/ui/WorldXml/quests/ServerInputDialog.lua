-- A question of the server that asks for a line of text: its words, the line and two answers. The first sends the
-- line, the second, or Escape in the line, declines. The dialog stays until the server closes it, so that a line that
-- it refuses can be mended and sent again.

function ServerInputDialog_OnLoad(frame)
  frame:RegisterEvent("SHOW_SERVERINPUT_DIALOG")
  frame:RegisterEvent("HIDE_SERVERINPUTDIALOG")
end

function ServerInputDialog_OnEvent(event)
  if event == "HIDE_SERVERINPUTDIALOG" then
    ServerInputDialogLine:ClearFocus()
    ServerInputDialog:Hide()
    return
  end
  ServerInputDialogText:SetText(arg1 or "")
  ServerInputDialogAccept:SetText(arg2 or "")
  ServerInputDialogDecline:SetText(arg3 or "")
  ServerInputDialogLine:SetText("")
  ServerInputDialog:Show()
  ServerInputDialogLine:SetFocus()
end

function ServerInputDialog_Answer(choice)
  if choice == 0 then
    ClickServerInputDialogButton(0, ServerInputDialogLine:GetText() or "")
  else
    ServerInputDialogLine:ClearFocus()
    ClickServerInputDialogButton(1, "")
  end
end
