#include "game/voice/VivoxClient.h"

#include "engine/core/Settings.h"
#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/windows/login/LoginSecrets.h"
#include "platform/services/VoiceService.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<VivoxClient>& Instance()
{
    static std::unique_ptr<VivoxClient> instance;
    return instance;
}

std::int32_t ReadInteger(const CSkEngine_Settings& settings, std::string_view name, std::int32_t fallback)
{
    SkPropertyValue value;
    if (!settings.GetSetting(name, value))
        return fallback;
    if (const auto integer = value.TryGet<std::int32_t>())
        return *integer;
    if (const auto real = value.TryGet<float>())
        return static_cast<std::int32_t>(*real);
    return fallback;
}

} // namespace

VivoxClient& VivoxClient::GetInstance()
{
    std::unique_ptr<VivoxClient>& instance = Instance();
    if (!instance)
        instance.reset(new VivoxClient);
    return *instance;
}

bool VivoxClient::HasInstance()
{
    return Instance() != nullptr;
}

void VivoxClient::DeleteInstance()
{
    Instance().reset();
}

void VivoxClient::Initialize()
{
    LoadSettings();
    m_inputMode = m_options.micMode;
    m_state = platform::GetVoiceService().IsAvailable() ? State::Disconnected : State::Unavailable;
    m_case = Case::Idle;
}

void VivoxClient::Update(float)
{
    // Without a service there is nothing to advance beyond the account; the state machine waits for one.
    const bool available = platform::GetVoiceService().IsAvailable();
    if (m_state == State::Unavailable && available)
        m_state = State::Disconnected;
    else if (m_state == State::Disconnected && !available)
        m_state = State::Unavailable;
    if (m_options.enabled)
        AskForAccount();
}

void VivoxClient::LoadSettings()
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings)
        return;
    m_options.enabled = ReadInteger(*settings, "vivox:enable", m_options.enabled) != 0;
    m_options.micMuted = ReadInteger(*settings, "vivox:mic mute", m_options.micMuted) != 0;
    m_options.micMode = ReadInteger(*settings, "vivox:mic mode", m_options.micMode);
    m_options.captureDevice = ReadInteger(*settings, "vivox:capture device index", m_options.captureDevice);
    m_options.micVolume = ReadInteger(*settings, "vivox:mic vol", m_options.micVolume);
    m_options.micSensitivity = ReadInteger(*settings, "vivox:mic sen", m_options.micSensitivity);
    m_options.renderDevice = ReadInteger(*settings, "vivox:render device index", m_options.renderDevice);
    m_options.speakerVolume = ReadInteger(*settings, "vivox:speaker vol", m_options.speakerVolume);
}

void VivoxClient::SaveSettings() const
{
    CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings)
        return;
    settings->SetSetting("vivox:enable", std::int32_t{m_options.enabled});
    settings->SetSetting("vivox:mic mute", std::int32_t{m_options.micMuted});
    settings->SetSetting("vivox:mic mode", m_options.micMode);
    settings->SetSetting("vivox:capture device index", m_options.captureDevice);
    settings->SetSetting("vivox:mic vol", m_options.micVolume);
    settings->SetSetting("vivox:mic sen", m_options.micSensitivity);
    settings->SetSetting("vivox:render device index", m_options.renderDevice);
    settings->SetSetting("vivox:speaker vol", m_options.speakerVolume);
}

void VivoxClient::Enable(std::int32_t, bool)
{
    m_options.enabled = true;
    m_enableStage = 2;
    // The placeholders are no account to log in with: the master server's answer starts the check.
    if (!HoldsPlaceholderAccount()) {
        StartAccountCheck();
        return;
    }
    AskForAccount();
    if (m_accountAsked)
        m_case = Case::AccountRequest;
}

void VivoxClient::AskForAccount()
{
    if (!m_options.enabled || !HoldsPlaceholderAccount() || m_accountAsked)
        return;
    // The player declined the voice agreement, or the installation switched voice chat off.
    if (g_pGameMain != nullptr && g_pGameMain->IsVoiceDisabled())
        return;
    const char* name = CNetCli_Login::GetAccountName();
    if (*name == '\0' || !CNetCli_Login::SL_VoiceAccountRequest(name))
        return;
    m_accountAsked = true;
    m_case = Case::AccountRequest;
}

void VivoxClient::Disable(bool)
{
    m_options.enabled = false;
    m_enableStage = 1;
    m_linkStage = 0;
    m_channel.clear();
    m_case = Case::Idle;
    if (m_state != State::Unavailable)
        m_state = State::Disconnected;
}

void VivoxClient::ResetToDisabled(bool)
{
    m_enableStage = 1;
    m_linkStage = 0;
    m_options.enabled = false;
    SaveSettings();
}

bool VivoxClient::Send(std::string_view command, std::int32_t value) const
{
    return platform::GetVoiceService().Send(std::string(command) + std::to_string(value));
}

void VivoxClient::SetMicMute(bool mute)
{
    Send("micmute ", mute ? 1 : 0);
}

void VivoxClient::SetInputMode(std::int32_t mode)
{
    m_inputMode = mode;
    // Push-to-talk keeps the microphone closed until the key is held; voice detection opens it as the player chose.
    Send("micmute ", mode == kPushToTalk || m_options.micMuted ? 1 : 0);
}

std::int32_t VivoxClient::VolumeLevel(std::int32_t volume)
{
    return static_cast<std::int32_t>(static_cast<float>(std::clamp(volume, 0, 100)) * 0.35f + 40.0f);
}

void VivoxClient::SetMicVolume(std::int32_t volume)
{
    m_options.micVolume = std::clamp(volume, 0, 100);
    Send("settuningmicvol ", VolumeLevel(m_options.micVolume));
}

void VivoxClient::SetSpeakerVolume(std::int32_t volume)
{
    Send("settuningspeakervol ", VolumeLevel(std::clamp(volume, 0, 100)));
}

void VivoxClient::SetMicSensitivity(std::int32_t sensitivity)
{
    m_options.micSensitivity = std::clamp(sensitivity, 0, 100);
    Send("setvadproperties 2 ", 100 - m_options.micSensitivity);
}

std::int32_t VivoxClient::GetCaptureDevice()
{
    platform::GetVoiceService().Send("listcapturedevs");
    return m_options.captureDevice;
}

void VivoxClient::SelectCaptureDevice(std::int32_t index)
{
    m_options.captureDevice = index;
}

std::int32_t VivoxClient::GetRenderDevice()
{
    platform::GetVoiceService().Send("listrenderdevs");
    return m_options.renderDevice;
}

void VivoxClient::SelectRenderDevice(std::int32_t index)
{
    m_options.renderDevice = index;
}

std::int32_t VivoxClient::GetCaptureDeviceCount() const
{
    return static_cast<std::int32_t>(platform::GetVoiceService().CaptureDevices().size());
}

std::int32_t VivoxClient::GetRenderDeviceCount() const
{
    return static_cast<std::int32_t>(platform::GetVoiceService().RenderDevices().size());
}

std::string VivoxClient::GetCaptureDeviceName(std::int32_t index) const
{
    const auto devices = platform::GetVoiceService().CaptureDevices();
    return index >= 0 && static_cast<std::size_t>(index) < devices.size() ? devices[index] : std::string();
}

std::string VivoxClient::GetRenderDeviceName(std::int32_t index) const
{
    const auto devices = platform::GetVoiceService().RenderDevices();
    return index >= 0 && static_cast<std::size_t>(index) < devices.size() ? devices[index] : std::string();
}

void VivoxClient::StartTest()
{
    if (m_state != State::LoggedIn)
        return;
    if (platform::GetVoiceService().Send("join " + std::string(kTestChannel)))
        m_channel = kTestChannel;
}

void VivoxClient::StopTest()
{
    if (!IsInTestChannel())
        return;
    platform::GetVoiceService().Send("leave " + std::string(kTestChannel));
    m_channel.clear();
}

void VivoxClient::JoinChannel(std::int32_t, std::string_view name)
{
    if (m_state != State::LoggedIn || !IsCommandWord(name) || name == m_channel)
        return;
    LeaveChannel();
    if (platform::GetVoiceService().Send("join " + std::string(name)))
        m_channel = name;
}

void VivoxClient::LeaveChannel()
{
    if (!HasChannel())
        return;
    platform::GetVoiceService().Send("leave " + m_channel);
    m_channel.clear();
}

bool VivoxClient::IsCommandWord(std::string_view text)
{
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

float VivoxClient::GetMicEnergy() const
{
    return std::clamp(platform::GetVoiceService().MicrophoneEnergy(), 0.0f, 1.0f);
}

void VivoxClient::ResetAccount()
{
    m_account = kAccountPlaceholder;
    m_accountAsked = false;
    WipeText(m_password);
    m_password = kPasswordPlaceholder;
    // Logged out of the service; without one, the next frame says that it is not available.
    m_state = State::Disconnected;
}

VivoxClient::~VivoxClient()
{
    WipeText(m_password);
}

void VivoxClient::SetAccount(std::string_view account, std::string_view password)
{
    m_account = account;
    WipeText(m_password);
    m_password = password;
}

void VivoxClient::SetVoiceTexts(std::string_view first, std::string_view second)
{
    m_voiceTexts[0] = first;
    m_voiceTexts[1] = second;
}

void VivoxClient::StartAccountCheck()
{
    m_case = Case::AccountCheck;
    if (!platform::GetVoiceService().IsAvailable()) {
        m_state = State::Unavailable;
        return;
    }
    m_state = State::Connecting;
    if (!IsCommandWord(m_account) || !IsCommandWord(m_password)) {
        m_state = State::Failed;
        return;
    }
    // The password goes to the service alone, never into a log, and the command that carries it is wiped.
    std::string command = "login " + m_account + " " + m_password;
    const bool sent = platform::GetVoiceService().Send(command);
    WipeText(command);
    if (sent) {
        m_case = Case::Login;
        m_state = State::LoggedIn;
        m_linkStage = kLinked;
    } else {
        m_state = State::Failed;
    }
}

const char* VivoxClient::GetInputModeName(std::int32_t mode)
{
    return mode == kPushToTalk ? "push to talk" : "voice detection";
}

const char* VivoxClient::GetCaseName(Case value)
{
    switch (value) {
    case Case::Idle: return "idle";
    case Case::AccountCheck: return "account check";
    case Case::Login: return "login";
    case Case::JoinChannel: return "join channel";
    case Case::InChannel: return "in channel";
    case Case::AccountRequest: return "account request";
    }
    return "unknown";
}

const char* VivoxClient::GetStateName(State value)
{
    switch (value) {
    case State::Unavailable: return "not available";
    case State::Disconnected: return "disconnected";
    case State::Connecting: return "connecting";
    case State::LoggedIn: return "logged in";
    case State::Failed: return "failed";
    }
    return "unknown";
}
