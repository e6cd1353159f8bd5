#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/Format.h"

#include <algorithm>
#include <set>

namespace sample {
namespace {

using namespace wire;

/// The merchant's script that asks for items, at the word "turnin": two places to fill from the bag, and the items
/// given are the merchant's.
class GiveItemFeature final : public ZoneFeature {
public:
    static constexpr std::int32_t kAsked = 2;
    /// The script's own value, which comes back with the answer.
    static constexpr std::uint8_t kScriptValue = 7;

    explicit GiveItemFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("turnin", [this](std::string_view) { return OnAsk(); });
        m_zone.On(PG_Other_CtoL_GiveItemRunPlot::kPGId, [this](const GamePacket& request) { return OnGiven(request); });
    }

    void OnLeft() override { m_zone.State().trade.giveOpen = false; }

private:
    std::vector<ByteBuffer> OnAsk()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || !m_zone.FindUnit(ZoneScript::kTraderGItemId))
            return {};
        state.trade.giveOpen = true;
        auto ask = NewRecord<PG_Other_LtoC_GiveItemOpen>();
        ask.count = kAsked;
        ask.npcId = ZoneScript::kTraderGItemId;
        ask.flag = kScriptValue;
        return {RecordBytes(ask)};
    }

    /// The answer names the bag places of what was given, -1 for an empty one; all empty is a cancel.
    std::vector<ByteBuffer> OnGiven(const GamePacket& request)
    {
        const auto given = RecordOf<PG_Other_CtoL_GiveItemRunPlot>(request.bytes);
        ZoneState& state = m_zone.State();
        if (!state.trade.giveOpen || given.flag != kScriptValue)
            return {};
        state.trade.giveOpen = false;
        std::array<std::int32_t, 4> positions{};
        std::ranges::copy(given.positions, positions.begin());
        state.trade.given = positions;
        // Each bag place once, and only places that hold something.
        std::set<std::int32_t> taken;
        for (const std::int32_t position : positions) {
            const ItemFieldStruct* item = position >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                              ? Slot(state.items, false, position)
                                              : nullptr;
            if (item && item->ObjID != 0)
                taken.insert(position);
        }
        if (taken.empty())
            return {};
        // The merchant's script wants runes: anything else is handed back, and he says why.
        for (const std::int32_t position : taken) {
            const std::int32_t objectId = Slot(state.items, false, position)->ObjID;
            const GameObjDbStructEx* record = ObjectRecord(objectId);
            if (!record || record->Kind != ObjectKind::Item || record->Item.ItemClass != ItemCategory::Rune)
                return {ChatLine(
                    FormatText("Tobin the Trader takes only runes: the %s stays in your bag.", ObjectName(objectId)))};
        }
        std::vector<ByteBuffer> replies;
        for (const std::int32_t position : taken) {
            ItemFieldStruct* item = Slot(state.items, false, position);
            const std::string name = ObjectName(item->ObjID);
            *item = {};
            replies.push_back(SetItem(*item, ItemContainer::Body, position));
            replies.push_back(ChatLine(FormatText("Tobin the Trader takes the %s.", name)));
        }
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeGiveItemFeature(ZoneScript& zone)
{
    return std::make_unique<GiveItemFeature>(zone);
}

} // namespace sample
