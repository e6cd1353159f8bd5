#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The client of the voice chat service: the player's voice options, which it keeps in step with the "vivox:" engine
/// settings, and the state of its link to the service. Without a service it stays linked to nothing, and the commands
/// it would send go nowhere. One instance. Main thread only.
class VivoxClient {
public:
    /// The options that the audio settings window shows and changes.
    struct Options {
        bool enabled = false;
        bool micMuted = false;
        std::int32_t micMode = 1; ///< 2 is push-to-talk, anything else voice detection
        std::int32_t captureDevice = 1;
        std::int32_t micVolume = 30; ///< 0 to 100
        std::int32_t micSensitivity = 25;
        std::int32_t renderDevice = 1;
        std::int32_t speakerVolume = 30;
    };

    enum class InputMode : std::int32_t { VoiceDetection = 1, PushToTalk = 2 };
    /// The steps of the state machine. While it asks the master server for its account it waits in AccountRequest,
    /// and without a service it waits in AccountCheck once it holds one.
    enum class Case : std::int32_t {
        Idle = 0,
        AccountCheck = 1,
        Login = 2,
        JoinChannel = 3,
        InChannel = 4,
        AccountRequest = 5
    };
    enum class State : std::int32_t { Unavailable = 0, Disconnected = 1, Connecting = 2, LoggedIn = 3, Failed = 4 };

    static constexpr std::int32_t kPushToTalk = 2;
    /// The link stage once the service is linked and logged in.
    static constexpr std::int32_t kLinked = 4;

    /// Made on first use.
    static VivoxClient& GetInstance();
    static bool HasInstance();
    static void DeleteInstance();
    /// Wipes the password.
    ~VivoxClient();

    /// Takes the options from the engine settings and looks for the service.
    void Initialize();
    /// Once a frame: a voice that is on asks for its account once the master server can be asked.
    void Update(float seconds);

    void LoadSettings();
    void SaveSettings() const;
    /// What the program does before it writes its settings file: the same as SaveSettings.
    void StoreSettings() const { SaveSettings(); }

    /// The settings window writes the options here; SetMicMute and SetSpeakerVolume only send.
    Options& GetOptions() { return m_options; }
    const Options& GetOptions() const { return m_options; }

    /// Turns voice chat on: with an account it starts the account check, and with the placeholders it asks the master
    /// server for its account first.
    void Enable(std::int32_t request, bool byUser);
    void Disable(bool byUser);
    void ResetToDisabled(bool raiseEvent);
    std::int32_t GetEnableStage() const { return m_enableStage; }
    void SetEnableStage(std::int32_t stage) { m_enableStage = stage; }
    std::int32_t GetLinkStage() const { return m_linkStage; }

    /// Sends the microphone's state; the stored option stays as it is, so that push-to-talk keeps the player's choice.
    void SetMicMute(bool mute);
    void SetInputMode(std::int32_t mode);
    std::int32_t GetInputMode() const { return m_inputMode; }
    /// Each clamped to 0 to 100.
    void SetMicVolume(std::int32_t volume);
    /// Sends the level only; the stored speaker volume is the window's to change.
    void SetSpeakerVolume(std::int32_t volume);
    void SetMicSensitivity(std::int32_t sensitivity);
    /// The level that the service takes for a volume of 0 to 100.
    static std::int32_t VolumeLevel(std::int32_t volume);

    /// Asks the service for its devices and answers the selected index.
    std::int32_t GetCaptureDevice();
    void SelectCaptureDevice(std::int32_t index);
    std::int32_t GetRenderDevice();
    void SelectRenderDevice(std::int32_t index);
    std::int32_t GetCaptureDeviceCount() const;
    std::int32_t GetRenderDeviceCount() const;
    /// Empty for an index that names no device.
    std::string GetCaptureDeviceName(std::int32_t index) const;
    std::string GetRenderDeviceName(std::int32_t index) const;

    /// Joins the echo test while logged in.
    void StartTest();
    void StopTest();
    /// Joins the named channel while logged in, leaving the one it is in. A name with a space or a control character
    /// would be taken as more than one command, and is refused.
    void JoinChannel(std::int32_t type, std::string_view name);
    /// Leaves the current channel, when there is one.
    void LeaveChannel();
    bool HasChannel() const { return !m_channel.empty(); }
    bool IsInTestChannel() const { return HasChannel() && m_channel == kTestChannel; }
    float GetMicEnergy() const;

    std::string GetAccountName() const { return m_account; }
    /// Back to the placeholders of a client that has no account yet, which may ask for one again.
    void ResetAccount();
    /// Starts the account check with the stored account. An account or password that holds a space or a control
    /// character fails the check and is never sent.
    void StartAccountCheck();
    /// The account and password that the master server hands out; the old password is wiped first.
    void SetAccount(std::string_view account, std::string_view password);
    /// Whether the next account check is one that the server asked for.
    void SetAccountCheck(bool on) { m_accountCheck = on; }
    bool IsAccountCheck() const { return m_accountCheck; }
    /// The two texts that the master server sends for the voice windows.
    void SetVoiceTexts(std::string_view first, std::string_view second);
    const std::string& GetFirstVoiceText() const { return m_voiceTexts[0]; }
    const std::string& GetSecondVoiceText() const { return m_voiceTexts[1]; }
    std::int32_t GetLastTalker() const { return m_lastTalker; }
    void SetLastTalker(std::int32_t databaseId) { m_lastTalker = databaseId; }

    Case GetCase() const { return m_case; }
    State GetState() const { return m_state; }
    static const char* GetInputModeName(std::int32_t mode);
    static const char* GetCaseName(Case value);
    static const char* GetStateName(State value);

private:
    static constexpr std::string_view kTestChannel = "echo";
    static constexpr std::string_view kAccountPlaceholder = "account";
    bool HoldsPlaceholderAccount() const { return m_account == kAccountPlaceholder; }
    static constexpr std::string_view kPasswordPlaceholder = "password";

    VivoxClient() = default;
    bool Send(std::string_view command, std::int32_t value) const;
    /// Asks the master server, under the name that the player logged in with, for the voice account, once after each
    /// reset of the account and only while voice chat is on and not switched off for this run. A request that
    /// cannot be sent yet, before the master server is there, is tried again by the next frame.
    void AskForAccount();
    /// Whether the text can stand as one word of a command: not empty, no space, no control character.
    static bool IsCommandWord(std::string_view text);

    Options m_options;
    std::int32_t m_inputMode = 1;
    std::int32_t m_enableStage = 0;
    std::int32_t m_linkStage = 0;
    Case m_case = Case::Idle;
    State m_state = State::Unavailable;
    std::string m_channel;
    std::string m_account{kAccountPlaceholder};
    std::string m_password{kPasswordPlaceholder};
    bool m_accountCheck = false;
    bool m_accountAsked = false;
    std::string m_voiceTexts[2];
    std::int32_t m_lastTalker = 0;
};
