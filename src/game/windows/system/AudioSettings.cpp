#include "game/windows/system/AudioSettings.h"

#include "engine/core/Settings.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/SettingValues.h"
#include "game/voice/VivoxClient.h"
#include "game/windows/system/SettingsLua.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace {

CSYS_AudioSettings* g_audioSettings = nullptr;

/// A sound slider: the setting shown times `scale`, stored when the slider moved by more than `tolerance`.
struct AudioSlider {
    const char* name;
    const char* key;
    float scale;
    float tolerance;
};

const AudioSlider kSliders[] = {
    {"MasterVolumeSlider", "audioFX:master volume", 100.0f, 0.01f},
    {"MusicVolumeSlider", "audioFX:music volume", 100.0f, 0.01f},
    {"AmbienceVolumeSlider", "audioFX:ambience volume", 100.0f, 0.01f},
    {"SoundFXVolumeSlider", "audioFX:sound fx volume", 100.0f, 0.01f},
    {"InterfaceSFXVolumeSlider", "audioFX:interface sfx volume", 100.0f, 0.01f},
    {"MusicFrequencySlider", "audioFX:music frequency", 1.0f, 0.1f},
};

int LuaGetSlider(lua_State* lua)
{
    const auto* slider = static_cast<const AudioSlider*>(lua_touserdata(lua, lua_upvalueindex(1)));
    lua_pushnumber(lua, ReadNumberSetting(slider->key).value_or(0.0f) * slider->scale);
    return 1;
}

int LuaSetSlider(lua_State* lua)
{
    const auto* slider = static_cast<const AudioSlider*>(lua_touserdata(lua, lua_upvalueindex(1)));
    bool finite = false;
    const float value = SettingsLuaFloat(lua, 1, finite) / slider->scale;
    const auto current = ReadNumberSetting(slider->key);
    CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (finite && settings && (!current || std::fabs(*current - value) > slider->tolerance))
        settings->SetSetting(slider->key, value);
    return 0;
}

VivoxClient& Voice()
{
    return VivoxClient::GetInstance();
}

VivoxClient::Options& Options()
{
    return Voice().GetOptions();
}

int PushBool(lua_State* lua, bool value)
{
    lua_pushboolean(lua, value);
    return 1;
}

int PushNumber(lua_State* lua, double value)
{
    lua_pushnumber(lua, value);
    return 1;
}

int PushText(lua_State* lua, const std::string& text)
{
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

int LuaVoiceEnableIsChecked(lua_State* lua)
{
    VivoxClient& voice = Voice();
    const bool enabled = voice.GetOptions().enabled;
    if (enabled) {
        if (voice.GetEnableStage() == 0)
            voice.SetEnableStage(1);
        // A voice that is on but never got linked starts over from disabled.
        if (voice.GetEnableStage() == 1 && voice.GetLinkStage() != VivoxClient::kLinked)
            voice.ResetToDisabled(false);
    }
    return PushBool(lua, enabled);
}

int LuaVoiceEnableSetChecked(lua_State* lua)
{
    const bool on = lua_toboolean(lua, 1) != 0;
    Options().enabled = on;
    if (on)
        Voice().Enable(0, true);
    else
        Voice().Disable(true);
    return 0;
}

int LuaMicEnableIsChecked(lua_State* lua)
{
    return PushBool(lua, !Voice().GetOptions().micMuted);
}

int LuaMicEnableSetChecked(lua_State* lua)
{
    const bool muted = lua_toboolean(lua, 1) == 0;
    Options().micMuted = muted;
    Voice().SetMicMute(muted);
    return 0;
}

int LuaBlinkIsChecked(lua_State* lua)
{
    return PushBool(lua, false);
}

int LuaBlinkSetChecked(lua_State*)
{
    return 0;
}

int LuaMicDropDownGetSelected(lua_State* lua)
{
    return PushNumber(lua, Voice().GetCaptureDevice());
}

int LuaMicDropDownSetSelected(lua_State* lua)
{
    const std::int32_t index = SettingsLuaInt(lua, 1);
    Options().captureDevice = index;
    Voice().SelectCaptureDevice(index);
    return 0;
}

int LuaMicModeGetSelected(lua_State* lua)
{
    return PushNumber(lua, Voice().GetOptions().micMode);
}

int LuaMicModeSetSelected(lua_State* lua)
{
    const std::int32_t mode = SettingsLuaInt(lua, 1);
    Options().micMode = mode;
    Voice().SetInputMode(mode);
    return 0;
}

int LuaSpeakerDropDownGetSelected(lua_State* lua)
{
    return PushNumber(lua, Voice().GetRenderDevice());
}

int LuaSpeakerDropDownSetSelected(lua_State* lua)
{
    const std::int32_t index = SettingsLuaInt(lua, 1);
    Options().renderDevice = index;
    Voice().SelectRenderDevice(index);
    return 0;
}

int LuaGetMicNum(lua_State* lua)
{
    return PushNumber(lua, Voice().GetCaptureDeviceCount() - 1);
}

int LuaGetMicName(lua_State* lua)
{
    // Device names come from the service as UTF-8 already, the one narrow encoding of this program.
    return PushText(lua, Voice().GetCaptureDeviceName(SettingsLuaInt(lua, 1)));
}

int LuaGetSpeakerNum(lua_State* lua)
{
    return PushNumber(lua, Voice().GetRenderDeviceCount() - 1);
}

int LuaGetSpeakerName(lua_State* lua)
{
    return PushText(lua, Voice().GetRenderDeviceName(SettingsLuaInt(lua, 1)));
}

int LuaSetMicVolume(lua_State* lua)
{
    const std::int32_t volume = SettingsLuaInt(lua, 1);
    Options().micVolume = volume;
    Voice().SetMicVolume(volume);
    return 0;
}

int LuaMicVolumeGetValue(lua_State* lua)
{
    return PushNumber(lua, Voice().GetOptions().micVolume);
}

int LuaSetMicSensitivity(lua_State* lua)
{
    const std::int32_t sensitivity = SettingsLuaInt(lua, 1);
    Options().micSensitivity = sensitivity;
    Voice().SetMicSensitivity(sensitivity);
    return 0;
}

int LuaMicSensitivityGetValue(lua_State* lua)
{
    return PushNumber(lua, Voice().GetOptions().micSensitivity);
}

int LuaSetSpeakerVolumeOnly(lua_State* lua)
{
    Voice().SetSpeakerVolume(SettingsLuaInt(lua, 1));
    return 0;
}

int LuaSpeakerVolumeGetValue(lua_State* lua)
{
    return PushNumber(lua, Voice().GetOptions().speakerVolume);
}

int LuaSpeakerVolumeSetValue(lua_State* lua)
{
    const std::int32_t volume = SettingsLuaInt(lua, 1);
    Options().speakerVolume = std::clamp(volume, 0, 100);
    Voice().SetSpeakerVolume(volume);
    return 0;
}

int LuaTestStart(lua_State*)
{
    Voice().StartTest();
    return 0;
}

int LuaTestStop(lua_State*)
{
    Voice().StopTest();
    return 0;
}

int LuaGetTestVolume(lua_State* lua)
{
    return PushNumber(lua, static_cast<std::int32_t>(Voice().GetMicEnergy() * 100.0f));
}

/// Push-to-talk opens and closes the microphone only while the player has not muted it.
void PushToTalk(bool talking)
{
    const VivoxClient::Options& options = Voice().GetOptions();
    if (!options.micMuted && options.micMode == VivoxClient::kPushToTalk)
        Voice().SetMicMute(!talking);
}

int LuaPushToTalkStart(lua_State*)
{
    PushToTalk(true);
    return 0;
}

int LuaPushToTalkStop(lua_State*)
{
    PushToTalk(false);
    return 0;
}

int LuaGetLastTalkerName(lua_State* lua)
{
    // Empty while no one was heard, and while the role-name cache asks the server for the name.
    const std::int32_t talker = Voice().GetLastTalker();
    return PushText(lua, talker > 0 ? NetCli_Other::GetRoleNameByDBID(talker) : std::string());
}

int LuaIsDisabled(lua_State* lua)
{
    return PushBool(lua, g_pGameMain != nullptr && g_pGameMain->IsVoiceDisabled());
}

int LuaIsInRealChannel(lua_State* lua)
{
    return PushBool(lua, Voice().HasChannel() && !Voice().IsInTestChannel());
}

int LuaPrintDebugMessage(lua_State* lua)
{
    const VivoxClient& voice = Voice();
    char energy[64];
    std::snprintf(energy, sizeof energy, "%f", static_cast<double>(voice.GetMicEnergy()));
    std::string text = "Mode = ";
    text += VivoxClient::GetInputModeName(voice.GetInputMode());
    text += "\nCase = ";
    text += VivoxClient::GetCaseName(voice.GetCase());
    text += "\nState = ";
    text += VivoxClient::GetStateName(voice.GetState());
    text += "\nEnergy = ";
    text += energy;
    text += "\n";
    return PushText(lua, text);
}

} // namespace

CSYS_AudioSettings::CSYS_AudioSettings(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_audioSettings = this;
}

CSYS_AudioSettings::~CSYS_AudioSettings()
{
    if (g_audioSettings == this)
        g_audioSettings = nullptr;
}

CSYS_AudioSettings* CSYS_AudioSettings::GetInstance()
{
    return g_audioSettings;
}

void CSYS_AudioSettings::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    static constexpr std::pair<const char*, lua_CFunction> kFunctions[] = {
        {"VoiceEnableCheckButton_IsChecked", LuaVoiceEnableIsChecked},
        {"VoiceEnableCheckButton_SetChecked", LuaVoiceEnableSetChecked},
        {"MicEnableCheckButton_IsChecked", LuaMicEnableIsChecked},
        {"MicEnableCheckButton_SetChecked", LuaMicEnableSetChecked},
        {"BlinkEnableCheckButton_IsChecked", LuaBlinkIsChecked},
        {"BlinkEnableCheckButton_SetChecked", LuaBlinkSetChecked},
        {"MicDropDown_GetSelected", LuaMicDropDownGetSelected},
        {"MicDropDown_SetSelected", LuaMicDropDownSetSelected},
        {"MicMode_GetSelected", LuaMicModeGetSelected},
        {"MicMode_SetSelected", LuaMicModeSetSelected},
        {"SpeakerDropDown_GetSelected", LuaSpeakerDropDownGetSelected},
        {"SpeakerDropDown_SetSelected", LuaSpeakerDropDownSetSelected},
        {"VoiceSettings_GetMicNum", LuaGetMicNum},
        {"VoiceSettings_GetMicName", LuaGetMicName},
        {"VoiceSettings_GetSpeakerNum", LuaGetSpeakerNum},
        {"VoiceSettings_GetSpeakerName", LuaGetSpeakerName},
        {"VoiceSettings_SetMicVolume", LuaSetMicVolume},
        {"MicVolumeSlider_GetValue", LuaMicVolumeGetValue},
        {"MicVolumeSlider_SetValue", LuaSetMicVolume},
        {"VoiceSettings_SetMicSensitivity", LuaSetMicSensitivity},
        {"MicSensitivitySlider_SetValue", LuaSetMicSensitivity},
        {"MicSensitivitySlider_GetValue", LuaMicSensitivityGetValue},
        {"VoiceSettings_SetSpeakerVolume", LuaSetSpeakerVolumeOnly},
        {"SpeakerVolumeSlider_GetValue", LuaSpeakerVolumeGetValue},
        {"SpeakerVolumeSlider_SetValue", LuaSpeakerVolumeSetValue},
        {"VoiceSettings_TestStart", LuaTestStart},
        {"VoiceSettings_TestStop", LuaTestStop},
        {"VoiceSettings_GetTestVolume", LuaGetTestVolume},
        {"VoiceChat_GetSelfVolume", LuaGetTestVolume},
        {"VoiceChat_PushToTalk_Start", LuaPushToTalkStart},
        {"VoiceChat_PushToTalk_Stop", LuaPushToTalkStop},
        {"VoiceChat_GetLastTalkerName", LuaGetLastTalkerName},
        {"VoiceSettings_IsDisabled", LuaIsDisabled},
        {"VoiceSettings_IsInRealChannel", LuaIsInRealChannel},
        {"VivoxPrintDebugMessage", LuaPrintDebugMessage},
    };
    for (const auto& [name, function] : kFunctions)
        lua_register(lua, name, function);
    for (const AudioSlider& slider : kSliders) {
        const std::string name = slider.name;
        lua_pushlightuserdata(lua, const_cast<AudioSlider*>(&slider));
        lua_pushcclosure(lua, LuaGetSlider, 1);
        lua_setglobal(lua, (name + "_GetValue").c_str());
        lua_pushlightuserdata(lua, const_cast<AudioSlider*>(&slider));
        lua_pushcclosure(lua, LuaSetSlider, 1);
        lua_setglobal(lua, (name + "_SetValue").c_str());
    }
}
