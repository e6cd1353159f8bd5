#include "game/packets/commerce/Gather.h"
#include "game/packets/commerce/RecipePackets.h"
#include "game/packets/items/ItemPackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace sample {
namespace {

using namespace wire;
using namespace craft_id;

constexpr std::int32_t kFirstGItemId = ZoneScript::kFighterGItemId + 100;
constexpr std::int32_t kVeinGItemId = kFirstGItemId;
constexpr std::int32_t kAnvilGItemId = kFirstGItemId + 1;
constexpr std::int32_t kSellerGItemId = kFirstGItemId + 2;
constexpr std::int32_t kExchangerGItemId = kFirstGItemId + 3;

constexpr std::int32_t kBlacksmith = 15;
constexpr std::int32_t kMining = 21;
constexpr float kStartingSkill = 5.0f;
constexpr std::int32_t kGatherAction = 131;
constexpr std::uint32_t kGatherMs = 5000;
constexpr std::int32_t kOrePerGathering = 2;
constexpr std::int32_t kHighQualityFlag = 0x02;
constexpr std::int32_t kFusionChoices = 3;
constexpr std::int32_t kFusionCost = 100;
constexpr std::int32_t kStartingMoney = 50000;
/// The rune exchange's answer when the player cannot pay for the plate.
constexpr std::int32_t kExchangeNoMoney = 2;

/// Where the answers of the craft module say how it went.
enum CraftAnswer : std::int32_t { kCrafted = 0, kMissingItems = 2 };
enum GatherAnswer : std::int32_t { kGathered = 2, kGatherCancelled = -4 };

ZoneUnit MakeThing(std::int32_t gItemId, std::int32_t objectId, std::string_view name, float dx, float dz,
                   float direction)
{
    ZoneUnit unit;
    PlaceFromShore(unit, dx, dz, direction);
    unit.gItemId = gItemId;
    unit.worldGuid = 8000 + gItemId - ZoneScript::kFighterGItemId;
    unit.objectId = objectId;
    unit.name = name;
    unit.maxHp = unit.hp = 100;
    // The level that the target frame shows is the one sent with the spawn: the keepers' records say it.
    if (const GameObjDbStructEx* record = ObjectRecord(objectId); record && record->Kind == ObjectKind::NPC)
        unit.level = record->NPC.Level;
    return unit;
}

std::int32_t CountInBag(const ZoneItems& items, std::int32_t objectId)
{
    std::int32_t count = 0;
    for (std::size_t slot = ZoneItems::kBagFirst; slot < ZoneItems::kBodyCount; ++slot)
        if (items.body[slot].ObjID == objectId)
            count += items.body[slot].Count;
    return count;
}

/// Takes `count` of the object from the bag's stacks, the last ones first; the places that changed.
std::vector<std::int32_t> TakeFromBag(ZoneItems& items, std::int32_t objectId, std::int32_t count)
{
    std::vector<std::int32_t> changed;
    for (std::size_t slot = ZoneItems::kBodyCount; slot-- > ZoneItems::kBagFirst && count > 0;) {
        ItemFieldStruct& item = items.body[slot];
        if (item.ObjID != objectId)
            continue;
        const std::int32_t taken = std::min(item.Count, count);
        item.Count -= taken;
        count -= taken;
        if (item.Count == 0)
            item = {};
        changed.push_back(static_cast<std::int32_t>(slot));
    }
    return changed;
}

void AddSetItems(std::vector<ByteBuffer>& replies, const ZoneItems& items, const std::vector<std::int32_t>& slots)
{
    for (const std::int32_t slot : slots)
        replies.push_back(SetItem(items.body[static_cast<std::size_t>(slot)], ItemContainer::Body, slot));
}

/// The crafting corner beside the place of arrival: a copper vein to mine, an anvil, a smith who sells recipes and a
/// rune exchanger who also trades fusion stones; crafting from the recipes that the player knows, and the rune
/// windows' requests on the gear that the player is given.
class CraftFeature final : public ZoneFeature {
public:
    explicit CraftFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Gather_CtoL_GatherRequest::kPGId, [this](const GamePacket& request) { return OnGather(request); });
        m_zone.On(PG_Gather_CtoL_GatherInterrupted::kPGId, [this](const GamePacket&) { return OnGatherStopped(); });
        m_zone.On(PG_Recipe_CtoL_CraftRequest::kPGId, [this](const GamePacket& request) { return OnCraft(request); });
        m_zone.On(PG_Recipe_CtoL_LearnRecipe::kPGId, [this](const GamePacket& request) { return OnLearn(request); });
        m_zone.OnWord("recipes", [this](std::string_view) { return OnRecipeOffer(); });
        m_zone.OnWord("runes", [this](std::string_view) { return OnRunesOpen(); });
        m_zone.OnWord("fusion", [this](std::string_view) { return OnFusionOpen(); });
        m_zone.OfferAtNpc(kSellerGItemId, "Show me your recipes", [this] { return OnRecipeOffer(); });
        m_zone.OfferAtNpc(kExchangerGItemId, "I would exchange gear for a rune", [this] { return OnRunesOpen(); });
        m_zone.OfferAtNpc(kExchangerGItemId, "I would trade for fusion stones", [this] { return OnFusionOpen(); });
        m_zone.On(PG_Item_CtoL_RuneExchange::kPGId, [this](const GamePacket& request) { return OnExchange(request); });
        m_zone.On(PG_Item_CtoL_CloseRuneExchange::kPGId, [this](const GamePacket&) {
            m_zone.State().craft.runesOpen = false;
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Item_CtoL_FusionStoneTradeResult::kPGId,
                  [this](const GamePacket& request) { return OnFusion(request); });
        m_zone.On(PG_Item_CtoL_ClearAttribStone::kPGId, [this](const GamePacket& request) { return OnClear(request); });
        m_zone.On(PG_Item_CtoL_DrawRune::kPGId, [this](const GamePacket& request) { return OnDraw(request); });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.crafting)
            return;
        if (!state.craft.given)
            GiveStartingThings(state);
        base.SkillValue[kBlacksmith] = std::max(base.SkillValue[kBlacksmith], kStartingSkill);
        base.SkillValue[kMining] = std::max(base.SkillValue[kMining], kStartingSkill);
        for (const std::int32_t key : state.craft.knownKeys)
            base.KeyItems.SetFlag(RoleDataEx::KeyItemBit(key));
        std::ranges::copy(state.items.body, store.Body);
        store.Money = state.items.money;
    }

    void OnArrived() override
    {
        if (!m_zone.State().options.crafting)
            return;
        std::vector<ZoneUnit>& units = m_zone.State().units;
        // Ahead of the place of arrival, within reach of their windows and of the anvil. As the player sees them on
        // arrival, the vein lies to the right of the wolf, clear of its body and of its corpse; the rune exchanger
        // stands at the left, on this side of the smith, who stands beside the anvil, to the left of the sparring
        // partner, who is not behind him.
        units.push_back(MakeThing(kVeinGItemId, kCopperVein, "Copper Vein", -28.0f, 37.0f, 0.0f));
        units.push_back(MakeThing(kAnvilGItemId, kAnvil, "Anvil", -44.0f, -18.0f, 90.0f));
        units.push_back(MakeThing(kSellerGItemId, kRecipeSeller, "Garin the Smith", -40.0f, -36.0f, 60.0f));
        units.push_back(MakeThing(kExchangerGItemId, kRuneExchanger, "Isolde of the Runes", -8.0f, -27.0f, 120.0f));
    }

    void OnLeft() override
    {
        ZoneCraft& craft = m_zone.State().craft;
        craft.gatherEndsMs.reset();
        craft.runesOpen = craft.fusionOpen = false;
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        ZoneCraft& craft = state.craft;
        if (!craft.gatherEndsMs || static_cast<std::int32_t>(nowMs - *craft.gatherEndsMs) < 0)
            return;
        craft.gatherEndsMs.reset();
        std::vector<ByteBuffer> replies;
        if (const auto placed = AddToBag(state.items, kCopperOre, kOrePerGathering))
            AddSetItems(replies, state.items, *placed);
        auto result = NewRecord<PG_Gather_LtoC_GatherResult>();
        result.result = kGathered;
        replies.push_back(RecordBytes(result));
        for (const ByteBuffer& reply : replies)
            m_zone.SendZone(reply);
    }

private:
    void GiveStartingThings(ZoneState& state)
    {
        state.craft.given = true;
        // The life skills' licences hold the skills up; the first recipe is known, beside those that the character
        // learned before and kept.
        state.craft.knownKeys.insert({kSmithingLicence, kMiningLicence, kSmeltKey});
        ZoneItems& items = state.items;
        // Enough for the crafting fees, a recipe, a fusion stone, a rune drawn out and one exchange of the three
        // scale mails.
        items.money += kStartingMoney;
        AddToBag(items, kCopperOre, 4);
        AddToBag(items, kClearingStone, 2);
        for (int i = 0; i < kScaleMailCount; ++i)
            PlaceGear(items, kScaleMail + i, {}, {});
        PlaceGear(items, kEtchedSword, {id::kStrengthAbility, id::kStaminaAbility}, {kFrostRune, kEmberRune});
    }

    static void PlaceGear(ZoneItems& items, std::int32_t objectId, std::initializer_list<std::int32_t> inherent,
                          std::initializer_list<std::int32_t> runes)
    {
        const std::int32_t slot = FreeBagSlot(items);
        if (slot < 0)
            return;
        ItemFieldStruct item = NewItem(items, objectId, 1);
        item.Durability = 50 * 100;
        item.RefineHole = static_cast<std::uint8_t>(runes.size() << 5);
        int i = 0;
        for (const std::int32_t ability : inherent)
            item.Inherent[i++] = static_cast<std::int16_t>(ability - kAbilityIdBase);
        i = 0;
        for (const std::int32_t rune : runes)
            item.Rune[i++] = static_cast<std::int16_t>(rune - kAbilityIdBase);
        items.body[static_cast<std::size_t>(slot)] = item;
    }

    bool Near(std::int32_t gItemId)
    {
        const ZoneUnit* unit = m_zone.FindUnit(gItemId);
        const ZoneUnit& player = m_zone.State().player;
        return m_zone.State().inWorld && unit && std::hypot(unit->x - player.x, unit->z - player.z) <= 65.0f;
    }

    /// Why the unit's window does not open: the player stands too far from it. Nothing without the crafting corner.
    std::vector<ByteBuffer> TooFar(std::int32_t gItemId)
    {
        const ZoneUnit* unit = m_zone.State().inWorld ? m_zone.FindUnit(gItemId) : nullptr;
        return unit ? std::vector<ByteBuffer>{TooFarLine(unit->name)} : std::vector<ByteBuffer>{};
    }

    // Gathering

    std::vector<ByteBuffer> OnGather(const GamePacket& request)
    {
        const auto asked = RecordOf<PG_Gather_CtoL_GatherRequest>(request.bytes);
        ZoneState& state = m_zone.State();
        if (asked.GItemID != kVeinGItemId || !Near(kVeinGItemId) || state.craft.gatherEndsMs)
            return {};
        state.craft.gatherTarget = asked.GItemID;
        state.craft.gatherEndsMs = state.nowMs + kGatherMs;
        auto action = NewRecord<PG_Gather_LtoC_GatherAction>();
        action.GItemID = state.player.gItemId;
        action.action = kGatherAction;
        return {RecordBytes(action)};
    }

    std::vector<ByteBuffer> OnGatherStopped()
    {
        ZoneCraft& craft = m_zone.State().craft;
        if (!craft.gatherEndsMs)
            return {};
        craft.gatherEndsMs.reset();
        auto result = NewRecord<PG_Gather_LtoC_GatherResult>();
        result.result = kGatherCancelled;
        return {RecordBytes(result)};
    }

    // Crafting and recipes

    std::vector<ByteBuffer> OnCraft(const GamePacket& request)
    {
        const std::int32_t recipeId = RecordOf<PG_Recipe_CtoL_CraftRequest>(request.bytes).value;
        ZoneState& state = m_zone.State();
        ZoneItems& items = state.items;
        auto result = NewRecord<PG_Recipe_LtoC_CraftResult>();
        result.recipeId = recipeId;
        result.result = kMissingItems;
        const GameObjDbStructEx* recipe = ObjectRecord(recipeId);
        if (!recipe || recipe->Kind != ObjectKind::Recipe ||
            !state.craft.knownKeys.contains(recipe->Recipe.RequestKeyItemID))
            return {RecordBytes(result)};
        const RecipeBody& body = recipe->Recipe;
        for (const RecipeSource& source : body.Sources)
            if (source.Source != 0 && CountInBag(items, source.Source) < source.SourceCount)
                return {RecordBytes(result)};
        if (items.money < body.CraftFee || FreeBagSlot(items) < 0)
            return {RecordBytes(result)};

        std::vector<std::int32_t> changed;
        for (const RecipeSource& source : body.Sources)
            if (source.Source != 0)
                for (const std::int32_t slot : TakeFromBag(items, source.Source, source.SourceCount))
                    changed.push_back(slot);
        items.money -= body.CraftFee;
        ItemFieldStruct made = NewItem(items, body.Item1_Normal, 1);
        // Every second thing made comes out finer when it keeps a place of its own; what stacks is all alike, so
        // that it joins its stack.
        if (++state.craft.crafted % 2 == 0 && StackOf(body.Item1_Normal) <= 1)
            made.ItemFlags |= kHighQualityFlag;
        // A high-quality piece keeps to a place of its own; the others join a stack.
        std::vector<std::int32_t> placed;
        if ((made.ItemFlags & kHighQualityFlag) != 0) {
            const std::int32_t slot = FreeBagSlot(items);
            items.body[static_cast<std::size_t>(slot)] = made;
            placed.push_back(slot);
        } else if (const auto stacked = AddToBag(items, body.Item1_Normal, 1)) {
            placed = *stacked;
            made = items.body[static_cast<std::size_t>(placed.back())];
        }
        auto item = NewRecord<PG_Recipe_LtoC_CraftItem>();
        item.item = made;
        item.item.Count = 1;
        std::vector<ByteBuffer> replies{RecordBytes(item)};
        for (const std::int32_t slot : placed)
            changed.push_back(slot);
        AddSetItems(replies, items, changed);
        replies.push_back(MoneyInfo(items));
        result.result = kCrafted;
        replies.push_back(RecordBytes(result));
        // The chat names what was made, and whether it came out finer.
        const bool finer = (made.ItemFlags & kHighQualityFlag) != 0;
        replies.push_back(ChatLine(
            FormatText(finer ? "You made a fine %s." : "You made a %s.", ObjectName(body.Item1_Normal).c_str())));
        return replies;
    }

    std::vector<ByteBuffer> OnRecipeOffer()
    {
        if (!Near(kSellerGItemId))
            return TooFar(kSellerGItemId);
        ByteBuffer offer(sizeof(PG_Recipe_LtoC_RecipeStoreList) + kRecipeMaskSize, 0);
        const std::int32_t id = PG_Recipe_LtoC_RecipeStoreList::kPGId;
        std::memcpy(offer.data(), &id, sizeof id);
        for (const std::int32_t recipe : {+kSmeltRecipe, +kForgeRecipe}) {
            const std::int32_t bit = recipe - kFirstRecipeId;
            offer[sizeof id + static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
        return {offer};
    }

    std::vector<ByteBuffer> OnLearn(const GamePacket& request)
    {
        const std::int32_t recipeId = RecordOf<PG_Recipe_CtoL_LearnRecipe>(request.bytes).value;
        ZoneItems& items = m_zone.State().items;
        auto result = NewRecord<PG_Recipe_LtoC_LearnResult>();
        result.recipeId = recipeId;
        const GameObjDbStructEx* recipe = ObjectRecord(recipeId);
        if (!recipe || recipe->Kind != ObjectKind::Recipe || !Near(kSellerGItemId)) {
            result.recipeId = -1;
            result.result = 4;
            return {RecordBytes(result)};
        }
        const std::int32_t key = recipe->Recipe.RequestKeyItemID;
        std::set<std::int32_t>& known = m_zone.State().craft.knownKeys;
        if (known.contains(key)) {
            result.result = 1;
            return {RecordBytes(result)};
        }
        if (items.money < recipe->Recipe.LearnFee) {
            result.result = 2;
            return {RecordBytes(result)};
        }
        items.money -= recipe->Recipe.LearnFee;
        known.insert(key);
        auto keyItem = NewRecord<PG_Item_LtoC_KeyItem>();
        keyItem.id = key;
        keyItem.flag = 1;
        return {RecordBytes(keyItem), MoneyInfo(items), RecordBytes(result)};
    }

    // The rune exchanger's windows

    std::vector<ByteBuffer> OnRunesOpen()
    {
        if (!Near(kExchangerGItemId))
            return TooFar(kExchangerGItemId);
        m_zone.State().craft.runesOpen = true;
        auto open = NewRecord<PG_Item_LtoC_OpenRuneExchange>();
        open.value = kExchangerGItemId;
        return {RecordBytes(open)};
    }

    std::vector<ByteBuffer> OnExchange(const GamePacket& request)
    {
        const auto exchange = RecordOf<PG_Item_CtoL_RuneExchange>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Item_LtoC_RuneExchangeResult>();
        result.value = 1;
        std::vector<std::int32_t> positions;
        for (const std::int32_t position : exchange.bagPositions) {
            const ItemFieldStruct* item = Slot(state.items, false, position);
            const GameObjDbStructEx* record = item && item->ObjID != 0 ? ObjectRecord(item->ObjID) : nullptr;
            if (position == -1)
                continue;
            if (!record || record->Rare != 3 || std::ranges::count(positions, position) != 0)
                return {RecordBytes(result)};
            positions.push_back(position);
        }
        if (!state.craft.runesOpen || positions.size() < 3)
            return {RecordBytes(result)};
        // The plate costs what the window shows: by each piece's level, in tens.
        std::int64_t cost = 0;
        for (const std::int32_t position : positions) {
            const std::int64_t tens = ObjectRecord(Slot(state.items, false, position)->ObjID)->LimitLv / 10;
            cost += (tens * tens + 5) * 1000;
        }
        if (state.items.money < cost) {
            result.value = kExchangeNoMoney;
            return {RecordBytes(result)};
        }
        state.items.money -= static_cast<std::int32_t>(cost);
        std::vector<ByteBuffer> replies{MoneyInfo(state.items)};
        for (const std::int32_t position : positions) {
            state.items.body[static_cast<std::size_t>(position)] = {};
            replies.push_back(SetItem({}, ItemContainer::Body, position));
        }
        if (const auto placed = AddToBag(state.items, kEmberRune, 1))
            AddSetItems(replies, state.items, *placed);
        result.value = 0;
        replies.push_back(RecordBytes(result));
        return replies;
    }

    std::vector<ByteBuffer> OnFusionOpen()
    {
        if (!Near(kExchangerGItemId))
            return TooFar(kExchangerGItemId);
        m_zone.State().craft.fusionOpen = true;
        auto open = NewRecord<PG_Item_LtoC_OpenFusionStoneTrade>();
        open.value1 = kFusionStone;
        open.value2 = kFusionChoices;
        open.values[0] = kFusionCost;
        return {RecordBytes(open)};
    }

    std::vector<ByteBuffer> OnFusion(const GamePacket& request)
    {
        const auto choice = RecordOf<PG_Item_CtoL_FusionStoneTradeResult>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Item_LtoC_FusionStoneTradeResult>();
        result.result = 3;
        if (!state.craft.fusionOpen)
            return {};
        state.craft.fusionOpen = false;
        if (choice.accept == 0)
            return {RecordBytes(result)};
        if (state.items.money < kFusionCost) {
            result.result = 2;
            return {RecordBytes(result)};
        }
        const std::int32_t slot = FreeBagSlot(state.items);
        if (slot < 0)
            return {RecordBytes(result)};
        ItemFieldStruct stone = NewItem(state.items, kFusionStone, 1);
        int i = 0;
        for (const std::int32_t attribute : {choice.value1, choice.value2, choice.value3})
            if (attribute > kAbilityIdBase && attribute - kAbilityIdBase <= INT16_MAX)
                stone.Inherent[i++] = static_cast<std::int16_t>(attribute - kAbilityIdBase);
        state.items.body[static_cast<std::size_t>(slot)] = stone;
        state.items.money -= kFusionCost;
        std::memcpy(result.item, &stone, sizeof stone);
        result.result = 0;
        result.amount1 = kFusionCost;
        return {SetItem(stone, ItemContainer::Body, slot), MoneyInfo(state.items), RecordBytes(result)};
    }

    std::vector<ByteBuffer> OnClear(const GamePacket& request)
    {
        const auto clear = RecordOf<PG_Item_CtoL_ClearAttribStone>(request.bytes);
        ZoneItems& items = m_zone.State().items;
        auto result = NewRecord<PG_Item_LtoC_ClearAttribStoneResult>();
        ItemFieldStruct* item = Slot(items, false, clear.bagPosition);
        if (!item || item->ObjID == 0 || CountInBag(items, kClearingStone) == 0)
            return {RecordBytes(result)};
        for (std::int16_t& inherent : item->Inherent) {
            if (inherent == 0 || kAbilityIdBase + inherent != clear.ability)
                continue;
            inherent = 0;
            std::vector<ByteBuffer> replies{SetItem(*item, ItemContainer::Body, clear.bagPosition)};
            AddSetItems(replies, items, TakeFromBag(items, kClearingStone, 1));
            result.result = 1;
            replies.push_back(RecordBytes(result));
            return replies;
        }
        return {RecordBytes(result)};
    }

    std::vector<ByteBuffer> OnDraw(const GamePacket& request)
    {
        const auto draw = RecordOf<PG_Item_CtoL_DrawRune>(request.bytes);
        ZoneItems& items = m_zone.State().items;
        auto result = NewRecord<PG_Item_LtoC_DrawRuneResult>();
        result.value = 1;
        ItemFieldStruct* item = Slot(items, false, draw.bagPosition);
        const GameObjDbStructEx* rune = ObjectRecord(draw.rune);
        if (!item || item->ObjID == 0 || !rune)
            return {RecordBytes(result)};
        for (std::int16_t& slot : item->Rune) {
            if (slot == 0 || kAbilityIdBase + slot != draw.rune)
                continue;
            if (items.money < rune->Item.DrawOutCost) {
                result.value = 2;
                return {RecordBytes(result)};
            }
            const auto placed = AddToBag(items, draw.rune, 1);
            if (!placed) {
                result.value = 4;
                return {RecordBytes(result)};
            }
            slot = 0;
            items.money -= rune->Item.DrawOutCost;
            const auto position = static_cast<std::int32_t>(item - items.body.data());
            std::vector<ByteBuffer> replies{SetItem(*item, ItemContainer::Body, position)};
            AddSetItems(replies, items, *placed);
            replies.push_back(MoneyInfo(items));
            result.value = 0;
            replies.push_back(RecordBytes(result));
            return replies;
        }
        result.value = 3;
        return {RecordBytes(result)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeCraftFeature(ZoneScript& zone)
{
    return std::make_unique<CraftFeature>(zone);
}

} // namespace sample
