#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/housing/HousesPackets.h"

#include <cstdint>
#include <span>

/// The traffic of player houses: visiting one, its record, furniture and storages, moves between the bags and the
/// house, the house's type, functions, energy, name and password, plant pots, friends with their item log, and
/// servants. Each received packet goes on to one operation of the house window, which keeps the house's state. Main
/// thread only.
class NetCli_Houses : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders; each answers the send's result, false when the server is not connected. Texts take at most 31
    // characters, and "null" stands for no text.
    static bool SL_VisitHouseRequest(std::int32_t houseDBID, const char* password);
    static bool SL_VisitHouseByNameRequest(const char* ownerName, const char* password);
    static bool SL_CloseVisitHouse();
    static bool SL_SwapBodyHouseItem(std::int32_t bodyPos, std::int32_t housePos, std::int32_t containerDBID,
                                     std::uint8_t flag);
    static bool SL_SwapHouseItem(std::int32_t container1, std::int32_t pos1, std::int32_t container2,
                                 std::int32_t pos2);
    static bool SL_HouseItemLayoutRequest(std::int32_t houseItemDBID, const HouseItemLayout* layout);
    static bool SL_ChangeHouseRequest(std::int32_t houseType);
    static bool SL_BuyFunctionRequest(std::int32_t functionId);
    static bool SL_FunctionSettingRequest(std::int32_t functionId, std::int32_t mode);
    static bool SL_BuyEnergyRequest(std::int32_t amount, const char* password);
    static bool SL_LeaveHouse(std::int32_t value);
    static bool SL_ItemInfoRequest(std::int32_t containerDBID);
    static bool SL_ExchangeEq(std::int32_t hangerDBID, std::int32_t housePos, std::int32_t eqPos);
    static bool SL_SetHousePassword(const char* password);
    static bool SL_DeleteItemRequest(std::int32_t houseItemDBID);
    static bool SL_SetHouseName(const char* name);
    static bool SL_PlantClearRequest(std::int32_t potDBID);
    static bool SL_PlantItemRequest(std::int32_t kind, std::int32_t potDBID, std::int32_t bodyPos);
    static bool SL_PlantLockRequest(std::int32_t potDBID);
    static bool SL_PlantGetProductRequest(std::int32_t potDBID);
    static bool SL_AddFriend(std::int32_t friendDBID);
    static bool SL_DelFriend(std::int32_t friendDBID);
    /// The 2048-byte block; nothing is sent without one.
    static bool SL_SetFriendRegard(const std::uint8_t* regard);
    static bool SL_ServantHireListRequest();
    static bool SL_ServantHireRequest(std::int32_t hireServantId, std::int32_t servantIndex);
    static bool SL_DismissServant(std::int32_t servantIndex);
    static bool SL_ServantEventRequest(std::int32_t servantDBID, std::int32_t kind, std::int32_t eventId);

    // What the module does with each packet: its debug line, then the house window's operation.
    virtual void R_BuildHouseResult(std::int32_t houseDBID, std::uint8_t result);
    virtual void R_OpenVisitHouse(std::int32_t targetNpcId, std::uint8_t visitOwnHouse);
    virtual void R_CloseVisitHouse();
    virtual void R_FindHouseResult(std::int32_t result);
    virtual void R_HouseInfoLoading();
    virtual void R_HouseBaseInfo(const HouseBaseInfo& house);
    virtual void R_ItemInfo(std::int32_t containerDBID, std::span<const HouseItem> items);
    virtual void R_HouseInfoLoadOK();
    virtual void R_SwapBodyHouseItemResult(std::int32_t bodyPos, std::int32_t housePos, std::int32_t containerDBID,
                                           std::uint8_t result);
    virtual void R_SwapHouseItemResult(const std::int32_t (&containers)[2], const std::int32_t (&positions)[2],
                                       std::uint8_t result);
    virtual void R_FixHouseItem(const HouseItem& item);
    virtual void R_HouseItemLayoutResult(std::int32_t houseItemDBID, std::uint8_t result);
    virtual void R_ChangeHouseResult(std::int32_t houseType, std::uint8_t result);
    virtual void R_BuyFunctionResult(std::int32_t functionId, std::uint8_t result);
    virtual void R_FunctionSettingResult(std::int32_t functionId, std::int32_t mode, std::uint8_t result);
    virtual void R_BuyEnergyResult(std::int32_t accountMoney, std::int32_t energy);
    virtual void R_ItemInfoRequestResult(std::uint8_t /*result*/) {}
    virtual void R_ExchangeEqResult() {}
    virtual void R_SetHousePasswordResult(std::uint8_t result);
    virtual void R_DeleteItemResult(std::uint8_t /*result*/) {}
    virtual void R_SetHouseNameResult(std::int32_t result);
    virtual void R_PlantClearResult(std::int32_t potDBID, std::int32_t result);
    virtual void R_PlantItemResult(std::int32_t kind, std::int32_t potDBID, std::int32_t unread, std::int32_t failed);
    virtual void R_PlantLockResult(std::int32_t potDBID, std::int32_t failed);
    virtual void R_PlantGetProductResult(std::int32_t potDBID, std::int32_t failed);
    virtual void R_FriendInfo(std::int32_t houseDBID, std::int32_t friendDBID);
    virtual void R_DelFriendResult(std::int32_t friendDBID);
    virtual void R_AddFriendResult(std::int32_t friendDBID);
    virtual void R_FriendItemLog(const HouseItemLogEntry& entry);
    virtual void R_UnhandledNotice(std::uint8_t /*value*/) {}
    virtual void R_ServantHireList(std::int32_t hireServantId, std::uint8_t show, const HouseServant& servant);
    virtual void R_ServantHireResult(std::uint8_t result, std::int32_t unread, std::int32_t servantIndex,
                                     const HouseServant& servant);
    virtual void R_DismissServantResult(std::int32_t servantIndex, std::uint8_t result);
    virtual void R_ServantTalk(std::int32_t servantIndex, std::int32_t talkId);
    virtual void R_UnhandledBlockNotice(const std::uint8_t (&/*block*/)[32], std::uint8_t /*value*/) {}
    virtual void R_ServantValue(std::int32_t servantIndex, std::int32_t valueKind, std::int32_t value);

    virtual ~NetCli_Houses() = default;
};

class NetCli_HousesChild final : public NetCli_Houses, public PacketModuleChild<NetCli_HousesChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;
};
