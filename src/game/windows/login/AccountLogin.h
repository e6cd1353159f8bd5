#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MyHttpFile;
class VersionCheck;
struct LoginCredential;

/// One server of the server list, as the list names it and the realm list tells of its state.
struct LoginServerRecord {
    std::string name;
    std::string location;
    std::string flagText;
    std::int32_t worldId = 0;
    std::int32_t characters = 0; ///< the account's characters on this world
    std::int32_t status = 0;
    bool pvp = true;
    bool alwaysTop = false;
    bool online = false;
    bool busy = false;
    bool isNew = false;
    bool closedToNewCharacters = false;
    float load = kUnknownLoad;
    std::int32_t minimumAge = 0;

    /// The load of a server of which nothing is known, and of one that is busy.
    static constexpr float kUnknownLoad = 100.0f;
};

/// A pose of the login camera and how long the move to it takes.
struct LoginCameraLayout {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;   ///< degrees about the vertical axis
    float pitch = 0.0f; ///< degrees
    float roll = 0.0f;  ///< degrees
    float distance = 0.0f;
    float duration = 0.0f; ///< seconds; 0 for a jump
};

/// What a realm of the login module's realm list tells the login screens.
struct LoginRealmView {
    std::string name;
    std::string switchAddress;
    std::int32_t switchPort = 0;
    std::int32_t worldId = 0;
    std::int32_t busyFlag = 0; ///< 1 busy
    std::int32_t state = 0;    ///< 1 or 2 busy, 2 also hidden from players
    float load = 0.0f;
    std::vector<float> zoneLoads;
};

/// The window behind the login screen: it takes the account and password (or a platform ticket) from the login
/// scripts, drives the login through the server list to a server's switch, shows every result as a dialog of the
/// login interface, and owns the login scene's camera. One instance, reached through `g_pAccountLogin`. Main thread
/// only.
class CAccountLogin : public CInterfaceBase {
public:
    enum class LoginState : std::int32_t { Idle = 0, SwitchLoginSent = 1, LoggedIn = 2 };
    enum class ServerListState : std::int32_t { Closed = 0, LoginSent = 1, Open = 2 };
    enum class BoardState : std::int32_t { None = 0, Downloading = 1, Downloaded = 2 };
    /// Logout codes that the login screens send.
    static constexpr std::int32_t kLogoutSwitchServer = 1;
    static constexpr std::int32_t kLogoutByPlayer = 4;
    /// The server-list result of a connection that could not be made.
    static constexpr std::int32_t kServerListConnectFailed = 300;

    explicit CAccountLogin(InterfaceManager* manager);
    ~CAccountLogin() override;

    void Update(float seconds) override;
    void RegisterFunctions() override;

    // ---- the login road ------------------------------------------------------------------------------------------
    virtual void Login(const char* account, const char* password);
    virtual void Relogin();
    virtual void ShowLoginResult(std::int32_t code);
    /// Code 1: the first three values; codes 19 to 21: the first as the freeze seconds. `values` may be null.
    virtual void SetLoginFailureData(std::int32_t code, const std::int32_t* values);
    virtual void Disconnect(std::int32_t code, bool reset);
    /// The login module reports a logout.
    virtual void ShowLoginScreen();
    virtual void OnServerListConnected();
    virtual void OnServerListClosed();
    virtual void ShowServerListResult(std::int32_t code);
    /// Code 1: three values; codes 100 to 108: the first as the freeze seconds. `values` may be null.
    virtual void SetServerListFailureData(std::int32_t code, const std::int32_t* values);
    virtual void ConnectSelectedServer(float delaySeconds);
    virtual void SelectServer(const char* name, bool connect);
    virtual std::string GetSelectedServerName() const;
    virtual std::int32_t GetSuggestedParallelZone() const;
    virtual void SetAccountName(const char* name);
    virtual std::string GetAccountName() const;
    /// Keeps the password packed; a null text keeps nothing.
    virtual void SetPassword(const char* text);
    /// The stored password, unpacked; empty when none is stored.
    virtual std::string GetPassword() const;
    virtual void SetLastRoleName(const char* name);
    virtual std::string GetLastRoleName() const;
    /// The server asks for a second password to be set.
    virtual void ShowPassword();
    /// 0 when sent, else -1 a character that is not allowed, -2 too short, -3 the confirmation differs, -4 no letter
    /// or no digit.
    virtual std::int32_t SetSecondPassword(const char* password, const char* confirmation);

    /// Starts the comparison of our version with the server's version file, when the configuration asks for one; the
    /// server-list login goes on in Update once it has passed. False when there is nothing to compare.
    bool VerifyClientVersion();
    /// Whether a login waits for the version check.
    bool IsCheckingVersion() const;
    /// "$Steam_Ticket_" or "$Nimo_Ticket_" and the ticket in hexadecimal; empty when there is none.
    std::string GetTicket();
    void CancelTicket();
    void CloseServerList();
    /// The name of the first server of that world, or null.
    const char* GetRealmName(std::int32_t worldId) const;
    /// -1 when no server has that name.
    std::int32_t GetWorldIdByName(const char* name) const;
    /// Also the remembered account.
    void SetServerAccountName(const char* name);

    // ---- what the server-list login told of the account ----------------------------------------------------------
    void SetAccountCountry(std::string_view country) { m_accountCountry = country; }
    void SetLastWorldId(std::int32_t worldId) { m_lastWorldId = worldId; }
    void SetAccountAge(std::int32_t age) { m_accountAge = age; }
    void SetAccountValidSeconds(std::int32_t seconds) { m_accountValidSeconds = seconds; }
    /// The world whose server is selected when the list arrives.
    void SetPreselectedWorldId(std::int32_t worldId) { m_preselectedWorldId = worldId; }
    std::int32_t GetCurrentWorldId() const { return m_currentWorldId; }
    std::int32_t GetCurrentParallelZone() const { return m_currentParallelZone; }
    void SetCurrentParallelZone(std::int32_t zone) { m_currentParallelZone = zone; }
    void SetPasswordErrorCount(std::int32_t count) { m_passwordErrorCount = count; }
    std::int32_t GetPasswordErrorCount() const { return m_passwordErrorCount; }
    void SetCamping(bool camping) { m_camping = camping; }
    bool IsCamping() const { return m_camping; }
    LoginState GetLoginState() const { return m_loginState; }
    ServerListState GetServerListState() const { return m_serverListState; }
    const std::string& GetRememberedAccount() const { return m_rememberedAccount; }

    // ---- the server list ----------------------------------------------------------------------------------------
    /// The list as the server-list server sends it, with the account's characters on the worlds 1 to 30.
    void OnServerList(const char* text, std::int32_t length, const std::uint8_t* counts);
    /// Mode 1 descending, 2 ascending, anything else toggles.
    void SortServerList(std::string_view key, std::int32_t mode = 0);
    const std::vector<LoginServerRecord>& GetServers() const { return m_servers; }
    /// Asks for the list again, at most once in ten seconds of the game clock. True when it asked.
    bool RefreshServerList();

    // ---- the login scene and its camera -------------------------------------------------------------------------
    void ChooseLoginScene();
    /// The first or last scene layout; an all-zero one is added when there is none.
    const LoginCameraLayout& GetFirstSceneLayout();
    const LoginCameraLayout& GetLastSceneLayout();
    void SetCamera(const LoginCameraLayout& layout);
    void QueueCameraMove(const LoginCameraLayout& layout);
    void CutCameraMove();
    /// One frame of the camera: moves, smoothing and the camera itself.
    void UpdateCamera(float seconds);
    const std::vector<LoginCameraLayout>& GetSceneLayouts() const { return m_sceneLayouts; }
    const LoginCameraLayout& GetCurrentLayout() const { return m_currentLayout; }
    /// Where the camera comes to rest: the last queued move's layout, or the current one when nothing is queued.
    const LoginCameraLayout& GetRestingLayout() const
    {
        return m_moveQueue.empty() ? m_currentLayout : m_moveQueue.back();
    }
    std::size_t GetQueuedMoves() const { return m_moveQueue.size(); }
    float GetStandHeight() const { return m_standHeight; }
    const std::array<float, 3>& GetStandDirection() const { return m_standDirection; }
    const std::array<float, 3>& GetCameraTarget() const { return m_smoothedTarget; }
    const std::array<float, 3>& GetCameraPosition() const { return m_smoothedPosition; }
    const std::array<float, 3>& GetCameraUp() const { return m_smoothedUp; }
    /// Replaces the last scene layout, and jumps or moves to it.
    void SetLastSceneLayout(const LoginCameraLayout& layout, bool move);

    // ---- board text, agreements, confirmations and captcha --------------------------------------------------------
    using BoardCallback = std::function<void(const std::string& text)>;
    void DownloadBoardText(BoardCallback callback);
    const std::string& GetServerBoardText() const { return m_boardText; }
    BoardState GetBoardState() const { return m_boardState; }
    void SetVoiceAgreementState(std::int32_t value);
    std::int32_t GetVoiceAgreementState() const { return m_voiceAgreementState; }
    void AcceptVoiceAgreement();
    void DeclineVoiceAgreement();
    void OnConfirmPasswordRequest();
    void OnConfirmPasswordResult(bool ok);
    void RequestConfirmPassword2();
    void OnConfirmPassword2Result(bool ok);
    void ConfirmPassword(const char* text, bool second);
    /// The server's 16-bit bitmap; false when it is not one.
    bool OnCaptchaImage(const std::uint8_t* bitmap, std::size_t size);
    void OnCaptchaResult(std::int32_t code);
    std::int32_t GetConfirmFailures() const { return m_confirmFailures; }
    /// The captcha as it is written for the scripts.
    std::string GetCaptchaPath() const;
    void OpenResetPasswordUrl();

    /// The agreement text for the country, without a UTF-8 mark; nothing when the file is missing.
    static std::optional<std::string> LoadAgreementText(std::string_view fileFormat, std::string_view country);
    /// The 24-bit BMP of a 16-bit captcha; nothing when the data is not one.
    static std::optional<std::vector<std::uint8_t>> ConvertCaptcha(const std::uint8_t* bitmap, std::size_t size);
    /// The camera pose of a layout: target, position and up.
    static void ComputePose(const LoginCameraLayout& layout, std::array<float, 3>& target,
                            std::array<float, 3>& position, std::array<float, 3>& up);
    /// Whether a client version matches the server's, part by part.
    static bool VersionsMatch(std::string_view client, std::string_view server);

private:
    struct PackedPassword {
        std::vector<std::uint8_t> bytes;
        std::size_t plainSize = 0;
    };

    void ShowDialog(const char* kind, const char* text);
    /// The server-list login of an account whose version check has passed or was not needed.
    void ContinueServerListLogin(const std::string& account, std::string& password);
    void PollVersionCheck();
    /// The message of a failure: the with-time form when there are freeze seconds and its text is not empty.
    std::string FreezeMessage(const char* key, const char* withTimeKey) const;
    std::string ErrorCountMessage(const char* key) const;
    /// Once a failure has been shown, its data is spent.
    void ForgetFailureData();
    std::optional<LoginCredential> MakeCredential(const std::string& password) const;
    void SendSwitchLogin();
    void StartServerListLogin(const std::string& account, const std::string& password);
    /// Merges the realm list into the servers; answers the name of the server to preselect.
    std::string ApplyRealms();
    void ShowServerList(const std::string& defaultServer);
    void ShowServerListFirstTime();
    void PollBoardText();
    void RaiseIfStillTrying(std::string_view event);

    // Realms of the login module, in its order.
    std::vector<LoginRealmView> Realms() const;
    void RenameRealm(std::int32_t index, const std::string& name);

    static int LuaDefaultServerLogin(lua_State* lua);
    static int LuaDisconnectFromServer(lua_State* lua);
    static int LuaStatusDialogClick(lua_State* lua);
    static int LuaAcceptUserAgreement(lua_State* lua);
    static int LuaCancelWaitingQueue(lua_State* lua);
    static int LuaGetCurrentRealm(lua_State* lua);
    static int LuaGetNumRealms(lua_State* lua);
    static int LuaGetRealmInfo(lua_State* lua);
    static int LuaChangeRealm(lua_State* lua);
    static int LuaGetUserAgreementText(lua_State* lua);
    static int LuaIsDisplayVivoxUserAgreement(lua_State* lua);
    static int LuaGetVivoxUserAgreementText(lua_State* lua);
    static int LuaAcceptVivoxUserAgreement(lua_State* lua);
    static int LuaDeclineVivoxUserAgreement(lua_State* lua);
    static int LuaGetAccountName(lua_State* lua);
    static int LuaSetSecondPassword(lua_State* lua);
    static int LuaSetCameraLayout(lua_State* lua);
    static int LuaAddControlCamera(lua_State* lua);
    static int LuaGetCameraLayout(lua_State* lua);
    static int LuaAccountLoginShow(lua_State* lua);
    static int LuaGetCurrentParallelID(lua_State* lua);
    static int LuaGetNumServerList(lua_State* lua);
    static int LuaGetServerListInfo(lua_State* lua);
    static int LuaSortServerList(lua_State* lua);
    static int LuaChangeServerList(lua_State* lua);
    static int LuaRefreshServerList(lua_State* lua);
    static int LuaCloseServerList(lua_State* lua);
    static int LuaGetCurrentServerList(lua_State* lua);
    static int LuaGetServerBoardText(lua_State* lua);
    static int LuaLinkActivateWeb(lua_State* lua);
    static int LuaOpenActivateExecute(lua_State* lua);
    static int LuaOpenResetPasswordURL(lua_State* lua);
    static int LuaIsPortalSystem(lua_State* lua);
    static int LuaConfirmPassword(lua_State* lua);
    static int LuaGetAccountAge(lua_State* lua);
    static int LuaGetServerLimitAge(lua_State* lua);
    static int LuaGetServerName(lua_State* lua);
    static int LuaGetPasswordErrorCount(lua_State* lua);
    static int LuaConfirmPassword2(lua_State* lua);
    static int LuaConfirmCaptcha(lua_State* lua);
    static int LuaRefreshCaptcha(lua_State* lua);

    LoginState m_loginState = LoginState::Idle;
    ServerListState m_serverListState = ServerListState::Closed;
    std::string m_selectedServer;
    std::string m_accountName;
    std::string m_serverAccountName;
    std::string m_gameServerAddress;
    std::string m_lastRoleName;
    std::string m_boardText;
    std::int32_t m_gameServerPort = 0;
    std::int32_t m_suggestedParallelZone = 0;
    std::int32_t m_currentParallelZone = 0;
    float m_connectDelay = 0.0f;
    bool m_suppressLoginScreen = false;
    std::int32_t m_currentWorldId = 0;
    bool m_serverListShown = false;
    double m_lastRefreshTime = 0.0;
    std::int32_t m_lastWorldId = 0;
    std::int32_t m_preselectedWorldId = 0;
    std::int32_t m_confirmFailures = 0;
    bool m_confirmRequested = false;
    std::string m_rememberedAccount;
    std::string m_accountCountry;
    std::unique_ptr<MyHttpFile> m_boardDownloader;
    std::unique_ptr<VersionCheck> m_versionCheck;
    /// The account whose login waits for the version check; its password is stored already.
    std::string m_pendingAccount;
    BoardState m_boardState = BoardState::None;
    BoardCallback m_boardCallback;
    std::int32_t m_serverLimitAge = 0;
    std::int32_t m_accountAge = 0;
    std::int32_t m_accountValidSeconds = 0;
    std::int32_t m_voiceAgreementState = 0;
    std::int32_t m_passwordErrorCount = 0;
    bool m_camping = false;
    std::array<std::int32_t, 3> m_loginFailureData{};
    std::int32_t m_freezeSeconds = 0;

    std::array<float, 3> m_goalTarget{};
    std::array<float, 3> m_goalPosition{};
    std::array<float, 3> m_goalUp{0.0f, 1.0f, 0.0f};
    std::array<float, 3> m_smoothedTarget{};
    std::array<float, 3> m_smoothedPosition{};
    std::array<float, 3> m_smoothedUp{0.0f, 1.0f, 0.0f};
    LoginCameraLayout m_currentLayout;
    std::deque<LoginCameraLayout> m_moveQueue;
    float m_moveElapsed = 0.0f;
    std::vector<LoginCameraLayout> m_sceneLayouts;
    float m_standHeight = 0.0f;
    std::array<float, 3> m_standDirection{0.0f, 0.0f, -1.0f};

    std::vector<LoginServerRecord> m_servers;
    PackedPassword m_password;
    std::int32_t m_ticketHandle = 0;
    std::string m_ticketText;
};

/// The one login window; null while there is none.
extern CAccountLogin* g_pAccountLogin;

/// The parallel zone that the player stands in, counted from 0, as the login window keeps it; 0 without the window.
inline std::int32_t CurrentParallelZone()
{
    return g_pAccountLogin != nullptr ? g_pAccountLogin->GetCurrentParallelZone() : 0;
}
