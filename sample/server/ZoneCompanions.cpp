#include "game/packets/character/CultivatePetPackets.h"
#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/skills/MagicPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace sample {
namespace {

using namespace wire;

/// A cub digs for ten seconds.
constexpr std::uint32_t kDigMs = 10000;
constexpr std::int32_t kBiscuits = 5;
/// The pet values are 3000 + 100 per pet + the field: the fifth is how long the pet's work lasts, the twelfth its
/// hunger.
constexpr std::int32_t kFirstPetValue = 3000;
constexpr std::int32_t kCraftTimeField = 5;
constexpr std::int32_t kSkillPointField = 9;
constexpr std::int32_t kHungerField = 12;
constexpr std::int32_t kFirstProductSlot = 2;
/// The summoned pet as a unit of the zone, at the player's side.
constexpr std::int32_t kCubWorldGuid = 7960;
constexpr float kCubBeside = 20.0f;
constexpr float kCubAhead = 10.0f;
/// What feeding gives: hunger and loyalty, up to 100.
constexpr std::int32_t kFedHunger = 15;

/// What hatches from each egg, and its entry in the pet book.
struct Hatching {
    std::int32_t egg;
    std::int32_t creature;
    std::size_t bookEntry;
};
constexpr Hatching kHatchings[] = {{pet_id::kWolfEgg, pet_id::kWolfCub, 0},
                                   {pet_id::kFoxEgg, pet_id::kFoxCub, 1},
                                   {pet_id::kOldWolfEgg, pet_id::kOldWolf, 2}};

ByteBuffer PetNumber(std::int32_t pet, std::int32_t field, double value)
{
    auto record = NewRecord<PG_RoleValue_LtoC_SetRoleValue>();
    record.valueId = kFirstPetValue + pet * 100 + field;
    record.value = value;
    return RecordBytes(record);
}

CultivatePet Cub(std::int32_t egg, std::int32_t creature, std::int32_t level, float strength)
{
    CultivatePet pet = CultivatePet::Empty();
    pet.EggObjectID = egg;
    pet.PetObjectID = creature;
    pet.Level = level;
    pet.Property = -1;
    pet.SkillGroup = -1;
    pet.SkillPoint = 3;
    pet.Loyal = 60;
    pet.Hunger = 70;
    pet.Talent = 1.5f;
    pet.STR = strength;
    pet.STA = pet.AGI = 6.0f;
    pet.INT = pet.MND = 4.0f;
    pet.Exp = 40;
    return pet;
}

/// The player's three cubs, the biscuits they eat and the pick that the first digs with; two phantoms, one of them
/// taken along; the cards of the wolf and the villager. Each request is answered as a server would that agrees to
/// it, and the records change as it says.
class CompanionsFeature final : public ZoneFeature {
public:
    explicit CompanionsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_CultivatePet_CtoL_PetName::kPGId, [this](const GamePacket& request) { return OnName(request); });
        m_zone.On(PG_CultivatePet_CtoL_PetEvent::kPGId, [this](const GamePacket& request) { return OnEvent(request); });
        m_zone.On(PG_CultivatePet_CtoL_LearnSkill::kPGId,
                  [this](const GamePacket& request) { return OnLearn(request); });
        m_zone.On(PG_CultivatePet_CtoL_PetCraft::kPGId, [this](const GamePacket& request) { return OnCraft(request); });
        m_zone.On(PG_CultivatePet_CtoL_Harvest::kPGId,
                  [this](const GamePacket& request) { return OnHarvest(request); });
        m_zone.On(PG_CultivatePet_CtoL_PetMix::kPGId, [this](const GamePacket& request) { return OnMix(request); });
        m_zone.On(PG_CultivatePet_CtoL_PushPet::kPGId, [this](const GamePacket& request) { return OnPush(request); });
        m_zone.On(PG_CultivatePet_CtoL_TakeOutPet::kPGId,
                  [this](const GamePacket& request) { return OnTakeOut(request); });
        m_zone.On(PG_CultivatePet_CtoL_SwapPetItem::kPGId,
                  [this](const GamePacket& request) { return OnSwap(request); });
        m_zone.On(PG_CultivatePet_CtoL_AddPetCollection::kPGId,
                  [this](const GamePacket& request) { return OnCollect(request); });
        m_zone.On(PG_Item_CtoL_TakeOutCard::kPGId,
                  [this](const GamePacket& request) { return OnTakeOutCard(request); });
        m_zone.On(PG_Other_CtoL_PhantomRequest::kPGId,
                  [this](const GamePacket& request) { return OnPhantom(request); });
        m_zone.On(PG_Other_CtoL_PhantomLevelUp::kPGId,
                  [this](const GamePacket& request) { return OnPhantomLevel(request); });
        m_zone.On(PG_Other_CtoL_PhantomEquip::kPGId, [this](const GamePacket& request) { return OnEquip(request); });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.companions)
            return;
        ZoneCompanions& companions = state.companions;
        if (!companions.given)
            Give(state);
        std::ranges::copy(companions.pets, store.Pets);
        std::ranges::copy(companions.phantoms, store.Phantoms);
        std::ranges::copy(companions.phantomPair, store.PhantomPair);
        std::ranges::copy(state.items.body, store.Body);
        base.KeyItems.SetFlag(RoleDataEx::KeyItemBit(pet_id::kPhantomKey));
        for (const std::int32_t card : {+pet_id::kWolfCard, +pet_id::kVillagerCard})
            if (std::ranges::count(companions.cardsTakenOut, card) == 0)
                store.Cards.SetFlag(card - 770000);
        for (std::size_t entry = 0; entry < std::size(kHatchings); ++entry)
            if (companions.petBook.test(entry))
                store.PetBook.SetFlag(static_cast<int>(entry));
        // The merges of the day started again an hour after the zone's clock began.
        store.PetMergeResetTime = 3600;
        // The first two merge stars are always there; of the four others the player has two.
        std::ranges::copy(std::array{0, 0, -1, -1}, store.PetStars);
    }

    void OnArrived() override
    {
        if (m_zone.State().options.companions)
            m_zone.SendZone(RecordBytes(NewRecord<PG_Other_LtoC_PhantomRefresh>()));
    }

    /// Work that the player leaves is stopped, with nothing dug up.
    void OnLeft() override
    {
        ZoneCompanions& companions = m_zone.State().companions;
        if (companions.craftingPet >= 0)
            companions.pets[static_cast<std::size_t>(companions.craftingPet)].State = 0;
        companions.craftingPet = -1;
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneCompanions& companions = m_zone.State().companions;
        const std::int32_t pet = companions.craftingPet;
        if (pet < 0 || static_cast<std::int32_t>(nowMs - companions.craftEndsMs) < 0)
            return;
        companions.craftingPet = -1;
        CultivatePet& record = companions.pets[static_cast<std::size_t>(pet)];
        ItemFieldStruct& product = record.Items[kFirstProductSlot];
        product = NewItem(m_zone.State().items, pet_id::kPetOre, 1);
        m_zone.SendZone(ItemChanged(pet, kFirstProductSlot, product));
        m_zone.SendZone(PetNumber(pet, kCraftTimeField, 0));
    }

private:
    void Give(ZoneState& state)
    {
        ZoneCompanions& companions = state.companions;
        companions.given = true;
        CultivatePet& wolf = companions.pets[0];
        wolf = Cub(pet_id::kWolfEgg, pet_id::kWolfCub, 3, 10.0f);
        wolf.Items[0] = NewItem(state.items, pet_id::kPetPick, 1);
        wolf.LifeSkill[0] = 2.0f;
        companions.pets[1] = Cub(pet_id::kFoxEgg, pet_id::kFoxCub, 2, 14.0f);
        companions.pets[2] = Cub(pet_id::kFoxEgg, pet_id::kFoxCub, 1, 8.0f);
        // Too strong to be called by the player yet.
        companions.pets[3] = Cub(pet_id::kOldWolfEgg, pet_id::kOldWolf, 30, 24.0f);
        for (std::size_t pet = 4; pet < companions.pets.size(); ++pet)
            companions.pets[pet] = CultivatePet::Empty();
        // The wolf cub is in the pet book from the start.
        companions.petBook.set(0);
        for (const auto& [object, count] : {std::pair{+pet_id::kPetBiscuit, kBiscuits}, std::pair{+pet_id::kFoxEgg, 1},
                                            std::pair{+pet_id::kPhantomShard, 2}})
            if (const std::int32_t slot = FreeBagSlot(state.items); slot >= 0)
                state.items.body[static_cast<std::size_t>(slot)] = NewItem(state.items, object, count);
        PhantomRecord& shade = companions.phantoms[pet_id::kShade % 1000];
        shade.values[PhantomRecord::kLevel] = 1;
        shade.values[PhantomRecord::kRank] = 1;
        companions.phantomPair = {pet_id::kShade, 0};
    }

    /// A card of the book taken out: it leaves the book and comes into the bag as its item. A card not in the book,
    /// or a full bag, is refused.
    std::vector<ByteBuffer> OnTakeOutCard(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        ZoneCompanions& companions = state.companions;
        const std::int32_t card = RecordOf<PG_Item_CtoL_TakeOutCard>(request.bytes).value;
        auto result = NewRecord<PG_Item_LtoC_TakeOutCardResult>();
        result.id = card;
        const bool inBook = (card == pet_id::kWolfCard || card == pet_id::kVillagerCard) &&
                            std::ranges::count(companions.cardsTakenOut, card) == 0;
        const std::int32_t slot = inBook ? FreeBagSlot(state.items) : -1;
        if (!state.options.companions || slot < 0)
            return {RecordBytes(result)};
        companions.cardsTakenOut.push_back(card);
        ItemFieldStruct& item = state.items.body[static_cast<std::size_t>(slot)];
        item = NewItem(state.items, card, 1);
        auto removed = NewRecord<PG_Item_LtoC_Card>();
        removed.id = card;
        removed.flag = 0;
        result.flag = 1;
        return {SetItem(item, ItemContainer::Body, slot), RecordBytes(removed), RecordBytes(result)};
    }

    CultivatePet* Pet(std::int32_t index)
    {
        auto& pets = m_zone.State().companions.pets;
        return index >= 0 && index < static_cast<std::int32_t>(pets.size()) &&
                       pets[static_cast<std::size_t>(index)].HasPet()
                   ? &pets[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    static ByteBuffer ItemChanged(std::int32_t pet, std::int32_t slot, const ItemFieldStruct& item)
    {
        auto changed = NewRecord<PG_CultivatePet_LtoC_PetItemChanged>();
        changed.PetIndex = pet;
        changed.PetItemSlot = slot;
        changed.Item = item;
        return RecordBytes(changed);
    }

    /// The summoned pet comes into view at the player's side, in place of one that was out before.
    std::vector<ByteBuffer> ComeOut(const CultivatePet& pet)
    {
        std::vector<ByteBuffer> replies = GoHome();
        ZoneState& state = m_zone.State();
        ZoneUnit cub;
        cub.gItemId = ZoneScript::kCubGItemId;
        cub.worldGuid = kCubWorldGuid;
        cub.objectId = pet.PetObjectID;
        cub.level = pet.Level;
        cub.camp = state.player.camp;
        cub.maxHp = cub.hp = 100;
        // To the player's right, a step ahead, where the camera behind the player sees it.
        const float facing = state.player.direction * 3.14159265f / 180.0f;
        cub.x = state.player.x + std::cos(facing) * kCubAhead - std::sin(facing) * kCubBeside;
        cub.z = state.player.z - std::sin(facing) * kCubAhead - std::cos(facing) * kCubBeside;
        cub.direction = state.player.direction;
        PlaceOnGround(cub);
        cub.homeX = cub.x;
        cub.homeZ = cub.z;
        state.units.push_back(cub);
        // The player's own pet, which the player's bar commands: it comes with the summoning that fills that bar.
        constexpr std::size_t kOwnerAt = 212;
        constexpr std::size_t kSummonLinkAt = 189;
        ByteBuffer spawn = zone_packets::Spawn(cub, false, -1);
        WriteAt(spawn, kOwnerAt, state.player.gItemId);
        spawn[kSummonLinkAt] = 1;
        replies.push_back(std::move(spawn));
        auto created = NewRecord<PG_Magic_LtoC_PetCreated>();
        created.petGItemID = ZoneScript::kCubGItemId;
        created.petObjectId = sample::id::kCubCall;
        created.slot = 0;
        replies.push_back(RecordBytes(created));
        return replies;
    }

    /// The pet that is out goes from view.
    std::vector<ByteBuffer> GoHome()
    {
        std::vector<ZoneUnit>& units = m_zone.State().units;
        const auto out = std::ranges::find(units, ZoneScript::kCubGItemId, &ZoneUnit::gItemId);
        if (out == units.end())
            return {};
        auto deleted = NewRecord<PG_Magic_LtoC_PetDeleted>();
        deleted.petGItemID = ZoneScript::kCubGItemId;
        deleted.slot = 0;
        auto gone = NewRecord<PG_Move_LtoC_DelFromPartition>();
        gone.WorldGUID = out->worldGuid;
        units.erase(out);
        return {RecordBytes(deleted), RecordBytes(gone)};
    }

    std::vector<ByteBuffer> OnName(const GamePacket& request)
    {
        const auto named = RecordOf<PG_CultivatePet_CtoL_PetName>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_PetNameResult>();
        std::memcpy(answer.Name, named.Name, sizeof answer.Name);
        answer.Name[sizeof answer.Name - 1] = 0;
        if (CultivatePet* pet = Pet(named.PetIndex); pet && answer.Name[0] != 0) {
            std::memcpy(pet->Name, answer.Name, sizeof pet->Name);
            answer.Result = 1;
        }
        return {RecordBytes(answer)};
    }

    std::vector<ByteBuffer> OnEvent(const GamePacket& request)
    {
        const auto event = RecordOf<PG_CultivatePet_CtoL_PetEvent>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_PetEventResult>();
        answer.PetIndex = event.PetIndex;
        answer.Kind = event.Kind;
        answer.Value = event.Value;
        std::vector<ByteBuffer> replies;
        CultivatePet* pet = Pet(event.PetIndex);
        ZoneItems& items = m_zone.State().items;
        switch (static_cast<PetEventKind>(event.Kind)) {
        case PetEventKind::Summon:
            answer.Result = pet ? 1 : 0;
            if (pet)
                replies = ComeOut(*pet);
            break;
        case PetEventKind::Return:
            answer.Result = pet ? 1 : 0;
            if (pet)
                replies = GoHome();
            break;
        case PetEventKind::Travel: answer.Result = pet ? 1 : 0; break;
        case PetEventKind::Feed: {
            // The biscuit at the bag place named goes, and the pet is less hungry.
            ItemFieldStruct* food = event.Value >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                        ? Slot(items, false, event.Value)
                                        : nullptr;
            if (!pet || !food || food->ObjID != pet_id::kPetBiscuit)
                break;
            answer.Result = 1;
            pet->Hunger = std::min(100, pet->Hunger + kFedHunger);
            if (--food->Count <= 0)
                *food = {};
            replies.push_back(SetItem(*food, ItemContainer::Body, event.Value));
            replies.push_back(PetNumber(event.PetIndex, kHungerField, pet->Hunger));
            break;
        }
        case PetEventKind::Release:
            if (pet) {
                *pet = CultivatePet::Empty();
                answer.Result = 1;
            }
            break;
        default: break;
        }
        if (pet && answer.Result != 0 && event.Kind != static_cast<std::int32_t>(PetEventKind::Release)) {
            pet->State = event.Kind;
            pet->StateValue = event.Value;
        }
        replies.insert(replies.begin(), RecordBytes(answer));
        return replies;
    }

    std::vector<ByteBuffer> OnLearn(const GamePacket& request)
    {
        const auto learn = RecordOf<PG_CultivatePet_CtoL_LearnSkill>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_LearnSkillResult>();
        answer.PetIndex = learn.PetIndex;
        answer.SkillID = learn.SkillID;
        answer.Value = learn.Value;
        if (CultivatePet* pet = Pet(learn.PetIndex); pet && pet->SkillPoint > 0) {
            const int count = pet->GetSkillCount();
            const auto known = std::find_if(pet->Skills, pet->Skills + count,
                                            [&](const auto& skill) { return skill.SkillID == learn.SkillID; });
            if (known != pet->Skills + count)
                known->Level = learn.Value;
            else if (count < CultivatePet::kSkillCount)
                pet->Skills[pet->SkillCount++] = {learn.SkillID, learn.Value};
            --pet->SkillPoint;
            answer.Result = 1;
            // The points left show in the pet window.
            return {RecordBytes(answer), PetNumber(learn.PetIndex, kSkillPointField, pet->SkillPoint)};
        }
        return {RecordBytes(answer)};
    }

    std::vector<ByteBuffer> OnCraft(const GamePacket& request)
    {
        const auto craft = RecordOf<PG_CultivatePet_CtoL_PetCraft>(request.bytes);
        ZoneCompanions& companions = m_zone.State().companions;
        auto answer = NewRecord<PG_CultivatePet_LtoC_PetCraftResult>();
        answer.Mode = craft.Value1;
        answer.PetIndex = craft.PetIndex;
        CultivatePet* pet = Pet(craft.PetIndex);
        if (!pet)
            return {RecordBytes(answer)};
        answer.Result = 1;
        if (craft.Value1 < 0) {
            // Stopped: the work ends with nothing dug up.
            companions.craftingPet = -1;
            pet->State = 0;
            return {RecordBytes(answer), PetNumber(craft.PetIndex, kCraftTimeField, 0)};
        }
        pet->State = CultivatePet::kCrafting;
        companions.craftingPet = craft.PetIndex;
        companions.craftEndsMs = m_zone.State().nowMs + kDigMs;
        return {RecordBytes(answer), PetNumber(craft.PetIndex, kCraftTimeField, kDigMs / 1000)};
    }

    std::vector<ByteBuffer> OnHarvest(const GamePacket& request)
    {
        const auto harvest = RecordOf<PG_CultivatePet_CtoL_Harvest>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_HarvestResult>();
        CultivatePet* pet = Pet(harvest.value);
        if (!pet)
            return {RecordBytes(answer)};
        std::vector<ByteBuffer> replies;
        ZoneItems& items = m_zone.State().items;
        for (std::int32_t slot = kFirstProductSlot; slot <= kFirstProductSlot + 2; ++slot) {
            ItemFieldStruct& product = pet->Items[slot];
            if (product.ObjID == 0)
                continue;
            if (const auto placed = AddToBag(items, product.ObjID, product.Count))
                for (const std::int32_t place : *placed)
                    replies.push_back(SetItem(items.body[static_cast<std::size_t>(place)], ItemContainer::Body, place));
            product = {};
            replies.push_back(ItemChanged(harvest.value, slot, product));
            answer.Result = 1;
        }
        pet->State = 0;
        replies.insert(replies.begin(), RecordBytes(answer));
        return replies;
    }

    /// The second pet (and a third) goes into the first, which takes the better of their strengths and a level.
    std::vector<ByteBuffer> OnMix(const GamePacket& request)
    {
        const auto mix = RecordOf<PG_CultivatePet_CtoL_PetMix>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_PetMixResult>();
        answer.Mode = mix.Mode;
        std::copy(std::begin(mix.PetIndex), std::end(mix.PetIndex), answer.PetIndex);
        answer.Result = 2;
        CultivatePet* main = Pet(mix.PetIndex[0]);
        CultivatePet* second = Pet(mix.PetIndex[1]);
        CultivatePet* third = mix.Mode == 3 ? Pet(mix.PetIndex[2]) : nullptr;
        if (!main || !second || main == second || (mix.Mode == 3 && (!third || third == main || third == second))) {
            answer.Pet = CultivatePet::Empty();
            return {RecordBytes(answer)};
        }
        for (const CultivatePet* other : {second, third}) {
            if (!other)
                continue;
            for (float CultivatePet::*value :
                 {&CultivatePet::STR, &CultivatePet::STA, &CultivatePet::AGI, &CultivatePet::INT, &CultivatePet::MND})
                if (other->*value > main->*value)
                    main->*value += (other->*value - main->*value) * 0.45f;
        }
        ++main->Level;
        ++main->MergeCount;
        *second = CultivatePet::Empty();
        if (third)
            *third = CultivatePet::Empty();
        answer.Pet = *main;
        answer.Result = 0;
        return {RecordBytes(answer)};
    }

    /// The creature that hatches from an egg and its entry in the pet book; null for an object that is no egg.
    static const Hatching* HatchingOf(std::int32_t egg)
    {
        const auto found = std::ranges::find(kHatchings, egg, &Hatching::egg);
        return found == std::end(kHatchings) ? nullptr : &*found;
    }

    /// The egg at a bag place, hatched in an empty pet place: the egg leaves the bag and a young pet of level 1 takes
    /// the place.
    std::vector<ByteBuffer> OnPush(const GamePacket& request)
    {
        const auto push = RecordOf<PG_CultivatePet_CtoL_PushPet>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_PushPetResult>();
        answer.PetIndex = push.PetIndex;
        answer.Pet = CultivatePet::Empty();
        ZoneState& state = m_zone.State();
        auto& pets = state.companions.pets;
        ItemFieldStruct* egg = push.BodyPos >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                   ? Slot(state.items, false, push.BodyPos)
                                   : nullptr;
        const Hatching* hatching = egg ? HatchingOf(egg->ObjID) : nullptr;
        const bool free = push.PetIndex >= 0 && push.PetIndex < static_cast<std::int32_t>(pets.size()) &&
                          !pets[static_cast<std::size_t>(push.PetIndex)].HasPet();
        if (!hatching || !free)
            return {RecordBytes(answer)};
        CultivatePet& pet = pets[static_cast<std::size_t>(push.PetIndex)];
        pet = Cub(hatching->egg, hatching->creature, 1, 5.0f);
        pet.Exp = 0;
        if (--egg->Count <= 0)
            *egg = {};
        answer.Pet = pet;
        answer.Result = 1;
        return {RecordBytes(answer), SetItem(*egg, ItemContainer::Body, push.BodyPos)};
    }

    /// A pet at home goes back into its egg, which comes to the free bag place that the client named.
    std::vector<ByteBuffer> OnTakeOut(const GamePacket& request)
    {
        const auto takeOut = RecordOf<PG_CultivatePet_CtoL_TakeOutPet>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_TakeOutPetResult>();
        ZoneItems& items = m_zone.State().items;
        CultivatePet* pet = Pet(takeOut.PetIndex);
        ItemFieldStruct* place = takeOut.BodyPos >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                     ? Slot(items, false, takeOut.BodyPos)
                                     : nullptr;
        if (!pet || !place || place->ObjID != 0 || pet->State == CultivatePet::kSummoned ||
            pet->State == CultivatePet::kCrafting)
            return {RecordBytes(answer)};
        *place = NewItem(items, pet->EggObjectID, 1);
        *pet = CultivatePet::Empty();
        answer.Result = 1;
        return {RecordBytes(answer), SetItem(*place, ItemContainer::Body, takeOut.BodyPos)};
    }

    /// An item changes places between the bag and a pet's item place: into the pet (value 1) only a tool goes to the
    /// tool's place; back (value 0) the pet's item goes to the bag place, which must be empty or hold a tool to swap.
    std::vector<ByteBuffer> OnSwap(const GamePacket& request)
    {
        const auto swap = RecordOf<PG_CultivatePet_CtoL_SwapPetItem>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_SwapPetItemResult>();
        ZoneItems& items = m_zone.State().items;
        CultivatePet* pet = Pet(swap.PetIndex);
        ItemFieldStruct* bag = swap.BodyPos >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                   ? Slot(items, false, swap.BodyPos)
                                   : nullptr;
        const bool toolPlace = swap.PetItemSlot == 0;
        if (!pet || !bag || !toolPlace || pet->State == CultivatePet::kSummoned ||
            pet->State == CultivatePet::kCrafting)
            return {RecordBytes(answer)};
        ItemFieldStruct& held = pet->Items[0];
        const bool bagHoldsTool = bag->ObjID == pet_id::kPetPick;
        if ((bag->ObjID != 0 && !bagHoldsTool) || (swap.Value == 1 && !bagHoldsTool) ||
            (swap.Value == 0 && held.ObjID == 0))
            return {RecordBytes(answer)};
        std::swap(held, *bag);
        answer.Result = 1;
        return {RecordBytes(answer), ItemChanged(swap.PetIndex, 0, held),
                SetItem(*bag, ItemContainer::Body, swap.BodyPos)};
    }

    /// An egg of the bag goes into the pet book, once for each kind of pet.
    std::vector<ByteBuffer> OnCollect(const GamePacket& request)
    {
        const auto collect = RecordOf<PG_CultivatePet_CtoL_AddPetCollection>(request.bytes);
        auto answer = NewRecord<PG_CultivatePet_LtoC_AddPetCollectionResult>();
        ZoneState& state = m_zone.State();
        ItemFieldStruct* egg = collect.value >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                   ? Slot(state.items, false, collect.value)
                                   : nullptr;
        const Hatching* hatching = egg ? HatchingOf(egg->ObjID) : nullptr;
        if (!hatching || state.companions.petBook.test(hatching->bookEntry))
            return {RecordBytes(answer)};
        state.companions.petBook.set(hatching->bookEntry);
        if (--egg->Count <= 0)
            *egg = {};
        answer.Result = 1;
        return {RecordBytes(answer), SetItem(*egg, ItemContainer::Body, collect.value)};
    }

    std::vector<ByteBuffer> PhantomChanged(std::int32_t phantomId)
    {
        auto record = NewRecord<PG_Other_LtoC_PhantomRecord>();
        record.phantomId = phantomId;
        record.record = m_zone.State().companions.phantoms[static_cast<std::size_t>(phantomId % 1000)];
        return {RecordBytes(record)};
    }

    static bool IsPhantom(std::int64_t id) { return id == pet_id::kShade || id == pet_id::kWisp; }

    /// A summon makes the phantom the player's at level 1; a rank up raises its rank for a shard.
    std::vector<ByteBuffer> OnPhantom(const GamePacket& request)
    {
        const auto asked = RecordOf<PG_Other_CtoL_PhantomRequest>(request.bytes);
        auto answer = NewRecord<PG_Other_LtoC_PhantomSummonResult>();
        answer.kind = static_cast<std::uint8_t>(asked.kind);
        if (!IsPhantom(asked.phantomId))
            return {RecordBytes(answer)};
        PhantomRecord& phantom = m_zone.State().companions.phantoms[asked.phantomId % 1000];
        auto& values = phantom.values;
        // A rank up takes one of the phantom shards from the bag.
        ZoneItems& items = m_zone.State().items;
        const auto shard = std::ranges::find(items.body, +pet_id::kPhantomShard, &ItemFieldStruct::ObjID);
        std::vector<ByteBuffer> spent;
        if (asked.kind == 1 && values[PhantomRecord::kRank] == 0) {
            values[PhantomRecord::kLevel] = values[PhantomRecord::kRank] = 1;
            answer.success = 1;
        } else if (asked.kind == 0 && values[PhantomRecord::kRank] > 0 && shard != items.body.end()) {
            ++values[PhantomRecord::kRank];
            answer.success = 1;
            if (--shard->Count <= 0)
                *shard = {};
            spent.push_back(
                SetItem(*shard, ItemContainer::Body, static_cast<std::int32_t>(shard - items.body.begin())));
        }
        std::vector<ByteBuffer> replies{RecordBytes(answer)};
        std::ranges::move(spent, std::back_inserter(replies));
        for (ByteBuffer& changed : PhantomChanged(static_cast<std::int32_t>(asked.phantomId)))
            replies.push_back(std::move(changed));
        return replies;
    }

    std::vector<ByteBuffer> OnPhantomLevel(const GamePacket& request)
    {
        const auto asked = RecordOf<PG_Other_CtoL_PhantomLevelUp>(request.bytes);
        auto answer = NewRecord<PG_Other_LtoC_PhantomLevelUpResult>();
        if (!IsPhantom(asked.value))
            return {RecordBytes(answer)};
        PhantomRecord& phantom = m_zone.State().companions.phantoms[static_cast<std::size_t>(asked.value % 1000)];
        if (phantom.values[PhantomRecord::kRank] > 0) {
            ++phantom.values[PhantomRecord::kLevel];
            answer.success = 1;
        }
        std::vector<ByteBuffer> replies{RecordBytes(answer)};
        for (ByteBuffer& changed : PhantomChanged(asked.value))
            replies.push_back(std::move(changed));
        return replies;
    }

    std::vector<ByteBuffer> OnEquip(const GamePacket& request)
    {
        const auto asked = RecordOf<PG_Other_CtoL_PhantomEquip>(request.bytes);
        auto answer = NewRecord<PG_Other_LtoC_PhantomEquipResult>();
        const auto usable = [&](std::int32_t id) {
            return id == 0 || (IsPhantom(id) && m_zone.State()
                                                        .companions.phantoms[static_cast<std::size_t>(id % 1000)]
                                                        .values[PhantomRecord::kRank] > 0);
        };
        if (!usable(asked.phantoms[0]) || !usable(asked.phantoms[1]))
            return {RecordBytes(answer)};
        m_zone.State().companions.phantomPair = {asked.phantoms[0], asked.phantoms[1]};
        answer.success = 1;
        auto pair = NewRecord<PG_Other_LtoC_PhantomSummoned>();
        pair.phantoms[0] = asked.phantoms[0];
        pair.phantoms[1] = asked.phantoms[1];
        return {RecordBytes(answer), RecordBytes(pair)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeCompanionsFeature(ZoneScript& zone)
{
    return std::make_unique<CompanionsFeature>(zone);
}

} // namespace sample
