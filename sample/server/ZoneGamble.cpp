#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/gamedata/SampleItemWindows.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace sample {
namespace {

using namespace wire;

constexpr std::size_t kAbilitySlots = 6;
constexpr int kMostLocks = 3;
/// The one gamble table of the sample.
constexpr std::int32_t kTable = 0;
constexpr std::int32_t kFullCost = 100;
constexpr std::int32_t kLaterCost = 50;

enum GambleResult : std::int32_t { kOk = 0, kLockCountError = 3, kAttributeCountError = 4, kMoneyError = 6 };

/// The abilities of the trader's wheel, in the order that the rolls take them.
constexpr std::int32_t kWheel[] = {item_id::kBearAbility, item_id::kHawkAbility, item_id::kVigourAbility,
                                   item_id::kOwlAbility,  item_id::kFoxAbility,  id::kStrengthAbility};

/// The trader's gamble for a piece of gear's abilities: opened through his speak frame, each roll changes one
/// ability that is not locked into one of the wheel's, and the player takes the new one or gives it up.
class GambleFeature final : public ZoneFeature {
public:
    explicit GambleFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OfferAtNpc(ZoneScript::kTraderGItemId, "Reroll my gear's abilities", [this] { return OnOpen(); });
        m_zone.On(PG_Item_CtoL_GambleItemState::kPGId, [this](const GamePacket& request) { return OnRoll(request); });
        m_zone.On(PG_Item_CtoL_GambleExchange::kPGId, [this](const GamePacket& request) { return OnAnswer(request); });
        m_zone.On(PG_Item_CtoL_GambleClose::kPGId, [this](const GamePacket&) {
            m_zone.State().items.gamble = {};
            return std::vector<ByteBuffer>{};
        });
    }

    void OnLeft() override { m_zone.State().items.gamble = {}; }

private:
    std::vector<ByteBuffer> OnOpen()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || !m_zone.FindUnit(ZoneScript::kTraderGItemId))
            return {};
        state.items.gamble = {};
        state.items.gamble.open = true;
        auto open = NewRecord<PG_Item_LtoC_OpenGamble>();
        open.value = ZoneScript::kTraderGItemId;
        return {RecordBytes(open)};
    }

    static ByteBuffer Answer(std::int32_t result, std::int32_t slot = 0, std::int32_t ability = 0)
    {
        auto answer = NewRecord<PG_Item_LtoC_GambleItemStateResult>();
        answer.tableId = kTable;
        answer.statePosition = slot;
        answer.stateId = ability;
        answer.result = result;
        return RecordBytes(answer);
    }

    std::vector<ByteBuffer> OnRoll(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        ZoneGamble& gamble = state.items.gamble;
        if (!gamble.open)
            return {};
        const auto roll = RecordOf<PG_Item_CtoL_GambleItemState>(request.bytes);
        ZoneItems& items = state.items;
        ItemFieldStruct* item = roll.bagPosition >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                    ? Slot(items, false, roll.bagPosition)
                                    : nullptr;
        if (!item || item->ObjID == 0 || !SameItem(*item, roll.item))
            return {Answer(kAttributeCountError)};
        const std::uint32_t locks = static_cast<std::uint32_t>(roll.lockMask) & ((1u << kAbilitySlots) - 1);
        if (std::popcount(locks) > kMostLocks)
            return {Answer(kLockCountError)};
        const std::int32_t stones = CountOf(items, item_id::kLockStone);
        if (stones < std::popcount(locks))
            return {Answer(kLockCountError)};
        if (gamble.position != roll.bagPosition)
            gamble = {true, 0, roll.bagPosition, -1, 0};
        const std::int32_t cost = gamble.rolls == 0 ? kFullCost : kLaterCost;
        if (items.money < cost)
            return {Answer(kMoneyError)};
        // The first ability that is not locked, and the first of the wheel that the item does not carry.
        std::int32_t slot = -1;
        for (std::size_t k = 0; k < kAbilitySlots && slot < 0; ++k)
            if (item->Inherent[k] != 0 && (locks >> k & 1u) == 0)
                slot = static_cast<std::int32_t>(k);
        if (slot < 0)
            return {Answer(kAttributeCountError)};
        std::int32_t ability = 0;
        for (std::size_t k = 0; k < std::size(kWheel) && ability == 0; ++k) {
            const std::int32_t candidate = kWheel[(static_cast<std::size_t>(gamble.rolls) + k) % std::size(kWheel)];
            if (std::ranges::find(item->Inherent, static_cast<std::int16_t>(candidate - kAbilityIdBase)) ==
                std::end(item->Inherent))
                ability = candidate;
        }
        items.money -= cost;
        ++gamble.rolls;
        gamble.slot = slot;
        gamble.ability = ability;
        std::vector<ByteBuffer> replies{MoneyInfo(items)};
        // The locks are spent with the roll.
        for (std::int32_t spent = std::popcount(locks); spent > 0; --spent)
            if (const auto position = TakeOne(items, item_id::kLockStone))
                replies.push_back(
                    SetItem(items.body[static_cast<std::size_t>(*position)], ItemContainer::Body, *position));
        replies.push_back(Answer(kOk, slot, ability));
        return replies;
    }

    std::vector<ByteBuffer> OnAnswer(const GamePacket& request)
    {
        ZoneItems& items = m_zone.State().items;
        ZoneGamble& gamble = items.gamble;
        const auto answer = RecordOf<PG_Item_CtoL_GambleExchange>(request.bytes);
        auto result = NewRecord<PG_Item_LtoC_GambleItemExchanged>();
        ItemFieldStruct* item = gamble.open && gamble.slot >= 0 ? Slot(items, false, gamble.position) : nullptr;
        if (!item || item->ObjID == 0 || answer.giveUp != 0) {
            gamble.slot = -1;
            return {RecordBytes(result)};
        }
        item->Inherent[static_cast<std::size_t>(gamble.slot)] =
            static_cast<std::int16_t>(gamble.ability - kAbilityIdBase);
        gamble.slot = -1;
        result.result = 1;
        return {SetItem(*item, ItemContainer::Body, gamble.position), RecordBytes(result)};
    }

    static std::int32_t CountOf(const ZoneItems& items, std::int32_t objectId)
    {
        std::int32_t count = 0;
        for (const ItemFieldStruct& held : items.body)
            count += held.ObjID == objectId ? held.Count : 0;
        return count;
    }

    /// Takes one piece of the object from the bag; the position it came from, or nothing when there is none.
    static std::optional<std::int32_t> TakeOne(ZoneItems& items, std::int32_t objectId)
    {
        for (std::size_t position = 0; position < items.body.size(); ++position) {
            ItemFieldStruct& held = items.body[position];
            if (held.ObjID != objectId)
                continue;
            if (--held.Count <= 0)
                held = {};
            return static_cast<std::int32_t>(position);
        }
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeGambleFeature(ZoneScript& zone)
{
    return std::make_unique<GambleFeature>(zone);
}

} // namespace sample
