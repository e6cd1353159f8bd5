#include "game/packets/world/Other.h"

#include "StartManagers.h"
#include "game/packets/social/Channel.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr std::int32_t kPlayerId = 0x10001;
constexpr std::int32_t kOtherId = 0x20002;
constexpr std::int32_t kWolfId = 0x30003;

/// A game main object whose sprite map the test fills.
class PlayersGameMain : public CGameMain {
public:
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void ForgetSprites()
    {
        m_sprites.byObjectId.clear();
        CSkalDev::SetPlayerSprite(nullptr);
    }
};

/// Work that counts its runs and keeps what it was told.
struct CountingWork : IFindDBIDRoleNameWorkBase {
    CountingWork(int& runs, std::string& seen, std::int32_t id, std::string_view role) : runs(runs), seen(seen)
    {
        DBID = id;
        name = role;
    }
    void Work() override
    {
        ++runs;
        seen = name + (exists ? ":yes" : ":no");
    }
    int& runs;
    std::string& seen;
};

/// The miscellaneous module's traffic about other characters: what its senders put on the wire, what its handlers
/// keep, and the role-name cache.
class OtherPlayersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_registry.emplace();
        NetCli_ChannelChild::Init();
        NetCli_OtherChild::Init();
    }
    static void TearDownTestSuite()
    {
        NetCli_Other::_Release();
        NetCli_Channel::_Release();
        s_registry.reset();
    }
    static inline std::optional<PacketRegistryScope> s_registry;

    OtherPlayersTest()
    {
        g_pGameMain = &game;
        game.SetPlayerGItemID(kPlayerId);
    }
    ~OtherPlayersTest() override
    {
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
        g_pGameMain = nullptr;
    }

    CRoleSprite& AddSprite(std::int32_t id, std::int32_t objectClass)
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(id);
        sprite->SetObjectClass(objectClass);
        game.Register(*sprite);
        return *sprite;
    }

    static void DeliverBytes(const ByteBuffer& bytes) { CNetGlobal::GetMainManager().OnServerPacket(3, bytes); }
    template <class Record>
    static void Deliver(const Record& record)
    {
        CNetGlobal::GetMainManager().OnServerPacket(3, PacketBytes(record));
    }
    static NetCli_OtherChild& Child() { return *NetCli_OtherChild::GetInstance(); }

    static sample::GameDataSet Data()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        data.SetString("SYS_PATH_MUSIC_5", "music\\sample\\meadow.mp3");
        data.SetString("SYS_PATH_MUSIC_6", "../sound/a.mp3");
        return data;
    }

    RunningEngine engine;
    GameDataFolder folder{Data()};
    PlayersGameMain game;
};

/// Packet 865 with `size` in its size field, carrying the record's bytes.
template <class Record>
ByteBuffer Relayed(const Record& record, std::int32_t size)
{
    ByteBuffer bytes(8 + sizeof(Record));
    const std::int32_t head[] = {865, size};
    std::memcpy(bytes.data(), head, sizeof head);
    std::memcpy(bytes.data() + 8, &record, sizeof record);
    return bytes;
}

} // namespace

TEST_F(OtherPlayersTest, TheAppearanceRequestCarriesTheRecordAndThePasswordAsTyped)
{
    ZoneLink link;
    AppearanceChange change{};
    change.dyes[0] = {1, 0, {}, 0xffff0000u, 0};
    change.dyes[7].subChanged = 1;
    change.dyes[7].subColor = 0x11223344u;
    change.hairColorChanged = 1;
    change.hairColor = 0xff102030u;
    change.hairStyle = 123457;
    change.faceStyle = AppearanceChange::kUnchanged;
    ASSERT_TRUE(NetCli_Other::SL_ApplySettings(change, "pw"));
    // 866 = 0x362; the record from 4, the 64-byte password from 120; 123457 = 0x1E241.
    EXPECT_EQ(link.Received(866), std::vector<ByteBuffer>{Layout(184, {{0, "62030000 01000000 0000FFFF 00000000"},
                                                                       {88, "00010000 00000000 44332211"},
                                                                       {100, "01000000 302010FF 00000000 41E20100 "
                                                                             "FFFFFFFF 'pw'"}})});
    ASSERT_TRUE(NetCli_Other::SL_InspectRequest(kOtherId));
    EXPECT_EQ(link.Received(868), std::vector<ByteBuffer>{Hex("64030000 02000200")});
}

TEST_F(OtherPlayersTest, AnEmoteIsRelayedWithTheTargetsNameCutToItsField)
{
    ZoneLink link;
    const std::string name(40, 'A');
    ASSERT_TRUE(NetCli_Other::SL_RelayEmote(kPlayerId, name.c_str(), 7));
    ASSERT_TRUE(NetCli_Other::SL_RelayEmote(kPlayerId, nullptr, 8));
    // 864 = 0x360, scope 200 = 0xC8, 44 = 0x2C bytes of payload: kind 200, the player, 31 letters and their zero,
    // the emote; without a target the name is all zero.
    EXPECT_EQ(link.Received(864),
              (std::vector<ByteBuffer>{
                  Layout(140, {{0, "60030000 C8000000 2C000000 C8000000 01000100"},
                               {20, "'" + std::string(31, 'A') + "'"},
                               {52, "07000000"}}),
                  Layout(140, {{0, "60030000 C8000000 2C000000 C8000000 01000100"}, {52, "08000000"}})}));
}

TEST_F(OtherPlayersTest, AnUnknownRoleIsAskedForOnceAndItsWorkRunsOnceWhenTheAnswerComes)
{
    ZoneLink link;
    int runs = 0;
    std::string seen;
    EXPECT_EQ(NetCli_Other::GetRoleNameByDBID(4001), "");
    EXPECT_EQ(NetCli_Other::GetRoleNameByDBID(4001), "");
    NetCli_Other::FindDBIDRoleNameWork(std::make_unique<CountingWork>(runs, seen, 4001, ""));
    // 886 = 0x376, 4001 = 0xFA1, "null" for the name when asking by DBID.
    EXPECT_EQ(link.Received(886), std::vector<ByteBuffer>{Layout(40, {{0, "76030000 A10F0000 'null'"}})});
    EXPECT_EQ(NetCli_Other::GetPendingRoleNameWorkCount(), 1u);

    auto answer = NewPacket<PG_Other_LtoC_RoleNameResult>();
    answer.DBID = 4001;
    std::memcpy(answer.name, "Bram", 5);
    answer.exists = 1;
    Deliver(answer);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, "Bram:yes");
    EXPECT_EQ(NetCli_Other::GetPendingRoleNameWorkCount(), 0u);
    EXPECT_EQ(NetCli_Other::GetRoleNameByDBID(4001), "Bram");
    EXPECT_EQ(NetCli_Other::GetDBIDByRoleName("Bram"), 4001);
    Deliver(answer);
    EXPECT_EQ(runs, 1) << "a second answer finds no work";
    EXPECT_EQ(link.Received(886).size(), 1u) << "a known role is not asked for";
}

TEST_F(OtherPlayersTest, AnAnswerByNameCompletesOnlyTheWorkForThatName)
{
    ZoneLink link;
    int bo = 0;
    int ann = 0;
    std::string boSeen;
    std::string annSeen;
    NetCli_Other::FindDBIDRoleNameWork(std::make_unique<CountingWork>(bo, boSeen, -1, "Bo"));
    NetCli_Other::FindDBIDRoleNameWork(std::make_unique<CountingWork>(ann, annSeen, -1, "Ann"));
    EXPECT_EQ(link.Received(886).size(), 2u);

    // No role has that name: the answer carries -1, the DBID of every work that waits for a name.
    auto answer = NewPacket<PG_Other_LtoC_RoleNameResult>();
    answer.DBID = -1;
    std::memcpy(answer.name, "Ann", 4);
    Deliver(answer);
    EXPECT_EQ(ann, 1);
    EXPECT_EQ(annSeen, "Ann:no");
    EXPECT_EQ(bo, 0) << "the work for another name waits on";
    EXPECT_EQ(NetCli_Other::GetDBIDByRoleName("Ann"), -1);
    EXPECT_EQ(link.Received(886).size(), 2u) << "a name known not to exist is not asked again";
    EXPECT_EQ(NetCli_Other::FindDBIDRoleName(-1), nullptr) << "the answer by name is kept under the name only";

    // The answer's name field without its zero is read to the end of the field.
    std::memset(answer.name, 'B', sizeof answer.name);
    answer.DBID = 77;
    answer.exists = 1;
    Deliver(answer);
    EXPECT_EQ(NetCli_Other::GetRoleNameByDBID(77), std::string(32, 'B'));
    EXPECT_EQ(bo, 0);
}

TEST_F(OtherPlayersTest, ARoleSeenInViewIsLearnedOnceAndCompletesItsWork)
{
    ZoneLink link;
    int runs = 0;
    std::string seen;
    NetCli_Other::FindDBIDRoleNameWork(std::make_unique<CountingWork>(runs, seen, 5002, ""));
    ASSERT_EQ(link.Received(886).size(), 1u);
    NetCli_Other::LearnRoleName(5002, "Cora");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, "Cora:yes");
    EXPECT_EQ(NetCli_Other::GetDBIDByRoleName("Cora"), 5002);
    NetCli_Other::LearnRoleName(5002, "Dara");
    EXPECT_EQ(NetCli_Other::GetRoleNameByDBID(5002), "Cora") << "a known role keeps its name";
    EXPECT_EQ(NetCli_Other::FindRoleNameByName("Dara"), nullptr);

    // Asked for already, a role whose answer says it does not exist is known by its DBID alone.
    EXPECT_EQ(NetCli_Other::GetRoleNameByDBID(5003), "");
    auto answer = NewPacket<PG_Other_LtoC_RoleNameResult>();
    answer.DBID = 5003;
    std::memcpy(answer.name, "Gone", 5);
    Deliver(answer);
    EXPECT_EQ(NetCli_Other::GetRoleNameByDBID(5003), "");
    EXPECT_NE(NetCli_Other::FindDBIDRoleName(5003), nullptr);
    EXPECT_EQ(NetCli_Other::FindRoleNameByName("Gone"), nullptr);
    // 5002, "Dara", 5003 once, and "Gone", which the answer by DBID did not name.
    EXPECT_EQ(link.Received(886).size(), 4u);
}

TEST_F(OtherPlayersTest, ARelayedRecordReachesItsKindOnlyWhenItsSizeFitsThePacket)
{
    CRoleSprite& player = AddSprite(kPlayerId, kObjectClass_Player);
    static_cast<CSkalDev&>(game).SetPlayerSprite(&player);
    CRoleSprite& other = AddSprite(kOtherId, kObjectClass_Player);
    CRoleSprite& wolf = AddSprite(kWolfId, kObjectClass_Npc);

    const RelayTargetRecord target{RelayTargetRecord::kKind, kOtherId, kWolfId};
    for (const std::int32_t size : {-1, 0, 3, 13, 0x7fffffff}) {
        DeliverBytes(Relayed(target, size));
        EXPECT_EQ(other.GetTarget(), nullptr) << size;
    }
    DeliverBytes(Relayed(target, 12));
    EXPECT_EQ(other.GetTarget(), &wolf);

    // Another size than the kind's, the player's own sprite and a sprite that is no player change nothing.
    const RelayTargetRecord none{RelayTargetRecord::kKind, kOtherId, 0};
    ByteBuffer longer = Relayed(none, 12);
    longer.resize(longer.size() + 4);
    std::memcpy(longer.data() + 4, "\x10\x00\x00\x00", 4);
    DeliverBytes(longer);
    EXPECT_EQ(other.GetTarget(), &wolf);
    DeliverBytes(Relayed(RelayTargetRecord{RelayTargetRecord::kKind, kPlayerId, kWolfId}, 12));
    DeliverBytes(Relayed(RelayTargetRecord{RelayTargetRecord::kKind, kWolfId, kOtherId}, 12));
    EXPECT_EQ(player.GetTarget(), nullptr);
    EXPECT_EQ(wolf.GetTarget(), nullptr);
    DeliverBytes(Relayed(none, 12));
    EXPECT_EQ(other.GetTarget(), nullptr);
}

TEST_F(OtherPlayersTest, AnInspectionFillsTheTableAndAFailureEmptiesIt)
{
    std::vector<std::uint8_t> bytes(PG_Other_LtoC_InspectResult::kMinSize + 4, 0);
    const std::int32_t id = 869;
    std::memcpy(bytes.data(), &id, 4);
    bytes[4] = 1;
    auto* items = reinterpret_cast<ItemFieldStruct*>(bytes.data() + 12);
    const std::int32_t objects[] = {sample::id::kShortSword, sample::id::kWolfPelt};
    std::memcpy(&items[0].ObjID, &objects[0], 4);
    std::memcpy(&items[21].ObjID, &objects[1], 4);
    std::memcpy(bytes.data() + 1508, "Lyra", 4);
    DeliverBytes(bytes);
    ASSERT_NE(Child().GetInspectEqItem(21), nullptr);
    EXPECT_EQ(Child().GetInspectEqItem(21)->ObjID, sample::id::kWolfPelt);
    EXPECT_EQ(Child().GetInspectEqItem(0)->ObjID, sample::id::kShortSword);
    EXPECT_EQ(Child().GetInspectEqItem(22), nullptr);
    EXPECT_EQ(Child().GetInspectEqItem(-1), nullptr);
    EXPECT_EQ(Child().GetInspectName(), "Lyra") << "a name without its zero ends with the packet";

    bytes.resize(PG_Other_LtoC_InspectResult::kMinSize - 1);
    bytes[4] = 0;
    DeliverBytes(bytes);
    EXPECT_EQ(Child().GetInspectEqItem(21)->ObjID, sample::id::kWolfPelt) << "a short answer is dropped";
    bytes.resize(PG_Other_LtoC_InspectResult::kMinSize);
    DeliverBytes(bytes);
    EXPECT_EQ(Child().GetInspectEqItem(21)->ObjID, 0);
    EXPECT_EQ(Child().GetInspectName(), "");
}

TEST_F(OtherPlayersTest, SpritePropertiesAimAndGoodEvilReachOnlyTheirSprites)
{
    CRoleSprite& player = AddSprite(kPlayerId, kObjectClass_Player);
    static_cast<CSkalDev&>(game).SetPlayerSprite(&player);
    CRoleSprite& wolf = AddSprite(kWolfId, kObjectClass_Npc);

    auto property = NewPacket<PG_Other_LtoC_SpriteProperty>();
    property.GItemID = kWolfId;
    property.value = 50;
    Deliver(property);
    EXPECT_EQ(wolf.GetReplyRange(), 50);
    property.kind = 1;
    property.value = 30;
    Deliver(property);
    EXPECT_EQ(wolf.GetTouchRange(), 30);
    property.kind = 3;
    std::memset(property.text, 'x', sizeof property.text);
    Deliver(property);
    EXPECT_TRUE(wolf.IsTouchTrigger());
    property.text[0] = 0;
    Deliver(property);
    EXPECT_FALSE(wolf.IsTouchTrigger());
    property.kind = 4;
    property.value = 9;
    Deliver(property);
    EXPECT_EQ(wolf.GetServerValue(), 9);

    auto aim = NewPacket<PG_Other_LtoC_SpriteAim>();
    aim.GItemID = kWolfId;
    aim.targetGItemID = kPlayerId;
    aim.x = 1.5f;
    Deliver(aim);
    EXPECT_EQ(wolf.GetAimTarget(), kPlayerId);
    EXPECT_EQ(wolf.GetAimVector().x, 1.5f);
    aim.GItemID = kPlayerId;
    Deliver(aim);
    EXPECT_EQ(player.GetAimTarget(), 0) << "the player's own sprite takes no aim";

    auto evil = NewPacket<PG_Other_LtoC_GoodEvil>();
    evil.GItemID = kWolfId;
    evil.level = 4;
    evil.value = 12.0f;
    Deliver(evil);
    EXPECT_EQ(wolf.GetGoodEvil(), 4);
    EXPECT_EQ(player.GetGoodEvil(), 0);
}

TEST_F(OtherPlayersTest, OnlyAPathInsideTheMusicFolderIsMusic)
{
    const struct {
        const char* path;
        bool music;
    } cases[] = {{"music\\sample\\lake_day.ogg", true},
                 {"Music/zone/a.mp3", true},
                 {"music/a/../b.ogg", true},
                 {"music", false},
                 {"music/", false},
                 {"musicbox/a.ogg", false},
                 {"music/../sound/a.ogg", false},
                 {"../music/a.ogg", false},
                 {"/music/a.ogg", false},
                 {"\\music\\a.ogg", false},
                 {"C:music/a.ogg", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CSkGlobalEventManager::IsMusicPath(c.path), c.music) << c.path;
}

TEST_F(OtherPlayersTest, EveryAnswerSurvivesDamageWithItsSpritesInView)
{
    CRoleSprite& player = AddSprite(kPlayerId, kObjectClass_Player);
    static_cast<CSkalDev&>(game).SetPlayerSprite(&player);
    CRoleSprite& other = AddSprite(kOtherId, kObjectClass_Player);
    CRoleSprite& wolf = AddSprite(kWolfId, kObjectClass_Npc);

    // A well-formed answer of each id that names the nearby player, the wolf or the player, as the server sends them.
    const std::vector<ByteBuffer> answers = {
        Relayed(RelayTargetRecord{RelayTargetRecord::kKind, kOtherId, kWolfId}, 12),
        Layout(8 + 44, {{0, "61030000 2C000000 C8000000 02000200 'Ann'"}, {48, "01000000"}}),
        Layout(1509 + 5, {{0, "65030000 01"}, {1508, "'Lyra'"}}),
        Layout(1228, {{0, "6F030000 02000200 A10F0000"}, {1208, "01000000"}}),
        Layout(41, {{0, "78030000 A10F0000 'Bram'"}, {40, "01"}}),
        Layout(16, {{0, "79030000 01000100 00002041 04000000"}}),
        Layout(12, {{0, "7A030000 03000300 02000000"}}),
        Layout(72, {{0, "84030000 51340300"}, {20, "01000000"}}),
        Layout(8, {{0, "85030000 00000000"}}),
        Layout(12, {{0, "AD030000 01000000 01000000"}}),
        Layout(12, {{0, "AD030000 00000000 05000000"}}),
        Layout(8, {{0, "AE030000 FFFFFFFF"}}),
        Layout(80, {{0, "D9030000 03000300 03000000 'x'"}, {76, "07000000"}}),
        Layout(28, {{0, "DB030000 03000300 01000100 0000803F"}}),
        Layout(17 + 24, {{0, "DC030000 01000100 01000000 00000000 'music\\sample\\meadow.mp3'"}}),
        Layout(17 + 9, {{0, "DC030000 01000100 00000000 00000000 'stopmusic'"}}),
    };
    for (const ByteBuffer& answer : answers) {
        std::int32_t id = 0;
        std::memcpy(&id, answer.data(), sizeof id);
        SCOPED_TRACE(id);
        EXPECT_TRUE(CNetGlobal::GetMainManager().OnServerPacket(3, answer)) << "the id has a handler";
        ForEachDamagedCopy(
            answer, [](std::span<const std::uint8_t> copy) { CNetGlobal::GetMainManager().OnServerPacket(3, copy); },
            150);
    }
    // The module still takes a sound record after all that.
    DeliverBytes(Relayed(RelayTargetRecord{RelayTargetRecord::kKind, kOtherId, kWolfId}, 12));
    EXPECT_EQ(other.GetTarget(), &wolf);
}

TEST_F(OtherPlayersTest, TheServersMusicCommandsAreWholeTextsAndItsPathsStayInTheMusicFolder)
{
    SpriteSystem_Init();
    CSkGlobalEventManager* events = GetGlobalEventManager();
    ASSERT_NE(events, nullptr);
    events->SetAmbientMusicEnabled(true);
    const auto music = [](std::int32_t kind, std::string_view text) {
        ByteBuffer bytes(16);
        const std::int32_t head[] = {988, kPlayerId, kind, 0};
        std::memcpy(bytes.data(), head, sizeof head);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        DeliverBytes(bytes);
    };
    const struct {
        std::int32_t kind;
        const char* text;
        bool ambient; ///< the zone's own music afterwards
    } steps[] = {
        {0, "stopmusicnow", true},
        {0, "stopmusic", false},
        {0, "playmusi", false},
        {0, "playmusic", true},
        {1, "../sound/a.mp3", true},
        {1, "/music/a.mp3", true},
        {1, "", true},
        {1, "music\\sample\\meadow.mp3", false},
    };
    for (const auto& step : steps) {
        music(step.kind, step.text);
        EXPECT_EQ(events->GetAmbientMusicEnabled(), step.ambient) << step.kind << " " << step.text;
    }
    SpriteSystem_Shutdown();
}

TEST_F(OtherPlayersTest, ZoneOverridesAreUndoneOneByOneOrAllAtOnce)
{
    SpriteSystem_Init();
    CSkGlobalEventManager* events = GetGlobalEventManager();
    ASSERT_NE(events, nullptr);
    events->SetAmbientMusicEnabled(true);
    // 941 = 0x3AD: a world event of 3, the music of 5, a colour, a kind that is only kept.
    DeliverBytes(Hex("AD030000 00000000 03000000"));
    EXPECT_EQ(game.GetActiveWorldEvents(), std::vector<std::string>{"Type3"});
    DeliverBytes(Hex("AD030000 01000000 06000000"));
    EXPECT_TRUE(events->GetAmbientMusicEnabled()) << "a track outside the music folder plays nothing";
    DeliverBytes(Hex("AD030000 01000000 05000000"));
    EXPECT_FALSE(events->GetAmbientMusicEnabled());
    EXPECT_EQ(events->GetMusicName(), "music\\sample\\meadow.mp3");
    DeliverBytes(Hex("AD030000 02000000 56341200"));
    DeliverBytes(Hex("AD030000 07000000 09000000"));
    EXPECT_EQ(game.GetZoneEffects(), (std::map<std::int32_t, std::int32_t>{{0, 3}, {1, 5}, {2, 0x123456}, {7, 9}}));

    // 942 = 0x3AE: the world event alone, then all.
    DeliverBytes(Hex("AE030000 00000000"));
    EXPECT_TRUE(game.GetActiveWorldEvents().empty());
    EXPECT_FALSE(events->GetAmbientMusicEnabled());
    DeliverBytes(Hex("AD030000 00000000 04000000"));
    DeliverBytes(Hex("AE030000 FFFFFFFF"));
    EXPECT_TRUE(game.GetActiveWorldEvents().empty());
    EXPECT_TRUE(events->GetAmbientMusicEnabled()) << "the zone's own music again";
    EXPECT_FALSE(events->IsMusicPlaying());
    EXPECT_TRUE(game.GetZoneEffects().empty());
    SpriteSystem_Shutdown();
}
