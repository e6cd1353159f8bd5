-- The display and sound windows of the game menu. Their sliders and boxes are named as the options that they show:
-- each reads its option when the window opens and stores it as it moves.

local labels = {
  ViewDistanceSlider = "View distance",
  UIScaleSlider = "Interface scale",
  MasterVolumeSlider = "Master volume",
  MusicVolumeSlider = "Music",
  SoundFXVolumeSlider = "Sound effects",
}

-- The drop-down lists of this interface: the selection of each, by its name, and the function that fills it, which
-- also shows the selection on the list's button.
local dropDowns = {}

function UIDropDownMenu_Initialize(frame, show)
  if frame then
    dropDowns[frame:GetName()] = dropDowns[frame:GetName()] or { selected = 1 }
    dropDowns[frame:GetName()].show = show
  end
end

function UIDropDownMenu_SetSelectedID(frame, id)
  if frame then
    local list = dropDowns[frame:GetName()] or {}
    dropDowns[frame:GetName()] = list
    list.selected = id
    if type(list.show) == "function" then
      list.show(frame)
    end
  end
end

function UIDropDownMenu_GetSelectedID(frame)
  local list = frame and dropDowns[frame:GetName()]
  return list and list.selected or 0
end

local loading = false

local function ShowValue(slider, name, value)
  getglobal(slider:GetName() .. "Label"):SetText(labels[name] or name)
  if name == "UIScaleSlider" then
    getglobal(slider:GetName() .. "Value"):SetText(string.format("%.2f", value))
  else
    getglobal(slider:GetName() .. "Value"):SetText(string.format("%d", value))
  end
end

local function ShowResolution()
  local list = dropDowns["SYS_DisplaySettings_ResolutionDropDown"]
  local index = list and list.selected or 1
  local count = SYS_DispSet_GetNumDispModes()
  if count == 0 then
    DisplaySettingsFrameResolution:SetText("Screen: as it is")
  else
    DisplaySettingsFrameResolution:SetText(string.format("Screen: %dx%d", SYS_DispSet_GetDispWidth(index - 1),
      SYS_DispSet_GetDispHeight(index - 1)))
  end
end

local function LoadSlider(name)
  local slider = getglobal(name)
  local value = getglobal(name .. "_GetValue")()
  loading = true
  slider:SetValue(value)
  loading = false
  ShowValue(slider, name, value)
end

function DisplaySettings_OnShow()
  SYS_DisplaySettings_OnShow()
  -- A size or a full screen chosen and then left without Apply is dropped: the window shows the device as it is.
  SYS_DispSet_SetResolutionNeedChange(false)
  LoadSlider("ViewDistanceSlider")
  LoadSlider("UIScaleSlider")
  WaterReflectionCheckButton:SetChecked(WaterReflectionCheckButton_IsChecked())
  WaterReflectionCheckButtonLabel:SetText("Water reflection")
  UIScaleCheckButton:SetChecked(UIScaleCheckButton_IsChecked())
  UIScaleCheckButtonLabel:SetText("Use the scale")
  FullScreenCheckButton:SetChecked(IsFullscreen())
  FullScreenCheckButtonLabel:SetText("Full screen")
  ShowResolution()
end

function DisplaySettings_OnSlider(slider, name)
  local value = slider:GetValue()
  ShowValue(slider, name, value)
  -- A slider takes its lowest value as it is made, before its window has read the option: only a slider that is
  -- shown stores what it says.
  if not loading and slider:IsVisible(true) then
    getglobal(name .. "_SetValue")(value)
  end
end

function DisplaySettings_NextResolution()
  local count = SYS_DispSet_GetNumDispModes()
  if count == 0 then
    return
  end
  local list = dropDowns["SYS_DisplaySettings_ResolutionDropDown"]
  list.selected = math.fmod(list.selected or 0, count) + 1
  SYS_DispSet_SetResolutionNeedChange(true)
  SYS_DispSet_SetNeedToBeWindowed(not FullScreenCheckButton:IsChecked())
  ShowResolution()
end

-- The chosen size, over the whole screen or in a window, once Apply is clicked.
function DisplaySettings_SetFullScreen(checked)
  SYS_DispSet_SetResolutionNeedChange(true)
  SYS_DispSet_SetNeedToBeWindowed(not checked)
end

function DisplaySettings_Apply()
  SYS_DisplaySettings_OnApply()
  DisplaySettingsFrame:Hide()
end

-- The voice chat's line: the step of its client and its state, as the client's status text names them. Voice chat
-- switched off for this run, by the installation or a declined agreement, has no box to tick.
local function ShowVoice()
  if VoiceSettings_IsDisabled() then
    VoiceEnableCheckButton:Hide()
    SoundSettingsFrameVoice:SetText("Voice chat: switched off")
    return
  end
  VoiceEnableCheckButton:Show()
  local status = VivoxPrintDebugMessage()
  local step = string.match(status, "Case = ([^\n]*)") or ""
  local state = string.match(status, "State = ([^\n]*)") or ""
  SoundSettingsFrameVoice:SetText(string.format("Voice: %s, %s", step, state))
end

function SoundSettings_OnShow()
  LoadSlider("MasterVolumeSlider")
  LoadSlider("MusicVolumeSlider")
  LoadSlider("SoundFXVolumeSlider")
  VoiceEnableCheckButton:SetChecked(VoiceEnableCheckButton_IsChecked())
  VoiceEnableCheckButtonLabel:SetText(string.format("Voice chat (%d microphones)", VoiceSettings_GetMicNum() + 1))
  ShowVoice()
end

function SoundSettings_SetVoice(checked)
  VoiceEnableCheckButton_SetChecked(checked)
  ShowVoice()
end

-- The voice account comes from the server a moment after voice chat is turned on: the line follows the client.
local voiceShownFor = 0
function SoundSettings_OnUpdate(elapsed)
  voiceShownFor = voiceShownFor + (elapsed or 0)
  if voiceShownFor >= 0.25 then
    voiceShownFor = 0
    ShowVoice()
  end
end

function SoundSettings_OnSlider(slider, name)
  DisplaySettings_OnSlider(slider, name)
end

-- The lighting tool asks every so often: its mode 1 is a steady colour, its variant 1 the whole mouse.
function MouseLight_OnEvent()
  local health, maximum = UnitHealth("player") or 0, UnitMaxHealth("player") or 0
  local share = maximum > 0 and health / maximum or 1
  UpdateMouseLight(1, 1, math.floor(255 * (1 - share)), math.floor(255 * share), 0)
end
