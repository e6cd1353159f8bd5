#include "sample/gamedata/SampleMaps.h"

#include "sample/gamedata/SampleGameData.h"
#include "sample/world/SampleZone.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace sample {

GroundPoint OnMeadowGround(float dx, float dz)
{
    static const SampleZone ground;
    const float x = kShoreX + dx;
    const float z = kShoreZ + dz;
    return {x, ground.GroundHeight(x, z), z};
}

void AddMeadowPlaces(GameDataSet& data)
{
    constexpr std::int32_t kShownOnMaps = 4;
    const auto place = [&](std::int32_t npcId, float dx, float dz) {
        NpcBody& npc = data.Object(npcId).NPC;
        const GroundPoint at = OnMeadowGround(dx, dz);
        npc.ZoneID = kMeadowZone;
        npc.NpcMode |= kShownOnMaps;
        npc.X = static_cast<std::int32_t>(std::lround(at.x));
        npc.Y = static_cast<std::int32_t>(std::lround(at.y));
        npc.Z = static_cast<std::int32_t>(std::lround(at.z));
    };
    // The Elder, whose quests mark her on the maps, is found by the search as well.
    place(id::kElder, 200.0f, 40.0f);
    // The sparring partner is a fighter of the zone: his record only tells the maps and the search where he stands.
    GameObjDbStructEx& partner = data.Add(ObjectKind::NPC, id::kSparringPartner, "Sparring Partner");
    partner.ImageID = data.Object(id::kVillager).ImageID;
    partner.NPC.Level = 2;
    for (const MeadowPlace& meadow : kMeadowPlaces) {
        data.SetString(meadow.label, meadow.unit);
        if (meadow.npcId != 0)
            place(meadow.npcId, meadow.dx, meadow.dz);
    }
}

void AddMapsAndTravel(GameDataSet& data)
{
    // The book notes a place by the zone's first map.
    ZoneBody& meadow = data.Object(id::kMeadow).Zone;
    meadow.Maps[0].MapID = kMeadowZone;
    meadow.Maps[0].MapName.Assign("Greenvale");

    // The teleport book records a place with the rune and goes there with the stone; neither is used up.
    for (const auto& [itemId, name, icon] : {std::tuple{+id::kRecallRune, "Recall Rune", "recallrune"},
                                             std::tuple{+id::kRecallStone, "Recall Stone", "recallstone"}}) {
        GameObjDbStructEx& item = data.AddItem(ItemCategory::Item, itemId, name);
        item.Item.Volume = 1;
        item.Item.Level = 1;
        item.ImageID = ImageIdOf(itemId);
        ImageBody& image = data.Add(ObjectKind::Image, item.ImageID).Image;
        image.ActField.Assign(std::string("interface\\icons\\") + icon);
        image.ModelSize = 100;
        image.Alpha = 255;
        image.LimitSex = -1;
    }
    data.SetConstant("Teleport_SaveItem", id::kRecallRune);
    data.SetConstant("Teleport_UseItem1", id::kRecallStone);

    // The cellar below the Elder's house: an instance that the zone welcomes the player to.
    // It is also the first of the instances of the week, open every day to any level.
    ZoneBody& cellarZone = data.Add(ObjectKind::Zone, id::kCellarZone, "Elder's Cellar").Zone;
    cellarZone.MapFile.Assign("wdb\\cellar.wdb");
    cellarZone.MapID = cellarZone.RevZoneID = kCellarZone;
    cellarZone.MirrorInstanceType = kCellarGroup;
    cellarZone.MirrorLimitLv = 1;
    WorldMapInfoStruct cellar{{}, {}, kCellarZone, 2, WorldMapType::Instance, 0, 512, 512, 0};
    cellar.WorldName.Assign("wdb\\cellar.wdb");
    cellar.ZoneName.Assign("cellar");
    data.AddRow(TableId::WorldMap, cellar);
    data.SetConstant("InstanceKey00", kCellarZone);
    // The second instance of the week, for players of a level that a new character has not reached: a deeper part
    // of the underways, on the cellar's ground.
    ZoneBody& den = data.Add(ObjectKind::Zone, id::kDenZone, "Wolf Den").Zone;
    den.MapFile.Assign("wdb\\cellar.wdb");
    den.MapID = den.RevZoneID = kDenZone;
    den.MirrorInstanceType = kDenGroup;
    den.MirrorLimitLv = kDenLevel;
    WorldMapInfoStruct denMap{{}, {}, kDenZone, 2, WorldMapType::Instance, 0, 512, 512, 0};
    denMap.WorldName.Assign("wdb\\cellar.wdb");
    denMap.ZoneName.Assign("wolfden");
    data.AddRow(TableId::WorldMap, denMap);
    data.SetConstant("InstanceKey01", kDenZone);
    // The world below the meadow, whose map the world map offers beside the lowlands' with the cellar in it.
    WorldMapInfoStruct underways{{}, {}, kUnderwaysMap, 2, WorldMapType::World, 0, 512, 512, 0};
    underways.WorldName.Assign("wdb\\cellar.wdb");
    underways.ZoneName.Assign("underways");
    data.AddRow(TableId::WorldMap, underways);

    // The arena, a battleground that parties may join together: the meadow's ground under a name of its own, so
    // that entering it loads it as the world of another zone.
    ZoneBody& arena = data.Add(ObjectKind::Zone, id::kArenaZone, "arena").Zone;
    arena.MapFile.Assign("wdb\\arena.wdb");
    arena.MapID = arena.RevZoneID = kArenaZone;
    arena.IsAllowTeamJoin.value = 1;
    // The racetrack, the same ground again, where the horse race is run.
    ZoneBody& race = data.Add(ObjectKind::Zone, id::kRaceZone, "racetrack").Zone;
    race.MapFile.Assign("wdb\\arena.wdb");
    race.MapID = race.RevZoneID = kRaceZone;
    // The most points of the world battle that count for a player.
    data.SetConstant("IncursivePoint", 500);

    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"ZONE_ARENA", "Arena"},
        {"ZONE_RACETRACK", "Racetrack"},
        {"BG_DLG_ASK_ENTER_BG_ROOM", "The battle in %s is ready. Enter?"},
        {"BG_DLG_SURE_ENTER_ROOM", "Enter"},
        {"BG_DLG_CANCEL_JOIN_ROOM", "Not now"},
        {"BG_DLG_HIDE_TICKET", "Later"},
        {"BG_PALYER_ENTER_QUEUE", "You wait in the queue for %s."},
        {"BG_PLAYER_LEAVE_QUEUE", "You left the queue for %s."},
        {"BG_MSG_JOINQUEUE_RESULT_INQUEUE", "You are in the queue for %s already."},
        {"BG_MSG_JOINQUEUE_RESULT_INBG", "You are in a battleground already."},
        {"BG_MSG_JOINQUEUE_RESULT_WAITENTERBG", "%s waits for you to enter."},
        {"BG_MSG_YOU_ARE_DEAD_NOT_ALLOW_ENTER", "The dead can't enter a battleground."},
        {"BG_MSG_COMBATING_NOT_ALLOW_ENTER", "You can't enter a battleground while fighting."},
        {"ZONE_MEADOW", "Quiet Meadow"},
        {"ZONE_GREENVALE", "Greenvale"},
        {"ZONE_LAKESIDE", "Lakeside"},
        {"ZONE_LOWLANDS", "The Lowlands"},
        {"ZONE_CELLAR", "Elder's Cellar"},
        {"ZONE_UNDERWAYS", "The Underways"},
        {"ZONE_WOLFDEN", "Wolf Den"},
        {"SYS_WEEKINSTANCE_TELEPORT_FAIL", "You can't enter that instance now."},
        {"SYS_WEEKINSTANCE_RESET_FAIL", "The instances could not be reset."},
        {"SYS_WEEKINSTANCE_RESET_OK", "The instances of the week are reset: their credits are full again."},
        {"SYS_YOUR_TOMB", "Your tomb"},
        {"SYS_WORLDMAP_AUTOMOVE_FAIL1", "That place is too far to walk to."},
        {"SYS_WORLDMAP_AUTOMOVE_FAIL2", "No way leads there."},
        {"SYS_PATH_MOVE_START", "You set off along the way."},
        {"SYS_CLEAR_PATH_MOVE", "You leave the way."},
        {"SYS_WELCOME_INSTANCE", "Welcome to %s (%s left)"},
        {"SYS_DAY", "days"},
        {"SYS_HOUR", "hours"},
        {"SYS_MINUTE", "minutes"},
        {"SYS_INSTANCE_SAVE", "<INSTANCENAME> is saved for you."},
        {"SYS_INSTANCE_REST", "<INSTANCENAME> has been reset."},
        {"TB_NULLITEM_MSG", "(empty)"},
        {"TB_RECODE_MSG", "Recording the place"},
        {"TB_TELEPORT_MSG", "Teleporting"},
        {"TB_OPENGATE_MSG", "Opening a gate"},
        {"TB_OPENCHANNEL_MSG", "Opening a channel"},
        {"TB_ADDTELEPORT_OK", "The place is recorded in your book."},
        {"TB_ADDTELEPORT_FAIL", "The place could not be recorded."},
        {"TB_SWAPTELEPORT_OK", "The places are swapped."},
        {"TB_SWAPTELEPORT_FAIL", "The places could not be swapped."},
        {"TB_TELEPORT_MODIFY_OK", "The note is changed."},
        {"TB_TELEPORT_MODIFY_FAIL", "The note could not be changed."},
        {"TB_TELEPORT_TYPE1", "Teleport: "},
        {"TB_TELEPORT_TYPE2", "Gate: "},
        {"TB_TELEPORT_TYPE3", "Channel: "},
        {"TB_TELEPORT_OK", "you arrive."},
        {"TB_TELEPORT_FAIL", "it failed."},
        {"PE_LAKESIDE", "Wolves at the Lake"},
        {"PE_LAKESIDE_MSG", "The wolves come down to the water at dusk."},
        {"PE_LAKESIDE_P1", "Drive Them Off"},
        {"PE_LAKESIDE_P1_MSG", "Keep the wolves from the shore until the bell."},
        {"PE_LAKESIDE_WOLVES", "Wolves driven off"},
        {"PE_LAKESIDE_WOLVES_MSG", "Slay the wolves that prowl the shore."},
        {"PE_LAKESIDE_BELL", "Until the bell"},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

} // namespace sample
