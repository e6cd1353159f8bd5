#include "game/packets/quests/Teleport.h"
#include "game/windows/map/TeleportBook.h"
#include "gamedata/role/RoleBlocks.h"

#include <cstring>

namespace {

NetCli_TeleportChild* Child()
{
    return NetCli_TeleportChild::GetInstance();
}

/// The place as the server sent it, its name ended within its field.
TeleportPoint Terminated(TeleportPoint point)
{
    point.name[sizeof(point.name) - 1] = 0;
    return point;
}

} // namespace

bool NetCli_Teleport::_Init()
{
    RegisterPacket<PG_Teleport_LtoC_AddResult>([](int, const auto& packet) {
        if (NetCli_TeleportChild* child = Child())
            child->R_AddTeleportResult(packet.slot, Terminated(packet.point), packet.result != 0);
    });
    RegisterPacket<PG_Teleport_LtoC_DeleteResult>([](int, const auto& packet) {
        if (NetCli_TeleportChild* child = Child())
            child->R_DeleteTeleportResult(packet.slot, packet.result != 0);
    });
    RegisterPacket<PG_Teleport_LtoC_SwapResult>([](int, const auto& packet) {
        if (NetCli_TeleportChild* child = Child())
            child->R_SwapTeleportResult(packet.slot, packet.otherSlot, packet.result != 0);
    });
    RegisterPacket<PG_Teleport_LtoC_ModifyResult>([](int, const auto& packet) {
        if (NetCli_TeleportChild* child = Child())
            child->R_ModifyTeleportResult(packet.slot, Terminated(packet.point), packet.result != 0);
    });
    RegisterPacket<PG_Teleport_LtoC_TeleportResult>([](int, const auto& packet) {
        if (NetCli_TeleportChild* child = Child())
            child->R_TeleportResult(packet.valueC, packet.valueA, packet.valueB, packet.result != 0);
    });
    return true;
}

bool NetCli_Teleport::_Release()
{
    return NetCli_TeleportChild::Release();
}

bool NetCli_Teleport::SL_AddTeleport(std::int32_t value, std::int32_t slot, const TeleportPoint& point)
{
    auto packet = NewPacket<PG_Teleport_CtoL_Add>();
    packet.value = value;
    packet.slot = slot;
    packet.point = Terminated(point);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Teleport::SL_DeleteTeleport(std::int32_t slot)
{
    auto packet = NewPacket<PG_Teleport_CtoL_Delete>();
    packet.value = slot;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Teleport::SL_SwapTeleport(std::int32_t slot, std::int32_t otherSlot)
{
    auto packet = NewPacket<PG_Teleport_CtoL_Swap>();
    packet.slot = slot;
    packet.otherSlot = otherSlot;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Teleport::SL_ModifyTeleport(std::int32_t slot, const TeleportPoint& point)
{
    auto packet = NewPacket<PG_Teleport_CtoL_Modify>();
    packet.slot = slot;
    packet.point = Terminated(point);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Teleport::SL_Teleport(std::int32_t first, std::int32_t second, std::int32_t third)
{
    auto packet = NewPacket<PG_Teleport_CtoL_Teleport>();
    packet.first = first;
    packet.second = second;
    packet.third = third;
    return SendPacket(packet, PacketTarget::Local);
}

// The book window takes each answer; without it the answer is dropped.

namespace {

TeleportRecord ToRecord(const TeleportPoint& point)
{
    static_assert(sizeof(TeleportRecord) == sizeof(TeleportPoint));
    TeleportRecord record;
    std::memcpy(&record, &point, sizeof record);
    return record;
}

} // namespace

void NetCli_TeleportChild::R_AddTeleportResult(std::int32_t slot, const TeleportPoint& point, bool success)
{
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->OnAddResult(slot, ToRecord(point), success);
}

void NetCli_TeleportChild::R_DeleteTeleportResult(std::int32_t slot, bool success)
{
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->OnDeleteResult(slot, success);
}

void NetCli_TeleportChild::R_SwapTeleportResult(std::int32_t slot, std::int32_t otherSlot, bool success)
{
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->OnSwapResult(slot, otherSlot, success);
}

void NetCli_TeleportChild::R_ModifyTeleportResult(std::int32_t slot, const TeleportPoint& point, bool success)
{
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->OnModifyResult(slot, ToRecord(point), success);
}

void NetCli_TeleportChild::R_TeleportResult(std::int32_t valueC, std::int32_t valueA, std::int32_t valueB, bool success)
{
    // The kind of teleport comes in C; A and B only repeat the request.
    (void)valueA, (void)valueB;
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->OnUseResult(valueC, success);
}
