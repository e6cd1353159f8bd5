#include "game/packets/world/Other.h"

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/TeachingFrame.h"
#include "game/windows/items/BankFrame.h"
#include "game/windows/items/GiveItemFrame.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/skills/ActionFrame.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

NetCli_OtherChild* Child()
{
    return NetCli_OtherChild::GetInstance();
}

void OnPasswordResult(ByteView bytes)
{
    using Result = PG_Other_LtoC_PasswordResult;
    if (bytes.size() < Result::kSize) {
        ReportDroppedPacket(bytes, "shorter than its record");
        return;
    }
    // The field need not end in a zero: at most its 32 bytes are the password.
    char password[33] = {};
    std::memcpy(password, bytes.data() + Result::kPasswordAt, 32);
    if (NetCli_OtherChild* child = Child())
        child->R_PasswordResult(password, bytes[Result::kResultAt] != 0);
    WipeBytes({reinterpret_cast<std::uint8_t*>(password), sizeof(password)});
}

constexpr std::int32_t kRemoteServiceAction = 3;
constexpr std::int32_t kRemoteBank = 1;
constexpr std::int32_t kRemoteAuction = 2;
constexpr std::int32_t kRemoteMail = 3;

/// Asks for a service from afar once until the server answers; the wait begins only when the request went.
bool OpenRemoteService(std::int32_t value)
{
    bool& pending = NetCli_Other::RemoteServicePending();
    if (pending)
        return false;
    pending = NetCli_Other::SL_ClientActionRequest(kRemoteServiceAction, value);
    return pending;
}

} // namespace

bool NetCli_Other::_Init()
{
    RegisterRawPacket(PG_Other_LtoC_ClientData::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_Other_LtoC_ClientData>(bytes);
        if (!head || head->size < 0)
            return;
        // A size beyond the bytes that came is a damaged packet: nothing of it is read.
        const std::size_t size = static_cast<std::size_t>(head->size);
        if (size > bytes.size() - sizeof(PG_Other_LtoC_ClientData))
            return;
        if (NetCli_OtherChild* child = Child())
            child->R_ClientData(head->type, bytes.subspan(sizeof(PG_Other_LtoC_ClientData), size));
    });
    RegisterRawPacket(PG_Other_LtoC_PasswordResult::kPGId, [](int, ByteView bytes) { OnPasswordResult(bytes); });
    RegisterPacket<PG_Other_LtoC_TargetHateList>([](int, const auto& packet) {
        if (NetCli_OtherChild* child = Child())
            child->R_TargetHateList(packet.targetGItemID, packet.list);
    });
    RegisterPacket<PG_Other_LtoC_ClientActionDone>([](int, const auto&) {
        if (NetCli_OtherChild* child = Child())
            child->R_ClientActionDone();
    });
    RegisterPacket<PG_Other_LtoC_BankUnlock>([](int, const auto&) {
        if (NetCli_OtherChild* child = Child())
            child->R_BankUnlock();
    });
    RegisterPacket<PG_Other_LtoC_GiveItemOpen>([](int, const auto& packet) {
        if (NetCli_OtherChild* child = Child())
            child->R_GiveItemOpen(packet.flag, packet.count, packet.npcId);
    });
    RegisterProgressPackets();
    RegisterDialogPackets();
    RegisterServicePackets();
    RegisterPlayerPackets();
    return true;
}

bool NetCli_Other::_Release()
{
    ReleaseRoleNames();
    return NetCli_OtherChild::Release();
}

bool NetCli_Other::SL_ClientDataRequest(std::int32_t type)
{
    auto packet = NewPacket<PG_Other_CtoL_ClientDataRequest>();
    packet.type = type;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_PasswordCheck(const char* text)
{
    auto packet = NewPacket<PG_Other_CtoL_PasswordCheck>();
    CopyNameField32(packet.password, text);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeBytes({reinterpret_cast<std::uint8_t*>(packet.password), sizeof(packet.password)});
    return sent;
}

bool NetCli_Other::SL_RelayTarget(std::int32_t GItemID, std::int32_t targetGItemID)
{
    const RelayTargetRecord record{RelayTargetRecord::kKind, GItemID, targetGItemID};
    auto packet = NewPacket<PG_Other_CtoL_ZoneRelay>();
    packet.scope = kRelayScopeTarget;
    packet.payloadSize = static_cast<std::int32_t>(sizeof(record));
    std::memcpy(packet.payload, &record, sizeof(record));
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_RelayEmote(std::int32_t GItemID, const char* targetName, std::int32_t emoteId)
{
    RelayEmoteRecord record{};
    record.kind = RelayEmoteRecord::kKind;
    record.GItemID = GItemID;
    if (targetName != nullptr)
        std::strncpy(record.targetName, targetName, sizeof record.targetName - 1);
    record.emoteId = emoteId;
    auto packet = NewPacket<PG_Other_CtoL_ZoneRelay>();
    packet.scope = kRelayScopeEmote;
    packet.payloadSize = static_cast<std::int32_t>(sizeof(record));
    std::memcpy(packet.payload, &record, sizeof(record));
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_ImplementUse(std::int32_t targetGItemID, float x, float y, float z, const ImplementAction& action,
                                   std::int32_t aimValue, std::int32_t flightTimeMs)
{
    auto packet = NewPacket<PG_Other_CtoL_ImplementUse>();
    packet.targetGItemID = targetGItemID;
    packet.x = x;
    packet.y = y;
    packet.z = z;
    packet.implementId = action.implementId;
    packet.actionId = action.actionId;
    packet.actionValue = action.value;
    packet.aimValue = aimValue;
    packet.flightTimeMs = flightTimeMs;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_TargetChanged(std::int32_t targetGItemID)
{
    auto packet = NewPacket<PG_Other_CtoL_TargetChanged>();
    packet.GItemID = targetGItemID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_HateListRequest(std::int32_t targetGItemID)
{
    auto packet = NewPacket<PG_Other_CtoL_HateListRequest>();
    packet.GItemID = targetGItemID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_ClientMode(std::int32_t a, std::int32_t b)
{
    auto packet = NewPacket<PG_Other_CtoL_ClientMode>();
    packet.a = a;
    packet.b = b;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_ClientFlags(std::int32_t modeBits)
{
    auto packet = NewPacket<PG_Other_CtoL_ClientFlags>();
    packet.value = modeBits;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_Roll(std::int32_t value)
{
    auto packet = NewPacket<PG_Other_CtoL_Roll>();
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_SetLanguage(std::int32_t languageId)
{
    auto packet = NewPacket<PG_Other_CtoL_SetLanguage>();
    packet.value = languageId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_GiveItemRunPlot(std::int32_t flag, std::span<const std::int32_t, 4> positions)
{
    auto packet = NewPacket<PG_Other_CtoL_GiveItemRunPlot>();
    packet.flag = flag;
    std::ranges::copy(positions, packet.positions);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_ClientActionRequest(std::int32_t kind, std::int32_t value)
{
    auto packet = NewPacket<PG_Other_CtoL_ClientActionRequest>();
    packet.kind = kind;
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_RefreshBankRequest()
{
    return SendPacket(NewPacket<PG_Other_CtoL_RefreshBankRequest>(), PacketTarget::Local);
}

bool& NetCli_Other::RemoteServicePending()
{
    static bool pending = false;
    return pending;
}

bool NetCli_Other::OpenRemoteBank()
{
    return OpenRemoteService(kRemoteBank);
}

bool NetCli_Other::OpenRemoteAuction()
{
    return OpenRemoteService(kRemoteAuction);
}

bool NetCli_Other::OpenRemoteMail()
{
    return OpenRemoteService(kRemoteMail);
}

bool NetCli_Other::SL_UploadRoleSnapshot(ByteView base, ByteView data)
{
    using Upload = PG_Other_CtoL_UploadRoleSnapshot;
    if (base.size() != static_cast<std::size_t>(Upload::kBaseSize) ||
        data.size() != static_cast<std::size_t>(Upload::kDataSize))
        return false;
    std::vector<std::uint8_t> packet(Upload::kSize, 0);
    const std::int32_t head[] = {Upload::kPGId, Upload::kBaseSize, Upload::kDataSize};
    std::memcpy(packet.data(), head, sizeof(head));
    std::memcpy(packet.data() + Upload::kBaseAt, base.data(), base.size());
    std::memcpy(packet.data() + Upload::kDataAt, data.data(), data.size());
    return SendPacketBytes(packet, PacketTarget::Local);
}

void NetCli_OtherChild::R_ClientData(std::int32_t type, ByteView data)
{
    if (g_pGameMain)
        g_pGameMain->ReceiveClientData(type, data);
}

void NetCli_OtherChild::R_PasswordResult(const char* password, bool accepted)
{
    if (!g_pGameMain)
        return;
    if (accepted) {
        g_pGameMain->SetPassword(password);
        return;
    }
    g_pGameMain->ClearPassword();
    if (const InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->SendWorldEvent("PASSWORD_FAILED");
}

void NetCli_OtherChild::R_TargetHateList(std::int32_t targetGItemID, const HateListData& list)
{
    // An empty list for the target already shown keeps the last one.
    if (targetGItemID == m_hateListTarget && list.count == 0)
        return;
    m_hateListTarget = targetGItemID;
    m_hateList = list;
    if (const InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->SendWorldEvent("TARGET_HATE_LIST_UPDATED");
}

void NetCli_OtherChild::R_GiveItemOpen(std::uint8_t flag, std::int32_t count, std::int32_t npcId)
{
    if (CGiveItemFrame* frame = CGiveItemFrame::GetInstance())
        frame->Open(flag, count, npcId);
}

void NetCli_OtherChild::R_ClientActionDone()
{
    if (CUI_TeachingFrame* teaching = CUI_TeachingFrame::GetInstance())
        teaching->ClearPlotRequest();
    RemoteServicePending() = false;
}

void NetCli_OtherChild::R_BankUnlock()
{
    if (CBankFrame* bank = CBankFrame::GetInstance())
        bank->ClearBankLocks();
}
