#include "engine/core/ByteWriter.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/gamedata/SampleMaps.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "sample/world/SampleObjects.h"
#include "sample/world/SampleZone.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

using namespace wire;

enum FromClient : std::int32_t {
    kMoveReport = 24,
    kLoadingDone = 45,
    kClickPosition = 67,
};

/// A mark that the client keeps on its maps under a key, until it is taken off.
constexpr std::int32_t kAddMapMark = 938;
/// The key of the village's mark; the units' marks are keyed by the units' ids.
constexpr std::int32_t kVillageMarkKey = 1;

ByteBuffer MapMark(std::int32_t key, float x, float z, std::string_view label, std::int32_t icon)
{
    ByteBuffer packet(280, 0);
    WriteAt(packet, 0, kAddMapMark);
    WriteAt(packet, 4, key);
    WriteAt(packet, 8, x);
    WriteAt(packet, 16, z);
    WriteTextAt(packet, 20, 256, label);
    WriteAt(packet, 276, icon);
    return packet;
}

/// The middle of the village by the lake, which its houses stand round.
const CSkVector3& Village()
{
    static const CSkVector3 village = SampleObjects(ZoneGround()).GetVillage();
    return village;
}

constexpr std::int32_t kGreymawIndex = ZoneScript::kGreymawGItemId - ZoneScript::kFighterGItemId;

ZoneUnit MakeNpc(std::int32_t index, std::int32_t objectId, std::string_view name, float dx, float dz)
{
    ZoneUnit unit;
    PlaceFromShore(unit, dx, dz, static_cast<float>((index * 97) % 360));
    unit.gItemId = ZoneScript::kFighterGItemId + index;
    unit.worldGuid = 8001 + index;
    unit.objectId = objectId;
    unit.name = name;
    unit.maxHp = unit.hp = 120;
    // The target frame shows the level sent with the spawn: the figure's own record says it, or for one who gives
    // quests the record he takes his body from.
    const GameObjDbStructEx* record = ObjectRecord(objectId);
    if (IsQuestNPC(record))
        record = ObjectRecord(record->NPC.iQuestNPCRefID);
    unit.level = IsNPC(record) && record->NPC.Level > 0 ? record->NPC.Level : 2;
    return unit;
}

/// The zone's arrival and its units: who stands where, who wanders, and where the player says it is.
class WorldFeature final : public ZoneFeature {
public:
    explicit WorldFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(kLoadingDone, [this](const GamePacket&) { return OnLoadingDone(); });
        m_zone.On(kMoveReport, [this](const GamePacket& request) { return OnMoveReport(request); });
        // Heard and not answered.
        for (const int quiet : {kClickPosition})
            m_zone.On(quiet, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
    }

    void Step(std::uint32_t nowMs) override
    {
        for (ZoneUnit& unit : m_zone.State().units)
            Wander(unit, nowMs);
    }

private:
    std::vector<ByteBuffer> OnLoadingDone()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || state.arrivedMs)
            return {};
        state.arrivedMs = state.nowMs;
        SpawnUnits();
        m_zone.Arrived();
        // The meadow's people and beasts, and those whom the features placed there on the arrival, stay outside the
        // player's house, the guild's and the instances.
        if (state.house.inside || state.guildHouse.inside || state.maps.inside != 0)
            state.units.clear();
        // In the arena only Alda, of the player's team, stands with the player; the meadow's own stay there.
        if (state.battle.inside) {
            std::erase_if(state.units, [](const ZoneUnit& unit) { return unit.gItemId != ZoneScript::kAldaGItemId; });
            for (ZoneUnit& alda : state.units) {
                alda.x = alda.homeX = state.player.x;
                alda.z = alda.homeZ = state.player.z + 30.0f;
                PlaceOnGround(alda);
                alda.direction = state.player.direction;
            }
        }
        // The player was shown on entering; once the client has arrived, the zone's units come into its view.
        std::vector<ByteBuffer> replies;
        for (const ZoneUnit& unit : state.units)
            replies.push_back(zone_packets::Spawn(unit, unit.dbid >= 0, unit.dbid));
        if (!state.house.inside && !state.guildHouse.inside && !state.battle.inside && !state.houseWar.inside &&
            state.maps.inside == 0)
            MarkTheMaps(replies);
        return replies;
    }

    /// The meadow's people and places on the client's maps, where they stand, and the village.
    void MarkTheMaps(std::vector<ByteBuffer>& replies) const
    {
        for (const ZoneUnit& unit : m_zone.State().units) {
            const auto place = std::ranges::find(kMeadowPlaces, std::string_view(unit.name), &MeadowPlace::unit);
            if (place != std::end(kMeadowPlaces))
                replies.push_back(MapMark(unit.gItemId, unit.x, unit.z, place->label, place->icon));
        }
        replies.push_back(MapMark(kVillageMarkKey, Village().x, Village().z, kVillageLabel, kPlaceMark));
    }

    void SpawnUnits()
    {
        ZoneState& state = m_zone.State();
        std::vector<ZoneUnit>& units = state.units;
        units.clear();
        // Straight ahead of where the player arrives, so that it is in view at once.
        ZoneUnit fighter = MakeNpc(0, id::kWolf, "Grey Wolf", -50.0f, 35.0f);
        fighter.fights = true;
        fighter.camp = camp::kBeasts;
        // Tougher than the others, so that a fight lasts a few swings.
        fighter.maxHp = fighter.hp = 200;
        units.push_back(fighter);
        // The second wolf roams up the meadow and is as much a foe as the first: every grey wolf may be fought.
        ZoneUnit wolf = MakeNpc(1, id::kWolf, "Grey Wolf", 40.0f, 220.0f);
        wolf.wanders = true;
        wolf.fights = true;
        wolf.camp = camp::kBeasts;
        units.push_back(wolf);
        ZoneUnit villager = MakeNpc(2, id::kVillager, "Villager", 160.0f, -120.0f);
        villager.wanders = true;
        units.push_back(villager);
        units.push_back(MakeNpc(3, id::kElder, "Elder Maren", 200.0f, 40.0f));
        // Beside the place of arrival, within reach of their windows. The banker stands a few steps ahead of where a
        // second player arrives aside, clear of the line from that player's camera, which she would fill.
        units.push_back(MakeNpc(4, id::kTrader, "Tobin the Trader", 15.0f, -40.0f));
        units.push_back(MakeNpc(5, id::kBanker, "Banker Ilse", -12.0f, 52.0f));
        const auto service = [&units](std::int32_t index, std::int32_t gItemId, std::int32_t objectId,
                                      std::string_view name, float dx, float dz) {
            ZoneUnit unit = MakeNpc(index, objectId, name, dx, dz);
            unit.gItemId = gItemId;
            units.push_back(unit);
        };
        // The auctioneer stands clear of the line from Isolde back to the camera of a player who talks to her, and
        // of the view of the ballista from afar; before him, a camera turned round passes through the banker's head
        // and Tam's.
        service(900, ZoneScript::kAuctioneerGItemId, id::kAuctioneer, "Auctioneer Brann", 35.0f, -20.0f);
        service(901, ZoneScript::kLotteryKeeperGItemId, id::kLotteryKeeper, "Lottery Keeper", 35.0f, 20.0f);
        // The ferryman and the salvager stand close behind those two, clear of the line from the merchant and the
        // banker back to the view of a player who faces them: there they would fill the view.
        service(905, ZoneScript::kFerrymanGItemId, id::kFerryman, "Ferryman Odo", 60.0f, -10.0f);
        service(906, ZoneScript::kSalvagerGItemId, id::kSalvager, "Salvager Hild", 60.0f, 10.0f);
        // The scribe a few steps from the Elder, apart enough that their marks on the map do not cover each other, and
        // the herb patch by the water's edge to the player's left.
        units.push_back(MakeNpc(902, id::kScribe, "Scribe Oswin", 200.0f, -110.0f));
        units.push_back(MakeNpc(903, id::kHerbPatch, "Herb Patch", -20.0f, -90.0f));
        // A watcher stands unseen a few steps ahead of the place of arrival, to the left of the wolf.
        ZoneUnit watcher = MakeNpc(ZoneScript::kWatcherGItemId - ZoneScript::kFighterGItemId, id::kVillager, "Watcher",
                                   -25.0f, -12.0f);
        watcher.hidden = true;
        units.push_back(watcher);
        // An old wolf on the slope to the right, away from the water, which a player who fights it without healing does
        // not outlast.
        ZoneUnit greymaw = MakeNpc(kGreymawIndex, id::kGreymaw, "Greymaw", 90.0f, 170.0f);
        greymaw.fights = true;
        greymaw.camp = camp::kBeasts;
        greymaw.level = 6;
        greymaw.maxHp = greymaw.hp = 600;
        greymaw.bite = 45;
        units.push_back(greymaw);
        // The crowd stands in rows of ten across the view, which looks down the negative x axis towards the lake,
        // from 70 units out, on the shore between the player and the water.
        constexpr int kRow = 10;
        for (int i = 0; i < std::max(state.options.crowd, 0); ++i) {
            const float angle = (static_cast<float>(i % kRow) / (kRow - 1) - 0.5f) * 1.4f;
            const float radius = 70.0f + 30.0f * static_cast<float>(i / kRow);
            ZoneUnit extra =
                MakeNpc(6 + i, id::kVillager, "Villager", -radius * std::cos(angle), radius * std::sin(angle));
            extra.wanders = true;
            units.push_back(extra);
        }
        for (ZoneUnit& unit : units)
            unit.nextMoveMs = state.nowMs + 2000 + static_cast<std::uint32_t>(unit.gItemId % 7) * 500;
    }

    void Wander(ZoneUnit& unit, std::uint32_t nowMs)
    {
        if (!unit.wanders || unit.dead || static_cast<std::int32_t>(nowMs - unit.nextMoveMs) < 0)
            return;
        // A beast that was struck stands its ground and fights, rather than walking out of the player's reach.
        if (unit.fights && unit.hp < unit.maxHp)
            return;
        // A walk to one of eight points round its home, chosen by the clock so that a run repeats.
        const int step = static_cast<int>((nowMs / 1000 + static_cast<std::uint32_t>(unit.gItemId)) % 8);
        const float angle = static_cast<float>(step) * 3.14159265f / 4.0f;
        const float toX = unit.homeX + 50.0f * std::cos(angle);
        const float toZ = unit.homeZ + 50.0f * std::sin(angle);
        const float toY = ZoneGround().GroundHeight(toX, toZ);
        m_zone.SendZone(zone_packets::Move(unit, toX, toY, toZ));
        const float distance = std::hypot(toX - unit.x, toZ - unit.z);
        unit.x = toX;
        unit.y = toY;
        unit.z = toZ;
        unit.nextMoveMs = nowMs + static_cast<std::uint32_t>(distance / kZoneWalkSpeed * 1000.0f) + 3000;
    }

    std::vector<ByteBuffer> OnMoveReport(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld)
            return {};
        ZoneMove move;
        move.x = state.player.x = ReadAt<float>(request.bytes, 8);
        move.y = state.player.y = ReadAt<float>(request.bytes, 12);
        move.z = state.player.z = ReadAt<float>(request.bytes, 16);
        move.direction = state.player.direction = ReadAt<float>(request.bytes, 20);
        move.vx = ReadAt<float>(request.bytes, 28);
        move.vy = ReadAt<float>(request.bytes, 32);
        move.vz = ReadAt<float>(request.bytes, 36);
        move.kind = ReadAt<std::int32_t>(request.bytes, 40);
        m_zone.Moved(move);
        return {};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeWorldFeature(ZoneScript& zone)
{
    return std::make_unique<WorldFeature>(zone);
}

} // namespace sample
