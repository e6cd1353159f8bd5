#include "game/packets/housing/GuildHouses.h"

#include "game/packets/housing/HousingPackets.h"
#include "game/windows/housing/GuildHousesFrame.h"

#include <algorithm>
#include <cstring>

namespace {

NetCli_GuildHousesChild* Child()
{
    return NetCli_GuildHousesChild::GetInstance();
}

CGuildHousesFrame* Frame()
{
    return CGuildHousesFrame::GetInstance();
}

template <GamePacket Record, class Call>
void Register(std::size_t minSize, Call call)
{
    housing_packets::RegisterChildPacket<NetCli_GuildHousesChild, Record>(minSize, call);
}

template <GamePacket Record, class Call>
void Register(Call call)
{
    housing_packets::RegisterChildPacket<NetCli_GuildHousesChild, Record>(sizeof(Record), call);
}

/// A packet of a head and a list of records that the head counts. The count is the server's: the records must be in
/// the packet before any is read.
template <GamePacket Head, class Element, class Call>
void RegisterList(std::int32_t Head::*count, Call call)
{
    RegisterRawPacket(Head::kPGId, [count, call](int, ByteView bytes) {
        const std::optional<Head> head = ReadPacket<Head>(bytes);
        if (!head)
            return;
        const auto elements = ReadPacketTail<Element>(bytes, sizeof(Head), (*head).*count, INT32_MAX);
        if (elements && Child())
            call(*Child(), *head, std::span<const Element>(*elements));
    });
}

template <GamePacket Record>
bool SendValue(std::int32_t value)
{
    auto packet = NewPacket<Record>();
    packet.value = value;
    return SendPacket(packet, PacketTarget::Zone);
}

} // namespace

bool NetCli_GuildHouses::_Init()
{
    Register<PG_GuildHouses_LtoC_BuildHouseResult>(
        9, [](auto& c, const auto& p) { c.R_BuildHouseResult(p.value, p.flag); });
    Register<PG_GuildHouses_LtoC_OpenVisitHouse>(9,
                                                 [](auto& c, const auto& p) { c.R_OpenVisitHouse(p.value, p.flag); });
    Register<PG_GuildHouses_LtoC_VisitHouseResult>(5, [](auto& c, const auto& p) { c.R_VisitHouseResult(p.Result); });
    Register<PG_GuildHouses_LtoC_CloseVisitHouse>([](auto& c, const auto&) { c.R_CloseVisitHouse(); });
    Register<PG_GuildHouses_LtoC_HouseInfoLoading>([](auto& c, const auto& p) { c.R_HouseInfoLoading(p.value); });
    Register<PG_GuildHouses_LtoC_HouseInfoLoadOK>([](auto& c, const auto&) { c.R_HouseInfoLoadOK(); });
    Register<PG_GuildHouses_LtoC_CreateBuildingResult>(49, [](auto& c, const auto& p) {
        c.R_CreateBuildingResult(p.PointName, p.BuildingID, p.AngleField, p.Value, p.Result);
    });
    Register<PG_GuildHouses_LtoC_BuildingUpgradeResult>(17, [](auto& c, const auto& p) {
        c.R_BuildingUpgradeResult(p.Value0, p.BuildingDBID, p.BuildingID, p.Result);
    });
    Register<PG_GuildHouses_LtoC_DeleteBuildingResult>(
        9, [](auto& c, const auto& p) { c.R_DeleteBuildingResult(p.value, p.flag); });
    Register<PG_GuildHouses_LtoC_SetBuildingActiveResult>(
        10, [](auto& c, const auto& p) { c.R_SetBuildingActiveResult(p.BuildingDBID, p.Active, p.Result); });
    Register<PG_GuildHouses_LtoC_BuildingActive>(9,
                                                 [](auto& c, const auto& p) { c.R_BuildingActive(p.value, p.flag); });
    RegisterList<PG_GuildHouses_LtoC_BuildingInfo, GuildBuilding>(
        &PG_GuildHouses_LtoC_BuildingInfo::Count,
        [](auto& c, const auto& head, auto buildings) { c.R_BuildingInfo(head.GuildID, buildings); });
    Register<PG_GuildHouses_LtoC_FixBuilding>([](auto& c, const auto& p) { c.R_FixBuilding(p.Building); });
    Register<PG_GuildHouses_LtoC_DelBuilding>([](auto& c, const auto& p) { c.R_DelBuilding(p.value); });
    RegisterList<PG_GuildHouses_LtoC_GuildBankPage, GuildBankItem>(
        &PG_GuildHouses_LtoC_GuildBankPage::ItemCount, [](auto& c, const auto& head, auto items) {
            c.R_GuildBankPage(head.Page, head.PageCount, head.Unread, items);
        });
    Register<PG_GuildHouses_LtoC_SwapGuildBankItemResult>(
        21, [](auto& c, const auto& p) { c.R_SwapGuildBankItemResult(p.BodyPos, p.Page, p.Pos, p.Unread, p.Result); });
    Register<PG_GuildHouses_LtoC_FixGuildBankItem>([](auto& c, const auto& p) { c.R_FixGuildBankItem(p.Item); });
    Register<PG_GuildHouses_LtoC_MoveGuildBankItemResult>(
        21, [](auto& c, const auto& p) { c.R_MoveGuildBankItemResult(p.Pos, p.Page, p.Result); });
    Register<PG_GuildHouses_LtoC_BuyGuildBankPageResult>(
        9, [](auto& c, const auto& p) { c.R_BuyGuildBankPageResult(p.value, p.flag); });
    Register<PG_GuildHouses_LtoC_FurnitureInfo>([](auto& c, const auto& p) { c.R_FurnitureInfo(p.Item); });
    Register<PG_GuildHouses_LtoC_PlaceBagItemResult>(
        13, [](auto& c, const auto& p) { c.R_PlaceBagItemResult(p.Values, p.Result); });
    Register<PG_GuildHouses_LtoC_FixFurniture>([](auto& c, const auto& p) { c.R_FixFurniture(p.Item); });
    Register<PG_GuildHouses_LtoC_MoveFurnitureResult>(
        13, [](auto& c, const auto& p) { c.R_MoveFurnitureResult(p.Values, p.Result); });
    Register<PG_GuildHouses_LtoC_FurnitureLayoutResult>(
        9, [](auto& c, const auto& p) { c.R_FurnitureLayoutResult(p.value, p.flag); });
    Register<PG_GuildHouses_LtoC_FurnitureSendBackResult>(9,
                                                          [](auto& c, const auto&) { c.R_FurnitureSendBackResult(); });
    Register<PG_GuildHouses_LtoC_StoreConfig>([](auto& c, const auto& p) { c.R_StoreConfig(p.Config); });
    Register<PG_GuildHouses_LtoC_SetStoreConfigResult>(
        5, [](auto& c, const auto& p) { c.R_SetStoreConfigResult(p.Result); });
    RegisterList<PG_GuildHouses_LtoC_GuildBankLog, GuildBankLogEntry>(
        &PG_GuildHouses_LtoC_GuildBankLog::Count,
        [](auto& c, const auto&, auto entries) { c.R_GuildBankLog(entries); });
    Register<PG_GuildHouses_LtoC_GuildBankLogAdd>([](auto& c, const auto& p) { c.R_GuildBankLogAdd(p.Entry); });
    Register<PG_GuildHouses_LtoC_ApplyStyleResult>(
        9, [](auto& c, const auto& p) { c.R_ApplyStyleResult(p.value, p.flag); });
    Register<PG_GuildHouses_LtoC_HouseStyle>([](auto& c, const auto& p) { c.R_HouseStyle(p.value); });
    return true;
}

bool NetCli_GuildHouses::_Release()
{
    return NetCli_GuildHousesChild::Release();
}

// Senders

bool NetCli_GuildHouses::SL_VisitHouseRequest(std::int32_t guildId)
{
    return SendValue<PG_GuildHouses_CtoL_VisitHouseRequest>(guildId);
}

bool NetCli_GuildHouses::SL_CloseVisitHouse()
{
    return SendPacket(NewPacket<PG_GuildHouses_CtoL_CloseVisitHouse>(), PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_CreateBuilding(const char* pointName, std::int32_t buildingId, std::int32_t value,
                                           float angle)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_CreateBuilding>();
    if (pointName)
        std::memcpy(packet.PointName, pointName, std::min(std::strlen(pointName), sizeof(packet.PointName)));
    packet.BuildingID = buildingId;
    packet.Value = value;
    packet.Angle = angle;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_BuildingUpgrade(std::int32_t buildingDBID, std::int32_t buildingId)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_BuildingUpgrade>();
    packet.BuildingDBID = buildingDBID;
    packet.BuildingID = buildingId;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_DeleteBuilding(std::int32_t buildingDBID)
{
    return SendValue<PG_GuildHouses_CtoL_DeleteBuilding>(buildingDBID);
}

bool NetCli_GuildHouses::SL_BuildingInfoRequest(std::int32_t guildId)
{
    return SendValue<PG_GuildHouses_CtoL_BuildingInfoRequest>(guildId);
}

bool NetCli_GuildHouses::SL_HouseStyleRequest()
{
    return SendPacket(NewPacket<PG_GuildHouses_CtoL_HouseStyleRequest>(), PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_GuildBankPageRequest(std::int32_t page)
{
    return SendValue<PG_GuildHouses_CtoL_GuildBankPageRequest>(page);
}

bool NetCli_GuildHouses::SL_SwapGuildBankItem(std::int32_t bodyPos, std::int32_t page, std::int32_t pos,
                                              std::uint8_t direction)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_SwapGuildBankItem>();
    packet.BodyPos = bodyPos;
    packet.Page = page;
    packet.Pos = pos;
    packet.Direction = direction;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_MoveGuildBankItem(std::int32_t pos1, std::int32_t pos2, std::int32_t page1,
                                              std::int32_t page2)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_MoveGuildBankItem>();
    packet.Pos[0] = pos1;
    packet.Pos[1] = pos2;
    packet.Page[0] = page1;
    packet.Page[1] = page2;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_PlaceBagItem(std::int32_t bodyPos, std::int32_t furniturePos)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_PlaceBagItem>();
    packet.BodyPos = bodyPos;
    packet.FurniturePos = furniturePos;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_MoveFurniture(std::int32_t furniturePos, std::int32_t targetPos)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_MoveFurniture>();
    packet.FurniturePos = furniturePos;
    packet.TargetPos = targetPos;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_FurnitureLayoutRequest(std::int32_t buildingIndex, std::int32_t furniturePos,
                                                   const HouseItemLayout* layout)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_FurnitureLayoutRequest>();
    packet.BuildingIndex = buildingIndex;
    packet.FurniturePos = furniturePos;
    if (layout)
        packet.Layout = *layout;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_SetStoreConfig(const GuildBankStoreConfig* config)
{
    if (!config)
        return false;
    auto packet = NewPacket<PG_GuildHouses_CtoL_SetStoreConfig>();
    packet.Config = *config;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_GuildBankLogRequest(std::int32_t page, std::int32_t kind)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_GuildBankLogRequest>();
    packet.Kind = kind;
    packet.Page = page;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_SetBuildingActive(std::int32_t buildingDBID, bool active)
{
    auto packet = NewPacket<PG_GuildHouses_CtoL_SetBuildingActive>();
    packet.value = buildingDBID;
    packet.flag = active ? 1 : 0;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_GuildHouses::SL_BuyGuildBankPage(std::int32_t page)
{
    return SendValue<PG_GuildHouses_CtoL_BuyGuildBankPage>(page);
}

bool NetCli_GuildHouses::SL_FurnitureSendBack(std::int32_t furniturePos)
{
    return SendValue<PG_GuildHouses_CtoL_FurnitureSendBack>(furniturePos);
}

bool NetCli_GuildHouses::SL_ApplyStyle(std::int32_t styleId)
{
    return SendValue<PG_GuildHouses_CtoL_ApplyStyle>(styleId);
}

// Answers: the guild house window does the work.

void NetCli_GuildHouses::R_BuildHouseResult(std::int32_t unread, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnBuildHouseResult(unread, result);
}

void NetCli_GuildHouses::R_OpenVisitHouse(std::int32_t targetNpcId, std::uint8_t visitOwnHouse)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OpenVisitHouse(targetNpcId, visitOwnHouse);
}

void NetCli_GuildHouses::R_CloseVisitHouse()
{
    if (CGuildHousesFrame* frame = Frame())
        frame->CloseVisitHouse();
}

void NetCli_GuildHouses::R_HouseInfoLoading(std::int32_t guildId)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnHouseInfoLoading(guildId);
}

void NetCli_GuildHouses::R_HouseInfoLoadOK()
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnHouseInfoLoaded();
}

void NetCli_GuildHouses::R_CreateBuildingResult(const char (&pointName)[32], std::int32_t buildingId,
                                                std::int32_t angleField, std::int32_t value, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnCreateBuilding(FieldText(pointName), buildingId, angleField, value, result);
}

void NetCli_GuildHouses::R_BuildingUpgradeResult(std::int32_t value0, std::int32_t buildingDBID,
                                                 std::int32_t buildingId, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnUpgradeBuilding(value0, buildingDBID, buildingId, result);
}

void NetCli_GuildHouses::R_DeleteBuildingResult(std::int32_t buildingDBID, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnDeleteBuilding(buildingDBID, result);
}

void NetCli_GuildHouses::R_SetBuildingActiveResult(std::int32_t buildingDBID, std::uint8_t active, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnSetBuildingActiveResult(buildingDBID, active, result);
}

void NetCli_GuildHouses::R_BuildingActive(std::int32_t buildingDBID, std::uint8_t active)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnBuildingActive(buildingDBID, active);
}

void NetCli_GuildHouses::R_BuildingInfo(std::int32_t guildId, std::span<const GuildBuilding> buildings)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnBuildingInfo(guildId, buildings);
}

void NetCli_GuildHouses::R_FixBuilding(const GuildBuilding& building)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnFixBuilding(building);
}

void NetCli_GuildHouses::R_DelBuilding(std::int32_t buildingDBID)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnDelBuilding(buildingDBID);
}

void NetCli_GuildHouses::R_GuildBankPage(std::int32_t page, std::int32_t pageCount, std::int32_t unread,
                                         std::span<const GuildBankItem> items)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnGuildBankPage(page, pageCount, unread, items);
}

void NetCli_GuildHouses::R_SwapGuildBankItemResult(std::int32_t bodyPos, std::int32_t page, std::int32_t pos,
                                                   std::int32_t unread, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnSwapGuildBankItemResult(bodyPos, page, pos, unread, result);
}

void NetCli_GuildHouses::R_FixGuildBankItem(const GuildBankItem& item)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnGuildBankFixItem(item);
}

void NetCli_GuildHouses::R_MoveGuildBankItemResult(const std::int32_t (&positions)[2], const std::int32_t (&pages)[2],
                                                   std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnMoveGuildBankItemResult(positions, pages, result);
}

void NetCli_GuildHouses::R_BuyGuildBankPageResult(std::int32_t page, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnGuildBankBuyPage(page, result);
}

void NetCli_GuildHouses::R_FurnitureInfo(const GuildHouseItem& item)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnFurnitureInfo(item);
}

void NetCli_GuildHouses::R_FixFurniture(const GuildHouseItem& item)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnFurnitureInfo(item);
}

void NetCli_GuildHouses::R_StoreConfig(const GuildBankStoreConfig& config)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnStoreConfig(config);
}

void NetCli_GuildHouses::R_GuildBankLog(std::span<const GuildBankLogEntry> entries)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnGuildBankPageLog(entries);
}

void NetCli_GuildHouses::R_GuildBankLogAdd(const GuildBankLogEntry& entry)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnGuildBankLogAdd(entry);
}

void NetCli_GuildHouses::R_ApplyStyleResult(std::int32_t styleId, std::uint8_t result)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->OnApplyStyleResult(styleId, result);
}

void NetCli_GuildHouses::R_HouseStyle(std::int32_t styleId)
{
    if (CGuildHousesFrame* frame = Frame())
        frame->SetCurrentStyle(styleId);
}
