#include "game/windows/skills/ActionFrame.h"

#include "../../packets/StartManagers.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/MacroFrame.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Unicode.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::int32_t kPlayerId = 0x10001;
constexpr std::int32_t kWolfId = 0x20002;
constexpr std::int32_t kBolt = 491100;
constexpr std::int32_t kShield = 491101;
constexpr std::int32_t kPetSkill = 491102;
constexpr std::int32_t kGrantA = 501100; ///< buffs that grant extra actions
constexpr std::int32_t kGrantB = 501101;
constexpr std::int32_t kExtraA = 491110;
constexpr std::int32_t kExtraB = 491111;
constexpr std::int32_t kWarriorClass = 1;
constexpr std::int32_t kOnImplement = 491120;
constexpr std::int32_t kAtEnemy = 491121;
constexpr std::int32_t kPetId = 8001;

sample::GameDataSet TestData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Add(ObjectKind::MagicCollect, kBolt, "Bolt").MagicCollect.PetSkillType = -1;
    data.Add(ObjectKind::MagicCollect, kShield, "Shield").MagicCollect.PetSkillType = -1;
    data.Add(ObjectKind::MagicCollect, kPetSkill, "Bite").MagicCollect.PetSkillType = 3;
    // A class whose normal skills alone would run past the set's 80 slots.
    GameObjDbStructEx& learn = data.Add(ObjectKind::LearnMagic, 590000 + 7, "Long list");
    learn.LearnMagic.NormalMagicCount = 120;
    for (int i = 0; i < 120; ++i)
        learn.LearnMagic.NormalMagicInfo[i] = {kBolt, 1, 0, {0, 0}, {0, 0}, 0, 0};
    for (const std::int32_t id : {kGrantA, kGrantB}) {
        GameObjDbStructEx& buff = data.Add(ObjectKind::Magic, id, "Grant");
        buff.Magic.SettingFlag = 1 << 17;
        buff.Magic.BuffSkill[0] = id == kGrantA ? kExtraA : kExtraB;
    }
    // Both extra actions ask for a friendly target, so without one they wait for the cursor.
    data.Add(ObjectKind::MagicCollect, kExtraA, "Extra A").MagicCollect.TargetType = 1;
    data.Add(ObjectKind::MagicCollect, kExtraB, "Extra B").MagicCollect.TargetType = 1;
    // Actions of an implement: one on the implement itself, one that needs an enemy.
    data.Add(ObjectKind::MagicCollect, kOnImplement, "Horn").MagicCollect.TargetType = 0;
    data.Add(ObjectKind::MagicCollect, kAtEnemy, "Ram").MagicCollect.TargetType = 6;
    return data;
}

/// A documents folder of the test's own, so that tests running side by side keep apart.
class DataHome {
public:
    DataHome() { setenv("XDG_DATA_HOME", folder.Path().c_str(), 1); }
    ~DataHome() { unsetenv("XDG_DATA_HOME"); }

private:
    TempFolder folder;
};

class ActionGameMain : public CGameMain {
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
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
    void SetClock(double seconds) { m_frame.clock = seconds; }
};

/// A world interface with the action, macro and emote windows made by hand, their Lua functions, a listener for
/// the bar's events and a warrior.
class ActionFrameTest : public ::testing::Test {
protected:
    ActionFrameTest() : folder(TestData())
    {
        CNetGlobal::GetPlayerRole().Reset();
        g_pGameMain = &game;
        game.SetPlayerGItemID(kPlayerId);
        game.InstallInterface(std::make_unique<InterfaceManager>(folder.Path(), nullptr, InterfaceWindowTable{}));
        folder.Write("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        folder.Write("Interface/WorldXml/Listener.xml",
                     ListenerLayout("ACTIONBAR_SLOT_CHANGED EXTRA_ACTIONBAR_SHOW EXTRA_ACTIONBAR_HIDE "
                                    "PET_ACTIONBAR_UPDATE IMPLEMENT_ACTIONBAR_UPDATE",
                                    R"(heard = (heard or "") .. event .. "=" .. tostring(arg1) .. ";" arg1 = nil)"));
        manager()->SetUserFolder("ENUS", "ENUS", "US", "");
        manager()->SetCharacterFolder("Hero");
        LoadWorldInterface(*manager());
        cursor = std::make_unique<CItemClipboard>(manager());
        actions = std::make_unique<CActionFrame>(manager());
        macros = std::make_unique<CMacroFrame>(manager());
        emotes = std::make_unique<CEmoteFrame>(manager());
        actions->RegisterFunctions();
        player = Unit(kPlayerId, kObjectClass_Player, "Hero");
        player->SetClass(kWarriorClass, 0);
        static_cast<CSkalDev&>(game).SetPlayerSprite(player);
        Heard();
    }
    ~ActionFrameTest() override
    {
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
        g_pGameMain = nullptr;
        CNetGlobal::GetPlayerRole().Reset();
    }

    InterfaceManager* manager() { return game.GetInterfaceManager(); }
    lua_State* lua() { return manager()->GetLuaState(); }
    std::string Lua(const std::string& text) { return CallLua(lua(), text); }
    std::string Heard() { return TakeGlobalText(lua()); }
    void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(lua(), chunk), 0) << lua_tostring(lua(), -1); }
    std::string File(const char* name)
    {
        return platform::Utf16ToUtf8(actions->GetCharacterFilePathW(platform::Utf8ToUtf16(name).c_str()));
    }

    CRoleSprite* Unit(std::int32_t id, std::int32_t objectClass, const char* name)
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(id);
        sprite->SetObjectClass(objectClass);
        sprite->SetName(name);
        game.Register(*sprite);
        return sprite;
    }

    void Place(std::int32_t slot, ActionSlot value) { *actions->GetActionSlot(slot) = value; }

    DataHome home;
    RunningEngine engine;
    GameDataFolder folder;
    ActionGameMain game;
    std::unique_ptr<CItemClipboard> cursor;
    std::unique_ptr<CActionFrame> actions;
    std::unique_ptr<CMacroFrame> macros;
    std::unique_ptr<CEmoteFrame> emotes;
    CRoleSprite* player = nullptr;
};

ByteBuffer ReadFile(const std::string& path)
{
    const auto bytes = platform::ReadWholeFile(path);
    return bytes ? ByteBuffer(bytes->begin(), bytes->end()) : ByteBuffer();
}

} // namespace

TEST_F(ActionFrameTest, AFreshInstallationWritesTheDefaultBarSettingsAndAnEmptyTable)
{
    actions->SaveLocalSettings();
    // Version 2, size 52, not locked, empty buttons shown; bars 1 and 2 visible with 12 in a row of 12, bars 3 and
    // 4 hidden with 12 in a row of 1.
    EXPECT_EQ(ReadFile(File("ActionSetting.bsd")), Hex("02000000 34000000 00000000"
                                                       "01000000 0C000000 0C000000"
                                                       "01000000 0C000000 0C000000"
                                                       "00000000 0C000000 01000000"
                                                       "00000000 0C000000 01000000"));
    const ByteBuffer table = ReadFile(File("Action.bsd"));
    ASSERT_EQ(table.size(), 16u + 25600u);
    // Version 2, records of 20 bytes, 16 sets of 80.
    EXPECT_EQ(ByteBuffer(table.begin(), table.begin() + 16), Hex("02000000 14000000 10000000 50000000"));
}

TEST_F(ActionFrameTest, TheTableComesBackFromItsFileAfterLeavingTheWorld)
{
    Place(4, {3, kBolt});
    Place(79, {1, 200004, 7, 9});
    actions->OnLeaveWorld();
    EXPECT_EQ(actions->GetActionSlot(4)->type, 0);
    actions->LoadLocalSettings();
    EXPECT_EQ(actions->GetActionSlot(4)->id, kBolt);
    EXPECT_EQ(actions->GetActionSlot(79)->value4, 9);
    // Loading the files schedules a client-data save (what the leave itself sends is tested online below).
    EXPECT_FLOAT_EQ(actions->GetClientDataSaveDelay(), CActionFrame::kSaveDelaySeconds);
}

TEST_F(ActionFrameTest, AShortOrDamagedActionFileChangesNothingItDoesNotHoldWhole)
{
    Place(4, {3, kBolt});
    actions->SaveLocalSettings();
    const ByteBuffer valid = ReadFile(File("Action.bsd"));
    Place(4, {3, kShield});
    const CActionFrame::ActionTable before = actions->GetActionTable();
    ForEachDamagedCopy(valid, [&](std::span<const std::uint8_t> copy) {
        platform::ReplaceFile(File("Action.bsd"), copy);
        actions->LoadLocalSettings();
        const bool cut = copy.size() < valid.size() && std::equal(copy.begin(), copy.end(), valid.begin());
        if (cut) {
            EXPECT_EQ(std::memcmp(&actions->GetActionTable(), &before, sizeof before), 0) << copy.size();
        }
        *const_cast<CActionFrame::ActionTable*>(&actions->GetActionTable()) = before;
    });
}

TEST_F(ActionFrameTest, AnOlderActionFileIsConvertedAndAnUnknownOneIgnored)
{
    ByteBuffer old = Hex("00280000"); // 10240: 16 x 80 records of type and id
    old.resize(4 + 10240);
    const std::int32_t record[2] = {3, kBolt};
    std::memcpy(old.data() + 4 + (kWarriorClass * 80 + 2) * 8, record, sizeof record);
    // An empty record keeps no id of what it once held.
    const std::int32_t empty[2] = {0, kShield};
    std::memcpy(old.data() + 4 + (kWarriorClass * 80 + 3) * 8, empty, sizeof empty);
    platform::ReplaceFile(File("Action.bsd"), old);
    actions->LoadLocalSettings();
    EXPECT_EQ(actions->GetActionSlot(2)->type, 3);
    EXPECT_EQ(actions->GetActionSlot(2)->id, kBolt);
    EXPECT_EQ(actions->GetActionSlot(3)->type, 0);
    EXPECT_EQ(actions->GetActionSlot(3)->id, 0);

    platform::ReplaceFile(File("Action.bsd"), Hex("01280000 00000000"));
    actions->LoadLocalSettings();
    EXPECT_EQ(actions->GetActionSlot(2)->id, kBolt);
}

TEST_F(ActionFrameTest, ClientDataIsTakenOnlyWithItsHeaderAndItsWholeSize)
{
    Place(1, {3, kShield});
    ByteBuffer data = actions->PackClientData();
    ASSERT_EQ(data.size(), 8u + 25600u);
    // Version 2, 25600 bytes, then the warrior's second slot {3, Shield} at its place in the table.
    EXPECT_EQ(ByteBuffer(data.begin(), data.begin() + 8), Hex("02000000 00640000"));
    EXPECT_EQ(
        ByteBuffer(data.begin() + 8 + (kWarriorClass * 80 + 1) * 20, data.begin() + 8 + (kWarriorClass * 80 + 2) * 20),
        Hex("03000000 5D7E0700 00000000 00000000 00000000"));
    Place(1, {});
    // One byte short: refused.
    actions->LoadClientData(2, static_cast<std::uint32_t>(data.size() - 1), data.data());
    EXPECT_EQ(actions->GetActionSlot(1)->id, 0);
    actions->LoadClientData(2, static_cast<std::uint32_t>(data.size()), data.data());
    EXPECT_EQ(actions->GetActionSlot(1)->id, kShield);

    // Bar settings: only the bytes that came, at most 52.
    const ByteBuffer settings = Hex("0101");
    actions->LoadClientData(8, 2, settings.data());
    EXPECT_EQ(Lua("GetActionBarLocked(), GetActionBarHideEmpty(), GetActionBarSetting(1)"), "true true true 12 12");
}

TEST_F(ActionFrameTest, ScriptsReachOnlySlotsAndBarsThatExist)
{
    Place(0, {3, kBolt});
    Place(79, {3, kShield});
    EXPECT_EQ(Lua("HasAction(1), HasAction(80), HasAction(0), HasAction(81), HasAction(-1), HasAction('x')"),
              "true true false false false false");
    EXPECT_EQ(Lua("select('#', GetActionInfo(0)), select('#', GetActionInfo(81)), select('#', GetActionInfo(2))"),
              "0 0 0");
    EXPECT_EQ(Lua("GetActionCooldown(0)"), "0 0");
    EXPECT_EQ(Lua("select('#', GetActionBarSetting(0)), select('#', GetActionBarSetting(5))"), "0 0");
    Run("SetActionBarSetting(0, true, 1, 1) SetActionBarSetting(5, true, 1, 1) SetActionBarSetting(4, true, 6, 2)");
    EXPECT_EQ(Lua("GetActionBarSetting(4)"), "true 6 2");
    EXPECT_EQ(Lua("GetActionBarSetting(3)"), "false 12 1");
    Run("ResetActionSetting()");
    EXPECT_EQ(Lua("GetActionBarSetting(4)"), "false 12 1");
}

TEST_F(ActionFrameTest, AKeyUsesItsSlotWithTheMouseOverTheWorldButNotOverAWindow)
{
    macros->SetMacro(0, "Cheer", 0, "/e cheer");
    Place(5, ActionSlot{static_cast<std::int32_t>(ActionType::Macro), 0});
    CUi& ui = *manager()->GetWorldUi();
    CUiFrame& window = *CUiFrame::From(ui.CreateObject(UiKind::Frame, "Window", nullptr));
    window.SetSize(100, 100);
    window.SetAnchor(UiAnchor{});
    window.SetMouseEnable(true);
    // The root frame is the world's view, which takes the mouse as the game's own control does.
    ui.GetRootFrame()->SetMouseEnable(true);
    ui.GetRootFrame()->SetSize(1024, 768);
    const struct {
        int x, y;
        bool used;
    } kCases[] = {{400, 300, true}, {50, 50, false}};
    for (const auto& point : kCases) {
        UiInputSnapshot snapshot;
        snapshot.position = {point.x, point.y};
        ui.Update(0.05f, snapshot);
        ASSERT_EQ(ui.GetMouseTarget(), point.used ? ui.GetRootFrame() : &window);
        // The key's binding runs outside the interface's own handling of an input, as a key on the world does.
        Run("UseAction(6)");
        EXPECT_EQ(macros->GetRunningCount(), point.used ? 1u : 0u) << "the mouse at " << point.x << ", " << point.y;
        macros->SetMacro(0, "Cheer", 0, "/e cheer");
    }
    delete &window;
}

TEST_F(ActionFrameTest, DroppingASkillOnAnOccupiedSlotSwapsItOntoTheCursor)
{
    Place(2, {3, kBolt});
    cursor->PickupSkill(kShield);
    Run("PickupAction(3)");
    EXPECT_EQ(actions->GetActionSlot(2)->id, kShield);
    EXPECT_EQ(cursor->GetKind(), CursorKind::Action);
    CursorItemInfo info;
    cursor->GetItemInfo(info);
    EXPECT_EQ(info.id, kBolt);
    EXPECT_EQ(info.position, 3); // the slot's type travels with it
    EXPECT_EQ(Heard(), "ACTIONBAR_SLOT_CHANGED=3;ACTIONBAR_SLOT_CHANGED=3;");

    // Dropped on an empty slot, the action keeps its type and id and the cursor empties.
    Run("PickupAction(7)");
    EXPECT_EQ(actions->GetActionSlot(6)->type, 3);
    EXPECT_EQ(actions->GetActionSlot(6)->id, kBolt);
    EXPECT_TRUE(cursor->IsEmpty());
}

TEST_F(ActionFrameTest, ClassDefaultsStopAtTheSetsLastSlot)
{
    const CActionFrame::ActionTable before = actions->GetActionTable();
    actions->BuildDefaultActions();
    const CActionFrame::ActionTable& table = actions->GetActionTable();
    for (int slot = 0; slot < 80; ++slot)
        EXPECT_EQ(table[7 * 80 + slot].type, 3) << slot;
    // The next class's set is untouched past what its own defaults give.
    EXPECT_EQ(table[8 * 80].id, CActionFrame::kNormalAttackId);
    EXPECT_EQ(table[8 * 80 + 40].type, before[8 * 80 + 40].type);
}

TEST_F(ActionFrameTest, AWaitingExtraActionIsTheOneChosenEvenWhenTheBarIsRebuilt)
{
    player->AddSimpleBuff(kPlayerId, kGrantA, 30.0f);
    player->AddSimpleBuff(kPlayerId, kGrantB, 30.0f);
    actions->RebuildExtraActions();
    ASSERT_EQ(actions->GetExtraActionCount(), 2u);
    EXPECT_EQ(Heard(), "EXTRA_ACTIONBAR_SHOW=nil;");
    Run("UseExtraAction(2)");
    ASSERT_NE(actions->GetPendingExtraAction(), nullptr);
    EXPECT_EQ(actions->GetPendingExtraAction()->actionId, kExtraB);
    EXPECT_EQ(game.GetPendingActionKind(), 5);

    // The first buff goes: B moves to the front, and it is still B that waits.
    player->ClearBuffs();
    player->AddSimpleBuff(kPlayerId, kGrantB, 30.0f);
    actions->RebuildExtraActions();
    ASSERT_NE(actions->GetPendingExtraAction(), nullptr);
    EXPECT_EQ(actions->GetPendingExtraAction()->actionId, kExtraB);

    // With the last granting buff gone, the targeting ends.
    player->ClearBuffs();
    actions->RebuildExtraActions();
    EXPECT_EQ(actions->GetPendingExtraAction(), nullptr);
    EXPECT_EQ(game.GetPendingActionKind(), 0);
    EXPECT_FALSE(actions->ApplyPendingAction(kWolfId, 0, 0, 0));
    EXPECT_EQ(Lua("select('#', GetExtraActionInfo(1)), GetExtraActionCooldown(0)"), "0 0 0");
}

TEST_F(ActionFrameTest, ThePetBarStartsWithItsFourCommands)
{
    actions->SetPetActions(0);
    EXPECT_EQ(Lua("GetPetActionInfo(1)"), "interface\\icons\\pet_skill_stop.dds false false");
    // A pet that protects, as a new one does, shows the protect button inactive: it offers to stop protecting.
    EXPECT_EQ(Lua("GetPetActionInfo(4)"), "interface\\icons\\pet_skill_protect.dds false false");
    EXPECT_EQ(Lua("GetPetActionInfo(5)"), "nil false false");
    EXPECT_EQ(Lua("select('#', GetPetActionInfo(0)), select('#', GetPetActionInfo(11))"), "0 0");
    EXPECT_EQ(Lua("GetPetActionCooldown(1)"), "0 0");
}

TEST_F(ActionFrameTest, ImplementActionsAreKeptOnceEachAndIndexedFromOne)
{
    actions->AddImplementAction(9001, kBolt, 3);
    actions->AddImplementAction(9001, kBolt, 3);
    actions->AddImplementAction(9001, kShield, 0);
    EXPECT_EQ(actions->GetImplementActionCount(), 2u);
    EXPECT_EQ(Lua("GetImplementActionInfo(10)"), "Interface\\Icons\\dismount");
    EXPECT_EQ(Lua("select('#', GetImplementActionInfo(0)), select('#', GetImplementActionInfo(3))"), "0 0");
    EXPECT_EQ(actions->GetImplementAction(-1), nullptr);
    actions->RemoveImplementAction(9001, kBolt, 3);
    EXPECT_EQ(actions->GetImplementAction(0)->actionId, kShield);
    actions->ClearImplementActions();
    EXPECT_EQ(actions->GetImplementActionCount(), 0u);
}

TEST_F(ActionFrameTest, ABagItemDroppedOnASlotIsReferredToAndLeftFree)
{
    ItemFieldStruct& item = *CNetGlobal::GetPlayerRole().GetBodyItem(65);
    item = {};
    item.ObjID = sample::id::kHealingPotion;
    item.Count = 3;
    item.Serial1 = 77;
    cursor->PickupBagItem(item.ObjID, 65);
    cursor->Update(0.0f);
    ASSERT_EQ(item.PendingMark, CItemClipboard::kLockHeld);
    Run("PickupAction(5)");
    EXPECT_EQ(actions->GetActionSlot(4)->type, 1);
    EXPECT_EQ(actions->GetActionSlot(4)->id, sample::id::kHealingPotion);
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_EQ(item.PendingMark, 0);
}

TEST_F(ActionFrameTest, BarSettingsReachTheServerAtMostEveryFiveSeconds)
{
    const auto sentLocked = [&] { return actions->GetSentBarSettings().locked != 0; };
    const auto sentHidden = [&] { return actions->GetSentBarSettings().hideEmpty != 0; };
    game.SetClock(100.0);
    Run("SetActionBarLocked(true)");
    actions->Update(0.1f);
    EXPECT_TRUE(sentLocked()) << "the first change goes at once";
    game.SetClock(102.0);
    Run("SetActionBarHideEmpty(true)");
    actions->Update(0.1f);
    game.SetClock(104.9);
    actions->Update(0.1f);
    EXPECT_FALSE(sentHidden()) << "a second change within 5 seconds waits";
    game.SetClock(105.2);
    actions->Update(0.1f);
    EXPECT_TRUE(sentHidden());

    // A change that still waits when the world is left goes with the leave, not after it.
    game.SetClock(106.0);
    Run("SetActionBarLocked(false)");
    actions->Update(0.1f);
    ASSERT_TRUE(sentLocked());
    actions->OnLeaveWorld();
    EXPECT_FALSE(sentLocked());
}

namespace {

/// The same windows with a zone server behind them that records what the bars send.
class ActionFrameOnline : public ActionFrameTest {
protected:
    ActionFrameOnline()
    {
        StartManagersOnce();
        link = std::make_unique<ZoneLink>();
    }

    std::unique_ptr<ZoneLink> link;
};

} // namespace

TEST_F(ActionFrameOnline, PetButtonsSendTheirCommandsAndFollowStopsTheAttackFirst)
{
    // A new pet is told to follow and to protect, and its bar is built.
    game.OnPetSummoned(0, kPetId, 0, 0);
    // Follow (button 2), stop (button 1) with the toggle, which sends nothing, and without it, then protect
    // (button 4) for a pet that protects, and a button that holds nothing.
    Run("UsePetAction(2) UsePetAction(1, true) UsePetAction(1) UsePetAction(4) UsePetAction(5) UsePetAction(11)");
    // 622 = 0x26E: command, target 0, no skill, pet 8001 = 0x1F41.
    const auto command = [](const char* code) { return Layout(20, {{0, "6E020000"}, {4, code}, {16, "411F0000"}}); };
    EXPECT_EQ(link->Received(622),
              (std::vector<ByteBuffer>{command("02000000"), command("05000000"), command("04000000"),
                                       command("02000000"), command("01000000"), command("05000000")}));
}

TEST_F(ActionFrameOnline, AnExtraActionGoesWhereTheCursorChoseAndAnImplementActionOnItsImplement)
{
    player->AddSimpleBuff(kPlayerId, kGrantA, 30.0f);
    player->AddSimpleBuff(kPlayerId, kGrantB, 30.0f);
    actions->RebuildExtraActions();
    Run("UseExtraAction(2)");
    ASSERT_TRUE(actions->ApplyPendingAction(kWolfId, 1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(actions->ApplyPendingAction(kWolfId, 1.0f, 2.0f, 3.0f)) << "sent once, then forgotten";
    // 630 = 0x276: the wolf 0x20002, the point (1, 2, 3), the granting buff 501101 = 0x7A56D and its action
    // 491111 = 0x77E67.
    EXPECT_EQ(link->Received(630), std::vector<ByteBuffer>{Layout(
                                       28, {{0, "76020000 02000200 0000803F 00000040 00004040 6DA50700 677E0700"}})});

    // An implement's action on the implement itself goes at once with the implement's id as the target; one that
    // needs an enemy sends nothing without a target.
    actions->AddImplementAction(9001, kAtEnemy, 0);
    actions->AddImplementAction(9001, kOnImplement, 5);
    Run("UseImplementAction(1) UseImplementAction(2) UseImplementAction(0) UseImplementAction(3)");
    // 982 = 0x3D6: target 9001 = 0x2329, no point, then the action as the server sent it: 9001, 491120 = 0x77E70, 5;
    // no aim, no flight time.
    EXPECT_EQ(link->Received(982),
              std::vector<ByteBuffer>{Layout(40, {{0, "D6030000 29230000"}, {20, "29230000 707E0700 05000000"}})});
}

TEST_F(ActionFrameOnline, ChangesThatStillWaitWhenTheWorldIsLeftGoBeforeIt)
{
    // A slot and a bar setting changed just now: neither the thirty seconds of the one nor the first frame of the
    // other have come.
    cursor->PickupSkill(kBolt);
    Run("PickupAction(3) SetActionBarLocked(true)");
    ASSERT_GT(actions->GetClientDataSaveDelay(), 0.0f);
    actions->OnLeaveWorld();
    // 936 carries the client data's type after its id: the table (2), then the bar settings (8).
    std::vector<std::uint32_t> types;
    for (const ByteBuffer& packet : link->Received(936)) {
        std::uint32_t type = 0;
        std::memcpy(&type, packet.data() + 4, 4);
        if (types.empty() || types.back() != type)
            types.push_back(type);
    }
    EXPECT_EQ(types, (std::vector<std::uint32_t>{2, 8}));
    EXPECT_EQ(actions->GetClientDataSaveDelay(), 0.0f);
}
