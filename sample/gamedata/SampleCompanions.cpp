#include "sample/gamedata/SampleCompanions.h"

#include "gamedata/database/TableRows.h"
#include "sample/gamedata/SampleGameData.h"
#include "util/Format.h"

namespace sample {
namespace {

void AddPets(GameDataSet& data)
{
    // The cubs have the meadow's wolf's shape in coats of their own, and its name in the pet window until they are
    // named.
    // Their talents are the skills they are born with: the wolves bite, the fox howls.
    for (const auto& [cub, name, talent] : {std::tuple{+pet_id::kWolfCub, "Wolf Cub", +pet_id::kBite},
                                            std::tuple{+pet_id::kFoxCub, "Fox Cub", +pet_id::kHowl},
                                            std::tuple{+pet_id::kOldWolf, "Old Wolf", +pet_id::kBite}}) {
        GameObjDbStructEx& creature = data.Add(ObjectKind::NPC, cub, name);
        const ImageBody wolf = data.Object(data.Object(id::kWolf).ImageID).Image;
        creature.ImageID = ImageIdOf(cub);
        data.Add(ObjectKind::Image, creature.ImageID).Image = wolf;
        creature.NPC.Level = 1;
        creature.NPC.Spells[0].SpellMagic = talent;
    }
    data.Object(pet_id::kWolfCub).NPC.Spells[1].SpellMagic = pet_id::kHowl;
    for (const auto& [egg, cub, name] : {std::tuple{+pet_id::kWolfEgg, +pet_id::kWolfCub, "Wolf Egg"},
                                         std::tuple{+pet_id::kFoxEgg, +pet_id::kFoxCub, "Fox Egg"},
                                         std::tuple{+pet_id::kOldWolfEgg, +pet_id::kOldWolf, "Old Wolf's Egg"}}) {
        GameObjDbStructEx& record = data.AddItem(ItemCategory::Item, egg, name);
        record.Item.ItemType = ItemKind::PetEgg;
        record.Item.Pet_PetObjID = cub;
        record.Item.Pet_Str = 3;
        record.Item.Pet_Sta = 2;
        record.Item.Pet_Agi = 2;
        record.Item.Pet_Int = 1;
        record.Item.Pet_Mnd = 1;
        AddIcon(data, record, "petegg");
    }
    GameObjDbStructEx& biscuit = data.AddItem(ItemCategory::Item, pet_id::kPetBiscuit, "Pet Biscuit");
    biscuit.Item.ItemType = ItemKind::PetFood;
    biscuit.MaxHeap = 20;
    data.SetText(pet_id::kPetBiscuit, "note", "A cub's favourite.");
    AddIcon(data, biscuit, "petfood");
    AddIcon(data, data.AddItem(ItemCategory::Item, pet_id::kPetPick, "Cub's Pick"), "petpick");
    GameObjDbStructEx& ore = data.AddItem(ItemCategory::Item, pet_id::kPetOre, "Dug-up Ore");
    ore.MaxHeap = 20;
    AddIcon(data, ore, "ore");
    GameObjDbStructEx& gem = data.AddItem(ItemCategory::Item, pet_id::kPetGem, "Rough Gem");
    gem.MaxHeap = 20;
    AddIcon(data, gem, "embercrystal");
    // What a dig may turn up: the pet window lists it before the cub is sent to work.
    TreasureBody& finds = data.Add(ObjectKind::Treasure, pet_id::kPetDigFinds).Treasure;
    finds.Items[finds.ItemCount++] = {pet_id::kPetOre, 2, 1};
    finds.Items[finds.ItemCount++] = {pet_id::kPetGem, 1, 1};
    ore.Item.DropListPacket = pet_id::kPetDigFinds;

    // With the pick, a cub digs for ore; mining 1 is enough.
    PetCraftRow dig{};
    dig.Kind = 0;
    dig.Value = 1;
    dig.RequiredSkill = 1;
    dig.ToolID = pet_id::kPetPick;
    dig.ProductID = pet_id::kPetOre;
    data.SetRow(TableId::PetCraft, 0, dig);

    const auto skill = [&](int row, std::int32_t skillId, std::int32_t level, std::int32_t petLevel,
                           std::int32_t cost) {
        PetSkillRow entry{};
        entry.SkillGroup = PetSkillRow::kAny;
        entry.Property = PetSkillRow::kAny;
        entry.PetLevel = petLevel;
        entry.SkillID = skillId;
        entry.SkillLevel = level;
        entry.PointCost = cost;
        data.SetRow(TableId::PetSkill, row, entry);
    };
    skill(0, pet_id::kBite, 0, 1, 1);
    skill(1, pet_id::kBite, 1, 3, 2);
    skill(2, pet_id::kBite, 2, 5, 3);
    skill(3, pet_id::kHowl, 0, 2, 2);
    for (const auto& [spell, name, icon] :
         {std::tuple{+pet_id::kBite, "Bite", "slash"}, std::tuple{+pet_id::kHowl, "Howl", "emote_cheer"}})
        AddIcon(data, data.Add(ObjectKind::Magic, spell, name), icon);

    // The pet book lists the three kinds.
    data.SetRow(TableId::PetBook, 0, PlainRow<8>{0, pet_id::kWolfCub});
    data.SetRow(TableId::PetBook, 1, PlainRow<8>{1, pet_id::kFoxCub});
    data.SetRow(TableId::PetBook, 2, PlainRow<8>{2, pet_id::kOldWolf});
    data.SetConstant("Pet_TriMergeTicket", pet_id::kPetOre);

    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"PET_SUMMONING", "Summoning"},
             // An egg's tooltip: what hatches from it and how it grows.
             {"PET_KIND", "Kind: "},
             {"PET_LEVEL", "Level: "},
             {"PET_PROPERTY", "Element: "},
             {"PET_TOOLTIP_TALENT", "Talent: "},
             {"PET_GROWTH", "Growth: strength %d, stamina %d, agility %d, intelligence %d, mind %d"},
             {"SYS_MAGIC_TYPE01", "Earth"},
             {"SYS_MAGIC_TYPE02", "Water"},
             {"SYS_MAGIC_TYPE03", "Fire"},
             {"SYS_MAGIC_TYPE04", "Wind"},
             {"SYS_MAGIC_TYPE05", "Light"},
             {"SYS_MAGIC_TYPE06", "Darkness"},
             {"SYS_PET_SUMMON_SUCCEED", "Your pet is at your side."},
             {"SYS_PET_SUMMON_FAILED", "Your pet could not come."},
             {"SYS_PET_RETURN_SUCCEED", "Your pet went home."},
             {"SYS_PET_RETURN_FAILED", "Your pet would not go home."},
             {"SYS_PET_FEED_SUCCEED", "Your pet ate its fill."},
             {"SYS_PET_FEED_FAILED", "Your pet would not eat."},
             {"SYS_PET_TRAVEL_SUCCEED", "Your pet set off travelling."},
             {"SYS_PET_TRAVEL_FAILED", "Your pet stays at home."},
             {"SYS_PET_RELEASE_SUCCEED", "Your pet was set free."},
             {"SYS_PET_RELEASE_FAILED", "Your pet stays with you."},
             {"SYS_PET_NAME_SUCCESS", "Your pet is now called %s."},
             {"SYS_PET_NAME_FAILED", "That name cannot be given."},
             {"SYS_PET_PUSH_SUCCESS", "A pet hatched from the egg."},
             {"SYS_PET_PUSH_FAILED", "The egg would not hatch."},
             {"SYS_PET_TAKEOUT_SUCCESS", "Your pet is back in its egg."},
             {"SYS_PET_TAKEOUT_FAILED", "Your pet stays out of its egg."},
             {"SYS_PET_LEARN_SKILL_SUCCESS", "Your pet learned %s."},
             {"SYS_PET_LEARN_SKILL_FAILED", "Your pet could not learn that."},
             {"SYS_PET_HARVEST_PRODUCT_FAILED", "Nothing could be taken from your pet."},
             {"SYS_PET_EMPTY_PRODUCT", "Your pet has nothing to give yet."},
             {"SYS_PET_ALREADY_CREATING", "Your pet is already at work."},
             {"PET_ONLY_ONE_CAN_CREATE", "Only one pet can work at a time."},
             {"PET_IN_SUMMON_MODE", "Your pet is at your side: send it home first."},
             {"PET_IN_CREATING_STATE", "Your pet is at work."},
             {"PET_SUMMON_LEVEL_ERROR", "That pet is too strong for you."},
             {"SYS_NOT_PET_FOOD", "That is no pet food."},
             {"SYS_PET_NOT_EXIST", "There is no pet there."},
             {"SYS_LIFESKILL_CRAFT_FAILED", "Your pet could not work."},
             {"SYS_PET_CRAFT_NEED_TOOL", "Your pet needs its tool."},
             {"SYS_PET_CRAFT_NOT_ENOUGH_SKILL", "Your pet is not skilled enough."},
             {"SYS_PET_NOT_CRAFT_TOOLS", "That is no tool for a pet."},
             {"PET_MIX_RESULT_SUCESS", "The pets were merged."},
             {"PET_LEVEL_UP", "Your pet grew a level."},
             {"PET_IS_SUMMON", "Your pet is at your side: send it home first."},
             {"SYS_PET_LEARN_ERROR_SUMMON", "Your pet is at your side: send it home first."},
             {"SYS_BAG_ENOUGH_CAPACITY", "Your bag is full."},
             {"PET_MIX_FAILD1", "Pets of different kinds cannot be merged."},
             {"PET_MIX_FAILD2", "A pet cannot take in one of a higher level."},
             {"PET_MIX_FAILD5", "Choose the pet to merge into first."},
             {"PET_MIX_FAILD6", "Choose a pet to merge first."},
             {"PET_MIX_FAILD7", "Choose a third pet first."},
             {"PET_MIX_FAILD8", "Merging three pets takes Dug-up Ore in the bag."},
             {"PET_MIX_FAILD9", "A pet of no kind cannot take in one of a kind."},
             {"PET_MIX_RESULT_FAILD", "The pets could not be merged."},
             {"PET_MIX_RESULT_FAILD_01", "The pets could not be merged."},
             {"PET_MIX_RESULT_FAILD_02", "Those pets cannot be merged."},
             {"PARTNERFRAME_STR_ADDPETCOLLECTIONOK", "The pet is in your pet book now."},
             {"PARTNERFRAME_STR_ADDPETCOLLECTIONFAIL", "That cannot go into the pet book."},
         })
        data.SetString(key, text);
}

void AddPhantoms(GameDataSet& data)
{
    for (const auto& [phantom, name, icon] :
         {std::tuple{+pet_id::kShade, "Shade", "mending"}, std::tuple{+pet_id::kWisp, "Wisp", "recallrune"}}) {
        GameObjDbStructEx& record = data.Add(ObjectKind::Phantom, phantom, name);
        record.Phantom.Release = ByteBool{true};
        record.Phantom.LevelUpType = 0;
        record.Phantom.RankUpMaterial = pet_id::kPhantomShard;
        record.Phantom.Ability.EqType[0] = 2;
        record.Phantom.Ability.EqTypeValue[0] = 10;
        AddIcon(data, record, icon);
    }
    // Each phantom's own picture, beside its icon.
    data.Object(data.Object(pet_id::kShade).ImageID).Image.PhantomImg.Assign("interface\\icons\\talisman");
    data.Object(data.Object(pet_id::kWisp).ImageID).Image.PhantomImg.Assign("interface\\icons\\charm");
    GameObjDbStructEx& shard = data.AddItem(ItemCategory::Item, pet_id::kPhantomShard, "Phantom Shard");
    shard.MaxHeap = 20;
    shard.Rare = 2;
    data.SetText(pet_id::kPhantomShard, "shortnote", "A splinter of a phantom's light.");
    AddIcon(data, shard, "embershard");
    AddIcon(data, data.Add(ObjectKind::MagicCollect, pet_id::kTwinVeil, "Twin Veil"), "mend");
    data.AddRow(TableId::PhantomPair, PairRow{pet_id::kShade, pet_id::kWisp, pet_id::kTwinVeil});
    data.Add(ObjectKind::KeyItem, pet_id::kPhantomKey, "Phantom Bond");
    data.AddRow(TableId::AbilityParameter, AbilityParameterRow{2, 0.5f});
    data.AddRow(TableId::PhantomRank, PhantomRankRow{1, 20, 300});
    data.AddRow(TableId::PhantomRank, PhantomRankRow{2, 40, 900});
    data.AddRow(TableId::PhantomRank, PhantomRankRow{3, 60, 2000});
    data.AddRow(TableId::PhantomLevel, PhantomLevelRow{2, 1, {2, 0, 0, 0}});
    data.AddRow(TableId::PhantomLevel, PhantomLevelRow{3, 1, {3, 0, 1, 0}});
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SYS_PHANTOM_SUMMON_OK", "The phantom answers your call."},
             {"SYS_PHANTOM_SUMMON_FAIL", "The phantom does not answer."},
             {"SYS_PHANTOM_RANK_UP_OK", "The phantom rose a rank."},
             {"SYS_PHANTOM_RANK_UP_FAIL", "The phantom cannot rise."},
             {"SYS_PHANTOM_LEVEL_UP_OK", "The phantom grew stronger."},
             {"SYS_PHANTOM_LEVEL_UP_FAIL", "The phantom cannot grow."},
             {"SYS_PHANTOM_EQUIP_OK", "The phantom is at your side."},
             {"SYS_PHANTOM_EQUIP_FAIL", "The phantom cannot be taken."},
             {"SYS_ITEM_CARD_TAKEOUT", "%s is back in your bag."},
             {"SYS_ITEM_CARD_TAKEOUT_FAILED", "The %s card cannot be taken out."},
         })
        data.SetString(key, text);
}

void AddCards(GameDataSet& data)
{
    GameObjDbStructEx& power = data.Add(ObjectKind::AddPower, pet_id::kCardPower, "Wolf's Vigour");
    power.AddPower.Ability.EqType[0] = 2;
    power.AddPower.Ability.EqTypeValue[0] = 5;
    struct Card {
        std::int32_t id;
        std::int32_t monster;
        std::int32_t rare;
    };
    for (const Card& card : {Card{pet_id::kWolfCard, id::kWolf, 2}, Card{pet_id::kVillagerCard, id::kVillager, 2},
                             Card{pet_id::kPackLeaderCard, id::kWolf, 3}, Card{pet_id::kElderWolfCard, id::kWolf, 4}}) {
        GameObjDbStructEx& record = data.AddItem(ItemCategory::Card, card.id, "Card");
        record.Item.CardOrgObjID = card.monster;
        record.Rare = card.rare;
        record.Item.CardAddpower = pet_id::kCardPower;
    }
}

} // namespace

void AddCompanions(GameDataSet& data)
{
    AddPets(data);
    AddPhantoms(data);
    AddCards(data);
}

} // namespace sample
