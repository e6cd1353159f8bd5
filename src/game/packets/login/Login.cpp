#include "game/packets/login/Login.h"

#include "game/packets/PacketDebug.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Guild.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/voice/VivoxClient.h"
#include "game/windows/character/CharacterCreate.h"
#include "game/windows/character/CharacterSelect.h"
#include "game/windows/hud/LoginBonusFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/login/LoginSecrets.h"
#include "gamedata/database/ObjectDataClass.h"
#include "net/session/CliNetTavik.h"
#include "net/session/ServerListCliClass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr float kLogoutCountdownSeconds = 10.0f;
constexpr float kTickSeconds = 0.1f;
constexpr float kCountdownEnd = 0.001f;
constexpr int kLogoutBattleGround = 8;
constexpr int kLogoutLostServer = 6;
constexpr int kRefusedReason = 8;
/// The login window's result for a session that the servers ended.
constexpr int kServerLostResult = 12;
constexpr std::int32_t kDeleteCountdownSeconds = 86400;

enum SelectResult : std::int32_t {
    kSelectOk = 0,
    kSelectNoSuchCharacter = -1,
    kSelectZoneNotFound = -2,
    kSelectZoneFull = -3,
    kSelectPassword = -4,
    kSelectShutdown = -5,
    kSelectMustRename = -6,
    kSelectPasswordFailed = -7,
};

/// The three values of a failure's data; those that it lacks are 0.
std::array<std::int32_t, 3> FailureValues(ByteView data)
{
    std::array<std::int32_t, 3> values{};
    std::memcpy(values.data(), data.data(), std::min(data.size(), sizeof values));
    return values;
}

CNetCli_Login_Child* Child()
{
    return CNetCli_Login_Child::GetInstance();
}

template <class Record>
void RegisterChild(void (*handle)(CNetCli_Login_Child&, const Record&))
{
    RegisterPacket<Record>([handle](int, const Record& packet) {
        if (CNetCli_Login_Child* child = Child())
            handle(*child, packet);
    });
}

/// The record as it comes; its name field is given its zero so that nothing reads past it.
std::unique_ptr<RoleRecord> CopyRecord(const RoleRecord& record)
{
    auto copy = std::make_unique<RoleRecord>(record);
    copy->Name[sizeof(copy->Name) - 1] = '\0';
    return copy;
}

} // namespace

// ---- module state

CNetCli_Login::CharacterMap& CNetCli_Login::Characters()
{
    static CharacterMap none;
    CNetCli_Login_Child* child = Child();
    if (!child) {
        none.clear();
        return none;
    }
    return child->m_characters;
}

RoleRecord* CNetCli_Login::FindMutable(std::int32_t key)
{
    CharacterMap& characters = Characters();
    const auto found = characters.find(key);
    return found != characters.end() ? found->second.get() : nullptr;
}

const RoleRecord* CNetCli_Login::GetCharacter(int n)
{
    CharacterMap& characters = Characters();
    if (n < 1 || static_cast<std::size_t>(n) > characters.size())
        return nullptr;
    return std::next(characters.begin(), n - 1)->second.get();
}

const RoleRecord* CNetCli_Login::FindCharacter(std::int32_t key)
{
    return FindMutable(key);
}

std::int32_t CNetCli_Login::GetCharacterCount()
{
    return static_cast<std::int32_t>(Characters().size());
}

void CNetCli_Login::ClearCharacters()
{
    CNetCli_Login_Child* child = Child();
    if (!child)
        return;
    child->m_names.clear();
    for (const auto& [key, record] : child->m_characters)
        child->m_names.emplace_back(record->Name);
    child->m_characters.clear();
}

const std::vector<std::string>& CNetCli_Login::GetCharacterNames()
{
    static const std::vector<std::string> none;
    CNetCli_Login_Child* child = Child();
    return child ? child->m_names : none;
}

int CNetCli_Login::SetZoneChannelLoad(std::string_view realm, int channel, float load)
{
    for (RealmEntry& entry : s_realms) {
        if (entry.name != realm)
            continue;
        if (channel >= 0 && static_cast<std::size_t>(channel) < entry.zoneLoads.size()) {
            entry.zoneLoads[static_cast<std::size_t>(channel)] = load;
            if (g_pCharacterSelect)
                g_pCharacterSelect->UpdateParallelZones();
        }
        return static_cast<int>(entry.zoneLoads.size());
    }
    return 0;
}

int CNetCli_Login::GetZoneChannelLoads(std::string_view realm, float* loads, int capacity)
{
    for (const RealmEntry& entry : s_realms) {
        if (entry.name != realm)
            continue;
        const int count = std::min(static_cast<int>(entry.zoneLoads.size()), std::max(capacity, 0));
        std::copy_n(entry.zoneLoads.begin(), count, loads);
        return count;
    }
    return 0;
}

void CNetCli_Login::SetAutoEnter(bool on, std::int32_t characterKey)
{
    s_autoEnter = on;
    s_autoEnterKey = characterKey;
}

void CNetCli_Login::OpenLoginDialog(const char* key)
{
    SendLoginDialogEvent("OPEN_LOGIN_DIALOG", "OKAY", GameData().GetString(key));
}

// ---- start-up and release

bool CNetCli_Login_Child::Init()
{
    if (!PacketModuleChild::Init())
        return false;
    CNetCli_Login_Child* child = GetInstance();
    child->m_serverList = std::make_unique<ServerListCliClass>();
    child->m_serverList->Init([] {
        ClientMachine machine;
        if (g_pGameMain) {
            machine.identification = g_pGameMain->GetMacAddress();
            g_pGameMain->GetOSDescription(machine.operatingSystem);
        }
        return machine;
    });
    return true;
}

ServerListCliClass* CNetCli_Login_Child::GetServerList()
{
    CNetCli_Login_Child* child = GetInstance();
    return child ? child->m_serverList.get() : nullptr;
}

bool CNetCli_Login::_Init()
{
    CliNetTavik& main = GetMainManager();
    main.RegOnLogoutFunction([] {
        if (CNetCli_Login_Child* child = Child())
            child->R_Logout();
        else
            PacketDebugLine(0, "CNetCli_Login::OnEvent_Logout() Error : m_pThis == NULL !\n");
    });
    main.RegOnLoginFailedFunction([](SYSLogFailedENUM reason) {
        if (CNetCli_Login_Child* child = Child())
            child->R_LoginFailed(static_cast<int>(reason));
    });
    main.RegOnLoginFailedDataFunction([](SYSLogFailedENUM reason, ByteView data) {
        if (CNetCli_Login_Child* child = Child())
            child->R_LoginFailedData(static_cast<int>(reason), data);
    });
    main.RegOnServerConnectFunction([](int, std::string_view) {
        if (s_serverState == 0)
            s_serverState = 1;
        if (CNetCli_Login_Child* child = Child())
            child->R_ServerConnected();
    });
    main.RegOnServerDisconnectFunction([](int serverId) {
        if (s_serverState == 1)
            s_serverState = 2;
        if (CNetCli_Login_Child* child = Child())
            child->R_ServerDisconnected(serverId);
        else
            PacketDebugLine(0, "CNetCli_Login::OnEvent_ServerDisConnect(%d) Error : m_pThis == NULL !\n", serverId);
    });
    GetBattleManager().RegOnServerDisconnectFunction([](int serverId) {
        if (CNetCli_Login_Child* child = Child())
            child->R_BattleServerDisconnected(serverId);
    });

    RegisterPacket<PG_Login_LtoC_MasterHello>([](int serverId, const auto&) { SetMasterServerId(serverId); });
    RegisterChild<PG_Login_LtoC_CharacterData>([](CNetCli_Login_Child& child, const auto& packet) {
        child.m_characters[packet.key] = CopyRecord(packet.record);
        child.R_CharacterData(static_cast<std::int32_t>(child.m_characters.size()), *child.m_characters[packet.key]);
    });
    RegisterChild<PG_Login_LtoC_CharacterListEnd>([](CNetCli_Login_Child& child, const auto& packet) {
        s_characterValue = packet.value;
        child.R_ZoneChannelsChanged();
        child.R_CharacterListEnd();
    });
    RegisterChild<PG_Login_LtoC_CreateCharacterResult>([](CNetCli_Login_Child& child, const auto& packet) {
        if (packet.result == 0)
            child.m_characters[packet.key] = CopyRecord(packet.record);
        child.R_CreateCharacterResult(packet.result, packet.detail, packet.value);
    });
    RegisterChild<PG_Login_LtoC_DeleteCharacterResult>([](CNetCli_Login_Child& child, const auto& packet) {
        if (packet.result == 0)
            if (RoleRecord* record = FindMutable(packet.key))
                record->DeleteCountdown = kDeleteCountdownSeconds;
        child.R_DeleteCharacterResult(packet.result);
    });
    RegisterChild<PG_Login_LtoC_SelectCharacterResult>([](CNetCli_Login_Child& child, const auto& packet) {
        s_enterWorldPending = false;
        child.R_SelectCharacterResult(packet.result, packet.key);
        if (packet.result != kSelectOk)
            return;
        if (const RoleRecord* record = FindMutable(packet.key)) {
            // The record goes with the list below, so the world is entered with a copy of it.
            const RoleRecord chosen = *record;
            child.R_EnterWorld(packet.key, chosen);
        }
        ClearCharacters();
    });
    RegisterPacket<PG_Login_LtoC_Ignored219>([](int, const auto&) {});
    RegisterChild<PG_Login_LtoC_ReturnToCharacterSelect>(
        [](CNetCli_Login_Child& child, const auto&) { child.R_ReturnToCharacterSelect(); });
    RegisterChild<PG_Login_LtoC_LoginResult>([](CNetCli_Login_Child& child, const auto& packet) {
        if (packet.result == kLoginAccepted)
            child.R_LoginOK();
        else if (packet.result == kLoginRefused)
            child.R_LoginFailed(kRefusedReason);
    });
    RegisterChild<PG_Login_LtoC_EnterWorldQueue>(
        [](CNetCli_Login_Child& child, const auto& packet) { child.R_EnterWorldQueue(packet.kind, packet.value); });
    // The restored flag is the ninth byte: a packet that ends there is whole.
    RegisterRawPacket(PG_Login_LtoC_RecoverCharacterResult::kPGId, [](int, ByteView bytes) {
        if (bytes.size() < kRecoverCharacterResultMinSize) {
            ReportDroppedPacket(bytes, "shorter than its record");
            return;
        }
        PG_Login_LtoC_RecoverCharacterResult packet{};
        std::memcpy(&packet, bytes.data(), std::min(bytes.size(), sizeof(packet)));
        s_recoverPending = false;
        if (packet.restored != 0)
            if (RoleRecord* record = FindMutable(packet.key))
                record->DeleteCountdown = 0;
        if (CNetCli_Login_Child* child = Child())
            child->R_RecoverCharacterResult();
    });
    RegisterChild<PG_Login_LtoC_Ignored232>([](CNetCli_Login_Child& child, const auto&) { child.R_Ignored232(); });
    RegisterChild<PG_Login_LtoC_Ignored234>([](CNetCli_Login_Child& child, const auto&) { child.R_Ignored234(); });
    RegisterChild<PG_Login_LtoC_NameChangeResult>([](CNetCli_Login_Child& child, const auto& packet) {
        char name[sizeof(packet.name) + 1] = {};
        std::memcpy(name, packet.name, sizeof(packet.name));
        child.R_NameChangeResult(packet.key, name, packet.result);
    });
    RegisterChild<PG_Login_LtoC_CreateValue>(
        [](CNetCli_Login_Child& child, const auto& packet) { child.R_CreateValue(packet.value); });
    RegisterChild<PG_Login_LtoC_CreateEntry>(
        [](CNetCli_Login_Child& child, const auto& packet) { child.R_CreateEntry(packet.entry); });
    RegisterChild<PG_Login_LtoC_ShowPassword>([](CNetCli_Login_Child& child, const auto&) { child.R_ShowPassword(); });
    RegisterChild<PG_Login_LtoC_SecondPasswordRequest>(
        [](CNetCli_Login_Child& child, const auto&) { child.R_SecondPasswordRequest(); });
    RegisterChild<PG_Login_LtoC_SecondPasswordResult>(
        [](CNetCli_Login_Child& child, const auto& packet) { child.R_SecondPasswordResult(packet.accepted != 0); });
    RegisterRawPacket(PG_Login_LtoC_VoiceAccount::kPGId, [](int, ByteView bytes) {
        if (bytes.size() < kVoiceAccountMinSize) {
            ReportDroppedPacket(bytes, "shorter than its record");
            return;
        }
        PG_Login_LtoC_VoiceAccount packet{};
        std::memcpy(&packet, bytes.data(), std::min(bytes.size(), sizeof(packet)));
        if (CNetCli_Login_Child* child = Child())
            child->R_VoiceAccount(FieldText(packet.account), FieldText(packet.password), packet.keep != 0);
        WipeBytes({reinterpret_cast<std::uint8_t*>(packet.password), sizeof(packet.password)});
    });
    RegisterRawPacket(PG_Login_LtoC_VoiceTexts::kPGId, [](int, ByteView bytes) {
        // The second text needs at least its zero.
        if (bytes.size() < kVoiceTextsMinSize) {
            ReportDroppedPacket(bytes, "shorter than its record");
            return;
        }
        const auto packet = ReadPacket<PG_Login_LtoC_VoiceTexts>(bytes);
        if (CNetCli_Login_Child* child = Child(); packet && child)
            child->R_VoiceTexts(FieldText(packet->first), TailText(bytes, sizeof(*packet)));
    });
    RegisterChild<PG_Login_LtoC_Password2Request>(
        [](CNetCli_Login_Child& child, const auto&) { child.R_Password2Request(); });
    RegisterChild<PG_Login_LtoC_Password2Result>(
        [](CNetCli_Login_Child& child, const auto& packet) { child.R_Password2Result(packet.accepted != 0); });
    RegisterRawPacket(PG_Login_LtoC_LoginBonusList::kPGId, [](int, ByteView bytes) {
        const std::optional<LoginBonusPage> page = ReadLoginBonusList(bytes);
        if (CNetCli_Login_Child* child = Child(); page && child)
            child->R_LoginBonusList(*page);
    });
    RegisterChild<PG_Login_LtoC_LoginBonusResult>([](CNetCli_Login_Child& child, const auto& packet) {
        child.R_LoginBonusResult(packet.values[0], packet.values[1]);
    });
    RegisterChild<PG_Login_LtoC_LoginBonusValue>([](CNetCli_Login_Child& child, const auto& packet) {
        child.R_LoginBonusValue(std::uint64_t{packet.high} << 32 | packet.low);
    });
    return true;
}

bool CNetCli_Login::_Release()
{
    return CNetCli_Login_Child::Release();
}

// ---- operations

bool CNetCli_Login::Login(const LoginRequest& request)
{
    std::memset(s_accountName, 0, sizeof(s_accountName));
    std::memcpy(s_accountName, request.account.data(), std::min(request.account.size(), sizeof(s_accountName) - 1));
    // A new login first ends the session before it, and reports that end before it returns.
    s_logoutAsked = true;
    CNetGlobal::Connect(request.host, request.port, request.account, request.credential, request.device,
                        request.credentialIsMd5);
    s_logoutAsked = false;
    return true;
}

bool CNetCli_Login::Logout(int reason)
{
    // Only a session that has logged in reports its end.
    if (s_loginCount > 0)
        s_logoutAsked = true;
    CloseServerList();
    ClearCharacters();
    CNetGlobal::Logout(reason);
    return true;
}

void CNetCli_Login::ConnectServerList(std::string_view host, int port, std::string_view account,
                                      std::string_view password, bool passwordIsMd5)
{
    if (ServerListCliClass* list = CNetCli_Login_Child::GetServerList())
        list->Connect(host, port, account, password, passwordIsMd5, Child());
}

void CNetCli_Login::RefreshServerList()
{
    if (ServerListCliClass* list = CNetCli_Login_Child::GetServerList())
        list->RequestList();
}

void CNetCli_Login::CloseServerList()
{
    if (ServerListCliClass* list = CNetCli_Login_Child::GetServerList())
        list->Close();
}

void CNetCli_Login::Tick()
{
    float& countdown = LogoutCountdown();
    if (countdown <= kCountdownEnd)
        return;
    countdown -= kTickSeconds;
    if (countdown >= kCountdownEnd)
        return;
    if (Net_GSrvConnect::IsInBattleGround()) {
        Net_GSrvConnect::SetInBattleGround(false);
        GetBattleManager().Logout(kLogoutBattleGround);
    }
    GetMainManager().Logout(kLogoutLostServer);
    PacketDebugLine(0, "Client logout!!");
    countdown = 0.0f;
    // The servers were lost: the player is told so.
    s_logoutAsked = false;
    if (CNetCli_Login_Child* child = Child())
        child->R_Logout();
}

// ---- senders

bool CNetCli_Login::SL_CharacterListRequest(const char* account)
{
    auto packet = NewPacket<PG_Login_CtoL_CharacterListRequest>();
    CopyNameField64(packet.account, account);
    packet.sessionLoginId = static_cast<std::int32_t>(GetMainManager().GetClient().GetSessionKey());
    return SendPacket(packet, PacketTarget::Master);
}

bool CNetCli_Login::SL_EnterWorld(int n, std::int32_t value)
{
    if (s_enterWorldPending)
        return false;
    const auto found = Characters().begin();
    if (n < 1 || static_cast<std::size_t>(n) > Characters().size())
        return false;
    const std::int32_t key = std::next(found, n - 1)->first;
    const bool retry = s_retrySelect;
    s_retrySelect = false;
    s_enterWorldPending = true;
    const bool sent = retry ? SL_EnterWorldRetry(key, value) : SL_EnterWorldByKey(key, value);
    // A request that never left waits for no answer: the next one may go.
    if (!sent)
        s_enterWorldPending = false;
    return sent;
}

bool CNetCli_Login::SL_EnterWorldByKey(std::int32_t key, std::int32_t value)
{
    auto packet = NewPacket<PG_Login_CtoL_SelectCharacter>();
    packet.key = key;
    packet.value = value;
    CopyNameField64(packet.account, s_accountName);
    return SendPacket(packet, PacketTarget::Master);
}

bool CNetCli_Login::SL_EnterWorldRetry(std::int32_t key, std::int32_t value)
{
    auto packet = NewPacket<PG_Login_CtoL_SelectCharacterRetry>();
    packet.key = key;
    packet.value = value;
    CopyNameField64(packet.account, s_accountName);
    return SendPacket(packet, PacketTarget::Master);
}

bool CNetCli_Login::SL_DeleteCharacter(int n, const char* confirmName)
{
    if (n < 1 || static_cast<std::size_t>(n) > Characters().size())
        return false;
    return SL_DeleteCharacterByKey(std::next(Characters().begin(), n - 1)->first, confirmName);
}

bool CNetCli_Login::SL_DeleteCharacterByKey(std::int32_t key, const char* confirmName)
{
    auto packet = NewPacket<PG_Login_CtoL_DeleteCharacter>();
    packet.key = key;
    CopyNameField64(packet.account, s_accountName);
    CopyNameField32(packet.confirmName, confirmName);
    return SendPacket(packet, PacketTarget::Master);
}

bool CNetCli_Login::SL_RecoverCharacter(int n)
{
    if (s_recoverPending || n < 1 || static_cast<std::size_t>(n) > Characters().size())
        return false;
    auto packet = NewPacket<PG_Login_CtoL_RecoverCharacter>();
    packet.key = std::next(Characters().begin(), n - 1)->first;
    s_recoverPending = true;
    // A request that never left waits for no answer.
    const bool sent = SendPacket(packet, PacketTarget::Master);
    if (!sent)
        s_recoverPending = false;
    return sent;
}

bool CNetCli_Login::SL_ChangeCharacterName(std::int32_t key, const char* name)
{
    auto packet = NewPacket<PG_Login_CtoL_ChangeCharacterName>();
    packet.key = key;
    if (name)
        std::memcpy(packet.name, name, std::min(std::strlen(name), sizeof(packet.name)));
    return SendPacket(packet, PacketTarget::Master);
}

bool CNetCli_Login::SL_CreateCharacter(const RoleRecord& record)
{
    auto packet = NewPacket<PG_Login_CtoL_CreateCharacter>();
    packet.characterCount = GetCharacterCount();
    packet.record = record;
    CopyNameField64(packet.account, s_accountName);
    return SendPacket(packet, PacketTarget::Master);
}

namespace {

/// A password field takes a text of up to all its 33 bytes, with zeros after a shorter one.
template <std::int32_t Id>
bool SendPasswordField(const char* text)
{
    auto packet = NewPacket<PG_Login_CtoL_PasswordT<Id>>();
    if (text)
        std::memcpy(packet.password, text, std::min(std::strlen(text), sizeof(packet.password)));
    const bool sent = SendPacket(packet, PacketTarget::Master);
    WipeBytes({reinterpret_cast<std::uint8_t*>(packet.password), sizeof(packet.password)});
    return sent;
}

} // namespace

bool CNetCli_Login::SL_SetPassword(const char* password)
{
    return SendPasswordField<PG_Login_CtoL_SetPassword::kPGId>(password);
}

bool CNetCli_Login::SL_SecondPassword(const char* digest)
{
    return SendPasswordField<PG_Login_CtoL_SecondPassword::kPGId>(digest);
}

bool CNetCli_Login::SL_Password2(const char* digest)
{
    return SendPasswordField<PG_Login_CtoL_Password2::kPGId>(digest);
}

bool CNetCli_Login::SL_RefreshCaptcha()
{
    return SendPacket(NewPacket<PG_Login_CtoL_RefreshCaptcha>(), PacketTarget::Master);
}

bool CNetCli_Login::SL_ConfirmCaptcha(const char* text)
{
    auto packet = NewPacket<PG_Login_CtoL_ConfirmCaptcha>();
    if (text)
        std::memcpy(packet.text, text, std::min(std::strlen(text), sizeof(packet.text) - 1));
    return SendPacket(packet, PacketTarget::Master);
}

bool CNetCli_Login::SL_VoiceAccountRequest(const char* name)
{
    auto packet = NewPacket<PG_Login_CtoL_VoiceAccountRequest>();
    CopyNameField64(packet.name, name);
    return SendPacket(packet, PacketTarget::Master);
}

bool CNetCli_Login::SL_LoginBonusPageRequest(std::int32_t page)
{
    auto packet = NewPacket<PG_Login_CtoL_LoginBonusPageRequest>();
    packet.value = page;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_Login::SL_LoginBonusRequest(std::int32_t itemId)
{
    auto packet = NewPacket<PG_Login_CtoL_LoginBonusRequest>();
    packet.value = itemId;
    return SendPacket(packet, PacketTarget::Local);
}

void CNetCli_Login::AcceptVoiceAgreement()
{
    if (ServerListCliClass* list = CNetCli_Login_Child::GetServerList())
        list->AcceptVoiceAgreement();
}

std::optional<LoginBonusPage> CNetCli_Login::ReadLoginBonusList(ByteView packet)
{
    const auto head = ReadPacket<PG_Login_LtoC_LoginBonusList>(packet);
    if (!head)
        return std::nullopt;
    std::size_t at = sizeof(*head);
    if (head->textBytes < 0 || static_cast<std::size_t>(head->textBytes) > packet.size() - at) {
        ReportDroppedPacket(packet, "with a text beyond what it holds");
        return std::nullopt;
    }
    LoginBonusPage page;
    std::copy(std::begin(head->values), std::end(head->values), page.values);
    // The text is UTF-16 and ends at its zero or with its length, whichever comes first.
    for (std::size_t unit = 0; unit + 1 < static_cast<std::size_t>(head->textBytes); unit += 2) {
        char16_t c = 0;
        std::memcpy(&c, packet.data() + at + unit, sizeof(c));
        if (c == 0)
            break;
        page.text.push_back(c);
    }
    at += static_cast<std::size_t>(head->textBytes);
    // Each entry is at least its head, so a count the packet cannot hold is refused before anything is made.
    if (head->entryCount < 0 ||
        static_cast<std::size_t>(head->entryCount) > (packet.size() - at) / sizeof(LoginBonusEntryHead)) {
        ReportDroppedPacket(packet, "with a count beyond what it holds");
        return std::nullopt;
    }
    for (std::int32_t n = 0; n < head->entryCount; ++n) {
        const auto entryHead = ReadPacketTail<LoginBonusEntryHead>(packet, at, 1, 1);
        if (!entryHead)
            return std::nullopt;
        const LoginBonusEntryHead& fields = entryHead->front();
        at += sizeof(LoginBonusEntryHead);
        auto first = ReadPacketTail<LoginBonusFirstItem>(packet, at, fields.firstCount, INT32_MAX);
        if (!first)
            return std::nullopt;
        at += first->size() * sizeof(LoginBonusFirstItem);
        auto second = ReadPacketTail<LoginBonusSecondItem>(packet, at, fields.secondCount, INT32_MAX);
        if (!second)
            return std::nullopt;
        at += second->size() * sizeof(LoginBonusSecondItem);
        LoginBonusEntry& entry = page.entries.emplace_back();
        std::copy(std::begin(fields.values), std::end(fields.values), entry.values);
        entry.amount = static_cast<float>(fields.amount);
        entry.amountValue = fields.amount;
        entry.firstItems = std::move(*first);
        entry.secondItems = std::move(*second);
        std::copy(std::begin(fields.lastValues), std::end(fields.lastValues), entry.lastValues);
    }
    return page;
}

// ---- the child: login and logout

void CNetCli_Login_Child::R_LoginOK()
{
    s_loggedIn = true;
    s_retrySelect = false;
    if (g_pAccountLogin)
        g_pAccountLogin->ShowLoginResult(0);
    SL_CharacterListRequest(s_accountName);
    R_CharacterListRequested();
    ++s_loginCount;
}

void CNetCli_Login_Child::R_LoginFailed(int reason)
{
    if (g_pAccountLogin)
        g_pAccountLogin->ShowLoginResult(reason);
}

void CNetCli_Login_Child::R_LoginFailedData(int reason, ByteView data)
{
    if (g_pAccountLogin != nullptr) {
        const std::array<std::int32_t, 3> values = FailureValues(data);
        g_pAccountLogin->SetLoginFailureData(reason, values.data());
    }
}

namespace {

/// What the character that leaves had of others: the next character, or the same one logging in again, is told
/// afresh. The wars of this realm's guilds, the party and the battleground party (their server keeps the connection
/// to the chat server, which says nothing more of them), the battleground queues, and the chat channels and rooms
/// with their passwords and members, of which the chat server says nothing more either.
void ForgetTheCharactersCompany()
{
    NetCli_Guild::ClearGuildWarList();
    NetCli_PartyChild::ClearPartyInfo();
    NetCli_PartyChild::ClearBGRaidList();
    CNetCli_BattleGround::ClearList();
    NetCli_Channel::ClearChannelList();
}

} // namespace

void CNetCli_Login_Child::R_Logout()
{
    // The player is logged out. When the connection ended, the master and chat servers went with it; when the master
    // server alone went at the character screen, the chat server may still be linked but serves a login that is over.
    // Either way, what is sent to them now reports that it was not sent, until the next login's master server says
    // hello and its chat server names itself.
    SetMasterServerId(kNotConnected);
    SetChatServerId(kNotConnected);
    --s_loginCount;
    if (s_loginCount < 0) {
        s_loginCount = 0;
        return;
    }
    const bool lost = !std::exchange(s_logoutAsked, false);
    s_loggedIn = false;
    // Requests of the old session get no answer now.
    s_enterWorldPending = false;
    s_recoverPending = false;
    ClearCharacters();
    GetZoneServers().clear();
    LogoutCountdown() = 0.0f;
    PacketDebugLine(0, "logout!");
    ForgetTheCharactersCompany();
    if (g_pGameMain && g_pGameMain->IsInWorld())
        g_pGameMain->LeaveWorld();
    if (g_pAccountLogin) {
        g_pAccountLogin->ShowLoginScreen();
        // Nobody asked for this end: the login screen says that the connection was lost.
        if (lost)
            g_pAccountLogin->ShowLoginResult(kServerLostResult);
    }
    CNetCli_BattleGround::ClearList();
}

void CNetCli_Login_Child::R_ServerDisconnected(std::int32_t serverId)
{
    std::set<std::int32_t>& known = GetZoneServers();
    const bool wasKnown = known.erase(serverId) > 0;
    if (serverId == GetChatServerId()) {
        // The party module, which ends the party with it, forgets the id.
        PacketDebugLine(0, "Chat Server is DisConnect!");
    } else if (serverId == GetZoneServerId()) {
        PacketDebugLine(0, "Local Server is DisConnect!");
        SetZoneServerId(kNotConnected);
        known.erase(kNotConnected);
    } else if (serverId == GetMasterServerId()) {
        if (g_pGameMain && !g_pGameMain->IsInWorld() && s_loggedIn)
            R_Logout();
        SetMasterServerId(kNotConnected);
        PacketDebugLine(0, "Master Server is DisConnect!");
    }
    if (wasKnown && (known.empty() || Net_GSrvConnect::IsInBattleGround()))
        LogoutCountdown() = kLogoutCountdownSeconds;
}

void CNetCli_Login_Child::R_BattleServerDisconnected(std::int32_t serverId)
{
    if (serverId != GetBattleServerId())
        return;
    PacketDebugLine(0, "Local BattleServer is DisConnect!");
    SetBattleServerId(kNotConnected);
    if (Net_GSrvConnect::IsInBattleGround())
        LogoutCountdown() = kLogoutCountdownSeconds;
}

// ---- the child: characters

void CNetCli_Login_Child::R_CharacterListRequested()
{
    if (g_pCharacterSelect)
        g_pCharacterSelect->OnLoadCharacters();
}

void CNetCli_Login_Child::R_ZoneChannelsChanged()
{
    if (g_pCharacterSelect)
        g_pCharacterSelect->UpdateParallelZones();
}

void CNetCli_Login_Child::R_CharacterListEnd()
{
    if (g_pCharacterSelect) {
        const std::string last = g_pAccountLogin ? g_pAccountLogin->GetLastRoleName() : std::string();
        for (int n = 1; n <= GetCharacterCount(); ++n) {
            if (GetCharacter(n)->GetName() == last) {
                g_pCharacterSelect->SetSelected(n);
                break;
            }
        }
        g_pCharacterSelect->CloseDialog();
    }
    if (s_autoEnter)
        SL_EnterWorldByKey(s_autoEnterKey, 0);
}

void CNetCli_Login_Child::R_EnterWorldQueue(std::int32_t kind, std::int32_t value)
{
    if (g_pCharacterSelect)
        g_pCharacterSelect->OnEnterWorldResult(kind, value);
}

void CNetCli_Login_Child::R_SelectCharacterResult(std::int32_t result, std::int32_t key)
{
    switch (result) {
    case kSelectOk: PacketDebugLine(0, "EM_SelectRole_OK!"); break;
    case kSelectNoSuchCharacter: PacketDebugLine(0, "EM_SelectRole_No_This!"); break;
    case kSelectZoneNotFound:
        s_retrySelect = true;
        PacketDebugLine(0, "EM_SelectRole_ZoneNotExist!");
        SendLoginDialogEvent("OPEN_LOGIN_DIALOG", "SELECT_CHARACTER_ZONENOTEXIST", nullptr);
        break;
    case kSelectZoneFull:
        PacketDebugLine(0, "EM_SelectRole_ZoneNotExist!");
        if (g_pAccountLogin)
            SetZoneChannelLoad(g_pAccountLogin->GetSelectedServerName(), g_pAccountLogin->GetCurrentParallelZone(),
                               1.0f);
        OpenLoginDialog("SYS_PARALLE_ZONE_LOAD_FULL");
        break;
    case kSelectPassword:
        if (g_pAccountLogin)
            g_pAccountLogin->ShowPassword();
        break;
    case kSelectShutdown:
        PacketDebugLine(0, "EM_SelectRole_ServerShutdown_!");
        OpenLoginDialog("SYS_SELECTROLE_SERVERSHUTDOWN");
        break;
    case kSelectMustRename:
        if (const RoleRecord* record = FindCharacter(key); record && (record->Flags & RoleRecord::kFlagRenameAllowed))
            SendLoginEvent("LOGINRENAME_SHOW");
        break;
    case kSelectPasswordFailed: OpenLoginDialog("SYS_SELECTROLE_PASSWORD_FAILED"); break;
    default: PacketDebugLine(0, "Select role failed! reult_code(%d)", result); break;
    }
}

void CNetCli_Login_Child::R_EnterWorld(std::int32_t key, const RoleRecord& record)
{
    if (g_pCharacterSelect)
        g_pCharacterSelect->ReleaseModel();
    if (g_pAccountLogin) {
        const std::string name(record.GetName());
        g_pAccountLogin->SetLastRoleName(name.c_str());
        g_pAccountLogin->CloseServerList();
    }
    if (g_pGameMain)
        g_pGameMain->OnRoleSelected(key, record.Name);
}

void CNetCli_Login_Child::R_ReturnToCharacterSelect()
{
    ForgetTheCharactersCompany();
    if (g_pGameMain)
        g_pGameMain->LeaveWorld();
}

void CNetCli_Login_Child::R_DeleteCharacterResult(std::int32_t result)
{
    switch (result) {
    case 0:
        PacketDebugLine(0, "delete role is succeed!");
        if (g_pCharacterSelect) {
            g_pCharacterSelect->UpdateList();
            g_pCharacterSelect->SetCharacterModel();
        }
        break;
    case -1: OpenLoginDialog("SYS_DELETE_ROLE_NOT_EXIST"); break;
    case -2: OpenLoginDialog("SYS_DELETE_ROLE_ERROR"); break;
    case -3: OpenLoginDialog("SYS_DELETE_ROLE_PASSWORD_ERROR"); break;
    default: PacketDebugLine(0, "Delete role failed! reult_code(%d)", result); break;
    }
}

void CNetCli_Login_Child::R_CreateCharacterResult(std::int32_t result, const std::uint8_t (&detail)[20],
                                                  std::int32_t value)
{
    // The detail is the new character's five gift items.
    std::int32_t gifts[sizeof(detail) / sizeof(std::int32_t)];
    std::memcpy(gifts, detail, sizeof(gifts));
    (void)value;
    if (g_pCharacterCreate)
        g_pCharacterCreate->OnCreateResult(result, gifts);
}

void CNetCli_Login_Child::R_RecoverCharacterResult()
{
    if (g_pCharacterSelect)
        g_pCharacterSelect->UpdateList();
}

void CNetCli_Login_Child::R_NameChangeResult(std::int32_t key, const char* name, std::int32_t result)
{
    if (result > 3 || result < 0)
        return;
    if (result == 0) {
        if (RoleRecord* record = FindMutable(key)) {
            record->Flags &= ~RoleRecord::kFlagRenameAllowed;
            CopyNameField32(record->Name, name);
        }
    }
    if (g_pCharacterCreate)
        g_pCharacterCreate->OnNameChangeResult(result == 0 ? 0 : result == 1 ? -2 : -1);
}

void CNetCli_Login_Child::R_CreateValue(std::int32_t value)
{
    if (g_pCharacterCreate != nullptr)
        g_pCharacterCreate->SetMaxCharacters(value);
}

void CNetCli_Login_Child::R_CreateEntry(const std::uint8_t (&entry)[80])
{
    // The entry is a name that the server keeps for the account.
    ReservedRoleRecord reserved;
    static_assert(sizeof(reserved) == sizeof(entry));
    std::memcpy(&reserved, entry, sizeof(reserved));
    if (g_pCharacterCreate)
        g_pCharacterCreate->AddReserved(reserved);
}

// ---- the child: the account's confirmations, the voice account and the login bonus

void CNetCli_Login_Child::R_ShowPassword()
{
    if (g_pAccountLogin)
        g_pAccountLogin->ShowPassword();
}

void CNetCli_Login_Child::R_SecondPasswordRequest()
{
    if (g_pAccountLogin)
        g_pAccountLogin->OnConfirmPasswordRequest();
}

void CNetCli_Login_Child::R_SecondPasswordResult(bool accepted)
{
    if (g_pAccountLogin)
        g_pAccountLogin->OnConfirmPasswordResult(accepted);
}

void CNetCli_Login_Child::R_Password2Request()
{
    if (g_pAccountLogin)
        g_pAccountLogin->RequestConfirmPassword2();
}

void CNetCli_Login_Child::R_Password2Result(bool accepted)
{
    if (g_pAccountLogin)
        g_pAccountLogin->OnConfirmPassword2Result(accepted);
}

void CNetCli_Login_Child::R_VoiceAccount(std::string_view account, std::string_view password, bool keep)
{
    if (!VivoxClient::HasInstance())
        return;
    VivoxClient& voice = VivoxClient::GetInstance();
    if (voice.GetAccountName() != account) {
        // Another account that the server asks to keep leaves the voice client as it is.
        if (keep)
            return;
        voice.SetAccountCheck(true);
    } else if (!keep) {
        // The same account, already logged in, needs no new check.
        if (voice.GetState() == VivoxClient::State::LoggedIn)
            return;
        voice.SetAccountCheck(true);
    } else {
        voice.SetAccountCheck(false);
    }
    voice.SetAccount(account, password);
    voice.StartAccountCheck();
}

void CNetCli_Login_Child::R_VoiceTexts(std::string_view first, std::string_view second)
{
    if (VivoxClient::HasInstance())
        VivoxClient::GetInstance().SetVoiceTexts(first, second);
}

void CNetCli_Login_Child::R_LoginBonusList(const LoginBonusPage& page)
{
    // Values A to C are the page's dates and D its number.
    if (CLoginBonusFrame* frame = CLoginBonusFrame::GetInstance())
        frame->SetPage(page.entries, {page.values[0], page.values[1], page.values[2]}, page.values[3], page.text);
}

void CNetCli_Login_Child::R_LoginBonusResult(std::int32_t first, std::int32_t second)
{
    if (CLoginBonusFrame* frame = CLoginBonusFrame::GetInstance())
        frame->OnRequestResult(first, second);
}

void CNetCli_Login_Child::R_LoginBonusValue(std::uint64_t value)
{
    // The low word is the last page and the high word the first.
    if (CLoginBonusFrame* frame = CLoginBonusFrame::GetInstance())
        frame->SetPageRange(static_cast<std::int32_t>(value & 0xFFFFFFFFu), static_cast<std::int32_t>(value >> 32));
}

// ---- the child: the server list service

void CNetCli_Login_Child::OnServerList(const ServerListAccount& account, const std::vector<RealmEntry>& realms)
{
    if (VivoxClient::HasInstance())
        VivoxClient::GetInstance().ResetAccount();
    s_realms.clear();
    s_realmId = account.lastWorldId;
    if (g_pAccountLogin != nullptr) {
        g_pAccountLogin->SetPreselectedWorldId(account.lastWorldId);
        g_pAccountLogin->SetLastWorldId(account.lastWorldId);
        g_pAccountLogin->SetServerAccountName(account.name.c_str());
        g_pAccountLogin->SetAccountCountry(account.country);
        g_pAccountLogin->SetAccountAge(account.age);
        g_pAccountLogin->SetAccountValidSeconds(account.validSeconds);
        g_pAccountLogin->SetVoiceAgreementState(account.voiceAgreement);
    }
    if (g_pGameMain)
        g_pGameMain->SetAccountInfo(account.name, account.value);
    s_realms = realms;
}

void CNetCli_Login_Child::OnConnectFailed()
{
    if (g_pAccountLogin)
        g_pAccountLogin->ShowServerListResult(300);
}

void CNetCli_Login_Child::OnConnected()
{
    if (g_pAccountLogin)
        g_pAccountLogin->OnServerListConnected();
}

void CNetCli_Login_Child::OnDisconnected()
{
    if (g_pAccountLogin)
        g_pAccountLogin->OnServerListClosed();
}

void CNetCli_Login_Child::OnLoginFailed(int reason)
{
    if (g_pAccountLogin)
        g_pAccountLogin->ShowServerListResult(reason);
}

void CNetCli_Login_Child::OnFailureDetail(int reason, ByteView detail)
{
    if (g_pAccountLogin != nullptr) {
        const std::array<std::int32_t, 3> values = FailureValues(detail);
        g_pAccountLogin->SetServerListFailureData(reason, values.data());
    }
}

void CNetCli_Login_Child::OnRealmValues(ByteView characterCounts, int textLength, std::string_view text)
{
    // The text is handed on as it came, with its zero, and with the length that the service claimed.
    const std::string copy(text);
    if (g_pAccountLogin)
        g_pAccountLogin->OnServerList(copy.c_str(),
                                      std::min<std::int32_t>(textLength, static_cast<std::int32_t>(copy.size())),
                                      characterCounts.data());
}

void CNetCli_Login_Child::OnResetPassword()
{
    SendLoginEvent("RESET_PASSWORD");
}
