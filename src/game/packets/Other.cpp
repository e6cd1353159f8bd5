#include "game/packets/Other.h"

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/windows/login/LoginSecrets.h"

#include <cstring>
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
    return true;
}

bool NetCli_Other::_Release()
{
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
