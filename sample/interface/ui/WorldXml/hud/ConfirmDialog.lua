-- The question asked before a step that cannot be undone: a text, the button that does it and Cancel.

local confirmAction = nil

function ConfirmDialog_Ask(text, yesLabel, action)
  confirmAction = action
  ConfirmDialogText:SetText(text)
  ConfirmDialogYes:SetText(yesLabel)
  ConfirmDialog:Show()
end

function ConfirmDialog_Answer(yes)
  local action = confirmAction
  confirmAction = nil
  ConfirmDialog:Hide()
  if yes and action then
    action()
  end
end
