#include "sample/server/ZoneMaps.h"

#include "engine/core/ByteWriter.h"
#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/quests/InstancePackets.h"
#include "game/packets/quests/PublicEncounterPackets.h"
#include "game/packets/quests/TeleportPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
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
#include <chrono>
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

// The instances of the week.
constexpr std::int32_t kQuitInstanceAction = 12;
constexpr std::int32_t kTopupAction = 13;
constexpr std::int32_t kTopupOffer = 1;
constexpr std::int32_t kDays = 7;
/// Role values: the resets of the week, the tickets, and the first group's credits.
constexpr std::int32_t kResetCountValue = 85;
constexpr std::int32_t kTicketValue = 87;
constexpr std::int32_t kCreditValueBase = 1499;

/// An instance of the week: its zone, its group, the level it asks for, its instance index and its name.
struct WeekInstance {
    std::int32_t zone;
    std::int32_t group;
    std::int32_t level;
    std::int32_t index;
    const char* name;
};
constexpr WeekInstance kWeekInstances[] = {
    {kCellarZone, kCellarGroup, 1, 0, "Elder's Cellar"},
    {kDenZone, kDenGroup, kDenLevel, 1, "Wolf Den"},
};

const WeekInstance* FindWeekInstance(std::int32_t zone)
{
    const auto found = std::ranges::find(kWeekInstances, zone, &WeekInstance::zone);
    return found == std::end(kWeekInstances) ? nullptr : &*found;
}

/// The cellar opens every day; the den every other day from today, so that the days differ.
bool OpensOn(const WeekInstance& instance, std::int32_t day, std::int32_t today)
{
    return instance.group == kCellarGroup || ((day - today + kDays) % kDays) % 2 == 0;
}

ByteBuffer RoleValue(std::int32_t valueId, double value)
{
    auto record = NewRecord<PG_RoleValue_LtoC_SetRoleValue>();
    record.valueId = valueId;
    record.value = value;
    return RecordBytes(record);
}

template <class Record>
ByteBuffer Success(bool done)
{
    auto record = NewRecord<Record>();
    record.success = done ? 1 : 0;
    return RecordBytes(record);
}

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
        m_zone.On(PG_Other_CtoL_WeekInstanceRequest::kPGId, [this](const GamePacket&) { return WeekPlan(); });
        m_zone.On(PG_Other_CtoL_WeekInstanceTeleport::kPGId,
                  [this](const GamePacket& request) { return OnWeekTeleport(request); });
        m_zone.On(PG_Instance_CtoL_Confirm::kPGId, [this](const GamePacket& request) { return OnConfirm(request); });
        m_zone.On(PG_Other_CtoL_WeekInstanceReset::kPGId, [this](const GamePacket&) { return OnWeekReset(); });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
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
        if (!maps.weekGiven) {
            maps.weekGiven = true;
            maps.tickets = ZoneMaps::kFirstTickets;
            maps.credits.fill(ZoneMaps::kFullCredit);
        }
        base.KeyItems.SetFlag(RoleDataEx::KeyItemBit(kWeekInstanceKey));
        store.Value85 = maps.resets;
        store.Currency87 = maps.tickets;
        std::ranges::copy(maps.credits, store.Values1500);
    }

    /// The prices of the instances of the week: a reset, and the first offer of tickets with how many it buys.
    void AddExchangeRows(std::vector<ExchangeMoneyRow>& rows) override
    {
        ExchangeMoneyRow& reset = rows.emplace_back();
        reset.Key.Assign("WeekInstReset");
        reset.Value[0] = ZoneMaps::kResetCost;
        ExchangeMoneyRow& topup = rows.emplace_back();
        topup.Key.Assign("WeekInstTopup1");
        topup.Value[0] = ZoneMaps::kTopupCost;
        topup.Value[1] = ZoneMaps::kTopupTickets;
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
        // Inside an instance, a line names it.
        if (const WeekInstance* instance = FindWeekInstance(state.maps.inside); instance && state.maps.inside != 0)
            m_zone.SendZone(ChatLine("Welcome to the " + std::string(instance->name) + "."));
        for (const ByteBuffer& packet : EncounterStart())
            m_zone.SendZone(packet);
    }

    /// The world is always entered in the meadow, so a player who leaves it inside an instance leaves the instance.
    void OnLeft() override
    {
        ZoneMaps& maps = m_zone.State().maps;
        maps.inside = 0;
        maps.confirming = 0;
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
            m_zone.SendZone(Score(maps.wolvesDriven * ZoneMaps::kScorePerWolf));
            // The window copies the phase's objectives afresh with each change: the bell goes with the time it has
            // left, or its count-down would start over.
            auto bell = progress;
            bell.objectiveId = ZoneMaps::kBellObjective;
            bell.value = ZoneMaps::kBellMs - static_cast<std::int32_t>(nowMs - maps.roundStartMs);
            m_zone.SendZone(RecordBytes(bell));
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
    /// Today and the (day, group) pairs of the week on which a group's instances open.
    std::vector<ByteBuffer> WeekPlan()
    {
        const std::int32_t today = WeekInstanceToday();
        std::vector<WeekInstanceDay> days;
        for (const WeekInstance& instance : kWeekInstances)
            for (std::int32_t day = 0; day < kDays; ++day)
                if (OpensOn(instance, day, today))
                    days.push_back({day, instance.group});
        ByteWriter list;
        list.Write(PG_Other_LtoC_WeekInstanceList::kPGId).Write(today).Write(static_cast<std::int32_t>(days.size()));
        for (const WeekInstanceDay& day : days)
            list.Write(day.day).Write(day.weekInstanceId);
        return {list.Take()};
    }

    /// An entry is refused with a line that says why; one that may go ahead spends a ticket and a credit, and waits
    /// for the player to confirm it.
    std::vector<ByteBuffer> OnWeekTeleport(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        ZoneMaps& maps = state.maps;
        const WeekInstance* instance =
            FindWeekInstance(RecordOf<PG_Other_CtoL_WeekInstanceTeleport>(request.bytes).value);
        const auto refuse = [](std::string_view why) {
            return std::vector<ByteBuffer>{ChatLine(why), Success<PG_Other_LtoC_WeekInstanceTeleport>(false)};
        };
        if (maps.inside == 0 && maps.confirming == 0 && !InMeadow(state))
            return refuse("You can enter an instance only from the meadow.");
        if (!instance || !OpensOn(*instance, WeekInstanceToday(), WeekInstanceToday()))
            return refuse("That instance is not open today.");
        if (maps.inside != 0 || maps.confirming != 0)
            return refuse("You are in an instance already.");
        if (state.player.level < instance->level)
            return refuse("You are not of the level that instance asks for.");
        std::int32_t& credit = maps.credits[static_cast<std::size_t>(instance->group - 1)];
        if (credit <= 0)
            return refuse("Your credits for that instance are spent this week.");
        if (maps.tickets <= 0)
            return refuse("You have no tickets left.");
        --maps.tickets;
        --credit;
        maps.confirming = instance->zone;
        return {RoleValue(kTicketValue, maps.tickets), RoleValue(kCreditValueBase + instance->group, credit),
                Success<PG_Other_LtoC_WeekInstanceTeleport>(true), Only(PG_Instance_LtoC_Confirm::kPGId)};
    }

    /// The player enters the instance and its save is announced, or declines and has the ticket and credit back.
    std::vector<ByteBuffer> OnConfirm(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        ZoneMaps& maps = state.maps;
        const WeekInstance* instance = FindWeekInstance(std::exchange(maps.confirming, 0));
        if (!instance)
            return {};
        if (RecordOf<PG_Instance_CtoL_Confirm>(request.bytes).value != 1) {
            ++maps.tickets;
            std::int32_t& credit = maps.credits[static_cast<std::size_t>(instance->group - 1)];
            ++credit;
            return {RoleValue(kTicketValue, maps.tickets), RoleValue(kCreditValueBase + instance->group, credit)};
        }
        maps.inside = instance->zone;
        maps.running = false;
        auto save = NewRecord<PG_Instance_LtoC_Save>();
        save.expiry = kCellarSaveSeconds;
        save.index = instance->index;
        save.value = 1;
        std::vector<ByteBuffer> replies = zone_packets::EnterZone(state, instance->zone, 0);
        replies.push_back(RecordBytes(save));
        return replies;
    }

    /// Fills the credits of every group again, for the cost of this week's next reset; each instance is reset.
    std::vector<ByteBuffer> OnWeekReset()
    {
        ZoneState& state = m_zone.State();
        ZoneMaps& maps = state.maps;
        const std::int32_t cost = ZoneMaps::kResetCost * (maps.resets + 1);
        const bool due = std::ranges::any_of(maps.credits, [](std::int32_t c) { return c != ZoneMaps::kFullCredit; });
        if (!due || state.items.accountMoney < cost)
            return {Success<PG_Other_LtoC_WeekInstanceReset>(false)};
        state.items.accountMoney -= cost;
        ++maps.resets;
        std::vector<ByteBuffer> replies{RoleValue(kResetCountValue, maps.resets)};
        for (const WeekInstance& instance : kWeekInstances) {
            maps.credits[static_cast<std::size_t>(instance.group - 1)] = ZoneMaps::kFullCredit;
            replies.push_back(RoleValue(kCreditValueBase + instance.group, ZoneMaps::kFullCredit));
        }
        replies.push_back(MoneyInfo(state.items));
        replies.push_back(Success<PG_Other_LtoC_WeekInstanceReset>(true));
        for (const WeekInstance& instance : kWeekInstances) {
            auto reset = NewRecord<PG_Instance_LtoC_Reset>();
            reset.value = instance.index;
            replies.push_back(RecordBytes(reset));
        }
        return replies;
    }

    std::vector<ByteBuffer> EncounterStart()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld)
            return {};
        // The lake's wolves come to the meadow's shore, not into an instance: there the area has no encounter, and a
        // list of none takes the meadow's off the player's screen.
        if (state.maps.inside != 0) {
            state.maps.running = false;
            ByteBuffer none;
            AppendWords(none, {PG_PublicEncounter_LtoC_List::kPGId, 0});
            return {none};
        }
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
        return {LakesideList(), RecordBytes(start), RecordBytes(progress),
                Score(state.maps.wolvesDriven * ZoneMaps::kScorePerWolf)};
    }

    /// The lakeside encounter's score, which the wolves driven off in this round earn.
    static ByteBuffer Score(std::int32_t score)
    {
        auto value = NewRecord<PG_PublicEncounter_LtoC_Value>();
        value.encounterId = ZoneMaps::kLakeside;
        value.value = score;
        return RecordBytes(value);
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

std::optional<std::vector<ByteBuffer>> AnswerInstanceAction(ZoneScript& zone, std::int32_t kind, std::int32_t value)
{
    ZoneState& state = zone.State();
    ZoneMaps& maps = state.maps;
    if (kind == kQuitInstanceAction) {
        if (maps.inside == 0)
            return std::vector<ByteBuffer>{};
        maps.inside = 0;
        return zone_packets::EnterZone(state, kMeadowZone, 0);
    }
    if (kind != kTopupAction)
        return std::nullopt;
    const ByteBuffer done = RecordBytes(NewRecord<PG_Other_LtoC_ClientActionDone>());
    if (value != kTopupOffer || state.items.accountMoney < ZoneMaps::kTopupCost)
        return std::vector<ByteBuffer>{ChatLine("You have too few runestones for the tickets."), done};
    state.items.accountMoney -= ZoneMaps::kTopupCost;
    maps.tickets += ZoneMaps::kTopupTickets;
    // The tickets first: the window reads them again when the money changes.
    return std::vector<ByteBuffer>{RoleValue(kTicketValue, maps.tickets), MoneyInfo(state.items), done};
}

std::int32_t WeekInstanceToday()
{
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<std::int32_t>(std::chrono::weekday(days).c_encoding());
}

std::unique_ptr<ZoneFeature> MakeMapsFeature(ZoneScript& zone)
{
    return std::make_unique<MapsFeature>(zone);
}

} // namespace sample
