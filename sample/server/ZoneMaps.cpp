#include "game/packets/quests/InstancePackets.h"
#include "game/packets/quests/PublicEncounterPackets.h"
#include "game/packets/quests/TeleportPackets.h"
#include "game/packets/world/MovePackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/gamedata/SampleMaps.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "sample/world/SampleZone.h"

#include <algorithm>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

/// How long the zone keeps the cellar saved for the player, from its arrival, in server seconds.
constexpr std::int32_t kCellarSaveSeconds = 2 * 3600 + 30 * 60;

/// The body slot of the rune; the stone lies after it.
constexpr std::size_t kRuneSlot = ZoneItems::kBagFirst + 28;
/// The objective type that counts milliseconds down.
constexpr std::int32_t kCountdownType = 7;
/// The encounter counts for its window and is shown there.
constexpr std::int32_t kShownFlags = 3;

void AppendText(ByteBuffer& bytes, std::string_view text, std::size_t size)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + size);
    WriteTextAt(bytes, at, size, text);
}

void AppendWords(ByteBuffer& bytes, std::initializer_list<std::int32_t> words)
{
    for (const std::int32_t word : words) {
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof word);
        WriteAt(bytes, at, word);
    }
}

/// Two text keys of 64 bytes: a name and a message. An objective keeps its category and type after them.
void AppendKeys(ByteBuffer& bytes, std::string_view name, std::string_view message)
{
    AppendText(bytes, name, 64);
    AppendText(bytes, message, 64);
}

void AppendObjective(ByteBuffer& bytes, std::int32_t id, std::string_view name, std::string_view message,
                     std::int32_t category, std::int32_t type, std::int32_t start, std::int32_t target)
{
    AppendKeys(bytes, name, message);
    AppendWords(bytes, {category, type, start, start, target, 0, ZoneMaps::kLakesidePhase, id, 1, 0});
}

/// The area's encounters as the client reads them: the lakeside's, in its first phase.
ByteBuffer LakesideList()
{
    ByteBuffer bytes;
    AppendWords(bytes, {PG_PublicEncounter_LtoC_List::kPGId, 1});
    AppendKeys(bytes, "PE_LAKESIDE", "PE_LAKESIDE_MSG");
    AppendWords(bytes, {ZoneMaps::kLakeside, ZoneMaps::kLakesidePhase, 1, kShownFlags, 0, 1});
    AppendKeys(bytes, "PE_LAKESIDE_P1", "PE_LAKESIDE_P1_MSG");
    AppendWords(bytes, {ZoneMaps::kLakeside, ZoneMaps::kLakesidePhase, 0, 0, 0, 0, 2});
    AppendObjective(bytes, ZoneMaps::kWolvesObjective, "PE_LAKESIDE_WOLVES", "PE_LAKESIDE_WOLVES_MSG", 0, 0, 0,
                    ZoneMaps::kWolvesToDriveOff);
    AppendObjective(bytes, ZoneMaps::kBellObjective, "PE_LAKESIDE_BELL", "", 1, kCountdownType, ZoneMaps::kBellMs,
                    ZoneMaps::kBellMs);
    return bytes;
}

/// The teleport book, the instance welcome and the lakeside encounter: the rune records the player's place in the
/// book, the stone takes the player back to a recorded place, the cellar's save is announced on arrival and the
/// lakeside's wolves count towards its encounter.
class MapsFeature final : public ZoneFeature {
public:
    explicit MapsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Teleport_CtoL_Add::kPGId, [this](const GamePacket& request) { return OnAdd(request); });
        m_zone.On(PG_Teleport_CtoL_Delete::kPGId, [this](const GamePacket& request) { return OnDelete(request); });
        m_zone.On(PG_Teleport_CtoL_Swap::kPGId, [this](const GamePacket& request) { return OnSwap(request); });
        m_zone.On(PG_Teleport_CtoL_Modify::kPGId, [this](const GamePacket& request) { return OnModify(request); });
        m_zone.On(PG_Teleport_CtoL_Teleport::kPGId, [this](const GamePacket& request) { return OnTeleport(request); });
        m_zone.On(PG_PublicEncounter_CtoL_EnterArea::kPGId, [this](const GamePacket&) { return EncounterStart(); });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        ZoneMaps& maps = state.maps;
        if (!maps.given) {
            maps.given = true;
            // The book's first place: by the Elder's door.
            TeleportRecord& elder = maps.book[0];
            elder.Flags = kMeadowZone << 8;
            std::strncpy(elder.Note, "By the Elder", sizeof elder.Note - 1);
            elder.ZoneID = kMeadowZone;
            elder.X = kShoreX + 170.0f;
            elder.Z = kShoreZ + 40.0f;
            elder.Y = ZoneGround().GroundHeight(elder.X, elder.Z);
            // At the end of the bag's first page, out of the way of what the other features put into its free places.
            state.items.body[kRuneSlot] = NewItem(state.items, id::kRecallRune, 1);
            state.items.body[kRuneSlot + 1] = NewItem(state.items, id::kRecallStone, 1);
        }
        std::ranges::copy(maps.book, store.TeleportBook);
        std::ranges::copy(state.items.body, store.Body);
    }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        state.maps.wolvesDriven = 0;
        state.maps.counted.clear();
        auto welcome = NewRecord<PG_Instance_LtoC_Save>();
        welcome.expiry = kCellarSaveSeconds;
        welcome.index = 0;
        welcome.value = 1;
        welcome.timeOnly = 1;
        m_zone.SendZone(RecordBytes(welcome));
        for (const ByteBuffer& packet : EncounterStart())
            m_zone.SendZone(packet);
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        ZoneMaps& maps = state.maps;
        if (!state.arrivedMs || !maps.running)
            return;
        // The bell rang before the wolves were driven off: the count goes back to none and the clock to its start.
        if (nowMs - maps.roundStartMs >= static_cast<std::uint32_t>(ZoneMaps::kBellMs)) {
            maps.wolvesDriven = 0;
            for (const ByteBuffer& packet : EncounterStart())
                m_zone.SendZone(packet);
            return;
        }
        for (const ZoneUnit& unit : state.units) {
            // A wolf that is back counts again when it falls again.
            if (unit.objectId == id::kWolf && !unit.dead)
                maps.counted.erase(unit.gItemId);
            if (unit.objectId != id::kWolf || !unit.dead || maps.counted.contains(unit.gItemId))
                continue;
            maps.counted.insert(unit.gItemId);
            ++maps.wolvesDriven;
            auto progress = NewRecord<PG_PublicEncounter_LtoC_Progress>();
            progress.encounterId = ZoneMaps::kLakeside;
            progress.phaseId = ZoneMaps::kLakesidePhase;
            progress.objectiveId = ZoneMaps::kWolvesObjective;
            progress.value = maps.wolvesDriven;
            m_zone.SendZone(RecordBytes(progress));
            if (maps.wolvesDriven >= ZoneMaps::kWolvesToDriveOff) {
                maps.running = false;
                auto end = NewRecord<PG_PublicEncounter_LtoC_End>();
                end.value = ZoneMaps::kLakeside;
                m_zone.SendZone(RecordBytes(end));
                return;
            }
        }
    }

private:
    std::vector<ByteBuffer> EncounterStart()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld)
            return {};
        state.maps.running = true;
        state.maps.roundStartMs = state.nowMs;
        auto start = NewRecord<PG_PublicEncounter_LtoC_PhaseStart>();
        start.encounterId = ZoneMaps::kLakeside;
        start.phaseId = ZoneMaps::kLakesidePhase;
        auto progress = NewRecord<PG_PublicEncounter_LtoC_Progress>();
        progress.encounterId = ZoneMaps::kLakeside;
        progress.phaseId = ZoneMaps::kLakesidePhase;
        progress.objectiveId = ZoneMaps::kWolvesObjective;
        progress.value = state.maps.wolvesDriven;
        return {LakesideList(), RecordBytes(start), RecordBytes(progress)};
    }

    /// The body slot holds the item.
    bool Holds(std::int32_t position, std::int32_t objectId)
    {
        const ItemFieldStruct* item = Slot(m_zone.State().items, false, position);
        return item && item->ObjID == objectId;
    }

    static bool InBook(std::int32_t slot) { return slot >= 0 && slot < ZoneMaps::kBookSize; }

    static TeleportPoint PointOf(const TeleportRecord& record)
    {
        TeleportPoint point{};
        static_assert(sizeof point == sizeof record);
        std::memcpy(&point, &record, sizeof point);
        return point;
    }

    template <std::int32_t Id>
    static ByteBuffer PointResult(std::int32_t slot, const TeleportPoint& point, bool done)
    {
        auto result = NewRecord<PG_Teleport_LtoC_PointResult<Id>>();
        result.slot = slot;
        result.point = point;
        result.point.name[sizeof result.point.name - 1] = '\0';
        result.result = done ? 1 : 0;
        return RecordBytes(result);
    }

    std::vector<ByteBuffer> OnAdd(const GamePacket& request)
    {
        const auto add = RecordOf<PG_Teleport_CtoL_Add>(request.bytes);
        ZoneMaps& maps = m_zone.State().maps;
        const bool done = InBook(add.slot) && Holds(add.value, id::kRecallRune) && add.point.flags != 0;
        if (done) {
            TeleportRecord& record = maps.book[static_cast<std::size_t>(add.slot)];
            std::memcpy(&record, &add.point, sizeof record);
            record.Note[sizeof record.Note - 1] = '\0';
        }
        return {PointResult<2301>(add.slot, add.point, done)};
    }

    std::vector<ByteBuffer> OnDelete(const GamePacket& request)
    {
        const auto remove = RecordOf<PG_Teleport_CtoL_Delete>(request.bytes);
        auto result = NewRecord<PG_Teleport_LtoC_DeleteResult>();
        result.slot = remove.value;
        if (InBook(remove.value)) {
            m_zone.State().maps.book[static_cast<std::size_t>(remove.value)] = {};
            result.result = 1;
        }
        return {RecordBytes(result)};
    }

    std::vector<ByteBuffer> OnSwap(const GamePacket& request)
    {
        const auto swap = RecordOf<PG_Teleport_CtoL_Swap>(request.bytes);
        auto result = NewRecord<PG_Teleport_LtoC_SwapResult>();
        result.slot = swap.slot;
        result.otherSlot = swap.otherSlot;
        if (InBook(swap.slot) && InBook(swap.otherSlot)) {
            auto& book = m_zone.State().maps.book;
            std::swap(book[static_cast<std::size_t>(swap.slot)], book[static_cast<std::size_t>(swap.otherSlot)]);
            result.result = 1;
        }
        return {RecordBytes(result)};
    }

    /// Only the note changes: the place stays where it was recorded.
    std::vector<ByteBuffer> OnModify(const GamePacket& request)
    {
        const auto modify = RecordOf<PG_Teleport_CtoL_Modify>(request.bytes);
        if (!InBook(modify.slot))
            return {PointResult<2307>(modify.slot, modify.point, false)};
        TeleportRecord& record = m_zone.State().maps.book[static_cast<std::size_t>(modify.slot)];
        if (record.Flags == 0)
            return {PointResult<2307>(modify.slot, modify.point, false)};
        std::memcpy(record.Note, modify.point.name, sizeof record.Note);
        record.Note[sizeof record.Note - 1] = '\0';
        return {PointResult<2307>(modify.slot, PointOf(record), true)};
    }

    /// The book's three values: the kind of travel, the stone's bag position and the slot.
    std::vector<ByteBuffer> OnTeleport(const GamePacket& request)
    {
        const auto travel = RecordOf<PG_Teleport_CtoL_Teleport>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Teleport_LtoC_TeleportResult>();
        result.valueA = travel.second;
        result.valueB = travel.third;
        result.valueC = travel.first;
        const TeleportRecord* record =
            InBook(travel.third) ? &state.maps.book[static_cast<std::size_t>(travel.third)] : nullptr;
        if (!record || record->Flags == 0 || travel.first != 0 || !Holds(travel.second, id::kRecallStone) ||
            record->ZoneID != kMeadowZone)
            return {RecordBytes(result)};
        result.result = 1;
        // The player is put at the place, which it reports back, and arrives there as after a zone's entry.
        auto place = NewRecord<PG_Move_LtoC_SetPos>();
        place.GItemID = state.player.gItemId;
        place.position.x = record->X;
        place.position.y = record->Y;
        place.position.z = record->Z;
        place.position.direction = state.player.direction;
        auto arrival = NewRecord<PG_Move_LtoC_SetClientPosMark>();
        arrival.x = record->X;
        arrival.y = record->Y;
        arrival.z = record->Z;
        return {RecordBytes(result), RecordBytes(place), RecordBytes(arrival)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeMapsFeature(ZoneScript& zone)
{
    return std::make_unique<MapsFeature>(zone);
}

} // namespace sample
