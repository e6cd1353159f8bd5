#include "game/packets/housing/Houses.h"

#include "game/packets/PacketDebug.h"
#include "game/packets/housing/HousingPackets.h"
#include "game/shell/GameMain.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/login/LoginSecrets.h"
#include "gamedata/database/ObjectDataClass.h"

#include <cstring>

namespace {

constexpr int kDebugLevel = 2;

NetCli_HousesChild* Child()
{
    return NetCli_HousesChild::GetInstance();
}

CHousesFrame* Frame()
{
    return CHousesFrame::GetInstance();
}

template <GamePacket Record, class Call>
void Register(std::size_t minSize, Call call)
{
    housing_packets::RegisterChildPacket<NetCli_HousesChild, Record>(minSize, call);
}

template <GamePacket Record, class Call>
void Register(Call call)
{
    housing_packets::RegisterChildPacket<NetCli_HousesChild, Record>(sizeof(Record), call);
}

/// A password leaves no copy in the sent record.
template <std::size_t N>
void WipeField(char (&field)[N])
{
    WipeBytes({reinterpret_cast<std::uint8_t*>(field), N});
}

void SystemLine(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendChatSystemMessage(GameData().GetString(key));
}

} // namespace

bool NetCli_Houses::_Init()
{
    Register<PG_Houses_LtoC_BuildHouseResult>(9, [](auto& c, const auto& p) { c.R_BuildHouseResult(p.value, p.flag); });
    Register<PG_Houses_LtoC_OpenVisitHouse>(9, [](auto& c, const auto& p) { c.R_OpenVisitHouse(p.value, p.flag); });
    Register<PG_Houses_LtoC_FindHouseResult>([](auto& c, const auto& p) { c.R_FindHouseResult(p.value); });
    Register<PG_Houses_LtoC_CloseVisitHouse>([](auto& c, const auto&) { c.R_CloseVisitHouse(); });
    Register<PG_Houses_LtoC_HouseInfoLoading>([](auto& c, const auto&) { c.R_HouseInfoLoading(); });
    Register<PG_Houses_LtoC_HouseBaseInfo>([](auto& c, const auto& p) { c.R_HouseBaseInfo(p.House); });
    RegisterRawPacket(PG_Houses_LtoC_ItemInfo::kPGId, [](int, ByteView bytes) {
        const std::optional<PG_Houses_LtoC_ItemInfo> head = ReadPacket<PG_Houses_LtoC_ItemInfo>(bytes);
        if (!head)
            return;
        // The count is the server's: the items must be in the packet before any is read.
        const auto items = ReadPacketTail<HouseItem>(bytes, sizeof(*head), head->ItemCount, INT32_MAX);
        if (items && Child())
            Child()->R_ItemInfo(head->ContainerDBID, *items);
    });
    Register<PG_Houses_LtoC_HouseInfoLoadOK>([](auto& c, const auto&) { c.R_HouseInfoLoadOK(); });
    Register<PG_Houses_LtoC_SwapBodyHouseItemResult>(17, [](auto& c, const auto& p) {
        c.R_SwapBodyHouseItemResult(p.BodyPos, p.HousePos, p.HouseParentItemDBID, p.Result);
    });
    Register<PG_Houses_LtoC_FixHouseItem>([](auto& c, const auto& p) { c.R_FixHouseItem(p.Item); });
    Register<PG_Houses_LtoC_SwapHouseItemResult>(
        21, [](auto& c, const auto& p) { c.R_SwapHouseItemResult(p.HouseParentItemDBID, p.HousePos, p.Result); });
    Register<PG_Houses_LtoC_HouseItemLayoutResult>(
        9, [](auto& c, const auto& p) { c.R_HouseItemLayoutResult(p.value, p.flag); });
    Register<PG_Houses_LtoC_ChangeHouseResult>(9,
                                               [](auto& c, const auto& p) { c.R_ChangeHouseResult(p.value, p.flag); });
    Register<PG_Houses_LtoC_BuyFunctionResult>(9,
                                               [](auto& c, const auto& p) { c.R_BuyFunctionResult(p.value, p.flag); });
    Register<PG_Houses_LtoC_FunctionSettingResult>(
        13, [](auto& c, const auto& p) { c.R_FunctionSettingResult(p.FunctionID, p.Mode, p.Result); });
    Register<PG_Houses_LtoC_BuyEnergyResult>(
        [](auto& c, const auto& p) { c.R_BuyEnergyResult(p.Money_Account, p.Energy); });
    Register<PG_Houses_LtoC_ItemInfoRequestResult>(5,
                                                   [](auto& c, const auto& p) { c.R_ItemInfoRequestResult(p.Result); });
    Register<PG_Houses_LtoC_ExchangeEqResult>([](auto& c, const auto&) { c.R_ExchangeEqResult(); });
    Register<PG_Houses_LtoC_SetHousePasswordResult>(
        5, [](auto& c, const auto& p) { c.R_SetHousePasswordResult(p.Result); });
    Register<PG_Houses_LtoC_DeleteItemResult>(5, [](auto& c, const auto& p) { c.R_DeleteItemResult(p.Result); });
    Register<PG_Houses_LtoC_SetHouseNameResult>([](auto& c, const auto& p) { c.R_SetHouseNameResult(p.value); });
    Register<PG_Houses_LtoC_PlantClearResult>(
        [](auto& c, const auto& p) { c.R_PlantClearResult(p.PotDBID, p.Failed); });
    Register<PG_Houses_LtoC_PlantItemResult>(
        [](auto& c, const auto& p) { c.R_PlantItemResult(p.Kind, p.PotDBID, p.Unread, p.Failed); });
    Register<PG_Houses_LtoC_PlantLockResult>([](auto& c, const auto& p) { c.R_PlantLockResult(p.PotDBID, p.Failed); });
    Register<PG_Houses_LtoC_PlantGetProductResult>(
        [](auto& c, const auto& p) { c.R_PlantGetProductResult(p.PotDBID, p.Failed); });
    Register<PG_Houses_LtoC_FriendInfo>([](auto& c, const auto& p) { c.R_FriendInfo(p.HouseDBID, p.FriendDBID); });
    Register<PG_Houses_LtoC_FriendResult>([](auto& c, const auto& p) {
        if (p.Mode == PG_Houses_LtoC_FriendResult::kDelete)
            c.R_DelFriendResult(p.FriendDBID);
        else
            c.R_AddFriendResult(p.FriendDBID);
    });
    Register<PG_Houses_LtoC_FriendItemLog>([](auto& c, const auto& p) { c.R_FriendItemLog(p.Entry); });
    Register<PG_Houses_LtoC_UnhandledNotice>(5, [](auto& c, const auto& p) { c.R_UnhandledNotice(p.Result); });
    Register<PG_Houses_LtoC_ServantHireList>(
        [](auto& c, const auto& p) { c.R_ServantHireList(p.HireServantID, p.Show, p.Servant); });
    Register<PG_Houses_LtoC_ServantHireResult>(
        241, [](auto& c, const auto& p) { c.R_ServantHireResult(p.Result, p.Unread, p.ServantIndex, p.Servant); });
    Register<PG_Houses_LtoC_DismissServantResult>(
        9, [](auto& c, const auto& p) { c.R_DismissServantResult(p.value, p.flag); });
    Register<PG_Houses_LtoC_ServantTalk>([](auto& c, const auto& p) { c.R_ServantTalk(p.ServantIndex, p.TalkID); });
    Register<PG_Houses_LtoC_UnhandledBlockNotice>(
        37, [](auto& c, const auto& p) { c.R_UnhandledBlockNotice(p.Block, p.Value); });
    Register<PG_Houses_LtoC_ServantValue>(
        [](auto& c, const auto& p) { c.R_ServantValue(p.ServantIndex, p.ValueKind, p.Value); });
    return true;
}

bool NetCli_Houses::_Release()
{
    return NetCli_HousesChild::Release();
}

// Senders

bool NetCli_Houses::SL_VisitHouseRequest(std::int32_t houseDBID, const char* password)
{
    auto packet = NewPacket<PG_Houses_CtoL_VisitHouseRequest>();
    packet.HouseDBID = houseDBID;
    CopyNameField32(packet.Password, password);
    const bool sent = SendPacket(packet, PacketTarget::Zone);
    WipeField(packet.Password);
    return sent;
}

bool NetCli_Houses::SL_VisitHouseByNameRequest(const char* ownerName, const char* password)
{
    auto packet = NewPacket<PG_Houses_CtoL_VisitHouseByNameRequest>();
    CopyNameField32(packet.OwnerName, ownerName);
    CopyNameField32(packet.Password, password);
    const bool sent = SendPacket(packet, PacketTarget::Zone);
    WipeField(packet.Password);
    return sent;
}

bool NetCli_Houses::SL_CloseVisitHouse()
{
    return SendPacket(NewPacket<PG_Houses_CtoL_CloseVisitHouse>(), PacketTarget::Zone);
}

bool NetCli_Houses::SL_SwapBodyHouseItem(std::int32_t bodyPos, std::int32_t housePos, std::int32_t containerDBID,
                                         std::uint8_t flag)
{
    auto packet = NewPacket<PG_Houses_CtoL_SwapBodyHouseItem>();
    packet.BodyPos = bodyPos;
    packet.HouseParentItemDBID = containerDBID;
    packet.HousePos = housePos;
    packet.Flag = flag;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_SwapHouseItem(std::int32_t container1, std::int32_t pos1, std::int32_t container2,
                                     std::int32_t pos2)
{
    auto packet = NewPacket<PG_Houses_CtoL_SwapHouseItem>();
    packet.HousePos[0] = pos1;
    packet.HousePos[1] = pos2;
    packet.HouseParentItemDBID[0] = container1;
    packet.HouseParentItemDBID[1] = container2;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_HouseItemLayoutRequest(std::int32_t houseItemDBID, const HouseItemLayout* layout)
{
    auto packet = NewPacket<PG_Houses_CtoL_HouseItemLayoutRequest>();
    packet.HouseItemDBID = houseItemDBID;
    if (layout)
        packet.Layout = *layout;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_ChangeHouseRequest(std::int32_t houseType)
{
    auto packet = NewPacket<PG_Houses_CtoL_ChangeHouseRequest>();
    packet.value = houseType;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_BuyFunctionRequest(std::int32_t functionId)
{
    auto packet = NewPacket<PG_Houses_CtoL_BuyFunctionRequest>();
    packet.value = functionId;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_FunctionSettingRequest(std::int32_t functionId, std::int32_t mode)
{
    auto packet = NewPacket<PG_Houses_CtoL_FunctionSettingRequest>();
    packet.FunctionID = functionId;
    packet.Mode = mode;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_BuyEnergyRequest(std::int32_t amount, const char* password)
{
    auto packet = NewPacket<PG_Houses_CtoL_BuyEnergyRequest>();
    packet.Amount = amount;
    CopyNameField32(packet.Password, password);
    const bool sent = SendPacket(packet, PacketTarget::Zone);
    WipeField(packet.Password);
    return sent;
}

bool NetCli_Houses::SL_LeaveHouse(std::int32_t value)
{
    auto packet = NewPacket<PG_Houses_CtoL_LeaveHouse>();
    packet.value = value;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_ItemInfoRequest(std::int32_t containerDBID)
{
    auto packet = NewPacket<PG_Houses_CtoL_ItemInfoRequest>();
    packet.value = containerDBID;
    return SendPacket(packet, PacketTarget::Zone);
}

bool NetCli_Houses::SL_ExchangeEq(std::int32_t hangerDBID, std::int32_t housePos, std::int32_t eqPos)
{
    auto packet = NewPacket<PG_Houses_CtoL_ExchangeEq>();
    packet.HangerDBID = hangerDBID;
    packet.HousePos = housePos;
    packet.EqPos = eqPos;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Houses::SL_SetHousePassword(const char* password)
{
    auto packet = NewPacket<PG_Houses_CtoL_SetHousePassword>();
    CopyNameField32(packet.Text, password);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeField(packet.Text);
    return sent;
}

bool NetCli_Houses::SL_DeleteItemRequest(std::int32_t houseItemDBID)
{
    auto packet = NewPacket<PG_Houses_CtoL_DeleteItemRequest>();
    packet.value = houseItemDBID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Houses::SL_SetHouseName(const char* name)
{
    auto packet = NewPacket<PG_Houses_CtoL_SetHouseName>();
    CopyNameField32(packet.Text, name);
    return SendPacket(packet, PacketTarget::Local);
}

namespace {

template <GamePacket Record>
bool SendPot(std::int32_t potDBID)
{
    auto packet = NewPacket<Record>();
    packet.value = potDBID;
    return SendPacket(packet, PacketTarget::Local);
}

bool SendFriend(std::uint8_t mode, std::int32_t friendDBID)
{
    auto packet = NewPacket<PG_Houses_CtoL_Friend>();
    packet.Mode = mode;
    packet.FriendDBID = friendDBID;
    return SendPacket(packet, PacketTarget::Local);
}

} // namespace

bool NetCli_Houses::SL_PlantClearRequest(std::int32_t potDBID)
{
    return SendPot<PG_Houses_CtoL_PlantClearRequest>(potDBID);
}

bool NetCli_Houses::SL_PlantItemRequest(std::int32_t kind, std::int32_t potDBID, std::int32_t bodyPos)
{
    auto packet = NewPacket<PG_Houses_CtoL_PlantItemRequest>();
    packet.Kind = kind;
    packet.PotDBID = potDBID;
    packet.BodyPos = bodyPos;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Houses::SL_PlantLockRequest(std::int32_t potDBID)
{
    return SendPot<PG_Houses_CtoL_PlantLockRequest>(potDBID);
}

bool NetCli_Houses::SL_PlantGetProductRequest(std::int32_t potDBID)
{
    return SendPot<PG_Houses_CtoL_PlantGetProductRequest>(potDBID);
}

bool NetCli_Houses::SL_AddFriend(std::int32_t friendDBID)
{
    return SendFriend(PG_Houses_CtoL_Friend::kAdd, friendDBID);
}

bool NetCli_Houses::SL_DelFriend(std::int32_t friendDBID)
{
    return SendFriend(PG_Houses_CtoL_Friend::kDelete, friendDBID);
}

bool NetCli_Houses::SL_SetFriendRegard(const std::uint8_t* regard)
{
    if (!regard)
        return false;
    auto packet = NewPacket<PG_Houses_CtoL_SetFriendRegard>();
    std::memcpy(packet.Regard, regard, sizeof(packet.Regard));
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Houses::SL_ServantHireListRequest()
{
    return SendPacket(NewPacket<PG_Houses_CtoL_ServantHireListRequest>(), PacketTarget::Local);
}

bool NetCli_Houses::SL_ServantHireRequest(std::int32_t hireServantId, std::int32_t servantIndex)
{
    auto packet = NewPacket<PG_Houses_CtoL_ServantHireRequest>();
    packet.HireServantID = hireServantId;
    packet.ServantIndex = servantIndex;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Houses::SL_DismissServant(std::int32_t servantIndex)
{
    auto packet = NewPacket<PG_Houses_CtoL_DismissServant>();
    packet.value = servantIndex;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Houses::SL_ServantEventRequest(std::int32_t servantDBID, std::int32_t kind, std::int32_t eventId)
{
    auto packet = NewPacket<PG_Houses_CtoL_ServantEventRequest>();
    packet.ServantDBID = servantDBID;
    packet.Kind = kind;
    packet.EventID = eventId;
    return SendPacket(packet, PacketTarget::Local);
}

// Answers

void NetCli_Houses::R_BuildHouseResult(std::int32_t houseDBID, std::uint8_t result)
{
    PacketDebugLine(kDebugLevel, "R_BuildHouseResult HouseDBID=%d Result=%d", houseDBID, result);
    if (CHousesFrame* frame = Frame())
        frame->OnBuildHouseResult(houseDBID, result);
}

void NetCli_Houses::R_OpenVisitHouse(std::int32_t targetNpcId, std::uint8_t visitOwnHouse)
{
    PacketDebugLine(kDebugLevel, "R_OpenVisitHouse TargetNpcID=%d", targetNpcId);
    if (CHousesFrame* frame = Frame())
        frame->OpenVisitHouse(targetNpcId, visitOwnHouse);
}

void NetCli_Houses::R_CloseVisitHouse()
{
    PacketDebugLine(kDebugLevel, "R_CloseVisitHouse");
    if (CHousesFrame* frame = Frame())
        frame->CloseVisitHouse();
}

void NetCli_Houses::R_FindHouseResult(std::int32_t result)
{
    PacketDebugLine(kDebugLevel, "R_FindHouseResult Result=%d", result);
    if (CHousesFrame* frame = Frame())
        frame->VisitHouseFailed(result);
}

void NetCli_Houses::R_HouseInfoLoading()
{
    PacketDebugLine(kDebugLevel, "R_HouseInfoLoading");
    if (CHousesFrame* frame = Frame())
        frame->OnHouseInfoLoading();
}

void NetCli_Houses::R_HouseBaseInfo(const HouseBaseInfo& house)
{
    PacketDebugLine(kDebugLevel, "R_HouseBaseInfo");
    if (CHousesFrame* frame = Frame())
        frame->EnterHouse(house);
}

void NetCli_Houses::R_ItemInfo(std::int32_t containerDBID, std::span<const HouseItem> items)
{
    PacketDebugLine(kDebugLevel, "R_ItemInfo ItemCount=%d", static_cast<std::int32_t>(items.size()));
    if (CHousesFrame* frame = Frame())
        frame->OnHouseItems(containerDBID, items);
}

void NetCli_Houses::R_HouseInfoLoadOK()
{
    PacketDebugLine(kDebugLevel, "R_HouseInfoLoadOK");
    if (CHousesFrame* frame = Frame())
        frame->OnHouseInfoLoaded();
}

void NetCli_Houses::R_SwapBodyHouseItemResult(std::int32_t bodyPos, std::int32_t housePos, std::int32_t containerDBID,
                                              std::uint8_t result)
{
    PacketDebugLine(kDebugLevel, "R_SwapBodyHouseItemResult HouseParentItemDBID=%d HousePos=%d BodyPos=%d Result=%d",
                    containerDBID, housePos, bodyPos, result);
    if (CHousesFrame* frame = Frame())
        frame->OnSwapItemResult(containerDBID, housePos, bodyPos, result);
}

void NetCli_Houses::R_SwapHouseItemResult(const std::int32_t (&)[2], const std::int32_t (&positions)[2],
                                          std::uint8_t result)
{
    PacketDebugLine(kDebugLevel, "R_SwapHouseItemResult HousePos1=%d HousePos2=%d Result=%d", positions[0],
                    positions[1], result);
}

void NetCli_Houses::R_FixHouseItem(const HouseItem& item)
{
    PacketDebugLine(kDebugLevel, "R_FixHouseItem");
    if (CHousesFrame* frame = Frame())
        frame->OnFurnitureChanged(item);
}

void NetCli_Houses::R_HouseItemLayoutResult(std::int32_t houseItemDBID, std::uint8_t result)
{
    PacketDebugLine(kDebugLevel, "R_HouseItemLayoutResult HouseItemDBID=%d Result=%d", houseItemDBID, result);
}

void NetCli_Houses::R_ChangeHouseResult(std::int32_t houseType, std::uint8_t result)
{
    PacketDebugLine(kDebugLevel, "R_ChangeHouseResult HouseType=%d Result=%d", houseType, result);
    if (CHousesFrame* frame = Frame())
        frame->OnChangeHouseResult(houseType, result);
}

void NetCli_Houses::R_BuyFunctionResult(std::int32_t functionId, std::uint8_t result)
{
    PacketDebugLine(kDebugLevel, "R_BuyFunctionResult FunctionID=%d Result=%d", functionId, result);
    if (CHousesFrame* frame = Frame())
        frame->OnEnergyCost(functionId, result);
}

void NetCli_Houses::R_FunctionSettingResult(std::int32_t functionId, std::int32_t mode, std::uint8_t)
{
    PacketDebugLine(kDebugLevel, "R_FunctionSettingResult FunctionID=%d Mode=%d", functionId, mode);
}

void NetCli_Houses::R_BuyEnergyResult(std::int32_t accountMoney, std::int32_t energy)
{
    PacketDebugLine(kDebugLevel, "R_BuyEnergyResult Money_Account=%d Energy=%d", accountMoney, energy);
}

void NetCli_Houses::R_SetHousePasswordResult(std::uint8_t result)
{
    if (CHousesFrame* frame = Frame())
        frame->OnSetPasswordResult(result);
}

void NetCli_Houses::R_SetHouseNameResult(std::int32_t result)
{
    switch (result) {
    case 0:
        SystemLine("SYS_HOUSE_SET_NAME_SUCCEED");
        // The text is a format of the string table; the checked formatter takes it whatever it holds.
        if (g_pGameMain)
            g_pGameMain->SendChatSystemMessageF(GameData().GetString("UI_HOUSEFRAME_COST_ENERGY"),
                                                GameData().GetSysKeyValue("House_ChangeName_Energy"));
        break;
    case 1: SystemLine("SYS_HOUSE_SET_NAME_FAIL4"); break;
    case 2: SystemLine("SYS_HOUSE_SET_NAME_FAIL1"); break;
    default: SystemLine("SYS_HOUSE_SET_NAME_FAIL5"); break;
    }
}

void NetCli_Houses::R_PlantClearResult(std::int32_t potDBID, std::int32_t result)
{
    if (CHousesFrame* frame = Frame())
        frame->OnPlantClear(potDBID, result);
}

void NetCli_Houses::R_PlantItemResult(std::int32_t kind, std::int32_t potDBID, std::int32_t unread, std::int32_t failed)
{
    if (CHousesFrame* frame = Frame())
        frame->OnPlantChanged(kind, potDBID, unread, failed);
}

void NetCli_Houses::R_PlantLockResult(std::int32_t potDBID, std::int32_t failed)
{
    if (CHousesFrame* frame = Frame())
        frame->OnPlantLock(potDBID, failed);
}

void NetCli_Houses::R_PlantGetProductResult(std::int32_t potDBID, std::int32_t failed)
{
    if (CHousesFrame* frame = Frame())
        frame->OnPlantProduct(potDBID, failed);
}

void NetCli_Houses::R_FriendInfo(std::int32_t houseDBID, std::int32_t friendDBID)
{
    if (CHousesFrame* frame = Frame())
        frame->OnFriendList(houseDBID, friendDBID);
}

void NetCli_Houses::R_DelFriendResult(std::int32_t friendDBID)
{
    if (CHousesFrame* frame = Frame())
        frame->OnFriendDeleted(friendDBID);
}

void NetCli_Houses::R_AddFriendResult(std::int32_t friendDBID)
{
    if (CHousesFrame* frame = Frame())
        frame->OnFriendAdded(friendDBID);
}

void NetCli_Houses::R_FriendItemLog(const HouseItemLogEntry& entry)
{
    if (CHousesFrame* frame = Frame())
        frame->OnFriendItemLog(entry);
}

void NetCli_Houses::R_ServantHireList(std::int32_t hireServantId, std::uint8_t show, const HouseServant& servant)
{
    if (CHousesFrame* frame = Frame())
        frame->ShowServantHireList(hireServantId, show, servant);
}

void NetCli_Houses::R_ServantHireResult(std::uint8_t result, std::int32_t unread, std::int32_t servantIndex,
                                        const HouseServant& servant)
{
    if (CHousesFrame* frame = Frame())
        frame->OnServantHired(result, unread, servantIndex, servant);
}

void NetCli_Houses::R_DismissServantResult(std::int32_t servantIndex, std::uint8_t result)
{
    if (CHousesFrame* frame = Frame())
        frame->OnServantListChanged(servantIndex, result);
}

void NetCli_Houses::R_ServantTalk(std::int32_t servantIndex, std::int32_t talkId)
{
    if (CHousesFrame* frame = Frame())
        frame->ServantWhisper(servantIndex, talkId);
}

void NetCli_Houses::R_ServantValue(std::int32_t servantIndex, std::int32_t valueKind, std::int32_t value)
{
    if (CHousesFrame* frame = Frame())
        frame->OnServantInfo(servantIndex, valueKind, value);
}
