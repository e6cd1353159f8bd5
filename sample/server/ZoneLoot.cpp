#include "game/packets/items/TreasurePackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kPelts = 2;
constexpr std::int32_t kCorpseGold = 35;

/// The wolf's corpse: it can be looted once the wolf has fallen, for its pelts and some gold.
class LootFeature final : public ZoneFeature {
public:
    explicit LootFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Treasure_CtoL_Open::kPGId, [this](const GamePacket& request) { return OnOpen(request); });
        m_zone.On(PG_Treasure_CtoL_Pickup::kPGId, [this](const GamePacket& request) { return OnPickup(request); });
        // Closing the window leaves what is left on the corpse, to be taken later.
        m_zone.On(PG_Treasure_CtoL_CloseTreasure::kPGId, [this](const GamePacket&) {
            m_zone.State().lootOpen = false;
            return std::vector<ByteBuffer>{};
        });
    }

    void Step(std::uint32_t /*nowMs*/) override
    {
        ZoneState& state = m_zone.State();
        const ZoneUnit* wolf = m_zone.FindUnit(ZoneScript::kFighterGItemId);
        if (!wolf || !wolf->dead) {
            state.lootShown = false;
            state.lootOpen = false;
            return;
        }
        if (!state.lootShown) {
            state.lootShown = true;
            state.loot.clear();
            state.loot.push_back(NewItem(state.items, id::kWolfPelt, kPelts));
            ItemFieldStruct gold = NewItem(state.items, id::kGold, 1);
            std::memcpy(gold.Inherent, &kCorpseGold, sizeof kCorpseGold);
            state.loot.push_back(gold);
            m_zone.SendZone(State(false));
        }
    }

    void OnLeft() override
    {
        m_zone.State().loot.clear();
        m_zone.State().lootShown = false;
        m_zone.State().lootOpen = false;
    }

private:
    static ByteBuffer State(bool closed)
    {
        auto record = NewRecord<PG_Treasure_LtoC_State>();
        record.treasureId = ZoneScript::kFighterGItemId;
        record.closed = closed ? 1 : 0;
        return RecordBytes(record);
    }

    std::vector<ByteBuffer> OnOpen(const GamePacket& request)
    {
        const auto open = RecordOf<PG_Treasure_CtoL_Open>(request.bytes);
        ZoneState& state = m_zone.State();
        if (open.GItemID != ZoneScript::kFighterGItemId || !state.lootShown || state.loot.empty()) {
            auto refused = NewRecord<PG_Treasure_LtoC_Close>();
            return {RecordBytes(refused)};
        }
        state.lootOpen = true;
        auto head = NewRecord<PG_Treasure_LtoC_Items>();
        head.treasureId = open.GItemID;
        head.count = static_cast<std::int32_t>(state.loot.size());
        ByteBuffer packet = RecordBytes(head);
        for (const ItemFieldStruct& item : state.loot) {
            const ByteBuffer bytes = RecordBytes(item);
            packet.insert(packet.end(), bytes.begin(), bytes.end());
        }
        return {packet};
    }

    std::vector<ByteBuffer> OnPickup(const GamePacket& request)
    {
        const auto pickup = RecordOf<PG_Treasure_CtoL_Pickup>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Treasure_LtoC_PickupResult>();
        result.serial = pickup.serial;
        result.bagPosition = pickup.bagPosition;
        result.result = static_cast<std::int32_t>(TreasurePickupResult::Failed);
        const auto found = std::ranges::find(state.loot, pickup.serial, &ItemFieldStruct::Serial1);
        if (pickup.treasureId != ZoneScript::kFighterGItemId || found == state.loot.end()) {
            result.result = static_cast<std::int32_t>(TreasurePickupResult::Nothing);
            return {RecordBytes(result)};
        }
        std::vector<ByteBuffer> replies;
        if (found->ObjID == id::kGold) {
            state.items.money += found->GetMoneyAmount();
            result.result = static_cast<std::int32_t>(TreasurePickupResult::Taken);
            replies = {RecordBytes(result), MoneyInfo(state.items)};
        } else {
            // Into the bag position that the client chose: an empty one, or a stack of the same with room.
            ItemFieldStruct* place = pickup.bagPosition >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                         ? Slot(state.items, false, pickup.bagPosition)
                                         : nullptr;
            if (!place)
                return {RecordBytes(result)};
            if (place->ObjID == 0) {
                *place = *found;
            } else if (place->ObjID == found->ObjID && place->Count + found->Count <= StackOf(found->ObjID)) {
                place->Count += found->Count;
            } else {
                return {RecordBytes(result)};
            }
            result.result = static_cast<std::int32_t>(TreasurePickupResult::Taken);
            replies = {RecordBytes(result), SetItem(*place, ItemContainer::Body, pickup.bagPosition)};
        }
        state.loot.erase(found);
        if (state.loot.empty()) {
            state.lootOpen = false;
            replies.push_back(State(true));
        }
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeLootFeature(ZoneScript& zone)
{
    return std::make_unique<LootFeature>(zone);
}

} // namespace sample
