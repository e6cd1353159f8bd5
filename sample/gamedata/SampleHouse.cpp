#include "sample/gamedata/SampleHouse.h"

#include "sample/gamedata/SampleGameData.h"

#include <string>
#include <tuple>
#include <utility>

namespace sample {

void AddPlayerHouse(GameDataSet& data)
{
    // The house's zone, whose world is the meadow's ground under a name of its own. The zone server sends the
    // house's own name with it.
    ZoneBody& house = data.Add(ObjectKind::Zone, id::kHouseZone, "house").Zone;
    house.MapFile.Assign("wdb\\house.wdb");
    house.MapID = house.RevZoneID = kHouseZone;

    // The furniture: a chest that stores things, a hanger that keeps an outfit, a table, a bed and the guild house's
    // bunk that only stand, and a flower pot, each shown in the house by its model; and the seed that grows in the pot.
    constexpr std::int32_t kStorageFurniture = 1;
    constexpr std::int32_t kHangerFurniture = 4;
    constexpr std::int32_t kChestPlaces = 20;
    for (const auto& [itemId, name, model, type, places] :
         {std::tuple{+id::kHouseChest, "Oak Chest", kChestModel, kStorageFurniture, kChestPlaces},
          std::tuple{+id::kHouseHanger, "Clothes Hanger", kHangerModel, kHangerFurniture, kHangerPlaces},
          std::tuple{+id::kHouseTable, "Pine Table", kTableModel, 0, 0},
          std::tuple{+id::kHouseBed, "Straw Bed", kBedModel, 0, 0},
          std::tuple{+id::kGuildBunk, "Guild Bunk", kBedModel, 0, 0},
          std::tuple{+id::kHousePot, "Clay Pot", kPotModel, 0, 0},
          std::tuple{+id::kHouseSeed, "Sunflower Seed", kSeedModel, 0, 0}}) {
        GameObjDbStructEx& item = data.AddItem(ItemCategory::Item, itemId, name);
        item.Item.Volume = 1;
        item.Item.Level = 1;
        item.Item.emFurnitureType = type;
        item.Item.iFurnitureStorageSize = places;
        AddIcon(data, item, "stone").ActWorld.Assign(model);
    }
    data.Object(id::kHousePot).Item.Plant_Pot_Mode = 1;
    data.Object(id::kHouseSeed).Item.Plant_Seed_Type = 1;
    // The water, the food and the magic water that the pot's plant takes.
    for (const auto& [itemId, name, icon] : {std::tuple{+id::kSpringWater, "Spring Water", "tonic"},
                                             std::tuple{+id::kPlantFood, "Plant Food", "plantfood"},
                                             std::tuple{+id::kMagicWater, "Magic Water", "magicwater"}}) {
        GameObjDbStructEx& tending = data.AddItem(ItemCategory::Item, itemId, name);
        tending.Item.Volume = 1;
        tending.Item.Level = 1;
        tending.MaxHeap = 20;
        AddIcon(data, tending, icon);
    }
    data.SetConstant("House_ChangeName_Energy", 10);

    for (const auto& [buildingId, name] :
         {std::pair{+id::kSmithy, "Smithy"}, std::pair{+id::kGreatSmithy, "Great Smithy"},
          std::pair{+id::kStorehouse, "Storehouse"}}) {
        GameObjDbStructEx& building = data.AddItem(ItemCategory::Item, buildingId, name);
        building.Item.Level = 1;
        AddIcon(data, building, "stone");
    }

    // The Oakshield's guild house, where the guild house war is fought: the house's ground again, as a zone of its
    // own.
    ZoneBody& warHall = data.Add(ObjectKind::Zone, id::kGuildWarZone, "warhall").Zone;
    warHall.MapFile.Assign("wdb\\house.wdb");
    warHall.MapID = warHall.RevZoneID = kGuildWarZone;
    // The Oakshield's fighters there, who look like the meadow's villagers and, as they look for foes, can be fought.
    for (const auto& [fighterId, name] : {std::pair{+id::kOakshieldBrann, "Brann of the Oakshield"},
                                          std::pair{+id::kOakshieldHild, "Hild of the Oakshield"}}) {
        GameObjDbStructEx& fighter = data.Add(ObjectKind::NPC, fighterId, name);
        fighter.ImageID = data.Object(id::kVillager).ImageID;
        fighter.NPC.Level = 3;
        fighter.NPC.ZoneID = kGuildWarZone;
        fighter.NPC.SearchRange = 80;
    }

    // The guild house's styles, offered in the order of the constants that name them; each costs its gold.
    int styleNumber = 1;
    for (const GuildHouseStyle& offered : kGuildHouseStyles) {
        GameObjDbStructEx& style = data.AddItem(ItemCategory::Item, offered.id, offered.name);
        style.Item.Level = 1;
        style.Cost = offered.cost;
        AddIcon(data, style, "stone");
        data.SetConstant("GuildHouseStyle0" + std::to_string(styleNumber++), offered.id);
    }

    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"ZONE_HOUSE", "A house"},
        {"ZONE_WARHALL", "The Oakshield's hall"},
        {"ZONE_DEFAULT", "A house"},
        {"SYS_HOUSE_SET_NAME_SUCCEED", "The house has a new name."},
        {"SYS_HOUSE_SET_NAME_FAIL1", "That name can't be used."},
        {"SYS_HOUSE_SET_NAME_FAIL4", "The house lacks the energy for a new name."},
        {"SYS_HOUSE_SET_NAME_FAIL5", "The house could not be renamed."},
        {"UI_HOUSEFRAME_COST_ENERGY", "Energy spent: %d"},
        {"SYS_HOUSE_SET_PASSWORD_SUCCEED", "The house has a new password."},
        {"SYS_HOUSE_SET_PASSWORD_FAIL", "The password could not be changed."},
        {"SYS_HOUSE_PASSWORD_CONFIRM_ERROR", "The two passwords differ."},
        {"SYS_HOUSES_SERVANT_HIRE_FAILED", "The servant could not be hired."},
        {"SYS_HOUSES_SWAP_BODY_HOUSE_ITEM_STORAGE_FAIL", "The item could not be moved."},
        {"SYS_HOUSES_SWAP_BODY_HOUSE_ITEM_POT_FAIL", "The pot does not take that."},
        {"SYS_HOUSES_STORAGE_FULL", "The chest is full."},
        {"SYS_PLANT_SEED_SUCCEED", "The seed is planted."},
        {"SYS_PLANT_SEED_FAILED", "The pot can't take a seed now."},
        {"SYS_PLANT_WATER_SUCCEED", "The plant is watered."},
        {"SYS_PLANT_WATER_FAILED", "That can't water the plant."},
        {"SYS_PLANT_TOPDRESS_SUCCEED", "The plant is fed."},
        {"SYS_PLANT_TOPDRESS_FAILED", "That can't feed the plant."},
        {"SYS_PLANT_MAGICWATER_SUCCEED", "The magic water soaks in."},
        {"SYS_PLANT_MAGICWATER_FAILED", "That is no magic water."},
        {"SYS_PLANT_CLEAR_SUCCEED", "The pot is cleared."},
        {"SYS_PLANT_CLEAR_FAILED", "There is nothing in the pot to clear."},
        {"SYS_PLANT_LOCK_SUCCEED", "The pot is locked."},
        {"SYS_PLANT_LOCK_FAILED", "The pot can't be locked."},
        {"SYS_PLANT_GETPRODUCT_SUCCEED", "The plant's yield is in your bag."},
        {"SYS_PLANT_GETPRODUCT_FAILED", "Nothing grows in the pot to take."},
        {"SYS_HOUSE_ADD_FRIEND_SUCCESS", "%s is now a friend of the house."},
        {"SYS_HOUSE_DELETE_FRIEND_SUCCESS", "%s is no longer a friend of the house."},
        {"SYS_GUILDHOUSES_CREATE_BUILDING_SUCCESS", "The %s is built."},
        {"SYS_GUILDHOUSES_UPGRADE_BUILDING_SUCCESS", "It is now a %s."},
        {"SYS_GUILDHOUSES_DELETE_BUILDING_SUCCESS", "The %s is torn down."},
        {"SYS_GUILDBANK_BUYPAGE_SUCCEED", "The guild bank has a new page."},
        {"SYS_GUILDBANK_BUYPAGE_FAIL1", "The guild bank has no page for sale."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
    // The house window lists the types by these keys, numbered from 1 until a key has no text.
    for (const HouseTypeName& houseType : kHouseTypes)
        data.SetString(houseType.key, houseType.name);
}

} // namespace sample
