#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/items/TreasurePackets.h"

#include <cstdint>
#include <span>

/// The loot of corpses and treasure objects: whether an object may be looted, the item list of the one that is
/// open, and the requests that open it, take an item and close it. The loot window shows the list. Main thread only.
class NetCli_Treasure : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_OpenTreasure(std::int32_t treasureId);
    static bool SL_PickupItem(std::int32_t treasureId, std::int32_t serial, std::int32_t bagPosition);
    static bool SL_CloseTreasure(std::int32_t treasureId);

    /// The item of the open treasure at `index`; null outside the list. Taken items stay as empty records.
    static ItemFieldStruct* GetTreasureItem(int index);
    static int GetTreasureItemCount();
    static void ClearTreasureItems();

    // What the child does with each packet.
    virtual void R_TreasureState(std::int32_t treasureId, bool closed) = 0;
    virtual void R_TreasureClose() = 0;
    virtual void R_TreasureItems(std::int32_t treasureId, std::span<const ItemFieldStruct> items) = 0;
    virtual void R_PickupResult(std::int32_t serial, std::int32_t bagPosition, std::int32_t result) = 0;
};

class NetCli_TreasureChild final : public NetCli_Treasure, public PacketModuleChild<NetCli_TreasureChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_TreasureState(std::int32_t treasureId, bool closed) override;
    void R_TreasureClose() override;
    void R_TreasureItems(std::int32_t treasureId, std::span<const ItemFieldStruct> items) override;
    void R_PickupResult(std::int32_t serial, std::int32_t bagPosition, std::int32_t result) override;
};
