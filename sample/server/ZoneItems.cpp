#include "game/packets/items/EQPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/skills/MagicPackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/gamedata/SampleItemWindows.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/Format.h"

#include <algorithm>

namespace sample {
namespace {

using namespace wire;

constexpr std::size_t kBagFirst = ZoneItems::kBagFirst;
constexpr std::int32_t kMainHand = 15;
constexpr std::int32_t kOffHand = 16;
/// Worn places that a set swap leaves as they are.
constexpr std::int32_t kKeptBySwap[] = {18, 19, 20};
constexpr std::int32_t kPotionHeal = 30;
constexpr std::int32_t kPotionCooldownSeconds = 3;

/// The bag, the equipment and item use: moves between bag and bank positions, splits, destruction, drinking a potion,
/// equipping and swapping equipment sets.
class ItemsFeature final : public ZoneFeature {
public:
    explicit ItemsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Item_CtoL_MoveItem::kPGId, [this](const GamePacket& request) { return OnMove(request); });
        m_zone.On(PG_Item_CtoL_SplitItem::kPGId, [this](const GamePacket& request) { return OnSplit(request); });
        m_zone.On(PG_Item_CtoL_DestroyItem::kPGId, [this](const GamePacket& request) { return OnDestroy(request); });
        // The bag's sorted order, which the zone takes as it comes.
        m_zone.On(479, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
        m_zone.On(PG_Item_CtoL_UseItem::kPGId, [this](const GamePacket& request) { return OnUse(request); });
        m_zone.On(PG_EQ_CtoL_SetEQ::kPGId, [this](const GamePacket& request) { return OnSetEq(request); });
        m_zone.On(PG_EQ_CtoL_SwapEquipmentSet::kPGId, [this](const GamePacket& request) { return OnSwapSet(request); });
        m_zone.On(PG_Item_CtoL_ItemMergeApply::kPGId, [this](const GamePacket& request) { return OnMerge(request); });
        m_zone.On(PG_Item_CtoL_ItemMergeClose::kPGId, [this](const GamePacket&) {
            m_zone.State().items.mergeStone = -1;
            return std::vector<ByteBuffer>{};
        });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        ZoneItems& items = m_zone.State().items;
        if (!items.given)
            GiveStartingThings(items, base.Job);
        std::ranges::copy(items.body, store.Body);
        std::ranges::copy(items.bank, store.Bank);
        std::ranges::copy(items.worn, base.EQ);
        for (std::size_t set = 0; set < ZoneItems::kSetCount; ++set)
            std::ranges::copy(items.sets[set], store.EQSets[set]);
        store.BodyCount = static_cast<std::int32_t>(ZoneItems::kBodyCount);
        store.BankCount = static_cast<std::int32_t>(ZoneItems::kBankCount);
        store.Money = items.money;
        store.AccountMoney = items.accountMoney;
        // A second class with levels, so that equipment sets may be swapped: the one that the character does not
        // play, whose level is its own.
        store.Classes[base.Job == kMageClass ? kWarriorClass : kMageClass].Header.Level = 3;
        // The bag shows body slots 60 onwards, in order: a table that the client accepts as it stands.
        for (std::size_t position = 0; position < PlayerStore::kBagPositions; ++position)
            store.ClientData[position] = static_cast<std::uint8_t>(kBagFirst + position);
        store.ClientData[PlayerStore::kWornSetNumber] = 0;
        // The rent times are the rentals feature's.
    }

private:
    void GiveStartingThings(ZoneItems& items, std::int32_t job)
    {
        items.given = true;
        items.money = 250;
        items.accountMoney = 1000;
        const auto give = [&](std::size_t position, std::int32_t objectId, std::int32_t count = 1) -> ItemFieldStruct& {
            ItemFieldStruct& item = items.body[kBagFirst + position];
            item = NewItem(items, objectId, count);
            return item;
        };
        give(0, id::kHealingPotion, 5);
        give(1, id::kOakStaff);
        // A sword that can be traded, with two inherent abilities.
        ItemFieldStruct& sword = give(2, id::kShortSword);
        sword.ItemFlags = ItemFieldStruct::kTradable;
        sword.Inherent[0] = static_cast<std::int16_t>(id::kStrengthAbility - kAbilityIdBase);
        sword.Inherent[1] = static_cast<std::int16_t>(id::kStaminaAbility - kAbilityIdBase);
        give(3, id::kRoundShield);
        give(4, id::kCopperRing);
        give(5, id::kRefineStone, 3);
        give(6, id::kPowerRune);
        // Bound to the one who puts it on.
        give(7, id::kOathRing).ItemFlags = 0x03;
        // A mage, who may not wear leather, wears the robe, and keeps the vest in the second set; the others the
        // other way round.
        const bool mage = job == kMageClass;
        items.worn[3] = NewItem(items, mage ? id::kLinenRobe : id::kLeatherVest, 1);
        // Worn down to half, so that the merchant has something to mend.
        items.worn[3].Durability /= 2;
        items.worn[11] = NewItem(items, id::kCopperRing, 1);
        // The second set: the other clothes and the sword.
        items.sets[0][3] = NewItem(items, mage ? id::kLeatherVest : id::kLinenRobe, 1);
        items.sets[0][kMainHand] = NewItem(items, id::kShortSword, 1);
        items.bank[0] = NewItem(items, id::kWolfPelt, 4);
        // Near the end of the first page: a quest's scrap, the gamble's lock stones and its blade of four abilities.
        give(25, item_id::kMapScrap);
        give(26, item_id::kLockStone, 2);
        ItemFieldStruct& blade = give(27, item_id::kRunedBlade);
        constexpr std::int32_t kBladeAbilities[] = {id::kStrengthAbility, id::kStaminaAbility, id::kWisdomAbility,
                                                    item_id::kAgilityAbility};
        for (std::size_t slot = 0; slot < std::size(kBladeAbilities); ++slot)
            blade.Inherent[slot] = static_cast<std::int16_t>(kBladeAbilities[slot] - kAbilityIdBase);
        // The magic box's shards and its scroll of drawing.
        give(24, item_id::kEmberShard, 3);
        give(23, item_id::kDrawingScroll);
        give(22, item_id::kEmberShard, 3);
        give(21, item_id::kMergeStone, 2);
        // The account's goods, before the bag's first place.
        items.body[0] = NewItem(items, item_id::kWaystoneTonic, 3);
    }

    std::vector<ByteBuffer> OnMove(const GamePacket& request)
    {
        const auto move = RecordOf<PG_Item_CtoL_MoveItem>(request.bytes);
        auto result = NewRecord<PG_Item_LtoC_MoveItemResult>();
        result.sourceInBank = static_cast<std::uint16_t>(move.sourceInBank);
        result.targetInBank = static_cast<std::uint16_t>(move.targetInBank);
        result.requestId = move.requestId;
        result.result = PG_Item_LtoC_MoveItemResult::kRefused;
        ZoneItems& items = m_zone.State().items;
        ItemFieldStruct* source = Slot(items, move.sourceInBank != 0, move.sourcePosition);
        ItemFieldStruct* target = Slot(items, move.targetInBank != 0, move.targetPosition);
        if (!source || !target || source == target)
            return {RecordBytes(result)};
        // A move from an empty place brings the other item over, as taking an item out of the bank does: then it is
        // that item that must be the one the client saw.
        if (source->ObjID != 0 ? !SameItem(*source, move.source)
                               : target->ObjID == 0 || !SameItem(*target, move.target))
            return {RecordBytes(result)};

        const std::int32_t most = StackOf(source->ObjID);
        if (target->ObjID == source->ObjID && most > 1 && target->Count < most) {
            const std::int32_t moved = std::min(source->Count, most - target->Count);
            target->Count += moved;
            source->Count -= moved;
            if (source->Count == 0)
                *source = {};
        } else {
            std::swap(*source, *target);
        }
        result.result = PG_Item_LtoC_MoveItemResult::kDone;
        return {
            SetItem(*source, move.sourceInBank != 0 ? ItemContainer::Bank : ItemContainer::Body, move.sourcePosition),
            SetItem(*target, move.targetInBank != 0 ? ItemContainer::Bank : ItemContainer::Body, move.targetPosition),
            RecordBytes(result)};
    }

    std::vector<ByteBuffer> OnSplit(const GamePacket& request)
    {
        const auto split = RecordOf<PG_Item_CtoL_SplitItem>(request.bytes);
        ZoneItems& items = m_zone.State().items;
        ItemFieldStruct* source = Slot(items, false, split.sourcePosition);
        ItemFieldStruct* target = Slot(items, false, split.targetPosition);
        if (!source || !target || source == target || target->ObjID != 0 || !SameItem(*source, split.item) ||
            split.count <= 0 || split.count >= source->Count)
            return {SetItem(source ? *source : ItemFieldStruct{}, ItemContainer::Body, split.sourcePosition)};
        *target = NewItem(items, source->ObjID, split.count);
        source->Count -= split.count;
        return {SetItem(*source, ItemContainer::Body, split.sourcePosition),
                SetItem(*target, ItemContainer::Body, split.targetPosition)};
    }

    std::vector<ByteBuffer> OnDestroy(const GamePacket& request)
    {
        const auto destroy = RecordOf<PG_Item_CtoL_DestroyItem>(request.bytes);
        auto result = NewRecord<PG_Item_LtoC_DestroyItemResult>();
        result.item = destroy.item;
        result.container = destroy.container;
        result.result = 2;
        ZoneItems& items = m_zone.State().items;
        ItemFieldStruct* slot =
            Slot(items, destroy.container == static_cast<std::int16_t>(ItemContainer::Bank), destroy.position);
        if (destroy.container == static_cast<std::int16_t>(ItemContainer::Equipment) || !slot || slot->ObjID == 0 ||
            !SameItem(*slot, destroy.item))
            return {RecordBytes(result)};
        *slot = {};
        result.result = 0;
        return {RecordBytes(result), SetItem(*slot, static_cast<ItemContainer>(destroy.container), destroy.position)};
    }

    std::vector<ByteBuffer> OnUse(const GamePacket& request)
    {
        const auto use = RecordOf<PG_Item_CtoL_UseItem>(request.bytes);
        auto result = NewRecord<PG_Item_LtoC_UseItemResult>();
        result.position = static_cast<std::int16_t>(use.position);
        result.container = use.mode;
        ZoneState& state = m_zone.State();
        ItemFieldStruct* item =
            use.mode == PG_Item_CtoL_UseItem::kModeBody ? Slot(state.items, false, use.position) : nullptr;
        if (item && item->ObjID == item_id::kMergeStone && SameItem(*item, use.item)) {
            // The stone opens the merge window on itself; it is spent when a merge is made.
            result.result = 1;
            auto open = NewRecord<PG_Item_LtoC_OpenItemMerge>();
            open.value1 = use.position;
            state.items.mergeStone = use.position;
            return {RecordBytes(result), RecordBytes(open)};
        }
        if (!item || (item->ObjID != id::kHealingPotion && item->ObjID != item_id::kWaystoneTonic) ||
            !SameItem(*item, use.item))
            return {RecordBytes(result)};
        result.result = 1;
        if (--item->Count == 0)
            *item = {};
        ZoneUnit& player = state.player;
        player.hp = std::min(player.maxHp, player.hp + kPotionHeal);
        // Both mend, and wait as long as Mend does before the next.
        auto cooldown = NewRecord<PG_Magic_LtoC_SetCooldown>();
        cooldown.magicId = id::kMend;
        cooldown.cooldown = kPotionCooldownSeconds;
        return {RecordBytes(result), SetItem(*item, ItemContainer::Body, use.position), zone_packets::Vitals(player),
                RecordBytes(cooldown)};
    }

    /// The first item takes on the looks of the second, which goes, as does the stone.
    std::vector<ByteBuffer> OnMerge(const GamePacket& request)
    {
        const auto merge = RecordOf<PG_Item_CtoL_ItemMergeApply>(request.bytes);
        ZoneItems& items = m_zone.State().items;
        auto result = NewRecord<PG_Item_LtoC_ItemMergeResult>();
        const std::int32_t stonePlace = items.mergeStone;
        ItemFieldStruct* stone = stonePlace == merge.pendingPosition ? Slot(items, false, stonePlace) : nullptr;
        ItemFieldStruct* kept = Slot(items, false, merge.value2);
        ItemFieldStruct* looks = Slot(items, false, merge.value1);
        const GameObjDbStructEx* keptRecord = kept ? ObjectRecord(kept->ObjID) : nullptr;
        const GameObjDbStructEx* looksRecord = looks ? ObjectRecord(looks->ObjID) : nullptr;
        if (!stone || stone->ObjID != item_id::kMergeStone || !keptRecord || !looksRecord || kept == looks ||
            !IsArmor(keptRecord) || !IsArmor(looksRecord) || keptRecord->Item.ArmorPos != looksRecord->Item.ArmorPos)
            return {RecordBytes(result)};
        kept->ImageObjID = looks->ObjID;
        *looks = {};
        if (--stone->Count <= 0)
            *stone = {};
        result.result = 1;
        return {SetItem(*kept, ItemContainer::Body, merge.value2), SetItem(*looks, ItemContainer::Body, merge.value1),
                SetItem(*stone, ItemContainer::Body, stonePlace), RecordBytes(result)};
    }

    std::vector<ByteBuffer> OnSetEq(const GamePacket& request)
    {
        const auto setEq = RecordOf<PG_EQ_CtoL_SetEQ>(request.bytes);
        const auto refused = [] {
            auto answer = NewRecord<PG_EQ_LtoC_SetEQResult>();
            answer.value = 1;
            return std::vector<ByteBuffer>{RecordBytes(answer)};
        };
        ZoneItems& items = m_zone.State().items;
        // Only the worn set is dressed here; the stored ones change by swapping.
        if (setEq.targetPosition < 0 || setEq.targetPosition >= static_cast<std::int32_t>(ZoneItems::kWornCount))
            return refused();
        ItemFieldStruct& worn = items.worn[static_cast<std::size_t>(setEq.targetPosition)];
        ItemFieldStruct* source = nullptr;
        ItemContainer from = ItemContainer::Body;
        switch (setEq.sourceKind) {
        case PG_EQ_CtoL_SetEQ::kFromBody: source = Slot(items, false, setEq.sourcePosition); break;
        case PG_EQ_CtoL_SetEQ::kFromBank:
            source = Slot(items, true, setEq.sourcePosition);
            from = ItemContainer::Bank;
            break;
        case PG_EQ_CtoL_SetEQ::kFromEquipment:
            if (setEq.sourcePosition >= 0 && setEq.sourcePosition < static_cast<std::int32_t>(ZoneItems::kWornCount))
                source = &items.worn[static_cast<std::size_t>(setEq.sourcePosition)];
            from = ItemContainer::Equipment;
            break;
        default: break;
        }
        if (!source || source == &worn || (source->ObjID != 0 && !SameItem(*source, setEq.item)))
            return refused();
        // The client's answer to a refusal says nothing: the chat tells the player why.
        const auto refusedFor = [&](std::string line) {
            std::vector<ByteBuffer> replies = refused();
            replies.push_back(ChatLine(line));
            return replies;
        };
        const GameObjDbStructEx* record = source->ObjID != 0 ? ObjectRecord(source->ObjID) : nullptr;
        if (record && record->LimitLv > m_zone.State().player.level)
            return refusedFor(
                FormatText("You must be level %d to wear the %s.", record->LimitLv, ObjectName(source->ObjID)));
        // What comes off must fit where the other goes, and what goes on must fit the worn place.
        if (!Fits(items, source->ObjID, setEq.targetPosition))
            return refusedFor(FormatText("The %s is not worn there.", ObjectName(source->ObjID)));
        if (from == ItemContainer::Equipment && !Fits(items, worn.ObjID, setEq.sourcePosition))
            return refusedFor(FormatText("The %s is not worn there.", ObjectName(worn.ObjID)));
        std::swap(*source, worn);
        auto done = NewRecord<PG_EQ_LtoC_SetEQResult>();
        return {SetItem(worn, ItemContainer::Equipment, setEq.targetPosition),
                SetItem(*source, from, setEq.sourcePosition), RecordBytes(done)};
    }

    std::vector<ByteBuffer> OnSwapSet(const GamePacket& request)
    {
        const auto swap = RecordOf<PG_EQ_CtoL_SwapEquipmentSet>(request.bytes);
        auto result = NewRecord<PG_EQ_LtoC_SwapEquipmentResult>();
        result.setIndex = swap.value;
        ZoneItems& items = m_zone.State().items;
        if (swap.value < 0 || swap.value >= static_cast<std::int32_t>(ZoneItems::kSetCount))
            return {RecordBytes(result)};
        auto& stored = items.sets[static_cast<std::size_t>(swap.value)];
        for (std::size_t slot = 0; slot < ZoneItems::kWornCount; ++slot)
            if (std::ranges::find(kKeptBySwap, static_cast<std::int32_t>(slot)) == std::end(kKeptBySwap))
                std::swap(items.worn[slot], stored[slot]);
        result.success = 1;
        return {RecordBytes(result), AllItems(items)};
    }

    /// Whether an item may be worn at a place of the worn set; an empty hand fits everywhere.
    static bool Fits(const ZoneItems& items, std::int32_t objectId, std::int32_t place)
    {
        switch (objectId) {
        case 0: return true;
        case id::kShortSword:
        case craft_id::kEtchedSword: return place == kMainHand;
        case id::kOakStaff: return place == kMainHand && items.worn[kOffHand].ObjID == 0;
        case id::kRoundShield: return place == kOffHand && items.worn[kMainHand].ObjID != id::kOakStaff;
        case id::kLeatherVest:
        case id::kLinenRobe: return place == 3;
        case id::kTravellerBreeches: return place == 4;
        case id::kWardenHood: return place == 0;
        case id::kWardenGloves: return place == 1;
        case id::kCopperRing:
        case id::kOathRing: return place == 11 || place == 12;
        default: break;
        }
        if (objectId >= craft_id::kScaleMail && objectId < craft_id::kScaleMail + craft_id::kScaleMailCount)
            return place == 3;
        return false;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeItemsFeature(ZoneScript& zone)
{
    return std::make_unique<ItemsFeature>(zone);
}

} // namespace sample
