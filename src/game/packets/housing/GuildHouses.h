#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/housing/GuildHousesPackets.h"

#include <cstdint>
#include <span>

/// The traffic of a guild's house: visiting and loading it, its buildings, furniture and style, and the guild bank's
/// pages, moves, store configurations and logs. Each received packet goes on to the guild house window, which keeps
/// the state. Every request goes to the zone server. Main thread only.
class NetCli_GuildHouses : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    static bool SL_VisitHouseRequest(std::int32_t guildId);
    static bool SL_CloseVisitHouse();
    static bool SL_CreateBuilding(const char* pointName, std::int32_t buildingId, std::int32_t value, float angle);
    static bool SL_BuildingUpgrade(std::int32_t buildingDBID, std::int32_t buildingId);
    static bool SL_DeleteBuilding(std::int32_t buildingDBID);
    static bool SL_BuildingInfoRequest(std::int32_t guildId);
    static bool SL_HouseStyleRequest();
    static bool SL_GuildBankPageRequest(std::int32_t page);
    static bool SL_SwapGuildBankItem(std::int32_t bodyPos, std::int32_t page, std::int32_t pos, std::uint8_t direction);
    static bool SL_MoveGuildBankItem(std::int32_t pos1, std::int32_t pos2, std::int32_t page1, std::int32_t page2);
    static bool SL_PlaceBagItem(std::int32_t bodyPos, std::int32_t furniturePos);
    static bool SL_MoveFurniture(std::int32_t furniturePos, std::int32_t targetPos);
    static bool SL_FurnitureLayoutRequest(std::int32_t buildingIndex, std::int32_t furniturePos,
                                          const HouseItemLayout* layout);
    static bool SL_SetStoreConfig(const GuildBankStoreConfig* config);
    /// The caller names the page first; the record holds the kind first.
    static bool SL_GuildBankLogRequest(std::int32_t page, std::int32_t kind);
    static bool SL_SetBuildingActive(std::int32_t buildingDBID, bool active);
    static bool SL_BuyGuildBankPage(std::int32_t page);
    static bool SL_FurnitureSendBack(std::int32_t furniturePos);
    static bool SL_ApplyStyle(std::int32_t styleId);

    virtual void R_BuildHouseResult(std::int32_t unread, std::uint8_t result);
    virtual void R_OpenVisitHouse(std::int32_t targetNpcId, std::uint8_t visitOwnHouse);
    virtual void R_VisitHouseResult(std::uint8_t /*result*/) {}
    virtual void R_CloseVisitHouse();
    virtual void R_HouseInfoLoading(std::int32_t guildId);
    virtual void R_HouseInfoLoadOK();
    virtual void R_CreateBuildingResult(const char (&pointName)[32], std::int32_t buildingId, std::int32_t angleField,
                                        std::int32_t value, std::uint8_t result);
    virtual void R_BuildingUpgradeResult(std::int32_t value0, std::int32_t buildingDBID, std::int32_t buildingId,
                                         std::uint8_t result);
    virtual void R_DeleteBuildingResult(std::int32_t buildingDBID, std::uint8_t result);
    virtual void R_SetBuildingActiveResult(std::int32_t buildingDBID, std::uint8_t active, std::uint8_t result);
    virtual void R_BuildingActive(std::int32_t buildingDBID, std::uint8_t active);
    virtual void R_BuildingInfo(std::int32_t guildId, std::span<const GuildBuilding> buildings);
    virtual void R_FixBuilding(const GuildBuilding& building);
    virtual void R_DelBuilding(std::int32_t buildingDBID);
    virtual void R_GuildBankPage(std::int32_t page, std::int32_t pageCount, std::int32_t unread,
                                 std::span<const GuildBankItem> items);
    virtual void R_SwapGuildBankItemResult(std::int32_t bodyPos, std::int32_t page, std::int32_t pos,
                                           std::int32_t unread, std::uint8_t result);
    virtual void R_FixGuildBankItem(const GuildBankItem& item);
    virtual void R_MoveGuildBankItemResult(const std::int32_t (&positions)[2], const std::int32_t (&pages)[2],
                                           std::uint8_t result);
    virtual void R_BuyGuildBankPageResult(std::int32_t page, std::uint8_t result);
    virtual void R_FurnitureInfo(const GuildHouseItem& item);
    virtual void R_PlaceBagItemResult(const std::int32_t (&/*values*/)[2], std::uint8_t /*result*/) {}
    virtual void R_FixFurniture(const GuildHouseItem& item);
    virtual void R_MoveFurnitureResult(const std::int32_t (&/*values*/)[2], std::uint8_t /*result*/) {}
    virtual void R_FurnitureLayoutResult(std::int32_t /*value*/, std::uint8_t /*result*/) {}
    virtual void R_FurnitureSendBackResult() {}
    virtual void R_StoreConfig(const GuildBankStoreConfig& config);
    virtual void R_SetStoreConfigResult(std::uint8_t /*result*/) {}
    virtual void R_GuildBankLog(std::span<const GuildBankLogEntry> entries);
    virtual void R_GuildBankLogAdd(const GuildBankLogEntry& entry);
    virtual void R_ApplyStyleResult(std::int32_t styleId, std::uint8_t result);
    virtual void R_HouseStyle(std::int32_t styleId);

    virtual ~NetCli_GuildHouses() = default;
};

class NetCli_GuildHousesChild final : public NetCli_GuildHouses, public PacketModuleChild<NetCli_GuildHousesChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;
};
