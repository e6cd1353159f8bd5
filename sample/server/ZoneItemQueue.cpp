#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

namespace sample {
namespace {

using namespace wire;

/// Items on their way into the bag: the word "gift" queues a present, and the client places the queue's front into
/// the bag when the player takes it.
class ItemQueueFeature final : public ZoneFeature {
public:
    static constexpr std::int32_t kPlacedIntoBag = -1;
    static constexpr std::int32_t kGiftStones = 2;

    explicit ItemQueueFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("gift", [this](std::string_view) { return OnGift(); });
        m_zone.On(PG_Item_CtoL_ItemQueueToBag::kPGId, [this](const GamePacket& request) { return OnToBag(request); });
    }

private:
    std::vector<ByteBuffer> OnGift()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld)
            return {};
        auto insert = NewRecord<PG_Item_LtoC_ItemQueueInsert>();
        insert.item = state.trade.queue.emplace_back(NewItem(state.items, id::kRefineStone, kGiftStones));
        return {RecordBytes(insert)};
    }

    std::vector<ByteBuffer> OnToBag(const GamePacket& request)
    {
        const auto toBag = RecordOf<PG_Item_CtoL_ItemQueueToBag>(request.bytes);
        ZoneState& state = m_zone.State();
        auto& queue = state.trade.queue;
        // Only the front goes, whole, into the bag place asked for, or the first empty one: an empty place, or a
        // stack of the same with room for it.
        if (queue.empty() || !SameItem(queue.front(), toBag.item))
            return {};
        const ItemFieldStruct gift = queue.front();
        const std::int32_t position = toBag.bagPosition < 0 ? FreeBagSlot(state.items) : toBag.bagPosition;
        ItemFieldStruct* place =
            position >= static_cast<std::int32_t>(ZoneItems::kBagFirst) ? Slot(state.items, false, position) : nullptr;
        if (!place)
            return {};
        if (place->ObjID == 0)
            *place = gift;
        else if (place->ObjID == gift.ObjID && std::int64_t{place->Count} + gift.Count <= StackOf(gift.ObjID))
            place->Count += gift.Count;
        else
            return {};
        queue.pop_front();
        auto placed = NewRecord<PG_Item_LtoC_ItemQueue>();
        placed.kind = kPlacedIntoBag;
        placed.count = gift.Count;
        placed.itemId = gift.ObjID;
        return {RecordBytes(placed), SetItem(*place, ItemContainer::Body, position)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeItemQueueFeature(ZoneScript& zone)
{
    return std::make_unique<ItemQueueFeature>(zone);
}

} // namespace sample
