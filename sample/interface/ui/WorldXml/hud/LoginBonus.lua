-- The login rewards: a button under the minimap while the realm gives them, lit while one of today's waits to be
-- claimed, and the window of a day's rewards with Claim and the arrows to the other days. The button, or its key,
-- opens the window.

LOGIN_BONUS_ROWS = 4
LoginBonusFrame_Tick = 0
-- The seconds for which a warning is taken for the answer to a claim, and whether one was: a refused claim says why
-- in the window, and today's page is asked for again, so that each reward shows what the server says of it.
LOGIN_BONUS_ANSWER_SECONDS = 3
LoginBonusFrame_Claiming = 0
LoginBonusFrame_Refused = false

function LoginBonusButton_OnLoad(button)
  for _, event in ipairs({"VARIABLES_LOADED", "SHOW_LOGIN_BONUS_MINIMAP_BUTTON", "HIDE_LOGIN_BONUS_MINIMAP_BUTTON",
                          "SHOW_LOGIN_BONUS_MINIMAP_BUTTON_FLASH", "HIDE_LOGIN_BONUS_MINIMAP_BUTTON_FLASH"}) do
    button:RegisterEvent(event)
  end
end

function LoginBonusButton_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("LOGINBONUS") then
      SetBindingKey("LOGINBONUS", "F9")
    end
  elseif event == "SHOW_LOGIN_BONUS_MINIMAP_BUTTON" then
    LoginBonusButton:Show()
  elseif event == "HIDE_LOGIN_BONUS_MINIMAP_BUTTON" then
    LoginBonusButton:Hide()
  elseif event == "SHOW_LOGIN_BONUS_MINIMAP_BUTTON_FLASH" then
    LoginBonusButton:LockHighlight()
  elseif event == "HIDE_LOGIN_BONUS_MINIMAP_BUTTON_FLASH" then
    LoginBonusButton:UnlockHighlight()
  end
end

function LoginBonusFrame_Toggle()
  ToggleFrame(LoginBonusFrame)
end

function LoginBonusFrame_OnLoad(frame)
  for _, event in ipairs({"UPDATE_LOGIN_BONUS_FRAME", "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON",
                          "HIDE_LOGIN_BONUS_FRAME_REQUEST_BUTTON", "SHOW_LOGIN_BONUS_PRE_PAGE_BUTTON",
                          "HIDE_LOGIN_BONUS_PRE_PAGE_BUTTON", "SHOW_LOGIN_BONUS_NEXT_PAGE_BUTTON",
                          "HIDE_LOGIN_BONUS_NEXT_PAGE_BUTTON", "WARNING_MESSAGE"}) do
    frame:RegisterEvent(event)
  end
end

function LoginBonusFrame_OnEvent(event)
  if event == "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON" then
    LoginBonusFrameClaim:Show()
  elseif event == "HIDE_LOGIN_BONUS_FRAME_REQUEST_BUTTON" then
    LoginBonusFrameClaim:Hide()
  elseif event == "SHOW_LOGIN_BONUS_PRE_PAGE_BUTTON" then
    LoginBonusFramePrev:Show()
  elseif event == "HIDE_LOGIN_BONUS_PRE_PAGE_BUTTON" then
    LoginBonusFramePrev:Hide()
  elseif event == "SHOW_LOGIN_BONUS_NEXT_PAGE_BUTTON" then
    LoginBonusFrameNext:Show()
  elseif event == "HIDE_LOGIN_BONUS_NEXT_PAGE_BUTTON" then
    LoginBonusFrameNext:Hide()
  elseif event == "WARNING_MESSAGE" then
    if LoginBonusFrame_Claiming > 0 then
      LoginBonusFrameStatus:SetText(arg1 or "")
      LoginBonusFrame_Refused = true
    end
  elseif event == "UPDATE_LOGIN_BONUS_FRAME" then
    if LoginBonusFrame_Refused then
      LoginBonusFrame_Refused = false
      LoginBonusClearPages()
    end
    LoginBonusFrame_Update()
  end
end

function LoginBonusFrame_Claim()
  LoginBonusFrameStatus:SetText("")
  LoginBonusFrame_Claiming = LOGIN_BONUS_ANSWER_SECONDS
  LoginBonusRequest()
end

-- The waits count down on the window once a second.
function LoginBonusFrame_OnUpdate(elapsed)
  LoginBonusFrame_Claiming = math.max(0, LoginBonusFrame_Claiming - (elapsed or 0))
  LoginBonusFrame_Tick = LoginBonusFrame_Tick + (elapsed or 0)
  if LoginBonusFrame_Tick >= 1 then
    LoginBonusFrame_Tick = 0
    LoginBonusFrame_Update()
  end
end

function LoginBonusFrame_RowText(reward)
  local name = GetObjName(reward.OrgObjID) or ""
  local text = name .. " x" .. (reward.Count or 0)
  if reward.Status == 2 then
    return text .. "  - claimed", 0.6, 0.6, 0.6
  elseif reward.Status == 1 then
    if reward.Remaining and reward.Remaining > 0 then
      return string.format("%s  - in %d:%02d", text, math.floor(reward.Remaining / 60), reward.Remaining % 60), 0.8, 0.84, 0.9
    end
    return text .. "  - to come", 0.8, 0.84, 0.9
  end
  return text .. "  - ready", 0.4, 1, 0.4
end

-- The page on show: today's until an arrow moves it. The client asks for a page the first time it is wanted.
function LoginBonusFrame_Update()
  local page = 0
  local rewards = LoginBonusGetPage(page) or {}
  local year, month, day = LoginBonusGetDate(page)
  local description = LoginBonusGetDescription(page) or ""
  if year and year > 0 then
    LoginBonusFrameDate:SetText(string.format("%s  %d-%02d-%02d", description, year, month, day))
  else
    LoginBonusFrameDate:SetText(description)
  end
  for i = 1, LOGIN_BONUS_ROWS do
    local row = getglobal("LoginBonusFrameRow" .. i)
    local reward = rewards[i]
    if reward and reward.Type == 1 then
      local text, r, g, b = LoginBonusFrame_RowText(reward)
      row:SetText(text)
      row:SetColor(r, g, b)
      row:Show()
    else
      row:SetText("")
      row:Hide()
    end
  end
end
