#include "QuestFixture.h"

#include "game/packets/quests/ImportBoard.h"
#include "game/packets/quests/PublicEncounter.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendWords(Bytes& bytes, std::initializer_list<std::int32_t> values)
{
    const Bytes words = Words(values);
    bytes.insert(bytes.end(), words.begin(), words.end());
}

/// A text key in a field of `size` bytes.
void AppendField(Bytes& bytes, std::string_view text, std::size_t size)
{
    std::string field(text);
    field.resize(size);
    Append(bytes, field);
}

void AppendEncounter(Bytes& bytes, std::int32_t id, std::int32_t phase, std::int32_t entries, std::int32_t phases)
{
    AppendField(bytes, "PE_LAKE", 64);
    AppendField(bytes, "PE_LAKE_DESC", 64);
    AppendWords(bytes, {id, phase, 1, 3, entries, phases});
}

void AppendPhase(Bytes& bytes, std::int32_t encounter, std::int32_t phase, std::int32_t objectives)
{
    AppendField(bytes, "PE_LAKE_PHASE1", 128);
    AppendWords(bytes, {encounter, phase, 0, 0, 0, 0, objectives});
}

void AppendObjective(Bytes& bytes, std::int32_t phase, std::int32_t objective, std::int32_t start, std::int32_t target)
{
    AppendField(bytes, "PE_LAKE_WOLVES", 136);
    AppendWords(bytes, {start, start, target, 0, phase, objective, 1, 0});
}

/// The lakeside's one encounter in phase 1 of two objectives: the wolves and a count-down.
Bytes LakesideList()
{
    Bytes bytes = Words({3100, 1});
    AppendEncounter(bytes, 7, 1, 0, 1);
    AppendPhase(bytes, 7, 1, 2);
    AppendObjective(bytes, 1, 1, 0, 3);
    AppendObjective(bytes, 1, 2, 5, 60);
    return bytes;
}

class EncounterBoardTest : public QuestFixture {
protected:
    EncounterBoardTest()
    {
        static const bool quiet = [] {
            LogCapture log;
            CNetCli_PublicEncounterChild::Init();
            NetCli_ImportBoardChild::Init();
            return !log.Contains("Register Error");
        }();
        registeredQuietly = quiet;
        Deliver(Words({3100, 0}));
        Heard();
    }

    bool registeredQuietly = false;
};

TEST_F(EncounterBoardTest, MakingTheModuleAgainRegistersNothingTwice)
{
    EXPECT_TRUE(registeredQuietly);
    LogCapture log;
    EXPECT_TRUE(CNetCli_PublicEncounterChild::Init());
    EXPECT_FALSE(log.Contains("Register Error"));
    // The handlers made at first still take the packets.
    Deliver(LakesideList());
    EXPECT_NE(CNetCli_PublicEncounter::FindEncounter(7), nullptr);
}

TEST_F(EncounterBoardTest, TheLakesideListReadsAsWorkedOutByHand)
{
    const Bytes bytes = LakesideList();
    ASSERT_EQ(bytes.size(), 652u);
    Deliver(bytes);
    ASSERT_EQ(CNetCli_PublicEncounter::Encounters().size(), 1u);
    const CPublicEncounter* encounter = CNetCli_PublicEncounter::FindEncounter(7);
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(FieldText(encounter->Record().nameKey), "PE_LAKE");
    EXPECT_TRUE(encounter->IsFlag0());
    EXPECT_TRUE(encounter->IsFlag1());
    EXPECT_EQ(encounter->GetCurrentPhase(), nullptr);
    ASSERT_EQ(encounter->GetPhases().size(), 1u);
    const CPublicEncounterPhase& phase = *encounter->GetPhases()[0];
    ASSERT_EQ(phase.GetObjectives().size(), 2u);
    EXPECT_EQ(phase.GetObjectives()[0]->GetId(), 1);
    EXPECT_EQ(phase.GetObjectives()[1]->Record().windowValue, 60);
    EXPECT_EQ(CNetCli_PublicEncounter::FindObjective(7, 1, 2)->Record().startValue, 5);
}

TEST_F(EncounterBoardTest, UpdatesChangeSingleValues)
{
    Deliver(LakesideList());
    Deliver(Words({3108, 7, 1, 2, 9}));
    Deliver(Words({3102, 7, 1, 4}));
    EXPECT_EQ(CNetCli_PublicEncounter::FindObjective(7, 1, 2)->Record().currentValue, 9);
    // State 0 takes the progress back to the start.
    Deliver(Words({3101, 7, 0}));
    EXPECT_EQ(CNetCli_PublicEncounter::FindObjective(7, 1, 2)->Record().currentValue, 5);
    EXPECT_EQ(CNetCli_PublicEncounter::FindPhase(7, 1)->Record().value, 0);

    CPublicEncounter* encounter = CNetCli_PublicEncounter::FindEncounter(7);
    Deliver(Words({3105, 7, 1}));
    EXPECT_EQ(encounter->GetCurrentPhase(), encounter->FindPhase(1));
    Deliver(Words({3107, 7, 9}));
    EXPECT_EQ(encounter->GetCurrentPhase(), encounter->FindPhase(1));
    Deliver(Words({3105, 7, 9}));
    EXPECT_EQ(encounter->GetCurrentPhase(), nullptr);
    Deliver(Words({3104, 7, 12}));
    Deliver(Words({3116, 7, 0}));
    Deliver(Words({3115, 7, 1, 1, 0}));
    EXPECT_EQ(encounter->GetValue(), 12);
    EXPECT_FALSE(encounter->IsFlag0());
    EXPECT_EQ(CNetCli_PublicEncounter::FindObjective(7, 1, 1)->Record().flags, 0);
    // Unknown encounters, phases and objectives are ignored.
    Deliver(Words({3108, 8, 1, 2, 1}));
    Deliver(Words({3108, 7, 1, 3, 1}));
    EXPECT_EQ(CNetCli_PublicEncounter::FindObjective(7, 1, 2)->Record().currentValue, 5);
}

TEST_F(EncounterBoardTest, DuplicatesAndStrayPhasesAreSkipped)
{
    Bytes bytes = Words({3100, 3});
    AppendEncounter(bytes, 7, 1, 1, 2);
    AppendWords(bytes, {10, 20});
    AppendPhase(bytes, 7, 1, 1);
    AppendObjective(bytes, 1, 1, 0, 3);
    // A phase of another encounter, whose objectives go nowhere.
    AppendPhase(bytes, 8, 2, 1);
    AppendObjective(bytes, 2, 5, 0, 3);
    // The same encounter again, with a phase of its own.
    AppendEncounter(bytes, 7, 1, 0, 1);
    AppendPhase(bytes, 7, 3, 0);
    AppendEncounter(bytes, 8, 0, 0, 0);
    Deliver(bytes);
    ASSERT_EQ(CNetCli_PublicEncounter::Encounters().size(), 2u);
    const CPublicEncounter* encounter = CNetCli_PublicEncounter::FindEncounter(7);
    ASSERT_EQ(encounter->GetPhases().size(), 1u);
    ASSERT_EQ(encounter->Entries().size(), 1u);
    EXPECT_EQ(encounter->Entries()[0].second, 20);
    EXPECT_EQ(encounter->FindPhase(1)->GetObjectives().size(), 1u);
    EXPECT_EQ(CNetCli_PublicEncounter::FindPhase(8, 2), nullptr);
}

TEST_F(EncounterBoardTest, ADamagedListKeepsWhatItHeldWhole)
{
    Bytes bytes = LakesideList();
    bytes[4] = 2; // two encounters, of which one came
    Deliver(bytes);
    EXPECT_EQ(CNetCli_PublicEncounter::Encounters().size(), 1u);
    for (const std::int32_t count : {-1, 0x7fffffff}) {
        Bytes wrong = LakesideList();
        const Bytes head = Words({3100, count});
        std::copy(head.begin(), head.end(), wrong.begin());
        Deliver(wrong);
        EXPECT_TRUE(CNetCli_PublicEncounter::Encounters().empty());
    }
    ForEachDamagedCopy(LakesideList(), [](std::span<const std::uint8_t> copy) { Deliver(copy); });
}

TEST_F(EncounterBoardTest, EnteringAnAreaReportsIt)
{
    Link();
    EXPECT_TRUE(CNetCli_PublicEncounter::SL_EnterArea(12));
    CNetCli_PublicEncounter::OnAreaEntered(nullptr);
    EXPECT_EQ(Sent(3114), (std::vector<Bytes>{{0x2A, 0x0C, 0, 0, 12, 0, 0, 0}}));
}

// ---- bulletin board

BulletinBoardRecord BoardRecord(std::string_view title, std::int32_t reward)
{
    BulletinBoardRecord record{};
    std::memcpy(record.title, title.data(), title.size());
    std::memcpy(record.body, "Body", 4);
    record.rewardIds[0] = reward;
    record.rewardCounts[0] = 2;
    record.firstMoney = 500;
    return record;
}

Bytes BoardList(float version, std::int32_t count, const std::vector<BulletinBoardRecord>& records)
{
    const ByteBuffer packed = PackBuffer(
        {reinterpret_cast<const std::uint8_t*>(records.data()), records.size() * sizeof(BulletinBoardRecord)});
    PG_ImportBoard_LtoC_List head = NewPacket<PG_ImportBoard_LtoC_List>();
    head.version = version;
    head.count = count;
    head.packedSize = static_cast<std::int32_t>(packed.size());
    Bytes bytes(PacketBytes(head).begin(), PacketBytes(head).end());
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

class BulletinBoardModuleTest : public EncounterBoardTest {
protected:
    BulletinBoardModuleTest()
    {
        Deliver(BoardList(0.5f, 1, {BoardRecord("Old", 0)}));
        Heard();
    }
};

TEST_F(BulletinBoardModuleTest, AListReplacesTheEntriesAndMarksThemSeen)
{
    // The version 1.0 and two records.
    Deliver(BoardList(1.0f, 2, {BoardRecord("Wolves", sample::id::kWolfPelt), BoardRecord("Herbs", 0)}));
    ASSERT_EQ(NetCli_ImportBoard::GetEntryCount(), 2u);
    EXPECT_EQ(FieldText(NetCli_ImportBoard::GetEntry(0)->title), "Wolves");
    EXPECT_EQ(NetCli_ImportBoard::GetEntry(0)->rewardIds[0], sample::id::kWolfPelt);
    EXPECT_EQ(NetCli_ImportBoard::GetEntry(1)->firstMoney, 500);
    EXPECT_EQ(NetCli_ImportBoard::GetEntry(2), nullptr);
    EXPECT_EQ(NetCli_ImportBoard::GetEntry(-1), nullptr);
    EXPECT_EQ(NetCli_ImportBoard::GetHeldVersion(), 1.0f);
    EXPECT_EQ(NetCli_ImportBoard::GetSeenVersion(), 1.0f);
    EXPECT_THAT(Heard(), HasSubstr("BULLETINBOARD_UPDATE"));
}

TEST_F(BulletinBoardModuleTest, AnEmptyListKeepsTheEntries)
{
    Deliver(Words({2252, 0x40000000, 0, 0})); // version 2.0, no records
    EXPECT_EQ(NetCli_ImportBoard::GetHeldVersion(), 2.0f);
    ASSERT_EQ(NetCli_ImportBoard::GetEntryCount(), 1u);
    EXPECT_EQ(FieldText(NetCli_ImportBoard::GetEntry(0)->title), "Old");
    EXPECT_THAT(Heard(), HasSubstr("BULLETINBOARD_UPDATE"));
}

TEST_F(BulletinBoardModuleTest, ListsThatDoNotHoldTheirCountChangeNothing)
{
    const Bytes valid = BoardList(3.0f, 2, {BoardRecord("A", 0), BoardRecord("B", 0)});
    for (const auto& [count, packed] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {2, 0}, {1001, 20}, {2, -1}, {2, 0x7fffffff}, {0x7fffffff, 20}}) {
        Bytes bytes = valid;
        const Bytes head = Words({2252, 0x40400000, count, packed});
        std::copy(head.begin(), head.end(), bytes.begin());
        Deliver(bytes);
        EXPECT_EQ(NetCli_ImportBoard::GetHeldVersion(), 0.5f) << count << " " << packed;
        EXPECT_EQ(NetCli_ImportBoard::GetEntryCount(), 1u);
    }
    EXPECT_EQ(Heard(), "");
    // A block that does not unpack leaves empty records.
    Bytes garbled = valid;
    for (std::size_t i = 16; i < garbled.size(); ++i)
        garbled[i] = 0xFF;
    Deliver(garbled);
    ASSERT_EQ(NetCli_ImportBoard::GetEntryCount(), 2u);
    ForEachDamagedCopy(valid, [](std::span<const std::uint8_t> copy) { Deliver(copy); });
    for (std::size_t i = 0; i < NetCli_ImportBoard::GetEntryCount(); ++i) {
        EXPECT_EQ(NetCli_ImportBoard::GetEntry(static_cast<std::int64_t>(i))->title[255], 0);
        EXPECT_EQ(NetCli_ImportBoard::GetEntry(static_cast<std::int64_t>(i))->body[2047], 0);
    }
}

TEST_F(BulletinBoardModuleTest, TheAnnouncedVersionAndTheRequest)
{
    Link();
    Deliver(Words({2253, 0x40000000}));
    EXPECT_EQ(NetCli_ImportBoard::GetAnnouncedVersion(), 2.0f);
    EXPECT_TRUE(NetCli_ImportBoard::SL_BulletinBoardRequest(0.0f));
    EXPECT_TRUE(NetCli_ImportBoard::SL_BulletinBoardRequest(1.0f));
    EXPECT_EQ(Sent(2250), (std::vector<Bytes>{{0xCA, 0x08, 0, 0, 0, 0, 0, 0}, {0xCA, 0x08, 0, 0, 0, 0, 0x80, 0x3F}}));
}

} // namespace
