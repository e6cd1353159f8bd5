-- The display window of the login screen: the same options as the world's, through the login's drop-down list.

local selected = {}
local loading = false
-- Whether the screen size is to be taken over the whole screen rather than in a window.
local fullScreen = false

function LoginDropDownList_Initialize(frame, show)
end

function LoginDropDownList_SetSelectedID(frame, id)
  if frame then
    selected[frame:GetName()] = id
  end
end

function LoginDropDownList_GetSelectedID(frame)
  return frame and selected[frame:GetName()] or 0
end

local function ShowResolution()
  local index = selected["LSF_ResolutionDropDown"] or 1
  local mode = fullScreen and "full screen" or "in a window"
  if SYS_DispSet_GetNumDispModes() == 0 then
    LoginDisplayFrameResolution:SetText("Screen: as it is, " .. mode)
  else
    local text = string.format("Screen: %dx%d", SYS_DispSet_GetDispWidth(index - 1), SYS_DispSet_GetDispHeight(index - 1))
    local rate = SYS_DispSet_GetDispRefreshRate(index - 1)
    if rate and rate > 0 then
      text = text .. string.format(" at %d Hz", rate)
    end
    LoginDisplayFrameResolution:SetText(text .. ", " .. mode)
  end
end

-- The display quality is a number from 0 to 5 that the settings file keeps for the next start; the world is drawn
-- the same at each.
LOGIN_DISPLAY_QUALITIES = 6

local function ShowQuality()
  LoginDisplayFrameQuality:SetText("Quality: " .. GetDisplayQuality())
end

function LoginDisplay_NextQuality()
  SetDisplayQuality(math.fmod(GetDisplayQuality() + 1, LOGIN_DISPLAY_QUALITIES))
  ShowQuality()
end

function LoginDisplay_OnShow()
  SYS_DisplaySettings_OnShow()
  -- A size or a full screen chosen and then left without Apply is dropped: the window shows the device as it is.
  SYS_DispSet_SetResolutionNeedChange(false)
  local value = ViewDistanceSlider_GetValue()
  loading = true
  LoginViewDistanceSlider:SetValue(value)
  loading = false
  LoginViewDistanceSliderLabel:SetText("View distance")
  LoginViewDistanceSliderValue:SetText(string.format("%d", value))
  LoginWaterReflectionCheckButton:SetChecked(WaterReflectionCheckButton_IsChecked())
  fullScreen = IsFullscreen()
  LoginFullScreenCheckButton:SetChecked(fullScreen)
  ShowResolution()
  ShowQuality()
end

function LoginDisplay_OnSlider(slider)
  local value = slider:GetValue()
  LoginViewDistanceSliderValue:SetText(string.format("%d", value))
  if not loading then
    ViewDistanceSlider_SetValue(value)
  end
end

function LoginDisplay_NextResolution()
  local count = SYS_DispSet_GetNumDispModes()
  if count == 0 then
    return
  end
  selected["LSF_ResolutionDropDown"] = math.fmod(selected["LSF_ResolutionDropDown"] or 0, count) + 1
  SYS_DispSet_SetResolutionNeedChange(true)
  SYS_DispSet_SetNeedToBeWindowed(not fullScreen)
  ShowResolution()
end

-- The chosen size, over the whole screen or in a window, once Apply is clicked.
function LoginDisplay_SetFullScreen(checked)
  fullScreen = checked and true or false
  SYS_DispSet_SetResolutionNeedChange(true)
  SYS_DispSet_SetNeedToBeWindowed(not fullScreen)
  ShowResolution()
end

-- The first time a second password is set on a machine without its own display settings yet, the display options
-- are offered.
function LoginDisplay_OnLoad(this)
  this:RegisterEvent("ADJUST_DISPLAY")
end

function LoginDisplay_OnEvent(this, event)
  if event == "ADJUST_DISPLAY" then
    this:Show()
  end
end
