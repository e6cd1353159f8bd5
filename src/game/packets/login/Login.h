#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/login/LoginPackets.h"
#include "net/session/ServerListListener.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ServerListCliClass;

/// One entry of a login bonus page as the client keeps it.
struct LoginBonusEntry {
    std::int32_t values[3] = {};
    float amount = 0.0f;
    std::int32_t amountValue = 0; ///< the same field as it came
    std::vector<LoginBonusFirstItem> firstItems;
    std::vector<LoginBonusSecondItem> secondItems;
    std::int32_t lastValues[2] = {};
};

/// A login bonus page: its four values, its text and its entries.
struct LoginBonusPage {
    std::int32_t values[4] = {};
    std::u16string text;
    std::vector<LoginBonusEntry> entries;
};

/// Carries the player from the login screen into the world: the realm list, the switch login, the master server,
/// the account's characters and what is done with them, entering the world, and what follows a logout or a lost
/// server (a logout ten seconds after the zone or battleground server is lost). Main thread only.
class CNetCli_Login : public CNetGlobal {
public:
    /// What the server list service and the switch are told.
    struct LoginRequest {
        std::string_view host;
        int port = 0;
        std::string_view account;
        std::string_view credential;
        std::string_view device;
        bool credentialIsMd5 = false;
    };

    static bool _Init();
    static bool _Release();

    // Operations of the login windows.
    /// Keeps at most 63 bytes of the account name, then connects to the switch.
    static bool Login(const LoginRequest& request);
    /// Closes the server list, forgets the characters and logs both managers out.
    static bool Logout(int reason);
    static void ConnectServerList(std::string_view host, int port, std::string_view account, std::string_view password,
                                  bool passwordIsMd5);
    static void RefreshServerList();
    static void CloseServerList();
    static std::int32_t GetLoginCount() { return s_loginCount; }
    /// The n-th character in key order, from 1; null when there is none.
    static const RoleRecord* GetCharacter(int n);
    static const RoleRecord* FindCharacter(std::int32_t key);
    static std::int32_t GetCharacterCount();
    static void ClearCharacters();
    /// The names of the characters as they were when the list was last cleared.
    static const std::vector<std::string>& GetCharacterNames();
    /// The number of loads of the realm; 0 when it is not listed.
    static int SetZoneChannelLoad(std::string_view realm, int channel, float load);
    static int GetZoneChannelLoads(std::string_view realm, float* loads, int capacity);
    static const std::vector<RealmEntry>& GetRealms() { return s_realms; }
    /// The login window names the realms as its server list does.
    static void RenameRealm(std::size_t index, std::string_view name)
    {
        if (index < s_realms.size())
            s_realms[index].name = name;
    }
    static std::int32_t GetRealmId() { return s_realmId; }
    static const char* GetAccountName() { return s_accountName; }
    /// Whether the end of the character list enters the world with that character by itself.
    static void SetAutoEnter(bool on, std::int32_t characterKey);

    // Senders, to the master server.
    static bool SL_CharacterListRequest(const char* account);
    static bool SL_EnterWorld(int n, std::int32_t value);
    static bool SL_EnterWorldByKey(std::int32_t key, std::int32_t value);
    static bool SL_EnterWorldRetry(std::int32_t key, std::int32_t value);
    static bool SL_DeleteCharacter(int n, const char* confirmName);
    static bool SL_DeleteCharacterByKey(std::int32_t key, const char* confirmName);
    static bool SL_RecoverCharacter(int n);
    static bool SL_ChangeCharacterName(std::int32_t key, const char* name);
    static bool SL_CreateCharacter(const RoleRecord& record);

    // The account's confirmations. Each text takes at most its field's 33 bytes, the captcha at most 8 characters.
    /// The new password as the player typed it.
    static bool SL_SetPassword(const char* password);
    /// The digest of the second password.
    static bool SL_SecondPassword(const char* digest);
    static bool SL_Password2(const char* digest);
    static bool SL_RefreshCaptcha();
    static bool SL_ConfirmCaptcha(const char* text);
    static bool SL_VoiceAccountRequest(const char* name);
    /// To the local server.
    static bool SL_LoginBonusPageRequest(std::int32_t page);
    static bool SL_LoginBonusRequest(std::int32_t itemId);
    /// Tells the server list service that the account accepted the voice agreement.
    static void AcceptVoiceAgreement();

    /// The page that a login bonus list packet carries; nothing, after the drop's line, when a length or a count
    /// reaches beyond the packet.
    static std::optional<LoginBonusPage> ReadLoginBonusList(ByteView packet);

    /// Every tenth of a second: the logout countdown.
    static void Tick();

    // State, for the login windows.
    static bool IsLoggedIn() { return s_loggedIn; }
    static bool IsEnterWorldPending() { return s_enterWorldPending; }
    static void ClearEnterWorldPending() { s_enterWorldPending = false; }
    static bool IsRecoverPending() { return s_recoverPending; }
    static void SetRetrySelect(bool on) { s_retrySelect = on; }
    static bool IsRetrySelect() { return s_retrySelect; }
    static int GetServerState() { return s_serverState; }
    static std::int32_t GetCharacterValue() { return s_characterValue; }

    // What the child does.
    virtual void R_LoginOK() = 0;
    virtual void R_Logout() = 0;
    virtual void R_LoginFailed(int reason) = 0;
    virtual void R_LoginFailedData(int reason, ByteView data) = 0;
    virtual void R_ServerConnected() {}
    virtual void R_ServerDisconnected(std::int32_t serverId) = 0;
    virtual void R_BattleServerDisconnected(std::int32_t serverId) = 0;
    virtual void R_CharacterListRequested() = 0;
    virtual void R_EnterWorldQueue(std::int32_t kind, std::int32_t value) = 0;
    virtual void R_CharacterData(std::int32_t /*count*/, const RoleRecord& /*record*/) {}
    virtual void R_CharacterListEnd() = 0;
    virtual void R_DeleteCharacterResult(std::int32_t result) = 0;
    virtual void R_CreateCharacterResult(std::int32_t result, const std::uint8_t (&detail)[20], std::int32_t value) = 0;
    virtual void R_SelectCharacterResult(std::int32_t result, std::int32_t key) = 0;
    virtual void R_EnterWorld(std::int32_t key, const RoleRecord& record) = 0;
    virtual void R_ReturnToCharacterSelect() = 0;
    virtual void R_ZoneChannelsChanged() = 0;
    virtual void R_RecoverCharacterResult() = 0;
    virtual void R_UpdateCharacterList() {}
    virtual void R_Ignored232() {}
    virtual void R_NameChangeResult(std::int32_t key, const char* name, std::int32_t result) = 0;
    virtual void R_Ignored234() {}
    virtual void R_CreateValue(std::int32_t value) = 0;
    virtual void R_CreateEntry(const std::uint8_t (&entry)[80]) = 0;
    virtual void R_ShowPassword() = 0;
    virtual void R_SecondPasswordRequest() = 0;
    virtual void R_SecondPasswordResult(bool accepted) = 0;
    virtual void R_Password2Request() = 0;
    virtual void R_Password2Result(bool accepted) = 0;
    virtual void R_VoiceAccount(std::string_view account, std::string_view password, bool keep) = 0;
    virtual void R_VoiceTexts(std::string_view first, std::string_view second) = 0;
    virtual void R_LoginBonusList(const LoginBonusPage& page) = 0;
    virtual void R_LoginBonusResult(std::int32_t first, std::int32_t second) = 0;
    virtual void R_LoginBonusValue(std::uint64_t value) = 0;

protected:
    using CharacterMap = std::map<std::int32_t, std::unique_ptr<RoleRecord>>;
    static CharacterMap& Characters();
    static RoleRecord* FindMutable(std::int32_t key);
    /// Raises "OPEN_LOGIN_DIALOG" with "OKAY" and the text of the key.
    static void OpenLoginDialog(const char* key);

    static inline char s_accountName[64] = {};
    static inline int s_serverState = 0;
    static inline bool s_loggedIn = false;
    static inline std::int32_t s_loginCount = 0;
    static inline bool s_enterWorldPending = false;
    static inline bool s_recoverPending = false;
    static inline bool s_retrySelect = false;
    /// Set while the end of the session is one that this client asked for; a logout without it is a lost connection.
    static inline bool s_logoutAsked = false;
    static inline std::vector<RealmEntry> s_realms;
    static inline std::int32_t s_realmId = 0;
    static inline std::int32_t s_characterValue = 0;
    static inline bool s_autoEnter = false;
    static inline std::int32_t s_autoEnterKey = 0;
};

class CNetCli_Login_Child final : public CNetCli_Login,
                                  public ServerListSCliListener,
                                  public PacketModuleChild<CNetCli_Login_Child> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Also makes the server list client.
    static bool Init();
    static ServerListCliClass* GetServerList();

    void R_LoginOK() override;
    void R_Logout() override;
    void R_LoginFailed(int reason) override;
    void R_LoginFailedData(int reason, ByteView data) override;
    void R_ServerDisconnected(std::int32_t serverId) override;
    void R_BattleServerDisconnected(std::int32_t serverId) override;
    void R_CharacterListRequested() override;
    void R_EnterWorldQueue(std::int32_t kind, std::int32_t value) override;
    void R_CharacterListEnd() override;
    void R_DeleteCharacterResult(std::int32_t result) override;
    void R_CreateCharacterResult(std::int32_t result, const std::uint8_t (&detail)[20], std::int32_t value) override;
    void R_SelectCharacterResult(std::int32_t result, std::int32_t key) override;
    void R_EnterWorld(std::int32_t key, const RoleRecord& record) override;
    void R_ReturnToCharacterSelect() override;
    void R_ZoneChannelsChanged() override;
    void R_RecoverCharacterResult() override;
    void R_NameChangeResult(std::int32_t key, const char* name, std::int32_t result) override;
    void R_CreateValue(std::int32_t value) override;
    void R_CreateEntry(const std::uint8_t (&entry)[80]) override;
    void R_ShowPassword() override;
    void R_SecondPasswordRequest() override;
    void R_SecondPasswordResult(bool accepted) override;
    void R_Password2Request() override;
    void R_Password2Result(bool accepted) override;
    void R_VoiceAccount(std::string_view account, std::string_view password, bool keep) override;
    void R_VoiceTexts(std::string_view first, std::string_view second) override;
    void R_LoginBonusList(const LoginBonusPage& page) override;
    void R_LoginBonusResult(std::int32_t first, std::int32_t second) override;
    void R_LoginBonusValue(std::uint64_t value) override;

    // The server list service.
    void OnServerList(const ServerListAccount& account, const std::vector<RealmEntry>& realms) override;
    void OnConnectFailed() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnLoginFailed(int reason) override;
    void OnFailureDetail(int reason, ByteView detail) override;
    void OnRealmValues(ByteView characterCounts, int textLength, std::string_view text) override;
    void OnResetPassword() override;

private:
    friend class PacketModuleChild<CNetCli_Login_Child>;
    CNetCli_Login_Child() = default;

    CharacterMap m_characters;
    std::vector<std::string> m_names;
    std::unique_ptr<ServerListCliClass> m_serverList;

    friend class CNetCli_Login;
};
