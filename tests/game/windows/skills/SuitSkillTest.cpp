#include "game/windows/skills/SuitSkillFrame.h"

#include "TradeFixture.h"

#include "game/packets/items/EQ.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "net/session/RequestTags.h"
#include "net/session/SessionProtocol.h"
#include "support/Hex.h"
#include "support/Mutation.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kHelm = 221801;
constexpr std::int32_t kGloves = 221802;
constexpr std::int32_t kOtherHelm = 221803; ///< Of another suit.
constexpr std::int32_t kPlainHelm = 221804; ///< Of no suit.
constexpr std::int32_t kSuit = 560801;
constexpr std::int32_t kOtherSuit = 560802;
constexpr std::int32_t kStrike = 499001; ///< Warrior's.
constexpr std::int32_t kGuard = 499002;  ///< Any class's.
constexpr std::int32_t kFocus = 499003;  ///< Bound to the mage.
constexpr std::int32_t kHighLevel = 499004;
constexpr std::int32_t kStray = 499005; ///< Its requirement names no category.
constexpr std::int32_t kNpc = 0x3003;
constexpr int kHeadPosition = 0;
constexpr int kGlovesPosition = 1;

sample::GameDataSet Data()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const auto& [id, suit, position] :
         {std::tuple(kHelm, kSuit, ArmorPosition::Head), std::tuple(kGloves, kSuit, ArmorPosition::Gloves),
          std::tuple(kOtherHelm, kOtherSuit, ArmorPosition::Head), std::tuple(kPlainHelm, 0, ArmorPosition::Head)}) {
        GameObjDbStructEx& piece = data.AddItem(ItemCategory::Armor, id, "Piece");
        piece.Item.ArmorPos = position;
        piece.Item.SuitID = suit;
    }
    SuitBody& suit = data.Add(ObjectKind::Suit, kSuit, "Stalker").Suit;
    suit.SuitList[0] = kHelm;
    suit.SuitList[3] = kGloves;
    suit.SuitISkillD[0] = kStrike;
    suit.SuitISkillD[1] = kGuard;
    suit.SuitSkillMoney = 100;
    data.Add(ObjectKind::Suit, kOtherSuit, "Other").Suit.SuitList[0] = kOtherHelm;
    for (const auto& [id, name] : {std::pair(kStrike, "Strike"), std::pair(kGuard, "Guard"), std::pair(kFocus, "Focus"),
                                   std::pair(kHighLevel, "Summit"), std::pair(kStray, "Stray")}) {
        GameObjDbStructEx& skill = data.Add(ObjectKind::MagicCollect, id, name);
        skill.ImageID = sample::ImageIdOf(id);
        data.Add(ObjectKind::Image, skill.ImageID).Image.ActField.Assign(name);
        skill.MagicCollect.OwnerJob = -1;
    }
    data.Object(kStrike).MagicCollect.NeedType1 = 49;
    data.Object(kStrike).MagicCollect.NeedValue1 = sample::kWarriorClass;
    data.Object(kFocus).MagicCollect.OwnerJob = sample::kMageClass;
    data.Object(kFocus).MagicCollect.IsSpecialSkill.value = 1;
    data.Object(kHighLevel).MagicCollect.LimitLv = 50;
    data.Object(kStray).MagicCollect.NeedType1 = 49;
    data.Object(kStray).MagicCollect.NeedValue1 = 12;
    for (const char* key : {"SYS_SUITSKILL_CHECK_ERROR", "SYS_SUITSKILL_POS_ERROR", "SYS_SUITSKILL_ALREADY_SOUBLE",
                            "SYS_SUITSKILL_NOT_SUIT", "SYS_SUITSKILL_DIFFERENT_SUIT", "SYS_SUITSKILL_SAME_SUIT",
                            "SYS_AC_NOT_ENOUGH_MONEY", "SYS_SUITSKILL_SKILL_FAILED1", "SYS_SUITSKILL_SKILL_FAILED2",
                            "SYS_SUITSKILL_SKILL_FAILED4", "SYS_SUITSKILL_SKILL_FAILED5", "SYS_SUITSKILL_SKILL_FAILED6",
                            "SYS_SUITSKILL_PLATE_FAILED1", "SYS_SUITSKILL_LEARN_FAILED2"})
        data.SetString(key, key);
    data.SetString("SYS_SUITSKILL_LEARN_SUCCESS", "Learned %s");
    return data;
}

class SuitSkillTest : public TradeFixture {
protected:
    SuitSkillTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CSuitSkillFrame>},
                       "WARNING_MESSAGE SUITSKILL_OPEN SUITSKILL_CLOSE SUITSKILLEQUIP_UPDATE LEARNSUITSKILL_SUCCESS "
                       "SKILLPLATE_DELETE SUIT_SKILL_PLATE_UPDATE CHAT_MSG_SYSTEM_GET CHAT_MSG_SYSTEM",
                       Data())
    {
        suits = CSuitSkillFrame::GetInstance();
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Base().Job = sample::kWarriorClass;
        role.Attr().Values.Level = 10;
        role.Store().Money = 500;
        BagItem(kFirstBagSlot) = MakeItem(kHelm, 1, 0x11);
        BagItem(kFirstBagSlot + 1) = MakeItem(kGloves, 1, 0x12);
        BagItem(kFirstBagSlot + 2) = MakeItem(kOtherHelm, 1, 0x13);
        BagItem(kFirstBagSlot + 3) = MakeItem(kPlainHelm, 1, 0x14);
        BagItem(kFirstBagSlot + 4) = MakeItem(kHelm, 1, 0x15);
        PlayerStore& store = role.Store();
        store.Value8000 = 4;
        const std::int32_t learned[] = {kStrike, kGuard, kFocus, kHighLevel};
        std::memcpy(store.Values8200, learned, sizeof learned);
        store.IdListCount = 3;
        player.SetPosition({0.0f, 0.0f, 0.0f});
        monster.SetPosition({30.0f, 0.0f, 0.0f});
    }

    bool Place(int position, int bagSlot)
    {
        return suits->PlacePiece(position, CSuitSkillFrame::PieceSource::Bag, bagSlot);
    }

    CSuitSkillFrame* suits = nullptr;
};

} // namespace

TEST_F(SuitSkillTest, PiecesOfOneSuitAreLaidAndLocked)
{
    suits->Open(kNpc);
    EXPECT_EQ(Heard(), "SUITSKILL_OPEN|nil;");
    EXPECT_FALSE(Place(kGlovesPosition, kFirstBagSlot)) << "a helm is no glove";
    EXPECT_FALSE(Place(kHeadPosition, kFirstBagSlot + 3));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_POS_ERROR;WARNING_MESSAGE|SYS_SUITSKILL_NOT_SUIT;");
    BagItem(kFirstBagSlot + 4).ItemFlags |= 4;
    EXPECT_FALSE(Place(kHeadPosition, kFirstBagSlot + 4));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_ALREADY_SOUBLE;");
    BagItem(kFirstBagSlot + 4).ItemFlags &= ~4;

    EXPECT_TRUE(Place(kHeadPosition, kFirstBagSlot));
    EXPECT_EQ(Heard(), "SUITSKILLEQUIP_UPDATE|0;");
    EXPECT_EQ(BagItem(kFirstBagSlot).PendingMark, -1);
    EXPECT_FALSE(suits->IsSuitComplete());
    EXPECT_FALSE(Place(kHeadPosition, kFirstBagSlot + 2));
    EXPECT_FALSE(Place(kHeadPosition, kFirstBagSlot + 4));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_DIFFERENT_SUIT;WARNING_MESSAGE|SYS_SUITSKILL_SAME_SUIT;");
    EXPECT_TRUE(Place(kGlovesPosition, kFirstBagSlot + 1));
    EXPECT_TRUE(suits->IsSuitComplete());
    EXPECT_EQ(suits->GetPlacedSuit(), kSuit);
    EXPECT_EQ(Call("GetLearnSuitSkillMoney(), GetSuitSkillInfo(2)"), "100 Guard Guard");
    EXPECT_EQ(Call("GetSuitSkillInfo(0)"), "");
    EXPECT_EQ(Call("GetSuitSkillInfo(3)"), "") << "no such skill";
    Heard();

    Link();
    suits->Close();
    EXPECT_EQ(Heard(), "SUITSKILL_CLOSE|1;SUITSKILLEQUIP_UPDATE|0;SUITSKILLEQUIP_UPDATE|1;");
    EXPECT_EQ(BagItem(kFirstBagSlot).PendingMark, 0);
    EXPECT_EQ(BagItem(kFirstBagSlot + 1).PendingMark, 0);
    suits->Close();
    EXPECT_THAT(Received(3201), ElementsAre(Hex("810c0000"))) << "closed once";
}

TEST_F(SuitSkillTest, ExtractingSendsThePiecesInPositionOrderAndTheSkill)
{
    Link();
    suits->Open(kNpc);
    Call("SoubleSuitSkill(1)");
    EXPECT_THAT(Received(3202), IsEmpty()) << "no piece";
    ASSERT_TRUE(Place(kGlovesPosition, kFirstBagSlot + 1));
    ASSERT_TRUE(Place(kHeadPosition, kFirstBagSlot));
    Heard();
    for (const char* n : {"0", "-1", "5", "-2147483648", "1e20", "0/0"})
        Call(FormatText("SoubleSuitSkill(%s)", n));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_CHECK_ERROR;");
    CNetGlobal::GetPlayerRole().Store().Money = 99;
    Call("SoubleSuitSkill(2)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_AC_NOT_ENOUGH_MONEY;");
    CNetGlobal::GetPlayerRole().Store().Money = 100;
    Call("SoubleSuitSkill(2)");
    // Count 2, the helm in bag slot 60 then the gloves in 61 (kind 0), eight empty words, then Guard.
    EXPECT_THAT(Received(3202),
                ElementsAre(Hex("820c0000 02000000 3c000000 3d000000 00000000 00000000 00000000 00000000 00000000 "
                                "00000000 00000000 00000000 3a9d0700")));
}

TEST_F(SuitSkillTest, AWornPieceTravelsWithItsKindAboveItsPosition)
{
    Link();
    suits->Open(kNpc);
    *CNetGlobal::GetPlayerRole().GetEqItem(kHeadPosition) = MakeItem(kHelm, 1, 0x21);
    ASSERT_TRUE(suits->PlacePiece(kHeadPosition, CSuitSkillFrame::PieceSource::Equipment, kHeadPosition));
    ASSERT_TRUE(Place(kGlovesPosition, kFirstBagSlot + 1));
    Call("SoubleSuitSkill(1)");
    // The worn helm: position 0 in the low half, kind 1 (equipment) in the high half; then the gloves of bag slot 61.
    EXPECT_THAT(Received(3202),
                ElementsAre(Hex("820c0000 02000000 00000100 3d000000 00000000 00000000 00000000 00000000 00000000 "
                                "00000000 00000000 00000000 399d0700")));
}

TEST_F(SuitSkillTest, ALearnedSkillJoinsTheListAndFailuresGoToTheChat)
{
    suits->Open(kNpc);
    ASSERT_TRUE(Place(kHeadPosition, kFirstBagSlot));
    Heard();
    suits->OnLearnResult(kGuard, 0);
    const std::string heard = Heard();
    EXPECT_THAT(heard, testing::StartsWith("CHAT_MSG_SYSTEM_GET|Learned "));
    EXPECT_THAT(heard, testing::HasSubstr("LEARNSUITSKILL_SUCCESS|"));
    EXPECT_THAT(heard, testing::EndsWith("SUITSKILLEQUIP_UPDATE|0;"));
    EXPECT_EQ(CSuitSkillFrame::GetLearnedSkill(4), kGuard);
    suits->OnLearnResult(kGuard, 2);
    suits->OnLearnResult(kGuard, 9);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|SYS_SUITSKILL_LEARN_FAILED2;");

    // Beyond the 200 places the count grows, and nothing is written past the list.
    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    store.Value8000 = 200;
    suits->OnLearnResult(kStrike, 0);
    EXPECT_EQ(store.Value8000, 201);
    EXPECT_EQ(store.IdListCount, 3) << "what follows the list is untouched";
    EXPECT_EQ(CSuitSkillFrame::GetLearnedSkill(200), 0);
    EXPECT_EQ(Call("SetSuitSkill_List()"), "1 0 0 0 0 0 0 0 0 0 199")
        << "200 of them counted; without a record, category 11";
}

TEST_F(SuitSkillTest, ThePlateShowsItsUnlockedSlots)
{
    EXPECT_EQ(Call("SkillPlateUpdate(-1)"), "3");
    EXPECT_EQ(Call("SkillPlateUpdate(2)"), "123456789 interface\\SuitSkill\\Suit_icons_03");
    for (const char* slot : {"3", "-2", "10", "0/0"})
        EXPECT_EQ(Call(FormatText("SkillPlateUpdate(%s)", slot)), "") << slot;
    EXPECT_EQ(Call("SetSuitSkill_List()"), "1 0 0 0 0 0 0 0 0 0 3");
    EXPECT_EQ(Call("GetSuitSkill_List(1, 0)"), "Strike Strike 0");
    EXPECT_EQ(Call("GetSuitSkill_List(11, 2)"), "Summit Summit 3");
    for (const char* call : {"GetSuitSkill_List(11, 3)", "GetSuitSkill_List(1, -1)", "GetSuitSkill_List(0, 0)"})
        EXPECT_EQ(Call(call), "") << call;
    CNetGlobal::GetPlayerRole().Store().IdListCount = 99;
    EXPECT_EQ(Call("SkillPlateUpdate(-1)"), "10") << "at most ten";

    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    store.Values8200[store.Value8000++] = kStray;
    EXPECT_EQ(Call("SetSuitSkill_List()"), "1 0 0 0 0 0 0 0 0 0 3") << "a skill of no category is counted nowhere";
    EXPECT_EQ(Call("GetSuitSkill_List(12, 0)"), "") << "nor listed";
}

TEST_F(SuitSkillTest, DraggingFromTheListFillsTheFirstEmptySlotThenReplacesTheLast)
{
    Link();
    Call("SkillPlateReceiveDrag(true, 0)");
    Call("SkillPlateReceiveDrag(true, 1)");
    EXPECT_EQ(Call("SkillPlateUpdate(0)"), "Strike Strike");
    EXPECT_EQ(Call("SkillPlateUpdate(1)"), "Guard Guard");
    suits->SetLocalPlate(2, kHighLevel);
    Heard();
    Call("SkillPlateReceiveDrag(true, 1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_SKILL_FAILED4;") << "a skill is on the plate once";
    Call("SkillPlateReceiveDrag(true, 2)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_SKILL_FAILED6;") << "bound to another class";
    suits->SetLocalPlate(2, kGuard + 100);
    CNetGlobal::GetPlayerRole().Attr().Values.Level = 60;
    Call("SkillPlateReceiveDrag(true, 3)");
    EXPECT_EQ(Call("SkillPlateUpdate(2)"), "Summit Summit") << "the last unlocked slot is replaced";
    for (const char* call : {"SkillPlateReceiveDrag(true, -1)", "SkillPlateReceiveDrag(true, 4)",
                             "SkillPlateReceiveDrag(false, 3)", "SkillPlateReceiveDrag(false, -1)"})
        Call(call);
    // 3204: (Strike, 0), (Guard, 1), then (0, 2) and (Summit, 2).
    EXPECT_THAT(Received(3204), ElementsAre(Hex("840c0000 399d0700 00000000"), Hex("840c0000 3a9d0700 01000000"),
                                            Hex("840c0000 00000000 02000000"), Hex("840c0000 3c9d0700 02000000")));
}

TEST_F(SuitSkillTest, APlateSkillDroppedOnItsOwnSlotOnlyLeavesTheCursor)
{
    Link();
    suits->SetLocalPlate(1, kGuard);
    Call("SkillPlateDragStart(1)");
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    EXPECT_EQ(cursor.GetKind(), CursorKind::SkillPlate);
    Call("SkillPlateReceiveDrag(false, 1)");
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_THAT(Received(3204), IsEmpty());
    EXPECT_EQ(Call("GetPlatePosInfo(0, 1)"), "true");
    EXPECT_EQ(Call("GetPlatePosInfo(0, 0)"), "") << "an empty slot";
    EXPECT_EQ(Call("GetPlatePosInfo(-1, 0)"), "") << "an empty cursor";
    suits->SetLocalPlate(5, kGuard);
    EXPECT_EQ(Call("GetPlatePosInfo(0, 5)"), "") << "a locked slot holds nothing the player may use";
    suits->SetLocalPlate(5, 0);

    Call("SkillPlateDragStart(1)");
    Heard();
    suits->OnPlateSkillDropped();
    EXPECT_EQ(Heard(), "SKILLPLATE_DELETE|1;");
    EXPECT_TRUE(cursor.IsEmpty());
    Call("GetPlatePosInfo(-2, 4)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_PLATE_FAILED1;");

    game.SetInCombat(true);
    Call("SkillPlateDel(1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_SUITSKILL_SKILL_FAILED1;");
    game.SetInCombat(false);
    Call("SkillPlateDel(1)");
    Call("SkillPlateDel(7)");
    EXPECT_EQ(suits->GetPlateSkill(1), 0);
    EXPECT_THAT(Received(3204), SizeIs(1));
}

TEST_F(SuitSkillTest, APlateSkillDroppedOnAnotherTakesItsPlaceAndHandsTheOtherOver)
{
    Link();
    suits->SetLocalPlate(0, kGuard);
    suits->SetLocalPlate(1, kStrike);
    Call("SkillPlateDragStart(0)");
    Call("SkillPlateReceiveDrag(false, 1)");
    EXPECT_EQ(suits->GetPlateSkill(0), 0);
    EXPECT_EQ(suits->GetPlateSkill(1), kGuard);
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    CursorItemInfo info;
    cursor.GetItemInfo(info);
    EXPECT_EQ(cursor.GetKind(), CursorKind::SuitSkill);
    EXPECT_EQ(info.id, kStrike) << "the skill that was replaced, learned, goes to the cursor";
    EXPECT_THAT(Received(3204), ElementsAre(Hex("840c0000 00000000 00000000"), Hex("840c0000 00000000 01000000"),
                                            Hex("840c0000 3a9d0700 01000000")));

    cursor.Clear();
    Heard();
    Call("DragSuitSkill_job(3)");
    Call("SkillPlateReceiveDrag(false, 0)");
    EXPECT_THAT(Heard(), testing::StartsWith("WARNING_MESSAGE|SYS_SUITSKILL_SKILL_FAILED5;"))
        << "below the skill's level";
    EXPECT_EQ(suits->GetPlateSkill(0), 0);
    EXPECT_THAT(Received(3204), SizeIs(3));
}

TEST_F(SuitSkillTest, APlateRequestThatIsNotSentLeavesNoValueBehind)
{
    // The skill may not go on the plate, or no server is linked: nothing is left for the answer of another packet to
    // read.
    for (const std::int32_t skill : {kHighLevel, kGuard}) {
        suits->SetPlateSlot(skill, 1);
        const std::int16_t left = NetTavikRequestTags::Instance().TakeTag();
        NetTavikRequestTags::Instance().Release(left);
        EXPECT_EQ(left, kNoRequestTag) << skill;
    }
}

TEST_F(SuitSkillTest, AConfirmedPlateRequestFillsTheServersPlateAndWaitsToBeSaved)
{
    // The values go out under the request's tag. The "done" is taken as the server gets the request, before the
    // client hears the end of its answer and lets the tag go.
    Link();
    std::int16_t tag = kNoRequestTag;
    link->server.On(3204, [&](const sample::GamePacket& request) {
        tag = request.requestTag;
        const NetTavikRequestTags::ReplyScope reply(tag);
        suits->OnPlateResult(0);
        return std::vector<ByteBuffer>{};
    });
    suits->SetPlateSlot(kGuard, 1);
    ASSERT_THAT(Received(3204), SizeIs(1));
    EXPECT_NE(tag, kNoRequestTag);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Store().IdList[1], kGuard);
    EXPECT_GT(suits->GetClientDataSaveDelay(), 0.0f);
}

TEST_F(SuitSkillTest, TheWindowClosesWhenThePlayerWalksAwayOrItOpensElsewhere)
{
    Link();
    suits->Open(monster.GetId());
    suits->Update(0.1f);
    EXPECT_TRUE(suits->IsOpen()) << "30 units away";
    monster.SetPosition({66.0f, 0.0f, 0.0f});
    suits->Update(0.1f);
    suits->Update(0.1f);
    EXPECT_FALSE(suits->IsOpen());
    EXPECT_THAT(Received(3201), SizeIs(1));
    suits->Open(kNpc);
    suits->Open(kNpc + 1);
    EXPECT_EQ(suits->GetOpenNpc(), kNpc + 1);
    EXPECT_THAT(Received(3201), SizeIs(2)) << "the first is closed before the second opens";
}

TEST_F(SuitSkillTest, SyncingResetsIdsThatAreNoSuitSkillsAndSendsWhatDiffers)
{
    Link();
    suits->SetLocalPlate(0, 500);
    suits->SetLocalPlate(1, kGuard);
    CNetGlobal::GetPlayerRole().Store().IdList[2] = kStrike;
    suits->SyncPlates();
    EXPECT_EQ(suits->GetPlateSkill(0), 0);
    EXPECT_THAT(Received(3204), ElementsAre(Hex("840c0000 3a9d0700 01000000"), Hex("840c0000 00000000 02000000")));
    CNetGlobal::GetPlayerRole().Base().Job = 0;
    EXPECT_EQ(suits->GetPage(), -1) << "no class, no plate";
    suits->SyncPlates();
    Call("SkillPlateReceiveDrag(true, 1)");
    EXPECT_THAT(Received(3204), SizeIs(2));
    suits->OnPlateResult(1);
    suits->OnPlateResult(2);
    suits->OnPlateResult(0); // outside an answer: no request value
    EXPECT_THAT(
        Heard(),
        testing::EndsWith("WARNING_MESSAGE|SYS_SUITSKILL_SKILL_FAILED1;WARNING_MESSAGE|SYS_SUITSKILL_SKILL_FAILED2;"));
}

TEST_F(SuitSkillTest, PlatesTravelAsClientDataOf444Bytes)
{
    Link();
    suits->SetLocalPlate(0, kStrike);
    suits->SaveClientData();
    const std::vector<ByteBuffer> uploads = Received(936);
    ASSERT_THAT(uploads, SizeIs(1));
    const ByteBuffer& upload = uploads[0];
    std::uint32_t length = 0;
    std::memcpy(&length, upload.data() + 12, sizeof length);
    const std::optional<ByteBuffer> blob = UnpackClientDataBlob(ByteView(upload.data() + 16, length));
    ASSERT_TRUE(blob);
    ASSERT_EQ(blob->size(), 444u);
    EXPECT_EQ(ByteBuffer(blob->begin(), blob->begin() + 4), Hex("b8010000")) << "440 first";
    // The warrior's page, class 1, is the first: slot 0 holds Strike.
    EXPECT_EQ(ByteBuffer(blob->begin() + 4, blob->begin() + 8), Hex("399d0700"));
    EXPECT_EQ(std::count(blob->begin() + 8, blob->end(), 0), 436);

    // Read back whole, and only whole: a damaged or short copy changes nothing.
    const CSuitSkillFrame::Plates saved = suits->GetPlates();
    suits->SetLocalPlate(0, 0);
    ForEachDamagedCopy(*blob, [&](ByteView copy) {
        const CSuitSkillFrame::Plates before = suits->GetPlates();
        suits->LoadClientData(CSuitSkillFrame::kClientDataType, static_cast<std::uint32_t>(copy.size()), copy.data());
        const bool whole = copy.size() >= 444 && std::memcmp(copy.data(), blob->data(), 4) == 0;
        if (!whole) {
            EXPECT_EQ(suits->GetPlates(), before);
        }
    });
    suits->SetLocalPlate(0, 0);
    suits->LoadClientData(3, static_cast<std::uint32_t>(blob->size()), blob->data());
    EXPECT_EQ(suits->GetPlateSkill(0), 0) << "another type's blob";
    suits->LoadClientData(CSuitSkillFrame::kClientDataType, static_cast<std::uint32_t>(blob->size()), blob->data());
    EXPECT_EQ(suits->GetPlates(), saved);
}

TEST_F(SuitSkillTest, UsingABagItemLaysItWhileTheWindowIsOpen)
{
    suits->Open(kNpc);
    CBagFrame& bag = *CBagFrame::GetInstance();
    EXPECT_TRUE(bag.UseItem(kFirstBagSlot + 1, true));
    const CSuitSkillFrame::PlacedPiece* piece = suits->GetPlacedPiece(kGlovesPosition);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->position, kFirstBagSlot + 1);
    EXPECT_EQ(BagItem(kFirstBagSlot + 1).PendingMark, -1);
}

TEST_F(SuitSkillTest, APlateChangeWaitingToBeSavedGoesBeforeTheWorld)
{
    Link();
    suits->SetLocalPlate(0, kStrike);
    suits->ScheduleClientDataSave(CSuitSkillFrame::kSaveDelaySeconds);
    suits->OnLeaveWorld();
    EXPECT_THAT(Received(936), SizeIs(1));
    EXPECT_EQ(suits->GetClientDataSaveDelay(), 0.0f);
    suits->OnLeaveWorld();
    EXPECT_THAT(Received(936), SizeIs(1)) << "nothing waits any more";
}

TEST_F(SuitSkillTest, ScriptIndexesOutsideTheListsDoNothing)
{
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    for (const char* call :
         {"DragSuitSkill_job(-1)", "DragSuitSkill_job(4)", "DragSuitSkill_job(200)", "DragSuitSkill_job(-2147483648)",
          "DragSuitSkill_job(0/0)", "SkillPlateDragStart(-1)", "SkillPlateDragStart(3)", "SkillPlateDragStart(0)",
          "PickupSuitSkillEquipment(-1)", "PickupSuitSkillEquipment(99)"}) {
        Call(call);
        EXPECT_TRUE(cursor.IsEmpty()) << call;
    }
    for (const char* call :
         {"GetSuitSkillEquipInfo(0)", "GetSuitSkillEquipInfo(-1)", "GetSuitSkillInfo(1)", "GetSuitSkillInfo(5)"})
        EXPECT_EQ(Call(call), "") << call;
    EXPECT_EQ(Call("CheckSuitSkillEquipment(), GetLearnSuitSkillMoney()"), "false 0");
    Call("DragSuitSkill_job(3)");
    CursorItemInfo info;
    cursor.GetItemInfo(info);
    EXPECT_EQ(cursor.GetKind(), CursorKind::SuitSkill);
    EXPECT_EQ(info.id, kHighLevel);
}
