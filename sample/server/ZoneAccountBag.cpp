#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>

namespace sample {
namespace {

using namespace wire;

/// What the account keeps for all its characters, listed by the banker at the word "accountbag" and taken out into
/// the bag one at a time.
class AccountBagFeature final : public ZoneFeature {
public:
    static constexpr std::int32_t kFirstEntryId = 11;
    enum TakeOut : std::int32_t { kTaken = 0, kNoSuchEntry = 1, kBadPosition = 2 };

    explicit AccountBagFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("accountbag", [this](std::string_view) { return OnOpen(); });
        m_zone.On(PG_Item_CtoL_AccountBagGetItem::kPGId, [this](const GamePacket& request) { return OnTake(request); });
        m_zone.On(PG_Item_CtoL_CloseAccountBag::kPGId, [this](const GamePacket&) {
            m_zone.State().trade.accountBagOpen = false;
            return std::vector<ByteBuffer>{};
        });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& /*store*/) override
    {
        ZoneState& state = m_zone.State();
        if (state.trade.accountBagGiven)
            return;
        state.trade.accountBagGiven = true;
        // A talisman that the account shares, and potions that another character put by.
        state.trade.accountBag = {{kFirstEntryId, NewItem(state.items, id::kTalisman, 1)},
                                  {kFirstEntryId + 1, NewItem(state.items, id::kHealingPotion, 2)}};
    }

    void OnLeft() override { m_zone.State().trade.accountBagOpen = false; }

private:
    std::vector<ByteBuffer> OnOpen()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || !m_zone.FindUnit(ZoneScript::kBankerGItemId))
            return {};
        state.trade.accountBagOpen = true;
        auto list = NewRecord<PG_Item_LtoC_AccountBagList>();
        list.accountBagId = ZoneScript::kBankerGItemId;
        const auto& entries = state.trade.accountBag;
        const std::size_t count = std::min(entries.size(), PG_Item_LtoC_AccountBagList::kMaxItems);
        list.count = static_cast<std::int32_t>(count);
        for (std::size_t i = 0; i < count; ++i) {
            list.entryIds[i] = entries[i].first;
            list.items[i] = entries[i].second;
        }
        return {RecordBytes(list)};
    }

    std::vector<ByteBuffer> OnTake(const GamePacket& request)
    {
        const auto take = RecordOf<PG_Item_CtoL_AccountBagGetItem>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Item_LtoC_AccountBagGetItemResult>();
        result.entryId = take.entryId;
        auto& entries = state.trade.accountBag;
        const auto entry = std::ranges::find(entries, take.entryId, &std::pair<std::int32_t, ItemFieldStruct>::first);
        ItemFieldStruct* place = take.bagPosition >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                     ? Slot(state.items, false, take.bagPosition)
                                     : nullptr;
        if (!state.trade.accountBagOpen || entry == entries.end()) {
            result.result = kNoSuchEntry;
            return {RecordBytes(result)};
        }
        if (!place || place->ObjID != 0) {
            result.result = kBadPosition;
            return {RecordBytes(result)};
        }
        *place = entry->second;
        entries.erase(entry);
        result.result = kTaken;
        return {RecordBytes(result), SetItem(*place, ItemContainer::Body, take.bagPosition)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeAccountBagFeature(ZoneScript& zone)
{
    return std::make_unique<AccountBagFeature>(zone);
}

} // namespace sample
