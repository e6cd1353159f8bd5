#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/social/FriendList.h"
#include "game/packets/social/Talk.h"
#include "game/packets/world/Other.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/SocialFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"
#include "util/BlockPacking.h"
#include "util/Schedular.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

sample::GameDataSet FriendData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::pair<const char*, const char*> texts[] = {
        {"SYS_SOCIAL_FRIEND_ONLINE", "Friend %s is on line."},
        {"SYS_SOCIAL_HATEFRIEND_ONLINE", "Foe %s is on line."},
        {"SYS_SOCIAL_FAMILYFRIEND_OFFLINE", "Kin %s went off line."},
        {"SYS_RELATION_MSG_FRIEND", "Friends with %s."},
        {"SYS_SOCIAL_REVENGED", "Revenge on %s."},
        {"SYS_SOCIAL_ADDFRIEND", "%s is now a friend."},
        {"SYS_SOCIAL_ADDBADFRIEND", "%s is blocked."},
    };
    for (const auto& [key, text] : texts)
        data.SetString(key, text);
    return data;
}

ByteBuffer Bytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return ByteBuffer(bytes, bytes + size);
}

template <class Record>
ByteBuffer RecordBytes(const Record& record)
{
    return Bytes(&record, sizeof record);
}

/// Packet 959 around the packed bytes.
ByteBuffer SocialPacket(ByteView block)
{
    const ByteBuffer packed = PackBuffer(block);
    auto head = NewPacket<PG_FriendList_LtoC_SocialData>();
    head.packedSize = static_cast<std::int32_t>(packed.size());
    ByteBuffer packet = RecordBytes(head);
    packet.insert(packet.end(), packed.begin(), packed.end());
    return packet;
}

FriendEntry Entry(std::int32_t DBID, const char* name)
{
    FriendEntry entry{};
    entry.DBID = DBID;
    std::strncpy(entry.Name, name, sizeof entry.Name - 1);
    return entry;
}

/// The friend list module with the social and chat windows; what it sends is read back from a scripted server.
class FriendListTest : public WorldFixture {
protected:
    FriendListTest()
        : WorldFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CUI_Socal>},
                       "CHAT_MSG_SYSTEM RESET_FRIEND PLAYER_MODEL_INFO_READY", FriendData())
    {
        StartManagersOnce();
        NetCli_FriendListChild::Init();
        link = std::make_unique<ZoneLink>();
        Heard();
    }
    ~FriendListTest() override
    {
        link.reset();
        NetCli_FriendList::_Release();
        CNetGlobal::GetPlayerRole().Reset();
    }

    static void Deliver(const ByteBuffer& packet)
    {
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, packet);
    }

    void Wait(std::uint32_t milliseconds)
    {
        link->clock.AdvanceMs(milliseconds);
        CNetGlobal::GetSchedular().RunDue();
    }

    static SocialBlock& Social() { return CNetGlobal::GetPlayerRole().Social(); }

    static PG_FriendList_LtoC_FriendOnline Online(std::int32_t DBID, const char* name)
    {
        auto packet = NewPacket<PG_FriendList_LtoC_FriendOnline>();
        packet.DBID = DBID;
        CopyNameField32(packet.name, name);
        // c, d, e, b, f, g, h, i as they lie in the packet: b comes first in the entry.
        const std::int32_t values[] = {3, 4, 5, 2, 6, 7, 8, 9};
        std::memcpy(&packet.valueC, values, sizeof values);
        return packet;
    }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(FriendListTest, SocialDataReplacesTheBlockOnlyWhenItUnpacksWhole)
{
    auto block = std::make_unique<SocialBlock>();
    std::memset(block.get(), 0, sizeof *block);
    std::strcpy(block->Introduction, "Hello");
    std::strcpy(block->BadFriends[49], "Pest");
    block->Friends[0] = Entry(12, "Bo");
    const ByteView whole(reinterpret_cast<const std::uint8_t*>(block.get()), sizeof *block);

    EXPECT_FALSE(CNetGlobal::GetPlayerRole().IsBadFriend("Pest"));
    Deliver(SocialPacket(whole));
    EXPECT_STREQ(Social().Introduction, "Hello");
    EXPECT_EQ(Social().Friends[0].DBID, 12);
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().IsBadFriend("Pest")) << "the blocked list changes at once";
    EXPECT_FALSE(CNetGlobal::GetPlayerRole().IsBadFriend(""));
    EXPECT_TRUE(CUI_Socal::GetInstance()->IsChanged());
    EXPECT_TRUE(CUI_Socal::GetInstance()->IsAccepting()) << "with the lists known, relation requests are answered";

    // A block that unpacks short, one whose packed size runs past the packet, and damaged bytes change nothing.
    std::strcpy(block->Introduction, "Changed");
    ByteBuffer shortBlock = SocialPacket(whole.first(SocialBlock::kSize - 1));
    ByteBuffer tooLong = SocialPacket(whole);
    const std::int32_t beyond = static_cast<std::int32_t>(tooLong.size());
    std::memcpy(tooLong.data() + 4, &beyond, 4);
    ByteBuffer negative = SocialPacket(whole);
    std::memcpy(negative.data() + 4, "\xFF\xFF\xFF\xFF", 4);
    ByteBuffer damaged = Hex("CF030000 04000000 FFFFFFFF");
    for (const ByteBuffer& packet : {shortBlock, tooLong, negative, damaged})
        Deliver(packet);
    EXPECT_STREQ(Social().Introduction, "Hello");
}

TEST_F(FriendListTest, OnlineNotesArriveTenSecondsLateUpdateTheListsAndGoBack)
{
    Social().Friends[3] = Entry(12, "Bo");
    Social().Hate[0] = Entry(12, "Bo");
    Social().Family[1] = Entry(13, "Cy");

    Deliver(RecordBytes(Online(12, "Bo")));
    Wait(9999);
    EXPECT_EQ(Social().Friends[3].Values[0], 0) << "not before ten seconds";
    Wait(1);
    EXPECT_THAT(Social().Friends[3].Values, ElementsAre(2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_NE(Social().Friends[3].OnlineTime, 0u);
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Friend Bo is on line."));
    EXPECT_THAT(heard, HasSubstr("Foe Bo is on line."));

    // 957: the list kind and the whole entry, once for each list that holds the friend.
    std::vector<ByteBuffer> sent = link->Received(957);
    ASSERT_THAT(sent, SizeIs(2));
    ByteBuffer expected = Hex("BD030000 00000000");
    const ByteBuffer entry = RecordBytes(Social().Friends[3]);
    expected.insert(expected.end(), entry.begin(), entry.end());
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(sent[1].size(), 116u);
    EXPECT_EQ(sent[1][4], 1) << "the hate list";

    auto offline = NewPacket<PG_FriendList_LtoC_FriendOffline>();
    offline.DBID = 13;
    Deliver(RecordBytes(offline));
    Wait(10000);
    EXPECT_THAT(Heard(), HasSubstr("Kin Cy went off line."));
}

TEST_F(FriendListTest, OnlineNotesOfAnEarlierStayAreDropped)
{
    Social().Friends[0] = Entry(12, "Bo");
    Deliver(RecordBytes(Online(12, "Bo")));
    NetCli_FriendList::OnLeaveWorld();
    Wait(10000);
    EXPECT_EQ(Social().Friends[0].Values[0], 0);
    EXPECT_THAT(link->Received(957), IsEmpty());
}

TEST_F(FriendListTest, SearchResultsReachTheWindowOnceComplete)
{
    auto packet = NewPacket<PG_FriendList_LtoC_SearchResult>();
    packet.total = 3;
    for (std::uint8_t i = 0; i < 3; ++i) {
        packet.continuation = i == 0 ? 0 : 1;
        packet.record.bytes[0] = static_cast<std::uint8_t>(i + 1);
        Deliver(RecordBytes(packet));
        EXPECT_THAT(CUI_Socal::GetInstance()->GetSearchResults(), SizeIs(i == 2 ? 3 : 0));
    }
    EXPECT_EQ(CUI_Socal::GetInstance()->GetSearchResults()[2].bytes[0], 3);

    packet.total = 0;
    packet.continuation = 0;
    Deliver(RecordBytes(packet));
    EXPECT_THAT(CUI_Socal::GetInstance()->GetSearchResults(), IsEmpty()) << "an empty result is handed over";
}

TEST_F(FriendListTest, RelationMessagesShowTheirKeysText)
{
    Deliver(Hex("C3030000 00000000 02000000 426F00"));
    EXPECT_THAT(Heard(), HasSubstr("Friends with Bo."));
    Deliver(Hex("C3030000 00000000 63000000 426F00"));
    Deliver(Hex("C3030000 00000000 02000000")); // without its text
    EXPECT_THAT(Heard(), Not(HasSubstr("CHAT_MSG_SYSTEM")));
}

TEST_F(FriendListTest, SendersWriteTheirRecordsByteForByte)
{
    FriendEntry entry = Entry(12, "Bo");
    EXPECT_TRUE(NetCli_FriendList::SL_SetFriendEntry(1, 4, entry));
    EXPECT_TRUE(NetCli_FriendList::SL_DeleteFriendEntry(2, 12));
    EXPECT_TRUE(NetCli_FriendList::SL_SetIntroduction(""));
    EXPECT_TRUE(NetCli_FriendList::SL_SearchPlayers(1, 2, 3, 4, 5, -1));
    const SocialGroupInfo info{7, 8, 9};
    EXPECT_TRUE(NetCli_FriendList::SL_SetSocialGroupInfo(&info));

    ByteBuffer set = Hex("B6030000 01000000 04000000 0C000000");
    set.resize(120, 0);
    std::memcpy(set.data() + 16, "Bo", 2);
    EXPECT_THAT(link->Received(950), ElementsAre(set));
    EXPECT_THAT(link->Received(955), ElementsAre(Hex("BB030000 02000000 0C000000")));
    ByteBuffer intro = Hex("C0030000 6E756C6C");
    intro.resize(304, 0);
    EXPECT_THAT(link->Received(960), ElementsAre(intro));
    EXPECT_THAT(link->Received(964),
                ElementsAre(Hex("C4030000 01000000 02000000 03000000 04000000 05000000 FFFFFFFF")));
    EXPECT_THAT(link->Received(962), ElementsAre(Hex("C2030000 07000000 08000000 0900 0000")));
}

TEST_F(FriendListTest, AFieldEditCopiesNoFurtherThanTheBlocksEnd)
{
    SocialBlock& social = Social();
    std::memset(social.GroupNames, 'g', sizeof social.GroupNames);
    std::memset(social.GroupInfo, 'i', sizeof social.GroupInfo);
    std::memset(social.reserved, 'r', sizeof social.reserved);
    const auto offset = static_cast<std::int32_t>(offsetof(SocialBlock, GroupNames));
    EXPECT_TRUE(NetCli_FriendList::SL_SetSocialDataField(offset, social.GroupNames));
    EXPECT_FALSE(NetCli_FriendList::SL_SetSocialDataField(0, reinterpret_cast<const std::uint8_t*>(&social) +
                                                                 SocialBlock::kSize));
    const std::vector<ByteBuffer> sent = link->Received(961);
    ASSERT_THAT(sent, SizeIs(1));
    ASSERT_EQ(sent[0].size(), 308u);
    // 332 bytes from the group names to the end: 320 names, 10 settings, 2 reserved; the field takes 300 of them.
    EXPECT_EQ(sent[0][307], 'g');

    std::memset(social.BadFriends, 0, sizeof social.BadFriends);
    EXPECT_TRUE(NetCli_FriendList::SL_SetSocialDataField(0, social.GroupInfo));
    const std::vector<ByteBuffer> tail = link->Received(961);
    ASSERT_THAT(tail, SizeIs(2));
    ByteBuffer expected = Hex("C1030000 00000000 69696969 69696969 6969 7272");
    expected.resize(308, 0);
    EXPECT_EQ(tail[1], expected) << "the 12 bytes to the end, then zeros";
}

TEST_F(FriendListTest, TheBlockedListIsReadByName)
{
    std::strcpy(Social().BadFriends[7], "Pest");
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().IsBadFriend("Pest"));
    EXPECT_FALSE(CNetGlobal::GetPlayerRole().IsBadFriend("Pes"));
    std::memset(Social().BadFriends[8], 'x', 32); // a name without its zero ends with its place
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().IsBadFriend(std::string(32, 'x')));
}

TEST_F(FriendListTest, LuaPinsAFriend)
{
    Social().Friends[1] = Entry(12, "Bo");
    Call("SetFriendTop(0, 2, true)");
    Call("SetFriendTop(0, 3, true)"); // an unused entry
    Call("SetFriendTop(7, 1, true)"); // no such list
    EXPECT_EQ(Social().Friends[1].Top, 1);
    const std::vector<ByteBuffer> pinned = link->Received(950);
    ASSERT_THAT(pinned, SizeIs(1));
    EXPECT_EQ(ByteBuffer(pinned[0].begin(), pinned[0].begin() + 12), Hex("B6030000 00000000 01000000"));
    EXPECT_EQ(pinned[0][12 + offsetof(FriendEntry, Top)], 1);
}

TEST_F(FriendListTest, LuaMovesAFriendIntoANamedGroupAndKeepsTheShownGroupWithTheZone)
{
    Social().Friends[0] = Entry(12, "Bo");
    std::strcpy(Social().GroupNames[0], "Lake");
    std::strcpy(Social().GroupNames[2], "Town");
    EXPECT_EQ(
        Call("GetSocialGroupName(0), GetSocialGroupName(1), GetSocialGroupName(2), GetSocialGroupName(10) == nil"),
        "Lake nil Town true");
    // Into a group without a name, past the groups, and an unused entry: nothing moves.
    EXPECT_EQ(Call("SetFriendGroup(0, 1, 1), SetFriendGroup(0, 1, 10), SetFriendGroup(0, 2, 2)"), "false false false");
    EXPECT_THAT(link->Received(950), IsEmpty());
    EXPECT_EQ(Call("SetFriendGroup(0, 1, 2)"), "true");
    EXPECT_EQ(Social().Friends[0].Group, 2);
    ASSERT_THAT(link->Received(950), SizeIs(1));
    EXPECT_EQ(link->Received(950)[0][12 + offsetof(FriendEntry, Group)], 2);

    // The shown group goes to the zone counted from 1, all of them as 0; the list reads it back.
    EXPECT_EQ(Call("GetShownSocialGroup() == nil"), "true");
    Call("SetShownSocialGroup(2)");
    EXPECT_EQ(Call("GetShownSocialGroup()"), "2");
    Call("SetShownSocialGroup(nil)");
    EXPECT_EQ(Call("GetShownSocialGroup() == nil"), "true");
    EXPECT_THAT(link->Received(962),
                ElementsAre(Hex("C2030000 03000000 00000000 00000000"), Hex("C2030000 00000000 00000000 00000000")));
}

TEST_F(FriendListTest, LuaReadsTheUsedEntriesOfAListInTheirOrder)
{
    // Entries used here and there, with a free place between them; a friend on line since a note came.
    Social().Friends[1] = Entry(12, "Bo");
    Social().Friends[4] = Entry(13, "Cy");
    Social().Friends[4].OnlineTime = 1234;
    Social().Friends[4].Group = 2;
    std::strcpy(Social().Friends[4].Note, "smith");
    Social().Hate[0] = Entry(14, "Dag");

    EXPECT_EQ(Call("GetFriendCount(0), GetFriendCount(1), GetFriendCount(2), GetFriendCount(9)"), "2 1 0 0");
    EXPECT_EQ(Call("GetFriendInfo(0, 1)"), "Bo false false 0  2 12");
    EXPECT_EQ(Call("GetFriendInfo(0, 2)"), "Cy true false 2 smith 5 13");
    EXPECT_EQ(Call("GetFriendInfo(1, 1)"), "Dag false false 0  1 14");
    for (const char* outside :
         {"GetFriendInfo(0, 0)", "GetFriendInfo(0, 3)", "GetFriendInfo(0, -1)", "GetFriendInfo(7, 1)"})
        EXPECT_EQ(Call(outside), "") << outside;

    // The place that it gives is the one that SetFriendTop pins.
    Call("(function() local _, _, _, _, _, place = GetFriendInfo(0, 2) SetFriendTop(0, place, true) end)()");
    EXPECT_EQ(Social().Friends[4].Top, 1);
    EXPECT_EQ(Call("GetFriendInfo(0, 2)"), "Cy true true 2 smith 5 13");
}

TEST_F(FriendListTest, AddingAFriendOrABlockedNameTakesTheFirstFreePlace)
{
    CUI_Socal& social = *CUI_Socal::GetInstance();
    Social().Friends[0] = Entry(12, "Bo");
    EXPECT_TRUE(social.AddFriend(SocialBlock::kFriends, 13, "Cy"));
    EXPECT_FALSE(social.AddFriend(SocialBlock::kFriends, 13, "Cy")) << "listed already";
    EXPECT_FALSE(social.AddFriend(SocialBlock::kFamily, 14, "Di"));
    EXPECT_EQ(Social().Friends[1].DBID, 13);
    EXPECT_THAT(Heard(), HasSubstr("Cy is now a friend."));
    const std::vector<ByteBuffer> added = link->Received(950);
    ASSERT_THAT(added, SizeIs(1));
    EXPECT_EQ(ByteBuffer(added[0].begin(), added[0].begin() + 16), Hex("B6030000 00000000 01000000 0D000000"));

    std::strcpy(Social().BadFriends[0], "Pest");
    EXPECT_TRUE(social.AddBadFriend("Nuisance"));
    EXPECT_FALSE(social.AddBadFriend("Pest"));
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().IsBadFriend("Nuisance"));
    EXPECT_THAT(Heard(), HasSubstr("Nuisance is blocked."));
    const std::vector<ByteBuffer> edits = link->Received(961);
    ASSERT_THAT(edits, SizeIs(1));
    // The second place of the blocked list lies at 18660 + 32 = 0x4904.
    EXPECT_EQ(ByteBuffer(edits[0].begin(), edits[0].begin() + 16), Hex("C1030000 04490000 4E756973 616E6365"));
}

TEST_F(FriendListTest, LuaAddsAFriendByNameOnceTheZoneSaysWhoItIs)
{
    game.OnRoleSelected(4201, "Hero");
    LoadWorldInterface(*manager);
    lua = manager->GetLuaState();
    Social().Friends[0] = Entry(12, "Bo");
    for (const char* name : {"'Wynn'", "'Nemo'", "'Hero'", "''", "nil"})
        Call(std::string("AddFriend(") + name + ")");
    EXPECT_THAT(link->Received(886), SizeIs(3)) << "each name is asked for";
    EXPECT_THAT(link->Received(950), IsEmpty());

    // Nobody of that name, and the player itself, stay off the list; the known role takes the first free place.
    NetCli_Other::OnRoleNameAnswer(-1, "Nemo", false);
    NetCli_Other::OnRoleNameAnswer(4201, "Hero", true);
    EXPECT_THAT(link->Received(950), IsEmpty());
    NetCli_Other::OnRoleNameAnswer(4202, "Wynn", true);
    const std::vector<ByteBuffer> added = link->Received(950);
    ASSERT_THAT(added, SizeIs(1));
    EXPECT_EQ(ByteBuffer(added[0].begin(), added[0].begin() + 20), Hex("B6030000 00000000 01000000 6A100000 57796E6E"));
    EXPECT_EQ(Social().Friends[1].DBID, 4202);
    EXPECT_THAT(Heard(), HasSubstr("Wynn is now a friend."));
}

TEST_F(FriendListTest, TheRevengeListCountsKillsUntilTheyAreAvenged)
{
    CUI_Socal& social = *CUI_Socal::GetInstance();
    social.RecordKiller(40, "Dag");
    social.RecordKiller(40, "Dag");
    for (std::int32_t id = 100; id < 120; ++id)
        social.RecordKiller(id, "Other");
    ASSERT_THAT(social.GetRevengeList(), SizeIs(CUI_Socal::kRevengeCount));
    EXPECT_EQ(social.GetRevengeList().front().DBID, 100) << "the oldest goes when the list is full";

    social.RecordKiller(41, "Eld");
    social.RecordKiller(41, "Eld");
    social.RecordRevenge(41, "Eld");
    EXPECT_EQ(Heard(), "RESET_FRIEND|nil;");
    social.RecordRevenge(41, "Eld");
    EXPECT_THAT(Heard(), HasSubstr("Revenge on Eld."));
    EXPECT_THAT(social.GetRevengeList(), SizeIs(CUI_Socal::kRevengeCount - 1));

    social.SetLocked(true);
    social.RecordKiller(42, "Fen");
    EXPECT_THAT(social.GetRevengeList(), SizeIs(CUI_Socal::kRevengeCount - 1)) << "nothing while locked";
}

TEST_F(FriendListTest, ARelationRequestIsAcceptedOnlyWhereTheFriendsListWouldTakeIt)
{
    game.OnRoleSelected(1, "Ann");
    LoadWorldInterface(*manager);
    Heard();
    CUI_Socal& social = *CUI_Socal::GetInstance();
    std::strcpy(Social().BadFriends[3], "Pest");
    Social().Hate[2] = Entry(20, "Dag");
    Social().Friends[5] = Entry(21, "Eve");
    // Two free places in the family list.
    for (std::size_t place = 0; place + 2 < SocialBlock::kFamilyCount; ++place)
        Social().Family[place] = Entry(100 + static_cast<std::int32_t>(place), "Kin");
    Social().Family[SocialBlock::kFamilyCount - 2] = Entry(0, "");
    Social().Family[SocialBlock::kFamilyCount - 1] = Entry(0, "");

    using R = CUI_Socal::Relation;
    struct Case {
        const char* requester;
        std::int32_t relation;
        int answer;
        const char* why;
    };
    const Case cases[] = {
        {"", R::kRelationFriend, 0, "no name"},
        {"Ann", R::kRelationFriend, 0, "the player's own name"},
        {"Bo", R::kRelationFriend, 1, "a stranger as a friend"},
        {"Bo", R::kRelationFriend, 0, "agreed already"},
        {"Bo", R::kRelationTeacher, 1, "another relation with the same player"},
        {"Cy", R::kRelationEnemy, 0, "nobody asks to be hated"},
        {"Cy", R::kRelationNone, 0, "no relation"},
        {"Cy", R::kRelationStranger, 0, "a stranger is no relation to ask for"},
        {"Cy", R::kRelationCount, 0, "past the known kinds"},
        {"Cy", -1, 0, "a negative kind"},
        {"Pest", R::kRelationFriend, 0, "blocked"},
        {"Dag", R::kRelationLover, 0, "hated"},
        {"Eve", R::kRelationFriend, 0, "on the friends list already"},
        {"Eve", R::kRelationStudent, 1, "a friend may become a student"},
        {"Gus", R::kRelationWife, 0, "the family list's free places are promised to Bo and Eve"},
        {"Bo", R::kRelationStudent, 1, "Bo's own agreement gives way to the new one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(social.CheckRelationRequest(c.requester, c.relation), c.answer) << c.why;
    Social().Family[SocialBlock::kFamilyCount - 1] = Entry(200, "Kin");
    EXPECT_EQ(social.CheckRelationRequest("Fay", R::kRelationWife), 0) << "the family list is full";
    EXPECT_EQ(social.CheckRelationRequest("Fay", R::kRelationFriend), 1) << "the friends list has room";
    EXPECT_EQ(social.GetHeldRelation("Bo"), R::kRelationStudent) << "the last relation agreed";
    EXPECT_EQ(social.GetHeldRelation("Cy"), R::kRelationNone);
    EXPECT_THAT(link->Received(950), IsEmpty()) << "an agreed relation enters no list by itself";

    // The answers to the player's own requests: a line each, and an accepted relation is held.
    for (const char* asked : {"Gil", "Ivo", "%s%n<player>"})
        social.OnRelationRequestSent(asked, R::kRelationFriend);
    social.OnRelationRequestSent("Hal", R::kRelationLover);
    social.OnRelationRequestSent("Ivo", R::kRelationEnemy);
    social.OnRelationAnswer(R::kRelationFriend, "Ann", "Gil", 1);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Gil agreed to your request.;RESET_FRIEND|nil;");
    EXPECT_EQ(social.GetHeldRelation("Gil"), R::kRelationFriend);
    social.OnRelationAnswer(R::kRelationLover, "Ann", "Hal", 0);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Hal turned your request down.;");
    EXPECT_EQ(social.GetHeldRelation("Hal"), R::kRelationNone);
    social.OnRelationAnswer(R::kRelationFriend, "Bo", "Ivo", 1);
    social.OnRelationAnswer(R::kRelationEnemy, "Ann", "Ivo", 1);
    social.OnRelationAnswer(R::kRelationFriend, "Ann", "", 1);
    EXPECT_EQ(Heard(), "") << "another's request, a kind nobody asks for, no answerer";
    // A name shown in the line stays a name, whatever it holds.
    social.OnRelationAnswer(R::kRelationFriend, "Ann", "%s%n<player>", 0);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|%s%n<player> turned your request down.;");

    social.OnLeaveWorld();
    EXPECT_EQ(social.GetHeldRelation("Gil"), R::kRelationNone) << "relations agreed in a world end with it";
    EXPECT_FALSE(social.IsAccepting());
    social.OnRelationAnswer(R::kRelationFriend, "Ann", "Ivo", 1);
    EXPECT_EQ(Heard(), "") << "and so do the requests that await their answers";
}

} // namespace
