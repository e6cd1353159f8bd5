-- The password that a purchase asks for. Once the zone has taken it, the purchase is made with the same click again;
-- a password the zone refuses is said in red, and another is asked for.

local function Ask(text)
  PasswordDialogText:SetText(text)
  PasswordDialogPassword:SetText("")
  PasswordDialog:Show()
  PasswordDialogPassword:SetFocus()
end

function PasswordDialog_OnEvent(event)
  if event == "PASSWORD_CONFIRM" then
    Ask("This purchase needs your password.")
  elseif event == "PASSWORD_FAILED" then
    Ask("|cffff5a4aThat password is wrong.|r Type it again.")
  end
end

function PasswordDialog_Send()
  local text = PasswordDialogPassword:GetText()
  if text == "" then
    return
  end
  PasswordDialog:Hide()
  PasswordConfirm(text)
end
