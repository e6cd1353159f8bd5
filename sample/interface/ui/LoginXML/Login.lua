-- The login screens: which one is shown, and the account box of the first.

-- Each screen's frame, by the name that the client and the scripts give the screen.
LOGIN_SCREENS = {
  login = "AccountLoginFrame",
  charselect = "CharacterSelectFrame",
  charcreate = "CharacterCreateFrame",
}

-- The screen is "login" until the client says otherwise: its first word may come before these scripts run.
LoginUI_CurrentScreen = nil

function LoginUI_ShowScreen(screen)
  if not LOGIN_SCREENS[screen] then
    return
  end
  -- The first call comes while the screens' frames are still being made.
  for name, frame in pairs(LOGIN_SCREENS) do
    if name ~= screen and getglobal(frame) then
      getglobal(frame):Hide()
    end
  end
  if RealmListFrame then
    RealmListFrame:Hide()
  end
  -- The client hears of a screen only when it changes: the start shows the login screen twice, once from these
  -- scripts and once from the client, and only a return to it is to log in again with the launcher's account.
  local changed = screen ~= LoginUI_CurrentScreen
  LoginUI_CurrentScreen = screen
  local frame = getglobal(LOGIN_SCREENS[screen])
  if frame:IsVisible() and screen == "login" then
    -- Shown already, from the start: no OnShow comes to put the keys into the account box.
    AccountLogin_OnShow()
  end
  frame:Show()
  if SetCurrentScreen and changed then
    SetCurrentScreen(screen)
  end
end

function AccountLogin_OnLoad(this)
  this:RegisterEvent("SET_LOGIN_SCREEN")
  this:RegisterEvent("VARIABLES_LOADED")
  this:RegisterEvent("SHOW_LOGIN")
  if GetVersion and GetVersion() then
    AccountLoginVersion:SetText("Version " .. GetVersion())
  end
  LoginUI_ShowScreen("login")
end

function AccountLogin_OnEvent(this, event)
  if event == "SET_LOGIN_SCREEN" then
    LoginUI_ShowScreen(arg1)
  elseif event == "VARIABLES_LOADED" and LoginUI_CurrentScreen == nil then
    LoginUI_ShowScreen("login")
  elseif event == "SHOW_LOGIN" then
    -- Back from the world: no typed password waits in the box.
    AccountLoginPassword:SetText("")
  end
end

-- The account boxes and their labels, which an installation whose launcher hands over its account goes without.
ACCOUNT_LOGIN_BOXES = { "AccountLoginAccount", "AccountLoginAccountLabel", "AccountLoginPassword",
                        "AccountLoginPasswordLabel" }

function AccountLogin_ShowBoxes(shown)
  for _, name in ipairs(ACCOUNT_LOGIN_BOXES) do
    if shown then
      getglobal(name):Show()
    else
      getglobal(name):Hide()
    end
  end
  if shown then
    AccountLoginLauncherLine:Hide()
  else
    AccountLoginLauncherLine:Show()
  end
end

function AccountLogin_OnShow()
  AccountLoginShow()
  AccountLoginPassword:SetText("")
  local launched = IsPortalSystem()
  AccountLogin_ShowBoxes(not launched)
  -- With no box to type in, the screen itself takes Enter.
  AccountLoginFrame:SetKeyboardEnable(launched and true or false)
  if launched then
    AccountLoginAccount:ClearFocus()
    AccountLoginPassword:ClearFocus()
  elseif AccountLoginAccount:GetText() == "" then
    AccountLoginAccount:SetFocus()
  else
    AccountLoginPassword:SetFocus()
  end
end

-- The realm's board: its text comes from the web some time after the start, and stays for the session.
function LoginBoard_OnLoad(this)
  this:RegisterEvent("SERVER_BOARD_UPDATE")
  LoginBoard_Update()
end

function LoginBoard_Update()
  local text = GetServerBoardText and GetServerBoardText() or ""
  LoginBoardText:SetText(text)
  if text ~= "" then
    LoginBoardFrame:Show()
  else
    LoginBoardFrame:Hide()
  end
end

function AccountLogin_Login()
  if IsPortalSystem() then
    -- The launcher's account logs in once the region's terms are accepted; an installation without terms takes
    -- them as accepted.
    if GetUserAgreementText() then
      LoginAgreement_Open("terms")
    else
      AcceptUserAgreement()
    end
    return
  end
  local account = AccountLoginAccount:GetText()
  local password = AccountLoginPassword:GetText()
  if account == "" then
    AccountLoginAccount:SetFocus()
    return
  end
  -- The password leaves the box as soon as it is handed over.
  AccountLoginPassword:SetText("")
  DefaultServerLogin(account, password)
end

function AccountLogin_Quit()
  QuitGame()
end

-- The terms of play, as the installation gives them for its region.
-- The agreements that the panel shows: the terms of play, opened by Terms, and the voice chat agreement, which a
-- region that asks for it puts before the player after the login. The right button closes the terms but declines
-- the voice chat.
LOGIN_AGREEMENTS = {
  terms = { title = "Terms of play", text = function() return GetUserAgreementText() end,
            none = "This installation gives no terms of play.", accept = function() AcceptUserAgreement() end,
            other = "Close", refuse = function() end },
  voice = { title = "Voice chat agreement", text = function() return GetVivoxUserAgreementText() end,
            none = "This installation gives no voice chat agreement.",
            accept = function() AcceptVivoxUserAgreement() end,
            other = "Decline", refuse = function() DeclineVivoxUserAgreement() end },
}
LoginAgreement_Kind = "terms"
-- The voice chat agreement is asked for before the realm list that the same login brings comes up, and goes over it.
LoginAgreement_VoiceAsked = false

function LoginAgreement_OnLoad(this)
  this:RegisterEvent("VIVOX_PACT")
end

function LoginAgreement_OnEvent(this, event)
  if event == "VIVOX_PACT" and IsDisplayVivoxUserAgreement() then
    LoginAgreement_VoiceAsked = true
    if RealmListFrame:IsVisible() then
      LoginAgreement_AskForVoice()
    end
  end
end

function LoginAgreement_AskForVoice()
  if LoginAgreement_VoiceAsked then
    LoginAgreement_VoiceAsked = false
    LoginAgreement_Open("voice")
  end
end

function LoginAgreement_Open(kind)
  LoginAgreement_Kind = kind or "terms"
  local agreement = LOGIN_AGREEMENTS[LoginAgreement_Kind]
  LoginAgreementFrameTitle:SetText(agreement.title)
  LoginAgreementText:SetText(agreement.text() or agreement.none)
  LoginAgreementClose:SetText(agreement.other)
  -- In front of the realm list, which is a dialog too.
  LoginAgreementFrame:ResetFrameOrder()
  LoginAgreementFrame:Show()
end

function LoginAgreement_Accept()
  LoginAgreementFrame:Hide()
  LOGIN_AGREEMENTS[LoginAgreement_Kind].accept()
end

function LoginAgreement_Refuse()
  LoginAgreementFrame:Hide()
  LOGIN_AGREEMENTS[LoginAgreement_Kind].refuse()
end
