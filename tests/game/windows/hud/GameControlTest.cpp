#include "WorldFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/hud/KeyBinding.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/login/AccountLogin.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/window/Message.h"
#include "ui/web/WebBrowser.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

#include <cstdint>

namespace {

using platform::MessageId;

constexpr std::int32_t kQuestItem = 200099;
constexpr std::int32_t kBagSlot = 2;

constexpr std::string_view kBindings = R"(<Bindings>
  <Binding name="MOVEFORWARD" runOnUp="true">ran = (ran or "") .. "forward:" .. keystate .. ";"</Binding>
  <Binding name="JUMP">ran = (ran or "") .. "jump;"</Binding>
  <Binding name="OPENCHAT">ran = (ran or "") .. "chat;"</Binding>
  <Binding name="ACTIONBAR1BUTTON1">ran = (ran or "") .. "slot1:" .. InputTaken() .. ";"</Binding>
</Bindings>)";

sample::GameDataSet ControlData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kQuestItem, "Elder's Letter").Item.ItemType = ItemKind::QuestItem;
    // The fifth instance lies on the default map.
    data.SetConstant("InstanceKey04", 400);
    data.SetString("ZONE_DEFAULT", "The Deep");
    return data;
}

std::intptr_t Details(bool repeat)
{
    platform::KeyDetails details;
    details.wasDown = repeat;
    return details.Pack();
}

class GameControlTest : public WorldFixture {
protected:
    GameControlTest()
        : WorldFixture({&MakeInterfaceWindow<CGameControl>, &MakeInterfaceWindow<CItemClipboard>,
                        &MakeInterfaceWindow<CKeyBinding>},
                       "DELETE_ITEM_CONFIRM DELETE_QUESETITEM_CONFIRM UPDATE_MOUSE_LEAVE WARNING_MESSAGE "
                       "PLAYER_FINDPARTY_UPDATE",
                       ControlData(), kBindings)
    {
        control = CGameControl::GetInstance();
        cursor = CItemClipboard::GetInstance();
        root = manager->GetWorldUi()->GetRootFrame();
        monster.SetSelectable(true);
        other.SetSelectable(true);
        monster.SetPosition({30.0f, 0.0f, 0.0f});
        CNetGlobal::GetPlayerRole().Reset();
        Ran();
    }
    ~GameControlTest() override { CNetGlobal::GetPlayerRole().Reset(); }

    std::string Ran()
    {
        const std::string text = Call("ran");
        Call("(function() ran = nil end)()");
        return text == "nil" ? "" : text;
    }

    bool Key(MessageId message, std::uintptr_t key, bool repeat = false)
    {
        return control->OnKeyMessage(message, key, Details(repeat));
    }

    /// A press and release of the button, `seconds` apart on the engine clock. The interface raises the click
    /// before the release.
    void Click(int button, double seconds)
    {
        game.SetClock(clock);
        control->OnMouseDown(root, button, 0);
        clock += seconds;
        game.SetClock(clock);
        control->OnClick(root, button, 0);
        control->OnMouseUp(root, button, 0);
        clock += 1.0;
    }

    /// One frame of the interface with these buttons held over the middle of the screen, and the pointer moved by
    /// `movement` since the last.
    void Frame(bool left, bool right, CSkVector2 movement = {})
    {
        UiInputSnapshot snapshot;
        snapshot.position = {512, 384};
        snapshot.movement = movement;
        snapshot.buttons[static_cast<std::size_t>(UiMouseButton::Left)] = left;
        snapshot.buttons[static_cast<std::size_t>(UiMouseButton::Right)] = right;
        manager->Update(0.016f, snapshot);
    }

    ItemFieldStruct* BagItem(std::int32_t objectId)
    {
        ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(kBagSlot);
        *item = {};
        item->ObjID = objectId;
        item->Count = 1;
        return item;
    }

    CGameControl* control = nullptr;
    CItemClipboard* cursor = nullptr;
    CUiFrame* root = nullptr;
    double clock = 100.0;
};

TEST_F(GameControlTest, KeysReachTheBindingsOnceAndTheCharacterKeysByTheirCharacter)
{
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(Key(MessageId::KeyDown, 'W'));
    EXPECT_TRUE(Key(MessageId::KeyDown, 'W', true));
    EXPECT_TRUE(Key(MessageId::KeyUp, 'W'));
    EXPECT_EQ(Ran(), "forward:down;forward:up;") << "the repeat is not passed on";

    EXPECT_TRUE(Key(MessageId::KeyDown, ' '));
    EXPECT_TRUE(Key(MessageId::KeyDown, 16));
    EXPECT_EQ(Ran(), "") << "Space acts through its character, Shift never";
    EXPECT_TRUE(Key(MessageId::Char, ' '));
    EXPECT_TRUE(Key(MessageId::Char, ' ', true));
    EXPECT_TRUE(Key(MessageId::Char, 13));
    EXPECT_TRUE(Key(MessageId::Char, 'a'));
    EXPECT_EQ(Ran(), "jump;chat;") << "a repeated character and other characters do nothing";
    EXPECT_FALSE(Key(MessageId::MouseMove, 0));
}

TEST_F(GameControlTest, AKeyThatNoWindowTakesActsWhereverTheMouseRests)
{
    // What the key's binding does asks whether the interface holds the input, as the action bar and the bag do.
    static const HudGameMain* asked = nullptr;
    asked = &game;
    lua_pushcfunction(lua, [](lua_State* state) {
        lua_pushstring(state, asked->IsInputTakenByUI() ? "taken" : "free");
        return 1;
    });
    lua_setglobal(lua, "InputTaken");
    CUi& ui = *manager->GetWorldUi();
    CUiFrame& book = *CUiFrame::From(ui.CreateObject(UiKind::Frame, "Book", nullptr));
    book.SetMouseEnable(true);
    book.SetSize(400.0f, 400.0f, true);
    book.SetAnchor({nullptr, 0.0f, 0.0f, UiPoint::Center, UiPoint::Center});

    Frame(false, false);
    ASSERT_EQ(ui.GetMouseTarget(), &book) << "the mouse rests on a window";
    ASSERT_TRUE(game.IsInputTakenByUI()) << "outside any input the window holds the mouse";
    manager->HandleWindowMessage(MessageId::KeyDown, '1', Details(false));
    manager->HandleWindowMessage(MessageId::KeyUp, '1', Details(false));
    EXPECT_EQ(Ran(), "slot1:free;") << "the key was no window's, so what it does acts";
    EXPECT_TRUE(ui.IsInputIdle());

    // A key that a window does take stays the window's.
    book.SetKeyboardEnable(true);
    book.SetFocus();
    EXPECT_TRUE(manager->HandleWindowMessage(MessageId::KeyDown, '1', Details(false)));
    manager->HandleWindowMessage(MessageId::KeyUp, '1', Details(false));
    EXPECT_EQ(Ran(), "") << "the focused window had the key";
    book.ClearFocus();
    delete &book;
}

TEST_F(GameControlTest, LosingTheFocusReleasesHeldKeysOnceAndSkipsTheNextPress)
{
    Key(MessageId::KeyDown, 'W');
    Ran();
    manager->HandleWindowMessage(MessageId::KillFocus, 0, 0);
    EXPECT_EQ(Ran(), "forward:up;");
    Key(MessageId::KeyUp, 'W');
    EXPECT_EQ(Ran(), "") << "the key was already let go";
    EXPECT_TRUE(control->GetPressedKeys().empty());

    control->OnMouseDown(root, 1, 0);
    EXPECT_EQ(control->GetInputFlags() & CGameControl::kLooking, 0) << "the press that brings the window back";
    control->OnMouseDown(root, 1, 0);
    EXPECT_NE(control->GetInputFlags() & CGameControl::kLooking, 0);
    EXPECT_TRUE(game.IsCursorLocked());
    control->OnMouseUp(root, 1, 0);
    EXPECT_FALSE(game.IsCursorLocked());
}

TEST_F(GameControlTest, ALongOrMovedRightPressIsACameraDragAndAShortOneTargets)
{
    game.SetMouseOverUnit(&monster);
    Click(1, 0.7);
    EXPECT_EQ(player.GetTarget(), nullptr);
    Click(1, 0.2);
    EXPECT_EQ(player.GetTarget(), &monster);

    cursor->PickupSkill(490001);
    game.SetMouseOverUnit(&other);
    Click(1, 0.1);
    EXPECT_TRUE(cursor->IsEmpty()) << "a right click first drops what the cursor holds";
    EXPECT_EQ(player.GetTarget(), &monster);
}

TEST_F(GameControlTest, AFirstLeftClickOnACreatureOnlyTargetsIt)
{
    game.SetMouseMoveEnable(false);
    game.SetLButtonCameraRotateEnable(false);
    monster.SetAttackable(true);
    monster.SetHostileToAttack(true);
    game.SetMouseOverUnit(&monster);
    Click(0, 3.0);
    EXPECT_EQ(player.GetTarget(), &monster) << "without camera rotation every left click counts";
    EXPECT_FALSE(game.IsAttacking());
    Click(0, 0.1);
    EXPECT_TRUE(game.IsAttacking()) << "the second click acts";
    game.StopAttack();

    game.SetLButtonCameraRotateEnable(true);
    game.SetMouseOverUnit(&other);
    Click(0, 0.7);
    EXPECT_EQ(player.GetTarget(), &monster) << "with rotation a long press is a drag";
}

TEST_F(GameControlTest, ALootableObjectActsOnTheFirstClick)
{
    game.SetMouseMoveEnable(false);
    game.SetLButtonCameraRotateEnable(false);
    monster.SetPosition({400.0f, 0.0f, 0.0f});
    game.SetMouseOverUnit(&monster);
    Heard();
    Click(0, 0.1);
    EXPECT_EQ(player.GetTarget(), &monster);
    EXPECT_EQ(Heard(), "") << "the first click on a creature only targets it";

    game.SetPlayerTarget(nullptr);
    monster.SetLootable(true);
    Click(0, 0.1);
    EXPECT_EQ(player.GetTarget(), &monster);
    EXPECT_THAT(Heard(), testing::StartsWith("WARNING_MESSAGE|")) << "the loot is reached for at once, and is too far";
}

TEST_F(GameControlTest, ItemsDroppedOnTheWorldAreOfferedForDeletion)
{
    ItemFieldStruct* item = BagItem(sample::id::kHealingPotion);
    cursor->PickupBagItem(item->ObjID, kBagSlot);
    game.SetMouseOverUnit(&other);
    control->OnReceiveDrag(root, 0, 0);
    EXPECT_EQ(Heard(), "") << "not on another player";

    game.SetMouseOverUnit(nullptr);
    control->OnReceiveDrag(root, 0, 0);
    EXPECT_THAT(Heard(), testing::MatchesRegex("DELETE_ITEM_CONFIRM\\|.+;"));

    item->ItemFlags |= ItemFieldStruct::kLocked;
    control->OnReceiveDrag(root, 0, 0);
    EXPECT_THAT(Heard(), testing::MatchesRegex("WARNING_MESSAGE\\|[^;]*;")) << "a locked item is only warned about";

    item = BagItem(kQuestItem);
    control->OnReceiveDrag(root, 0, 0);
    EXPECT_EQ(Heard(), "DELETE_QUESETITEM_CONFIRM|Elder's Letter;");

    cursor->PickupSkill(490001);
    control->OnReceiveDrag(root, 0, 0);
    EXPECT_TRUE(cursor->IsEmpty()) << "a skill is only let go";
    EXPECT_EQ(Heard(), "");
}

TEST_F(GameControlTest, BothButtonsRunAndOneButtonKeepsTheCameraTurning)
{
    game.OnRoleSelected(1, "Hero");
    const std::uint8_t still = game.GetMovementFlags();
    Frame(false, true);
    Frame(true, true);
    control->Update(0.016f);
    EXPECT_NE(game.GetMovementFlags(), still) << "running while both are held";
    EXPECT_NE(control->GetInputFlags() & CGameControl::kLooking, 0);

    Frame(true, false);
    EXPECT_NE(control->GetInputFlags() & CGameControl::kLooking, 0) << "the left button still holds the world";
    control->Update(0.016f);
    EXPECT_EQ(game.GetMovementFlags(), still) << "releasing one stops the run";
    Frame(false, false);
    EXPECT_EQ(control->GetInputFlags() & CGameControl::kLooking, 0);

    player.SetVehicle(&monster);
    Frame(true, true);
    control->Update(0.016f);
    EXPECT_EQ(game.GetMovementFlags(), still) << "no run in a vehicle";
    Frame(false, false);
    player.SetVehicle(nullptr);
}

TEST_F(GameControlTest, TheMoveThatBringsThePointerToAPressIsNoDrag)
{
    // On a slow frame the pointer's way to the button and the press arrive together; only what moves after the
    // press turns the camera or makes it a drag. Each frame of the interface updates the control too.
    game.OnRoleSelected(1, "Hero");
    game.SetMouseMoveEnable(false);
    game.SetLButtonCameraRotateEnable(true);
    game.SetClock(clock);
    Frame(true, false, {300.0f, 40.0f});
    EXPECT_EQ(control->GetLookDeltaX(), 0.0f);
    EXPECT_EQ(control->GetLookDeltaY(), 0.0f);
    Frame(true, false, {2.0f, 0.0f});
    EXPECT_EQ(control->GetLookDeltaX(), 2.0f) << "what moves while the button is held counts";
    game.SetMouseOverUnit(&monster); // the frames picked what lies under the pointer
    control->OnClick(root, 0, 0);
    EXPECT_EQ(player.GetTarget(), &monster) << "a click, not a drag";
    Frame(false, false);

    player.SetTarget(nullptr);
    Frame(true, false);
    Frame(true, false, {20.0f, 0.0f});
    game.SetMouseOverUnit(&monster);
    control->OnClick(root, 0, 0);
    EXPECT_EQ(player.GetTarget(), nullptr) << "moved while held: a camera drag";
    Frame(false, false);
}

// The account book's days, its own amount and the total that the role keeps as its value 63.
TEST_F(GameControlTest, TheAccountBookReadsTheRolesLedger)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().Ledger[0] = 7;
    role.Store().Ledger[29] = 11;
    role.Store().LedgerCurrent = 40;
    role.Scratch().AccountMoneyFigure = 58;
    EXPECT_EQ(Call("GetAccountBookItems(), GetAccountBookEnterMoney(1), GetAccountBookEnterMoney(30)"), "30 7 11");
    EXPECT_EQ(Call("GetAccountBookLockMoney(), GetAccountBookTotalMoney()"), "40 58");
    for (const char* outside : {"0", "31", "-2147483649", "2^40", "0/0"})
        EXPECT_EQ(Call(std::string("GetAccountBookEnterMoney(") + outside + ")"), "") << outside;
    EXPECT_THAT(Call("GetAccountBookEnterMoney()"), testing::StartsWith("error: ")) << "a required argument";
}

TEST_F(GameControlTest, AChannelMoveIsAskedOnlyIntoAChannelThatThePlayerDoesNotStandIn)
{
    // The channel that the player stands in is the login window's, counted from 1 by the scripts; the partition of
    // the movement's packets names none.
    CAccountLogin login(manager);
    login.SetCurrentParallelZone(2);
    game.SetPartitionID(0);
    Heard();
    Call("ChangeParallelID(3)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|You are in channel 3 already.;");
    EXPECT_EQ(game.GetRequestedParallelID(), -1);
    Call("ChangeParallelID(1)");
    EXPECT_EQ(game.GetRequestedParallelID(), 0) << "counted from 0";
    EXPECT_EQ(Heard(), "");
}

TEST_F(GameControlTest, TheCommandsForwardToTheGame)
{
    game.SetMouseOverUnit(nullptr);
    EXPECT_EQ(Call("TargetUnit('player')"), "");
    EXPECT_EQ(player.GetTarget(), &player);
    CNetGlobal::GetPlayerRole().Store().PlayTimeQuota = 600;
    EXPECT_EQ(Call("IsMouseEnter(), GetPlayTimeQuota()"), "false 600 18000");
    CNetGlobal::GetPlayerRole().Store().PlayTimeQuota = 18000;
    EXPECT_EQ(Call("GetPlayTimeQuota()"), "") << "nothing from the limit on";
    EXPECT_EQ(Call("GetPlayerMoney('copper'), GetPlayerMoney('gold')"), "0 0");
    CNetGlobal::GetPlayerRole().Store().Points = 321;
    EXPECT_EQ(Call("GetPlayerMoney('bonus')"), "321");
    CNetGlobal::GetPlayerRole().Store().Points = 0;
    EXPECT_EQ(Call("GetPlayerMoney()"), "");
    EXPECT_THAT(Call("FollowUnit()"), testing::StartsWith("error: ")) << "a required argument";
    EXPECT_EQ(Call("GetInstanceRecordInfo(101)"), " -1 0 0");
    // Numbers beyond the int range stop at its ends and NaN is 0, through the one helper that is defined for them:
    // the undefined-behaviour checker stops a cast of its own.
    EXPECT_EQ(Call("GetInstanceRecordInfo(2 ^ 40)"), " -1 0 0");
    EXPECT_EQ(Call("GetInstanceRecordInfo(0)"), " -1 0 0");
    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    EXPECT_EQ(Call("GetInstanceRecordInfo(5)"), "The Deep -1 0 0") << "its map named, no save";
    store.InstanceSaveValue[4] = 7;
    store.InstanceSaveExpiry[4] = static_cast<std::int32_t>(game.GetServerTime() + 3600);
    EXPECT_EQ(Call("(function(_, id, first, second) return id, first >= 3598 and first <= 3600, first == second end)"
                   "(GetInstanceRecordInfo(5))"),
              "10007 true true")
        << "the id past 10000 and about an hour left: " << Call("GetInstanceRecordInfo(5)");
    store.InstanceSaveExpiry[4] = static_cast<std::int32_t>(game.GetServerTime() - 50);
    EXPECT_EQ(Call("select(3, GetInstanceRecordInfo(5))"), "0 0") << "an ended save has no time left";
    store.InstanceSaveValue[4] = 0;
    EXPECT_EQ(Call("select('#', GetTipText(-2 ^ 63)), IsZoneChannelOnLine(0 / 0) == IsZoneChannelOnLine(0)"), "1 true");
    EXPECT_EQ(Call("FocusUnit(1e300)"), "");
    EXPECT_EQ(Call("SpellIsTargeting(), CheckMultiMount()"), "false false false");
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Base().SubJob = 2;
    role.Store().Classes[2].Header.ExpDebt = -50;
    role.Store().Classes[2].Header.TpDebt = -7;
    EXPECT_THAT(Call("GetPlayerExpDebt()"), testing::EndsWith(" -50 -7")) << "the secondary class's debts";
    role.Base().SubJob = -1;
    EXPECT_THAT(Call("GetPlayerExpDebt()"), testing::EndsWith(" nil nil")) << "no secondary class";
    EXPECT_EQ(Call("HasSelfRevive()"), "false");
    game.OnPlayerDead(true, 30);
    EXPECT_EQ(Call("HasSelfRevive(), GetResurrectTimeRemaining()"), "true 30");
    // The longest wait that the server can send is kept as a float that no whole number of 32 bits holds.
    game.OnPlayerDead(true, INT32_MAX);
    EXPECT_EQ(Call("GetResurrectTimeRemaining()"), "2147483647");
    game.OnPlayerAlive();
    EXPECT_EQ(Call("HasSelfRevive(), GetResurrectTimeRemaining()"), "false 0");
    // Seeking a party is told to the world's windows, once for each change.
    Heard();
    Call("SetFindPartyState(true)");
    EXPECT_EQ(Call("GetFindPartyState()"), "true");
    EXPECT_EQ(Heard(), "PLAYER_FINDPARTY_UPDATE|nil;");
    Call("SetFindPartyState(true)");
    EXPECT_EQ(Heard(), "") << "no change, no event";
    Call("SetFindPartyState(false)");
    EXPECT_EQ(Call("GetFindPartyState()"), "false");
    EXPECT_EQ(Heard(), "PLAYER_FINDPARTY_UPDATE|nil;");
    game.SetMoveForward(false);
    Call("MoveForwardStart()");
    EXPECT_NE(game.GetMovementFlags(), 0);
    Call("MoveForwardStop()");
}

TEST_F(GameControlTest, TheGmNotificationAddressCarriesTheNamesEscaped)
{
    RegisterGameCommands(lua);
    std::vector<std::string> opened;
    SkOpenUrlHandler previous = SetOpenUrlHandler([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    game.GetBootConfig()->gmNotificationUrl = "https://gm.example.test/report?a=[$ACOUNT]&n=[$NAME]";
    game.SetAccountInfo("ann&b=1 /x?y#", 0);
    EXPECT_EQ(Call("OpenGMNotification()"), "true");
    SetOpenUrlHandler(std::move(previous));
    EXPECT_EQ(opened, std::vector<std::string>{"https://gm.example.test/report?a=ann%26b%3D1%20%2Fx%3Fy%23&n="});
}

} // namespace
