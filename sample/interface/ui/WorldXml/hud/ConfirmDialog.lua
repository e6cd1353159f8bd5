-- The question asked before a step that cannot be undone: a text, the button that does it and Cancel. A question
-- whose asker waits for either answer names what Cancel does as well.

local confirmAction = nil
local declineAction = nil

function ConfirmDialog_Ask(text, yesLabel, action, onCancel)
  confirmAction = action
  declineAction = onCancel
  ConfirmDialogText:SetText(text)
  ConfirmDialogYes:SetText(yesLabel)
  ConfirmDialog:Show()
end

-- Closes the question unanswered, when what it asked about has gone by itself.
function ConfirmDialog_Withdraw(action)
  if confirmAction == action then
    confirmAction = nil
    declineAction = nil
    ConfirmDialog:Hide()
  end
end

function ConfirmDialog_Answer(yes)
  local action = confirmAction
  local decline = declineAction
  confirmAction = nil
  declineAction = nil
  ConfirmDialog:Hide()
  if yes and action then
    action()
  elseif not yes and decline then
    decline()
  end
end
