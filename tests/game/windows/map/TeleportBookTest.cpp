#include "QuestFixture.h"

#include "engine/scene/EntityContainer.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/map/TeleportBook.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/package/PackageWriter.h"
#include "support/Hex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int32_t kRune = 0x1b01;
constexpr std::int32_t kStone = 0x1b02;
constexpr const char* kRecordedEffect = "model\\fx\\book_recorded.ros";
constexpr const char* kDepartureEffect = "model\\fx\\book_departure.ros";

sample::GameDataSet BookData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kRune, "Recall Rune");
    data.AddItem(ItemCategory::Item, kStone, "Recall Stone");
    data.SetConstant("Teleport_SaveItem", kRune);
    data.SetConstant("Teleport_UseItem1", kStone);
    data.Object(sample::id::kMeadow).Zone.Maps[0].MapName.Assign("meadow");
    // The meadow's map as these tests measure it: 4000 units across, round the origin.
    WorldMapInfoStruct meadow{{}, {}, sample::kMeadowZone, 1, WorldMapType::Zone, -2000, 2000, 2000, -2000};
    meadow.WorldName.Assign("wdb\\meadow.wdb");
    meadow.ZoneName.Assign("meadow");
    data.AddRow(TableId::WorldMap, meadow);
    data.SetString("ZONE_MEADOW", "Meadow");
    data.SetString("TB_NULLITEM_MSG", "(empty)");
    data.SetString("TB_ADDTELEPORT_OK", "Recorded.");
    data.SetString("TB_ADDTELEPORT_FAIL", "Not recorded.");
    data.SetString("TB_SWAPTELEPORT_FAIL", "Not swapped.");
    data.SetString("TB_TELEPORT_TYPE1", "Teleport: ");
    data.SetString("TB_TELEPORT_OK", "done");
    data.SetString("FX_NAME_BOOKMARKING2", kRecordedEffect);
    data.SetString("FX_NAME_TELEPORTING1", kDepartureEffect);
    return data;
}

class TeleportBookTest : public QuestFixture {
protected:
    TeleportBookTest() : QuestFixture(BookData(), {&MakeInterfaceWindow<CUI_TeleportBook>})
    {
        book = CUI_TeleportBook::GetInstance();
        game.SetZoneID(sample::kMeadowZone);
        player.SetPosition({100.0f, 2.0f, -50.0f});
    }

    static void Hold(int position, std::int32_t id) { Role().GetBodyItem(position)->ObjID = id; }
    static TeleportRecord Place(std::string_view note)
    {
        TeleportRecord record{};
        record.Flags = sample::kMeadowZone << 8;
        std::memcpy(record.Note, note.data(), note.size());
        record.ZoneID = sample::kMeadowZone;
        record.X = 1000.0f;
        record.Z = 1000.0f;
        return record;
    }

    CUI_TeleportBook* book = nullptr;
};

TEST_F(TeleportBookTest, RecordingCastsThenSendsThePlaceIntoTheFirstEmptySlot)
{
    ASSERT_NE(book, nullptr);
    Link();
    Hold(3, kRune);
    book->OnAddResult(0, Place("Home"), true);
    Run("TB_SetBookMark(0)");
    EXPECT_TRUE(book->IsCasting());
    book->Update(2.9f);
    EXPECT_THAT(Received(2300), IsEmpty()) << "the cast lasts three seconds";
    book->Update(0.2f);
    EXPECT_FALSE(book->IsCasting());
    // 2300, the rune's bag position, slot 1, then the place: zone 1 << 8, the note "Meadow-" (the zone's own name
    // has no text here), zone 1 and x, y, z.
    const std::string note = "4d6561646f772d00" + std::string(2 * 56, '0');
    EXPECT_THAT(Received(2300),
                ElementsAre(Hex("fc080000 03000000 01000000 00010000" + note + "01000000 0000c842 00000040 000048c2")));

    // A cast that the player moves out of sends nothing.
    Run("TB_SetBookMark(5)");
    EXPECT_TRUE(book->CancelCast());
    EXPECT_FALSE(book->CancelCast());
    book->Update(5.0f);
    EXPECT_THAT(Received(2300), ElementsAre(testing::_)) << "still only the first";
}

TEST_F(TeleportBookTest, RecordingAndTeleportingEndWithAnEffectThatPlaysOnce)
{
    sample::PackageWriter package;
    package.AddObject(kRecordedEffect, *SkNew<CSkEntity_Container_Impl>());
    package.AddObject(kDepartureEffect, *SkNew<CSkEntity_Container_Impl>());
    package.Save(engine.Resources().GetRootPath() + "book.fdb");
    ASSERT_TRUE(engine.Resources().LoadPackage("book.fdb", true));
    // The effects at the player's attach point 2. A model without motions is done with its explosion at once.
    const auto oneShots = [this] {
        std::vector<std::int32_t> phases;
        for (IBaseSprite* sprite : SpriteSystem_GetSprites()) {
            const auto* effect = dynamic_cast<CEffectSprite*>(sprite);
            if (effect && effect->GetOwner() == &player && effect->GetOwnerPoint() == 2)
                phases.push_back(effect->GetPhase());
        }
        return phases;
    };
    Hold(3, kRune);
    Hold(4, kStone);
    book->OnAddResult(0, Place("Home"), true);

    book->StartRecord(1);
    book->Update(2.9f);
    EXPECT_THAT(oneShots(), IsEmpty()) << "not while the cast lasts";
    book->Update(0.2f);
    EXPECT_THAT(oneShots(), ElementsAre(kPhase_Finished));
    book->Update(3.0f);
    book->StartTeleport(0);
    book->Update(3.0f);
    EXPECT_THAT(oneShots(), ElementsAre(kPhase_Finished, kPhase_Finished));
    book->Update(3.0f);
    book->StartOpenGate(0);
    book->Update(3.0f);
    EXPECT_EQ(oneShots().size(), 2u) << "opening a gate has none";
    for (IBaseSprite* sprite : SpriteSystem_GetSprites()) {
        if (auto* effect = dynamic_cast<CEffectSprite*>(sprite); effect && effect->GetOwner() == &player)
            delete effect;
    }
}

TEST_F(TeleportBookTest, RecordingNeedsARuneAndAFreeSlot)
{
    Link();
    book->Record(-1);
    EXPECT_THAT(Received(2300), IsEmpty()) << "no rune";
    Hold(0, kRune);
    for (int slot = 0; slot < CUI_TeleportBook::kSlotCount; ++slot)
        book->OnAddResult(slot, Place("x"), true);
    book->Record(-1);
    book->Record(50);
    EXPECT_THAT(Received(2300), IsEmpty()) << "no free slot, or one past the last";
}

TEST_F(TeleportBookTest, TravellingSendsTheKindTheStoneAndTheSlotAndThenWaits)
{
    Link();
    Hold(1, kStone);
    book->OnAddResult(0, Place("Home"), true);
    Run("TB_Teleport(0, 1)");
    Run("TB_Teleport(0, 1)");
    book->Update(3.0f);
    EXPECT_THAT(Received(2308), ElementsAre(Hex("04090000 00000000 01000000 00000000")));
    Run("TB_Teleport(0, 1)");
    book->Update(3.0f);
    EXPECT_THAT(Received(2308), ElementsAre(testing::_)) << "locked for three seconds after a request";

    // Without a stone only a VIP benefit that still counts travels, and it keeps the stone out of it.
    Role().GetBodyItem(1)->ObjID = 0;
    book->Update(1.0f);
    Run("TB_Teleport(0, 1)");
    book->Update(3.0f);
    EXPECT_THAT(Received(2308), ElementsAre(testing::_));
    Role().Store().VipBenefits = 2;
    Role().Store().VipEndDate = 25569.0 + static_cast<double>(game.GetServerTime()) / 86400.0 + 30.0;
    book->Update(3.0f);
    Run("TB_Teleport(0, 1)");
    book->Update(3.0f);
    ASSERT_EQ(Received(2308).size(), 2u);
    EXPECT_EQ(Received(2308)[1], Hex("04090000 00000000 ffffffff 00000000"));

    // Empty slots, other kinds and slots outside 1..50 start nothing.
    for (const char* call : {"TB_Teleport(0, 2)", "TB_Teleport(3, 1)", "TB_Teleport(0, 0)", "TB_Teleport(0, 51)"}) {
        book->Update(3.0f);
        Run(call);
        book->Update(3.0f);
    }
    EXPECT_EQ(Received(2308).size(), 2u);
}

TEST_F(TeleportBookTest, ScriptsSeeSlotsOneToFifty)
{
    Link();
    book->OnAddResult(49, Place("Far"), true);
    EXPECT_EQ(Call("TB_GetTeleportInfo(50)"), "256 Far 1 1000 0 1000 Meadow(75.0,25.0) interface/icons/map_zone1");
    // A place that came with the role data, beyond every whole number or none at all, is shown at the ends of the
    // range.
    TeleportRecord& odd = *CUI_TeleportBook::GetRecord(48);
    odd = Place("Odd");
    odd.X = std::numeric_limits<float>::quiet_NaN();
    odd.Y = 1.39e10f;
    odd.Z = -1.0e30f;
    EXPECT_EQ(Call("TB_GetTeleportInfo(49)"), "256 Odd 1 0 2147483647 -2147483648  interface/icons/map_zone1");
    odd.Z = 1000.0f;
    EXPECT_EQ(Call("TB_GetTeleportInfo(49)"),
              "256 Odd 1 0 2147483647 1000 Meadow(50.0,25.0) interface/icons/map_zone1");
    for (const char* slot : {"0", "51", "1", "-1"})
        EXPECT_EQ(Call(std::string("TB_GetTeleportInfo(") + slot + ")"), "0 (empty) 0 0 0 0  ") << slot;

    Run("TB_DeleteTeleport(0) TB_DeleteTeleport(51) TB_DeleteTeleport(50)");
    EXPECT_THAT(Received(2302), ElementsAre(Hex("fe080000 31000000")));
    Run("TB_ChangeSlot(0, 2) TB_ChangeSlot(1, 51) TB_ChangeSlot(50, 1)");
    EXPECT_THAT(Received(2304), ElementsAre(Hex("00090000 31000000 00000000")));

    // A note is cut to 63 bytes before a character that would not fit whole. The book keeps the old one until the
    // server agrees.
    Run("TB_EditNote(50, string.rep('a', 62) .. '\\195\\169')");
    const auto sent = Received(2306);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 92u);
    EXPECT_EQ(strnlen(reinterpret_cast<const char*>(sent[0].data()) + 12, 64), 62u);
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(49)->Note, "Far");
    TeleportRecord renamed = Place("Farther");
    book->OnModifyResult(49, renamed, false);
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(49)->Note, "Far");
    book->OnModifyResult(49, renamed, true);
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(49)->Note, "Farther");
}

TEST_F(TeleportBookTest, TheBookChangesOnlyWhenTheServerAgrees)
{
    const TeleportRecord home = Place("Home");
    book->OnAddResult(0, home, false);
    EXPECT_EQ(CUI_TeleportBook::GetRecord(0)->Flags, 0);
    book->OnAddResult(50, home, true);
    book->OnAddResult(-1, home, true);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Not recorded.;CHAT_MSG_SYSTEM|Not recorded.;CHAT_MSG_SYSTEM|Not recorded.;")
        << "a refused answer and slots 50 and -1 all fail";
    book->OnAddResult(0, home, true);
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(0)->Note, "Home");
    TeleportRecord nowhere = Place("Nowhere");
    nowhere.Y = std::numeric_limits<float>::quiet_NaN();
    book->OnAddResult(1, nowhere, true);
    book->OnModifyResult(0, nowhere, true);
    EXPECT_EQ(CUI_TeleportBook::GetRecord(1)->Flags, 0) << "a place that is no number is not recorded";
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(0)->Note, "Home") << "nor does it replace one";

    book->OnSwapResult(0, 50, true);
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(0)->Note, "Home");
    book->OnSwapResult(0, 7, true);
    EXPECT_EQ(CUI_TeleportBook::GetRecord(0)->Flags, 0);
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(7)->Note, "Home");

    book->OnDeleteResult(7, false);
    EXPECT_STREQ(CUI_TeleportBook::GetRecord(7)->Note, "Home");
    book->OnDeleteResult(7, true);
    EXPECT_EQ(CUI_TeleportBook::GetRecord(7)->Flags, 0);
    EXPECT_EQ(CUI_TeleportBook::GetRecord(50), nullptr);
}

/// A book whose zone has the text `zone` ("ZONE_" with the zone's name, which no terrain gives here) and whose map
/// has the text `map`.
class TeleportNoteTest : public QuestFixture {
protected:
    static sample::GameDataSet NoteData(std::string_view zone, std::string_view map)
    {
        sample::GameDataSet data = BookData();
        data.SetString("ZONE_", zone);
        data.SetString("ZONE_MEADOW", map);
        return data;
    }
    TeleportNoteTest(std::string_view zone, std::string_view map)
        : QuestFixture(NoteData(zone, map), {&MakeInterfaceWindow<CUI_TeleportBook>})
    {
        book = CUI_TeleportBook::GetInstance();
        game.SetZoneID(sample::kMeadowZone);
    }

    /// The note of the one place recorded now.
    std::string RecordedNote()
    {
        Link();
        Role().GetBodyItem(0)->ObjID = kRune;
        book->Record(-1);
        const std::vector<ByteBuffer> sent = Received(2300);
        // 2300: the id, the rune's position, the slot, then the record, whose note follows its flags.
        if (sent.size() != 1 || sent[0].size() != 96)
            return "(nothing sent)";
        const char* note = reinterpret_cast<const char*>(sent[0].data()) + 16;
        return {note, strnlen(note, 64)};
    }

    CUI_TeleportBook* book = nullptr;
};

class TeleportNoteOfOneName : public TeleportNoteTest {
protected:
    TeleportNoteOfOneName() : TeleportNoteTest("Meadow", "Meadow") {}
};

class TeleportNoteOfLongNames : public TeleportNoteTest {
protected:
    TeleportNoteOfLongNames() : TeleportNoteTest(std::string(40, 'z'), std::string(30, 'm')) {}
};

TEST_F(TeleportNoteOfOneName, ANoteNamesAZoneAndItsMapOnceWhenTheyAgree)
{
    EXPECT_EQ(RecordedNote(), "Meadow");
}

TEST_F(TeleportNoteOfLongNames, ANoteOfSixtyFourBytesOrMoreKeepsTheZonesOwnName)
{
    EXPECT_EQ(RecordedNote(), std::string(40, 'z'));
}

} // namespace
