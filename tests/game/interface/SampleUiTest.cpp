#include "SampleScene.h"

#include "sample/interface/SampleUi.h"

#include "engine/renderer/text/Fonts.h"
#include "game/interface/InterfaceManager.h"
#include "platform/text/Ascii.h"
#include "platform/window/Keys.h"
#include "platform/window/Message.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Ui.h"
#include "ui/xml/XmlUi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace {

namespace colors = sample::interface::ui_colors;
using testing::HasSubstr;
using testing::Not;

/// What the client's windows give the login scripts, as a test sets it: two realms, two characters, and a log of
/// what the scripts asked for.
constexpr const char* kLoginFunctions = R"(
Asked = {}
local function Note(text) table.insert(Asked, text) end
ScreenCalls = {}
function SetCurrentScreen(screen) Screen = screen table.insert(ScreenCalls, screen) end
function GetVersion() return "0.1.2.3" end
function QuitGame() Note("quit") end
function DefaultServerLogin(account, password) Note("login " .. account .. " " .. password) end
function DisconnectFromServer() Note("disconnect") end
Realms = {
  { "Sample", "Meadowlands", false, 2, 0.2, false, true },
  { "Sample", "Far Hills", true, 0, 100, false, false },
}
function GetNumServerList() return #Realms end
function GetServerListInfo(index) if Realms[index] then return unpack(Realms[index]) end end
-- The client refuses the realms named here, and chooses any other.
Refused = {}
CurrentServer = ""
function ChangeServerList(name) Note("realm " .. name) if not Refused[name] then CurrentServer = name end end
function GetCurrentRealm() return "Meadowlands" end
function GetCurrentServerList() return CurrentServer end
function GetNumRealms() return 1 end
function GetRealmInfo(index) if index == 1 then return "Meadowlands", 2, 0.3 end end
function GetAccountName() return "sample" end
AccountAge = -1
function GetAccountAge() return AccountAge end
function GetServerLimitAge() return -1 end
function GetServerName() end
function SortServerList(key) Note("sort " .. key) end
function RefreshServerList() Note("refresh") end
function CloseServerList() Note("close list") end
function ChangeRealm(name) Note("play " .. name) if not Refused[name] then CurrentServer = name end end
function StatusDialogClick() end
function CancelWaitingQueue() Note("leave queue") end
function GetCurrentParallelID() return 2 end
function AccountLoginShow() end
function GetUserAgreementText() return "Be kind." end
function AcceptUserAgreement() Note("accept terms") end
function IsPortalSystem() return Portal end
function GetPasswordErrorCount() return 2 end
function SetSecondPassword(password, again) Note("second " .. password .. " " .. again) return SecondPasswordCode or 0 end
function ConfirmPassword(text) Note("confirm " .. text) end
function ConfirmPassword2(text) Note("confirm2 " .. text) end
Characters = {
  { "Aria", 0, 3, "Warrior", 0, "", "Quiet Meadow" },
  { "Brannoc", 0, 1, "Mage", 0, "", "Quiet Meadow" },
}
Selected = 1
function GetNumCharacters() return #Characters end
function GetCharacterInfo(index) if Characters[index] then return unpack(Characters[index]) end end
function GetSelectedItem() return Selected end
function SelectCharacter(index) Selected = index Note("select " .. index) end
function EnterWorld(zone) Note("enter " .. Selected .. " " .. zone) end
function DeleteCharacter(index, name) Note("delete " .. index .. " " .. name) end
function OpenCharacterSelect() Note("open select") end
function CloseCharacterSelect() Selected = 0 Note("close select") end
function RotateCharacterSelectModel(way) Note("rotate " .. way) end
function OpenCharacterCreateModel() Note("open create") end
function CloseCharacterCreateModel() Note("close create") end
function UpdateCharacterCreateModel(...) Look = table.concat({ ... }, " ") end
function GetCharacterCreateClassInfo() return 1, "Warrior", 4, "Mage" end
function CreateCharacter(name) Note("create " .. name) end
function RotateCharacterCreateModel(way) Note("rotate " .. way) end
function GetMaxCharacterCreate() return 8 end
function RecoverDeleteCharacter(index) Note("recover " .. index) end
function CancelEnterWorld() Note("cancel enter") end
function SetCharacterName(name) Note("rename " .. name) return 0 end
function GetNumParalleZones() return 1 end
function GetParalleZonesInfo(index) return "Meadowlands " .. index, 1 end
function SetCharacterSelectFacing(angle) Note("face " .. angle) end
function GetCharacterSelectFacing() return 0 end
function CheckCharacterCreateRace(race) return race == 1 end
function GetCharacterRace() return 1 end
function GetCharacterSex() return 1 end
function GetCharacterVocation() return 1 end
function GetCharacterFace() return 1 end
function GetCharacterHair() return 1 end
function GetCharacterSkinIndex() return 1 end
function GetCharacterFaceColor() return 0.94, 0.78, 0.63 end
function GetCharacterHairColor() return 0.31, 0.19, 0.06 end
function GetCharacterCreateNumFaces(race, sex) return 1 end
function GetCharacterCreateNumHairs(race, sex) return 1 end
function GetCharacterCreateNumSkinColors() return 1 end
function GetCharacterCreateNumHairColors() return 1 end
function GetCharacterCreateSkinColorInfo(index) if index == 1 then return 0.94, 0.78, 0.63 end end
function GetCharacterCreateHairColorInfo(index) if index == 1 then return 0.31, 0.19, 0.06 end end
function GetCharacterCreateFigureInfo(part) return 0.8, 1.2, 1 end
function UpdateCharacterCreateModelBoneScale(...) Figure = table.concat({ ... }, " ") end
function SetCharacterCreateFacing(angle) Note("face " .. angle) end
function GetCharacterCreateFacing() return 0 end
function CharacterCreate_SetLookAtFace(on) Note("look at face " .. tostring(on)) end
function RandomCharacterCreateFace() end
function RandomCharacterCreateHair() end
function GetReserveNumCharacters() return 0 end
function GetReserveCharacterInfo(index) end
)";

/// And what the world's windows give: a player and a wounded wolf.
constexpr const char* kWorldFunctions = R"(
Asked = {}
local function Note(text) table.insert(Asked, text) end
Units = {
  player = { "Aria", 3, 170, 200, 80, 100 },
  target = { "Grey Wolf", 2, 30, 120, 0, 0 },
}
function UnitExists(unit) return Units[unit] ~= nil end
function UnitName(unit) return Units[unit] and Units[unit][1] end
function UnitLevel(unit) return Units[unit] and Units[unit][2] end
function UnitHealth(unit) return Units[unit] and Units[unit][3] end
function UnitMaxHealth(unit) return Units[unit] and Units[unit][4] end
function UnitMana(unit) return Units[unit] and Units[unit][5] end
function UnitMaxMana(unit) return Units[unit] and Units[unit][6] end
function UnitIsDeadOrGhost(unit) return Units[unit] and Units[unit][3] == 0 end
function UnitIsUnit(unit, other) return Units[unit] ~= nil and Units[unit] == Units[other] end
function UnitIsPlayer(unit) return unit == "player" or nil end
function UnitIsNPC(unit) return unit ~= "player" or nil end
function UnitCanAttack(unit, other) return other == "target" end
function UnitPKState(unit) return false end
function GetFindPartyState() return false end
function UnitClass(unit) return "Warrior", "Mage" end
function UnitClassToken(unit) return "WARRIOR", "MAGE" end
function UnitManaType(unit) return 1 end
function UnitCastingTime(unit) return nil, 0, 0 end
function UnitChangeHealth(unit) return 0 end
function UnitMaster(unit) end
function UnitGUID(unit) end
function UnitIsRaidLeader(unit) end
function UnitIsRaidAssistant(unit) end
function UnitIsMasterLooter(unit) end
function UnitIsRaidMainTank(unit) end
function UnitIsRaidMainAttacker(unit) end
function TargetIsAH() return false end
function TargetIsLottery() return false end
function TargetIsTransmits() return false end
function TargetIsDecomposes() return false end
function TargetUnit(unit) Note("target " .. tostring(unit)) end
function SendChatMessage(text, kind) Note("chat " .. text .. (kind and (" " .. kind) or "")) end
function Logout() Note("logout") end
function QuitGame() Note("quit") end
function MoveForwardStart() Note("forward on") end
function MoveForwardStop() Note("forward off") end
function Jump() Note("jump") end
function SpellStopCasting() return false end
function OnLoadMaintainFrame() end
function GM_ObjEdit_OnLoad() end
function GM_Config_OnLoad() end
function GM_Config_OnUpdate() end
function UpdateMouseLight(...) MouseLight = table.concat({ ... }, " ") end
function GetDefaultLanguage() end
function Debug(value) if type(value) ~= "table" or not value.GetName then error("expected") end end
DebugGetButton = Debug
DebugGetFont = Debug
function DebugGetNumber(value) if value ~= math.floor(value) then error("integer expected") end end
function DebugGetString(value) if type(value) ~= "string" then error("string expected") end end
BattleGround = { zone = 0, rows = {} }
function JoinBattleGround(zone) Note("join " .. zone) end
function EnterBattleGround(zone) Note("enter " .. zone) end
function LeaveBattleGround() Note("leave") end
function DlgCancelEnterBattleGround(slot) Note("not now " .. slot) end
function GetBattleGroundType() return BattleGround.zone end
function GetBattleGroundName(zone) return "Arena" end
function GetBattleGroundQueueStatus(zone) return 0, 0, 0, 0, 0 end
-- The values of the last queue result, which only a join answered sets; who leads the party now is asked apart.
BattleGround.result = { 0, 0, 0 }
function ReturnBattleGroundType() return unpack(BattleGround.result) end
function IsPartyLeader() return BattleGround.leads or false end
function OpenBattleGroundPlayerScoreFrame() SendWorldEventForTest("OPEN_BATTLEGROUND_PLAYER_SCORE_FRAME") end
function BattleGroundStatusFrameOnShow() Note("scores") end
function BattleGroundStatusFrameOnHide() end
function BattleGroundStatusFrameSortChange(key) Note("sort " .. key) end
function GetBattleGroundPlayerScoreInfoNum() return #BattleGround.rows end
function GetBattleGroundPlayerScoreInfo(index)
  local row = BattleGround.rows[index + 1]
  if row then return row[1], row[2], 0, 0, 0, 0, row[3], 0, row[5], 0, row[4], 0, 0, 0 end
end
function GetBattleGroundWinnerTeam() return 0 end
function GetBattleGroundPlayerClassName(class) return "" end
function GetBattleGroundTeamPlayerNum() return 2, 1, 0, 0, 0, 0, 0, 0 end
function BattleGroundStatusFrameTabChange(team) Note("team " .. team) end
function UIScaleSlider_SetValue(value) end
function SetPhantomTab(tab) end
)";

/// A script error as the client reports it: where, and what went wrong.
constexpr const char* kScriptError =
    "interface\\worldxml\\items\\BagFrame.lua:194: attempt to index global 'ChatInputFrame' (a nil value) "
    "while the bag handled BAG_ITEM_UPDATE for slot 42";

/// The newcomer's guide with its longest lines: every step taken, the Elder's quest under way and every control used.
constexpr const char* kGuideFunctions = R"(
function CheckTutorialFlag(flag) return true end
function SetTutorialFlag(flag, on) end
function Novice_GetState() return true, true, true, true, true, true, true, true, true end
function Novice_GetQuestID() return 1 end
function CheckQuest(quest) return 1 end
function GetNewbieQuestGuide() return 0 end
function Novice_ClearAllState() end
function Novice_RemoveObject(key) end
)";

/// What the bag, the skill book and the character window's slot line ask of the client, for the longest lines that
/// they show of the sample's data: a rented page a day from its end, and the trousers worn out of every rule.
constexpr const char* kFitFunctions = R"(
function GetNumSkill(page) return 0 end
function GetBagItemInfo(index) return index, "", 0, 0, false end
function GetGoodsItemInfo(slot) return "", 0, 0, false end
function GetBagPageLetTime(page) return true, 23 * 60 + 59 end
function GetBagCount() return 150, 150 end
function GetPlayerMoney(kind) return 1234567 end
function GetItemQueueInfo(index) end
function GetEquipItemCooldown(slot) return 0 end
function GetBagItemCooldown(slot) return 0, 0 end
function GetGoodsItemCooldown(slot) return 0, 0 end
function CloseBag() end
function GetInventoryItemDurable(unit, slot) return 100, 100, "Traveller's Breeches" end
function GetInventoryItemQuality(unit, slot) return 2 end
function GetItemQualityColor(quality) return 0.1, 1, 0.1 end
function GetInventoryItemType(unit, slot) return 0 end
function GetEquipItemShown(slot) return false end
function GetInventoryItemInvalid(unit, slot) return true end
)";

/// The sample interface in an interface manager of its own, over an empty scene of the client's window size.
class SampleUi : public SampleScene {
protected:
    static constexpr std::uint32_t kWidth = 1024;
    static constexpr std::uint32_t kHeight = 768;

    SampleUi() : SampleScene(kWidth, kHeight)
    {
        AddFont("Fonts/GAMEFONT.TTF");
        for (const auto& file : sample::interface::SampleUiFiles())
            scene.Engine().AddFile(file.name, file.text);
        sample::PackageWriter package;
        package.AddImage("interface\\login\\backdrop.dds",
                         sample::MakeMipChain(platform::gfx::Image(16, 16, kBackdrop)));
        sample::interface::AddSampleUiArt(package);
        scene.Engine().AddPackage("fdb\\interface.fdb", package);
        StartManager();
    }

    void LoadLogin()
    {
        Run(kLoginFunctions);
        ASSERT_TRUE(manager->LoadLoginUi(kWidth, kHeight));
        manager->SetMode(InterfaceManager::Mode::Login);
        ui = manager->GetLoginUi();
        ASSERT_NE(ui, nullptr);
    }

    void LoadWorld()
    {
        Run(kWorldFunctions);
        manager->SetCharacterFolder("Aria");
        ASSERT_TRUE(manager->LoadWorldUi());
        manager->SetMode(InterfaceManager::Mode::World);
        for (int step = 0; step < 100 && manager->LoadNextFiles() < 1.0f; ++step) {
        }
        ui = manager->GetWorldUi();
        ASSERT_NE(ui, nullptr);
    }

    void Run(std::string_view text)
    {
        lua_State* lua = manager->GetLuaState();
        // Named as a file of the interface's own, whose part the test plays: password boxes tell it their text.
        ASSERT_EQ(luaL_loadbuffer(lua, text.data(), text.size(), "@test") || lua_pcall(lua, 0, 0, 0), 0)
            << lua_tostring(lua, -1);
    }

    /// The value of a Lua expression as text.
    std::string Eval(std::string_view expression)
    {
        Run("TestResult = tostring(" + std::string(expression) + ")");
        lua_State* lua = manager->GetLuaState();
        lua_getglobal(lua, "TestResult");
        std::string text = lua_tostring(lua, -1) ? lua_tostring(lua, -1) : "";
        lua_pop(lua, 1);
        return text;
    }

    /// The scripts' requests, in order, and forgets them.
    std::string Asked()
    {
        const std::string asked = Eval("table.concat(Asked, ', ')");
        Run("Asked = {}");
        return asked;
    }

    void Event(std::string_view event, std::string_view arg1 = {})
    {
        if (!arg1.empty())
            Run("arg1 = '" + std::string(arg1) + "'");
        ui->SendEvent(event);
    }

    Picture Draw() { return SampleScene::Draw(0.2f); }

    Picture::Box BoxOf(std::string_view name) const { return SampleScene::BoxOf(*ui, name); }

    static int CountIn(const Picture& picture, const Picture::Box& box, platform::gfx::Color color, int tolerance = 8)
    {
        return SampleScene::CountIn(picture, box, color, tolerance);
    }

    bool Shown(std::string_view name) { return Eval(std::string(name) + ":IsVisible()") == "true"; }

    /// A key pressed and let go as the window gives it: down, its character, up.
    void Press(platform::VirtualKey key, char16_t character)
    {
        const auto code = static_cast<std::uintptr_t>(key);
        ui->HandleMessage(platform::MessageId::KeyDown, code, 0);
        ui->HandleMessage(platform::MessageId::Char, character, 0);
        ui->HandleMessage(platform::MessageId::KeyUp, code, 0);
    }

    void Type(char letter) { Press(static_cast<platform::VirtualKey>(letter - 'a' + 'A'), char16_t(letter)); }

    void ExpectNoComplaint()
    {
        for (const std::string& line : output.Lines())
            EXPECT_THAT(line, Not(HasSubstr("interface\\"))) << "a complaint about the interface's files";
    }

    /// Where a text's letters are drawn: across the width of its lines, as it is justified in its box, and down its
    /// box.
    static Picture::Box DrawnBoxOf(const CUiFontString& text)
    {
        const CSkVector2 at = text.GetPos();
        const CSkVector2 size = text.GetRealSize();
        const float scale = text.GetSize().x > 0.0f ? size.x / text.GetSize().x : 1.0f;
        const float width = std::min(text.GetDisplayWidth(CUiFontString::WidthMode::WidestLine) * scale, size.x);
        float left = at.x;
        if (text.GetJustifyH() == UiJustifyH::Center)
            left += (size.x - width) / 2.0f;
        else if (text.GetJustifyH() == UiJustifyH::Right)
            left += size.x - width;
        return {int(left + 0.5f), int(at.y + 0.5f), int(left + width + 0.5f), int(at.y + size.y + 0.5f)};
    }

    /// The texts on the screen that run out of their place: wider than their own box, reaching out of the frame that
    /// holds them, off the screen, into another text of that frame or under a frame drawn over it there. Each with its
    /// text, for a failure's message.
    std::vector<std::string> TextsThatRunOut()
    {
        Draw();
        const std::string names = Eval("(function() local names = {} for name, object in pairs(_G) do "
                                       "if type(object) == 'table' or type(object) == 'userdata' then "
                                       "table.insert(names, name) end end return table.concat(names, ' ') end)()");
        const CUiLayout* root = ui->GetRootFrame();
        const CSkVector2 screen{float(kWidth), float(kHeight)};
        std::vector<std::string> faults;
        struct ShownText {
            const CUiLayout* text;
            const CUiLayout* window;
            std::string said;
            Picture::Box drawn;
        };
        std::vector<ShownText> shownTexts;
        std::istringstream in(names);
        for (std::string name; in >> name;) {
            const auto* text = dynamic_cast<const CUiFontString*>(ui->FindObject(name));
            if (!text || !text->GetText() || !*text->GetText() || !text->IsVisible())
                continue;
            bool shown = true;
            for (const CUiLayout* up = text->GetParent(); up && up != root; up = up->GetParent())
                shown = shown && up->IsVisible();
            // The frame that holds the text: the window, or the button or panel inside it. A box to tick or a slider
            // has its label beside it, inside the frame that holds them.
            const CUiLayout* window = text->GetParent();
            while (window && window != root &&
                   (window->GetKind() == UiKind::CheckButton || window->GetKind() == UiKind::RadioButton ||
                    window->GetKind() == UiKind::Slider))
                window = window->GetParent();
            if (window == root)
                window = nullptr;
            if (!shown)
                continue;
            std::u16string_view wide(text->GetText());
            const std::string said = name + " \"" + std::string(wide.begin(), wide.end()) + "\"";
            const float width = text->GetDisplayWidth(CUiFontString::WidthMode::WidestLine);
            if (width > text->GetSize().x + 1.0f)
                faults.push_back(said + " is wider than its box");
            // A text that does not fit its box on its lines ends in an ellipsis where it is cut.
            if (text->IsDrawDot())
                faults.push_back(said + " is cut short");
            const CSkVector2 at = text->GetPos();
            const CSkVector2 size = text->GetRealSize();
            if (at.x < -0.5f || at.y < -0.5f || at.x + size.x > screen.x + 0.5f || at.y + size.y > screen.y + 0.5f)
                faults.push_back(said + " runs off the screen");
            else if (window) {
                const CSkVector2 from = window->GetPos();
                const CSkVector2 to = from + window->GetRealSize();
                if (at.x < from.x - 0.5f || at.y < from.y - 0.5f || at.x + size.x > to.x + 0.5f ||
                    at.y + size.y > to.y + 0.5f)
                    faults.push_back(said + " runs out of " + window->GetName());
            }
            if (window)
                shownTexts.push_back({text, window, said, DrawnBoxOf(*text)});
        }
        const auto overlaps = [](const Picture::Box& a, const Picture::Box& b) {
            return std::max(a.left, b.left) < std::min(a.right, b.right) &&
                   std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
        };
        for (std::size_t i = 0; i < shownTexts.size(); ++i) {
            const ShownText& one = shownTexts[i];
            for (std::size_t j = i + 1; j < shownTexts.size(); ++j)
                if (shownTexts[j].window == one.window && overlaps(one.drawn, shownTexts[j].drawn))
                    faults.push_back(one.said + " runs into " + shownTexts[j].said);
            // The buttons and panels inside its frame are drawn over the frame's own texts.
            const auto* frame = dynamic_cast<const CUiFrame*>(one.window);
            for (const CUiFrame* child : frame ? frame->GetChildren() : std::vector<CUiFrame*>{}) {
                bool holdsIt = false;
                for (const CUiLayout* up = one.text->GetParent(); up && !holdsIt; up = up->GetParent())
                    holdsIt = up == child;
                if (holdsIt || !child->IsVisible() || child->GetKind() == UiKind::Frame)
                    continue;
                const CSkVector2 from = child->GetPos();
                const CSkVector2 to = from + child->GetRealSize();
                const Picture::Box box{int(from.x + 0.5f), int(from.y + 0.5f), int(to.x + 0.5f), int(to.y + 0.5f)};
                if (overlaps(one.drawn, box))
                    faults.push_back(one.said + " runs under " + child->GetName());
            }
        }
        std::ranges::sort(faults);
        return faults;
    }

    static constexpr platform::gfx::Color kBackdrop = 0xFF203858;

    CUi* ui = nullptr;
};

TEST_F(SampleUi, TheLoginScreenTakesTheAccountAndLetsThePasswordGo)
{
    LoadLogin();
    ExpectNoComplaint();
    EXPECT_EQ(Eval("Screen"), "login");
    EXPECT_TRUE(Shown("AccountLoginFrame"));
    EXPECT_FALSE(Shown("CharacterSelectFrame"));
    EXPECT_EQ(Eval("AccountLoginVersion:GetText()"), "Version 0.1.2.3");

    const Picture picture = Draw();
    picture.Save();
    const Picture::Box panel = BoxOf("AccountLoginPanel");
    EXPECT_EQ(panel.right - panel.left, 520);
    EXPECT_THAT(picture.At(panel.left + 60, panel.top + 80), IsNearRgb(kBackdrop, 6));
    EXPECT_GT(CountIn(picture, BoxOf("AccountLoginTitle"), 0xFFFFD84C, 40), 100) << "the gold title";
    EXPECT_GT(CountIn(picture, BoxOf("AccountLoginAccount"), colors::kField), 2000);
    EXPECT_GT(CountIn(picture, BoxOf("AccountLoginButton"), colors::kButton, 40), 1500);

    // Without an account nothing goes out; with one, the password is handed over and leaves its box.
    Run("AccountLogin_Login()");
    EXPECT_EQ(Asked(), "");
    Run("AccountLoginAccount:SetText('sample') AccountLoginPassword:SetText('secret') AccountLogin_Login()");
    EXPECT_EQ(Asked(), "login sample secret");
    EXPECT_EQ(Eval("AccountLoginPassword:GetText()"), "");
}

TEST_F(SampleUi, TheClientHearsOfTheLoginScreenOnlyWhenTheScreenChanges)
{
    // Each call after the first that names the login screen is a return to it, on which a launcher's account logs in
    // again: a screen shown anew while it is up must not count as one.
    const auto calls = [&] {
        const std::string said = Eval("table.concat(ScreenCalls, ' ')");
        Run("ScreenCalls = {}");
        return said;
    };
    LoadLogin();
    EXPECT_EQ(calls(), "login") << "once, as the screens load";
    Event("SET_LOGIN_SCREEN", "login");
    EXPECT_EQ(calls(), "") << "the client's own showing of the screen the player is on";
    Event("SET_LOGIN_SCREEN", "charselect");
    Event("SET_LOGIN_SCREEN", "login");
    EXPECT_EQ(calls(), "charselect login");
    EXPECT_TRUE(Shown("AccountLoginFrame"));
    Event("SET_LOGIN_SCREEN", "login");
    EXPECT_EQ(calls(), "") << "the screen a refused login brings back while it is up";
    EXPECT_TRUE(Shown("AccountLoginFrame"));
}

TEST_F(SampleUi, ALauncherAccountTakesThePlaceOfTheBoxesAndLogsInThroughTheTerms)
{
    LoadLogin();
    Run("Portal = true AccountLogin_OnShow()");
    EXPECT_FALSE(Shown("AccountLoginAccount"));
    EXPECT_FALSE(Shown("AccountLoginPassword"));
    EXPECT_FALSE(Shown("AccountLoginAccountLabel"));
    EXPECT_TRUE(Shown("AccountLoginLauncherLine"));
    const Picture picture = Draw();
    picture.Save();
    // A box shows more than 2000 pixels of its field; the line's letters edge a few over the password box's place.
    EXPECT_LT(CountIn(picture, BoxOf("AccountLoginAccount"), colors::kField), 100) << "no account box";
    EXPECT_LT(CountIn(picture, BoxOf("AccountLoginPassword"), colors::kField), 100) << "no password box";
    EXPECT_GT(CountIn(picture, BoxOf("AccountLoginLauncherLine"), 0xFFC7B88F, 40), 100) << "the launcher's line";

    // Log In, or Enter, asks for the terms and nothing more; their Accept logs in, with the launcher's account.
    Run("AccountLogin_Login()");
    EXPECT_TRUE(Shown("LoginAgreementFrame"));
    EXPECT_EQ(Asked(), "");
    Run("LoginAgreement_Accept()");
    EXPECT_EQ(Asked(), "accept terms");
    Press(platform::VirtualKey::Enter, u'\r');
    EXPECT_TRUE(Shown("LoginAgreementFrame")) << "Enter is Log In";
    EXPECT_EQ(Asked(), "");
    Press(platform::VirtualKey::Enter, u'\r');
    EXPECT_FALSE(Shown("LoginAgreementFrame"));
    EXPECT_EQ(Asked(), "accept terms") << "and then Accept";
    // Without terms in the installation, Log In logs in at once.
    Run("GetUserAgreementText = function() end AccountLogin_Login()");
    EXPECT_FALSE(Shown("LoginAgreementFrame"));
    EXPECT_EQ(Asked(), "accept terms");

    // Another installation's login screen has its boxes back, and the keys go to them.
    Run("Portal = nil AccountLogin_OnShow()");
    EXPECT_TRUE(Shown("AccountLoginAccount"));
    EXPECT_FALSE(Shown("AccountLoginLauncherLine"));
    Type('p');
    EXPECT_EQ(Eval("AccountLoginAccount:GetText()"), "p");
}

TEST_F(SampleUi, ADialogTakesTheKeysFromTheBoxesBehindIt)
{
    LoadLogin();
    Run("AccountLoginAccount:SetText('sample') AccountLogin_OnShow()");
    Type('p');
    ASSERT_EQ(Eval("AccountLoginPassword:GetText()"), "p") << "the password box has the keys";

    // A message: letters go nowhere, and Enter closes it without logging in.
    Run("LoginDialog_Open('OKAY', 'The account name or the password is wrong.')");
    Type('x');
    Press(platform::VirtualKey::Enter, u'\r');
    EXPECT_FALSE(Shown("LoginDialog"));
    EXPECT_EQ(Eval("AccountLoginPassword:GetText()"), "p");
    EXPECT_EQ(Asked(), "");
    // Closed, it gives the keys back.
    Type('w');
    EXPECT_EQ(Eval("AccountLoginPassword:GetText()"), "pw");
    Run("LoginDialog_Open('OKAY', 'Again.')");
    Press(platform::VirtualKey::Escape, u'\x1b');
    EXPECT_FALSE(Shown("LoginDialog"));

    // Enter and Escape on a wait call it off.
    for (const auto& [key, character] :
         {std::pair{platform::VirtualKey::Enter, u'\r'}, std::pair{platform::VirtualKey::Escape, u'\x1b'}}) {
        Run("LoginDialog_Open('CANCEL', 'Fetching the realms...')");
        Press(key, character);
        EXPECT_FALSE(Shown("LoginDialog"));
        EXPECT_EQ(Asked(), "disconnect");
    }
    // So does the realm list: Enter plays on the chosen realm, Escape goes back.
    Event("OPEN_SERVER_LIST");
    Type('q');
    Press(platform::VirtualKey::Enter, u'\r');
    EXPECT_EQ(Asked(), "realm Meadowlands");
    EXPECT_FALSE(Shown("RealmListFrame"));
    Event("OPEN_SERVER_LIST");
    Press(platform::VirtualKey::Escape, u'\x1b');
    EXPECT_EQ(Asked(), "close list, disconnect");
    EXPECT_EQ(Eval("AccountLoginPassword:GetText()"), "pw");

    // A dialog without a button waits for the client to close it.
    Run("LoginDialog_Open('WAIT', 'Connecting to the realm...')");
    Press(platform::VirtualKey::Enter, u'\r');
    EXPECT_TRUE(Shown("LoginDialog"));
    Event("CLOSE_LOGIN_DIALOG");
    EXPECT_EQ(Asked(), "");
    Type('s');
    EXPECT_EQ(Eval("AccountLoginPassword:GetText()"), "pws");
}

TEST_F(SampleUi, TheRealmListShowsLoadsAndSendsTheChoice)
{
    LoadLogin();
    Event("OPEN_SERVER_LIST");
    EXPECT_TRUE(Shown("RealmListFrame"));
    EXPECT_TRUE(Shown("RealmListRow2"));
    EXPECT_FALSE(Shown("RealmListRow3"));
    EXPECT_EQ(Eval("RealmListRow1Name:GetText()"), "Meadowlands");
    EXPECT_THAT(Eval("RealmListRow1Note:GetText()"), HasSubstr("Low"));
    EXPECT_THAT(Eval("RealmListRow1Note:GetText()"), HasSubstr("2 characters"));
    EXPECT_THAT(Eval("RealmListRow2Note:GetText()"), HasSubstr("Offline"));
    EXPECT_TRUE(Shown("RealmListRow1Mark")) << "the first realm that is up is chosen";
    Draw().Save();

    // An offline realm may be marked, but the first up stays until another is clicked.
    Run("RealmList_Choose(RealmListRow2) RealmList_Choose(RealmListRow1) RealmList_Accept()");
    EXPECT_EQ(Asked(), "realm Meadowlands");
    EXPECT_FALSE(Shown("RealmListFrame"));
    Event("OPEN_SERVER_LIST");
    Run("RealmList_Cancel()");
    EXPECT_EQ(Asked(), "close list, disconnect");
}

TEST_F(SampleUi, TheRealmListSortsRefreshesAndPlaysOnADoubleClick)
{
    LoadLogin();
    Event("OPEN_SERVER_LIST");
    EXPECT_EQ(Eval("RealmListFrameAccount:GetText()"), "Account: sample");
    EXPECT_THAT(Eval("RealmListRow1Note:GetText()"), HasSubstr("2 zones"));
    EXPECT_THAT(Eval("RealmListRow2Note:GetText()"), Not(HasSubstr("zones")));
    Run("RealmList_Sort('name') RealmList_Sort('load') RealmList_Refresh()");
    EXPECT_EQ(Asked(), "sort name, sort load, refresh");
    Run("RealmList_Play(RealmListRow1)");
    EXPECT_EQ(Asked(), "play Meadowlands");
}

TEST_F(SampleUi, ARealmThatTheClientRefusesKeepsTheListOpenAndSaysWhy)
{
    LoadLogin();
    // Location, name, PvP, characters, load, busy, online, flag, on top, new, closed to new characters, too young.
    Run("Realms = { { 'Sample', 'Meadowlands', false, 2, 0.2, false, true },"
        "           { 'Sample', 'Far Hills', true, 0, 100, false, false },"
        "           { 'Sample', 'Old Keep', true, 0, 0.5, false, true, '', false, false, false, true },"
        "           { 'Sample', 'New Reach', true, 0, 0.5, false, true, '', false, true, true, false } }"
        "Refused = { ['Far Hills'] = true, ['Old Keep'] = true, ['New Reach'] = true }"
        "AccountAge = 15");
    Event("OPEN_SERVER_LIST");
    EXPECT_THAT(Eval("RealmListRow3Note:GetText()"), HasSubstr("Not for your age"));
    EXPECT_THAT(Eval("RealmListRow1Note:GetText()"), Not(HasSubstr("age")));
    const struct {
        const char* play;
        const char* problem;
    } refusals[] = {
        {"RealmList_Choose(RealmListRow2) RealmList_Accept()", "Far Hills is offline."},
        {"RealmList_Choose(RealmListRow3) RealmList_Accept()", "Old Keep is closed to players of your age."},
        {"RealmList_Play(RealmListRow3)", "Old Keep is closed to players of your age."},
        {"RealmList_Choose(RealmListRow4) RealmList_Accept()", "New Reach takes no new characters."},
    };
    for (const auto& [play, problem] : refusals) {
        Run(play);
        EXPECT_TRUE(Shown("RealmListFrame")) << play;
        EXPECT_EQ(Eval("RealmListFrameProblem:GetText()"), problem);
    }
    // Another choice takes the line away; a realm that the client takes closes the list.
    Run("RealmList_Choose(RealmListRow1)");
    EXPECT_EQ(Eval("RealmListFrameProblem:GetText()"), "");
    Run("RealmList_Accept()");
    EXPECT_FALSE(Shown("RealmListFrame"));
    // Where the region keeps no ages, the account's holder has none, and no realm is marked for it.
    // Nor where the holder's age is not told (0): the client lets such an account in, though its flag is set.
    for (const char* age : {"AccountAge = -1", "AccountAge = 0"}) {
        Run(age);
        Event("OPEN_SERVER_LIST");
        EXPECT_THAT(Eval("RealmListRow3Note:GetText()"), Not(HasSubstr("age"))) << age;
    }
}

TEST_F(SampleUi, TheSecondPasswordIsChosenCheckedAndAskedForADeletion)
{
    LoadLogin();
    Event("PASSWORD_SHOW");
    ASSERT_TRUE(Shown("LoginPasswordDialog"));
    EXPECT_TRUE(Shown("LoginPasswordAgain"));
    // A refusal says why and keeps the dialog; a good pair closes it through the client's PASSWORD_HIDE.
    Run("SecondPasswordCode = -4 LoginPasswordText:SetText('abcdefgh') LoginPasswordAgain:SetText('abcdefgh')");
    Run("LoginPassword_OnAccept()");
    EXPECT_EQ(Asked(), "second abcdefgh abcdefgh");
    EXPECT_THAT(Eval("LoginPasswordProblem:GetText()"), HasSubstr("one letter and one digit"));
    EXPECT_EQ(Eval("LoginPasswordText:GetText()"), "") << "the typed password does not stay in the box";
    Run("SecondPasswordCode = 0 LoginPasswordText:SetText('meadow12') LoginPasswordAgain:SetText('meadow12')");
    Run("LoginPassword_OnAccept()");
    Event("PASSWORD_HIDE");
    EXPECT_EQ(Asked(), "second meadow12 meadow12");
    EXPECT_FALSE(Shown("LoginPasswordDialog"));
    EXPECT_TRUE(Shown("LoginDialog"));
    Run("LoginDialog_OnClick()");

    // Asked for, one box; a wrong one comes back with the count of wrong tries.
    for (const auto& [event, sent] :
         {std::pair{"CONFIRM_PASSWORD", "confirm "}, std::pair{"CONFIRM_PASSWORD2", "confirm2 "}}) {
        Event(event);
        ASSERT_TRUE(Shown("LoginPasswordDialog")) << event;
        EXPECT_FALSE(Shown("LoginPasswordAgain"));
        Run("LoginPasswordText:SetText('wrong123') LoginPassword_OnAccept()");
        EXPECT_EQ(Asked(), std::string(sent) + "wrong123");
        EXPECT_FALSE(Shown("LoginPasswordDialog"));
    }
    Event("CONFIRM_PASSWORD_FAILED");
    EXPECT_TRUE(Shown("LoginPasswordDialog"));
    EXPECT_THAT(Eval("LoginPasswordProblem:GetText()"), HasSubstr("Wrong tries: 2"));
    Press(platform::VirtualKey::Escape, u'\x1b');
    EXPECT_FALSE(Shown("LoginPasswordDialog"));
    EXPECT_EQ(Asked(), "");
}

TEST_F(SampleUi, TheTermsShowAndTheQueueIsLeft)
{
    LoadLogin();
    Run("LoginAgreement_Open()");
    EXPECT_TRUE(Shown("LoginAgreementFrame"));
    EXPECT_EQ(Eval("LoginAgreementText:GetText()"), "Be kind.");
    Run("LoginAgreement_Accept()");
    EXPECT_FALSE(Shown("LoginAgreementFrame"));
    EXPECT_EQ(Asked(), "accept terms");
    Run("LoginDialog_Open('WAITING_QUEUE', 'Place in the queue: 3')");
    EXPECT_EQ(Eval("LoginDialogButton:GetText()"), "Cancel");
    EXPECT_EQ(Eval("LoginDialogText:GetText()"), "Place in the queue: 3\nZone 2");
    Run("LoginDialog_OnClick()");
    EXPECT_EQ(Asked(), "leave queue");
}

TEST_F(SampleUi, TheCharacterScreenListsSelectsAndEnters)
{
    LoadLogin();
    Event("SET_LOGIN_SCREEN", "charselect");
    EXPECT_EQ(Eval("Screen"), "charselect");
    EXPECT_FALSE(Shown("AccountLoginFrame"));
    EXPECT_TRUE(Shown("CharacterSelectFrame"));
    EXPECT_EQ(Asked(), "open select");
    EXPECT_EQ(Eval("CharacterSelectRow1Name:GetText()"), "Aria");
    EXPECT_EQ(Eval("CharacterSelectRow2Note:GetText()"), "Level 1 Mage  -  Quiet Meadow");
    EXPECT_FALSE(Shown("CharacterSelectRow3"));
    EXPECT_TRUE(Shown("CharacterSelectRow1Mark"));
    EXPECT_EQ(Eval("CharacterSelectRealm:GetText()"), "Meadowlands");

    const Picture picture = Draw();
    picture.Save();
    EXPECT_GT(CountIn(picture, BoxOf("CharacterSelectEnterButton"), colors::kButton, 40), 4000);

    Run("CharacterSelect_Choose(CharacterSelectRow2)");
    Event("UPDATE_SELECTED_CHARACTER", "2");
    EXPECT_TRUE(Shown("CharacterSelectRow2Mark"));
    EXPECT_FALSE(Shown("CharacterSelectRow1Mark"));
    Run("CharacterSelect_EnterWorld()");
    EXPECT_EQ(Asked(), "select 2, enter 2 1");

    // With no character only a new one can be made, and Enter World says so.
    Run("Characters = {}");
    Event("UPDATE_CHARACTER_SELECT_LIST");
    EXPECT_FALSE(Shown("CharacterSelectRow1"));
    EXPECT_EQ(Eval("CharacterSelectDeleteButton:IsEnable()"), "false");
    EXPECT_FALSE(Shown("LoginDialog"));
    Run("CharacterSelect_EnterWorld()");
    EXPECT_EQ(Asked(), "");
    EXPECT_TRUE(Shown("LoginDialog"));
    EXPECT_THAT(Eval("LoginDialogText:GetText()"), HasSubstr("New character"));
    EXPECT_EQ(Eval("LoginDialogButton:GetText()"), "OK");
}

TEST_F(SampleUi, TheCreationScreenOffersTheClassesAndSendsTheName)
{
    LoadLogin();
    Event("SET_LOGIN_SCREEN", "charselect");
    Asked();
    Run("CharacterSelect_Create()");
    EXPECT_EQ(Eval("Screen"), "charcreate");
    EXPECT_TRUE(Shown("CharacterCreateFrame"));
    EXPECT_FALSE(Shown("CharacterSelectFrame"));
    EXPECT_EQ(Asked(), "close select, open create");
    EXPECT_EQ(Eval("CharacterCreateClass2:GetText()"), "Mage");
    EXPECT_FALSE(Shown("CharacterCreateClass3"));
    EXPECT_EQ(Eval("Look"), "1 1 1 1 1 1 0.31 0.19 0.06");
    Run("CharacterCreate_ChooseClass(CharacterCreateClass2) CharacterCreate_ChooseSex(2)");
    EXPECT_EQ(Eval("Look"), "1 2 4 1 1 1 0.31 0.19 0.06");
    EXPECT_TRUE(Shown("CharacterCreateClass2Mark"));
    EXPECT_TRUE(Shown("CharacterCreateFemaleMark"));
    Draw().Save();

    Run("CharacterCreate_Create()");
    EXPECT_EQ(Asked(), "") << "no name, no request";
    Run("CharacterCreateName:SetText('Brannoc') CharacterCreate_Create()");
    EXPECT_EQ(Asked(), "create Brannoc");
    // The new character is shown on the character screen.
    Event("CHARACTER_CREATE_SUCCESS");
    EXPECT_TRUE(Shown("CharacterSelectFrame"));
    EXPECT_EQ(Asked(), "close create, open select, select 1");
}

TEST_F(SampleUi, BackFromTheCreationScreenLeavesACharacterToEnterWith)
{
    LoadLogin();
    Event("SET_LOGIN_SCREEN", "charselect");
    Run("CharacterSelect_Choose(CharacterSelectRow2)");
    Run("CharacterSelect_Create()");
    Asked();
    // The client forgets the choice when the character screen closes.
    Run("CharacterCreate_Back()");
    EXPECT_TRUE(Shown("CharacterSelectFrame"));
    EXPECT_EQ(Asked(), "close create, open select, select 1");
    EXPECT_TRUE(Shown("CharacterSelectRow1Mark"));
    Run("CharacterSelect_EnterWorld()");
    EXPECT_EQ(Asked(), "enter 1 1");

    // Nothing chosen, nothing sent.
    Run("Selected = 0 CharacterSelect_EnterWorld()");
    EXPECT_EQ(Asked(), "");

    // Back from the world the list comes after the screen shows, with nothing chosen.
    Run("Characters = {}");
    Event("UPDATE_CHARACTER_SELECT_LIST");
    Run("Characters = { { 'Aria', 0, 3, 'Warrior', 0, '', 'Quiet Meadow' } }");
    Event("UPDATE_CHARACTER_SELECT_LIST");
    EXPECT_EQ(Asked(), "select 1");
    EXPECT_TRUE(Shown("CharacterSelectRow1Mark"));
}

// A template that a window inherits before its file has loaded leaves the window without it, and nothing says so:
// the world's files, followed through the list and each feature's includes in load order, name only templates that
// an earlier file (or an earlier place in the same file) defines.
TEST(SampleUiFiles, EveryInheritedTemplateIsDefinedBeforeTheWindowThatUsesIt)
{
    std::map<std::string, std::string> texts;
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles()) {
        std::string name = platform::AsciiLower(file.name);
        std::replace(name.begin(), name.end(), '\\', '/');
        texts[name] = file.text;
    }
    const std::string folder = "interface/worldxml/";
    ASSERT_TRUE(texts.contains(folder + "worldxml.toc"));

    std::vector<std::string> order;
    std::function<void(const std::string&)> follow = [&](const std::string& name) {
        order.push_back(name);
        const std::string here = name.substr(0, name.rfind('/') + 1);
        static const std::regex include(R"re(<Include file="([^"]+)")re");
        for (auto it = std::sregex_iterator(texts[name].begin(), texts[name].end(), include);
             it != std::sregex_iterator(); ++it) {
            std::string included = platform::AsciiLower(here + (*it)[1].str());
            std::replace(included.begin(), included.end(), '\\', '/');
            ASSERT_TRUE(texts.contains(included)) << included << " in " << name;
            follow(included);
        }
    };
    std::istringstream toc(texts[folder + "worldxml.toc"]);
    for (std::string line; std::getline(toc, line);) {
        line.erase(line.find_last_not_of(" \r\t") + 1);
        if (line.size() <= 4 || line.starts_with("##") || !line.ends_with(".xml"))
            continue;
        std::string name = platform::AsciiLower(folder + line);
        std::replace(name.begin(), name.end(), '\\', '/');
        ASSERT_TRUE(texts.contains(name)) << name;
        follow(name);
    }
    ASSERT_GT(order.size(), 40u) << "the features' windows are followed through their includes";

    // Each element's name and virtual flag, or its inherits list, in document order.
    static const std::regex element(R"re(<[A-Za-z]+\s[^>]*>)re");
    static const std::regex name(R"re(\bname="([^"]+)")re");
    static const std::regex inherits(R"re(\binherits="([^"]+)")re");
    std::set<std::string> defined;
    for (const std::string& file : order) {
        const std::string& text = texts[file];
        for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
            const std::string tag = it->str();
            std::smatch match;
            if (std::regex_search(tag, match, inherits)) {
                std::istringstream list(match[1].str());
                for (std::string one; std::getline(list, one, ',');) {
                    one.erase(0, one.find_first_not_of(' '));
                    EXPECT_TRUE(defined.contains(one)) << one << " is inherited in " << file << " before it is defined";
                }
            }
            if (tag.find("virtual=\"true\"") != std::string::npos && std::regex_search(tag, match, name))
                defined.insert(match[1].str());
        }
    }
    EXPECT_TRUE(defined.contains("MacroEditTemplate"));
}

TEST_F(SampleUi, TheWorldShowsThePlayerTheTargetAndTheChat)
{
    LoadWorld();
    ExpectNoComplaint();
    Event("PLAYER_ENTERING_WORLD");
    EXPECT_TRUE(Shown("PlayerFrame"));
    EXPECT_EQ(Eval("PlayerFrameName:GetText()"), "Aria");
    EXPECT_EQ(Eval("PlayerFrameHealthText:GetText()"), "170 / 200");
    EXPECT_TRUE(Shown("TargetFrame"));
    EXPECT_EQ(Eval("TargetFrameName:GetText()"), "Grey Wolf");
    // The raid marks' icons wait hidden until a marked object's bar shows one.
    for (int mark = 1; mark <= 8; ++mark) {
        const CUiLayout* icon = ui->FindObject("RaidTargetIcon" + std::to_string(mark));
        EXPECT_TRUE(icon != nullptr && icon->GetKind() == UiKind::Texture) << mark;
    }
    EXPECT_FALSE(Shown("RaidTargetIcon8"));

    Run("arg1 = 'Well met!' arg2 = '|Hplayer:Aria|h[Aria]|h'");
    Event("CHAT_MSG_SAY");
    Run("arg1 = 'You hit Grey Wolf for 35.' arg2 = ''");
    Event("CHAT_MSG_COMBAT");
    const Picture picture = Draw();
    picture.Save();
    // The health bars are filled in proportion: the player's 85 percent, the wolf's a quarter.
    const auto filled = [&](std::string_view bar) {
        const Picture::Box box = BoxOf(bar);
        return double(CountIn(picture, {box.left, box.top + 1, box.right, box.top + 2}, colors::kHealth, 70)) /
               (box.right - box.left);
    };
    EXPECT_NEAR(filled("PlayerFrameHealth"), 0.85, 0.05);
    EXPECT_NEAR(filled("TargetFrameHealth"), 0.25, 0.05);
    EXPECT_GT(CountIn(picture, BoxOf("PlayerFrameName"), 0xFFFFD84C, 40), 30);
    EXPECT_GT(CountIn(picture, BoxOf("ChatFrame1"), 0xFFFFFFFF, 40), 30) << "the said line";

    // The target goes away with the wolf; Escape first clears a target, then opens the menu.
    Run("Units.target = nil");
    Event("PLAYER_TARGET_CHANGED");
    EXPECT_FALSE(Shown("TargetFrame"));
    Run("GameMenu_Toggle()");
    EXPECT_TRUE(Shown("GameMenuFrame"));
    Run("GameMenu_Logout()");
    EXPECT_EQ(Asked(), "logout");

    // The input line says what is typed, and knows a few commands of its own.
    Run("ChatInput_Open()");
    EXPECT_TRUE(Shown("ChatInputFrame"));
    Run("ChatInput:SetText('hello there') ChatInput_Send()");
    EXPECT_FALSE(Shown("ChatInputFrame"));
    Run("ChatInput_Open() ChatInput:SetText('/quit') ChatInput_Send() ChatInput_Open() ChatInput_Send()");
    Run("ChatInput_Open() ChatInput:SetText('/wave') ChatInput_Send()");
    EXPECT_EQ(Asked(), "chat hello there, quit, chat /wave");
}

TEST_F(SampleUi, TheInputLineTalksInEachChannelAndAsksThePlayerItNamesOrSaysWhyNot)
{
    LoadWorld();
    ExpectNoComplaint();
    Run("function RequestTrade(unit) table.insert(Asked, 'trade ' .. unit) end "
        "function StartDuelUnit(unit) table.insert(Asked, 'duel ' .. unit) end "
        "ChatInput_Tell = function(text) table.insert(Asked, 'told ' .. text) end");
    const auto send = [&](const std::string& line) {
        Run("ChatInput_Open() ChatInput:SetText('" + line + "') ChatInput_Send()");
    };
    for (const char* line :
         {"/p Pull the wolf", "/party ready", "/y Wolves!", "/g Wardens", "/s hi", "/z anyone", "/p"})
        send(line);
    EXPECT_EQ(Asked(),
              "chat Pull the wolf PARTY, chat ready PARTY, chat Wolves! YELL, chat Wardens GUILD, chat hi SAY, "
              "chat anyone ZONE");

    // A name finds the target or the party member of that name; no target, or nobody of the name in sight, is told.
    Run("Units.target = nil");
    for (const char* line : {"/trade", "/duel", "/trade Wren"})
        send(line);
    EXPECT_EQ(Asked(), "told Select a player to trade with first., told Select a player to duel first., "
                       "told Click Wren first to choose them, or take them into your party.");
    Run("Units.party1 = { 'Wren', 2, 200, 200, 0, 0 }");
    send("/trade wren");
    send("/duel Wren");
    Run("Units.target = Units.party1");
    send("/duel");
    EXPECT_EQ(Asked(), "trade party1, duel party1, duel target");
    EXPECT_EQ(Eval("TradeFrame_Partner"), "Wren");
}

TEST_F(SampleUi, ASpeakersNameOpensTheChatLineAtTheChatsFootAboveTheMenuBarWithTheNewestLineInSight)
{
    LoadWorld();
    ExpectNoComplaint();
    Event("PLAYER_ENTERING_WORLD");
    const auto overlaps = [](const Picture::Box& a, const Picture::Box& b) {
        return std::max(a.left, b.left) < std::min(a.right, b.right) &&
               std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
    };
    // The pointer comes to rest on the place, then presses and lets go, over the lines drawn last.
    const auto click = [&](int x, int y) {
        Draw();
        UiInputSnapshot snapshot;
        snapshot.position = {x, y};
        for (const bool down : {false, true, false}) {
            snapshot.buttons[0] = down;
            manager->Update(0.05f, snapshot);
        }
    };
    // The client reads a link as its kind and its data.
    Run("function ParseHyperlink(link) return string.match(link, '^|H(%a+):([^|]*)|h') end");
    Run("arg1 = 'Well met!' arg2 = '|Hplayer:Wren|h[Wren]|h'");
    Event("CHAT_MSG_SAY");
    Draw();
    const Picture::Box panel = BoxOf("ChatPanel");
    const Picture::Box fullLog = BoxOf("ChatFrame1");
    // Twice: the log that made room for the line takes the click on the name again once the line is closed.
    for (int round = 1; round <= 2; ++round) {
        click(fullLog.left + 12, fullLog.bottom - 6);
        ASSERT_TRUE(Shown("ChatInputFrame")) << "the click on the name, round " << round;
        EXPECT_EQ(Eval("ChatInput:GetText()"), "/w Wren ");
        const Picture open = Draw();
        open.Save("open");
        const Picture::Box line = BoxOf("ChatInputFrame");
        const Picture::Box log = BoxOf("ChatFrame1");
        EXPECT_EQ((std::array{line.left, line.bottom, line.right}), (std::array{panel.left, panel.bottom, panel.right}))
            << "at the chat's foot";
        EXPECT_FALSE(overlaps(line, BoxOf("MenuBarFrame"))) << "the menu bar";
        EXPECT_LE(log.bottom, line.top) << "the log above the line";
        EXPECT_GT(CountIn(open, {log.left, log.bottom - 16, log.left + 120, log.bottom}, 0xFFFFFFFF, 40), 30)
            << "the newest line in sight above the line";
        Run("ChatInput_Close()");
        Draw();
        EXPECT_EQ(BoxOf("ChatFrame1"), fullLog) << "the log fills the panel again";
    }
}

TEST_F(SampleUi, TheBattlegroundQueuesOffersToEnterAndListsTheScores)
{
    LoadWorld();
    ExpectNoComplaint();
    Run("SendWorldEventForTest = function(event) end");
    Run("BattleGround_Toggle()");
    EXPECT_TRUE(Shown("BattleGroundFrame"));
    EXPECT_TRUE(Shown("BattleGroundJoin"));
    EXPECT_FALSE(Shown("BattleGroundLeave"));
    // "Join with my party" can act only for the party's leader of the moment, queued before or not; a result for
    // the arena that takes no parties shuts it, and a result elsewhere says nothing of the arena.
    const auto joinTeam = [&](const char* state) {
        Run(std::string(state) + " BattleGround_Update()");
        return Eval("tostring(BattleGroundJoinTeam:IsEnable())");
    };
    EXPECT_EQ(joinTeam(""), "false");
    EXPECT_EQ(joinTeam("BattleGround.leads = true"), "true");
    EXPECT_EQ(joinTeam("BattleGround.result = { 405, 0, 1 }"), "false");
    EXPECT_EQ(joinTeam("BattleGround.result = { 405, 1, 1 }"), "true");
    EXPECT_EQ(joinTeam("BattleGround.leads = false"), "false");
    EXPECT_EQ(joinTeam("BattleGround.leads = true BattleGround.result = { 350, 0, 0 }"), "true");
    Run("BattleGround_Join()");
    EXPECT_EQ(Asked(), "join 405");
    Run("BattleGround_JoinRace()");
    EXPECT_EQ(Asked(), "join 350");

    // The offer names its zone and slot; Enter enters, "Not now" sets the slot's offer aside.
    Run("arg1 = 'The battle in Arena 1 is ready. Enter?' arg2 = 405 arg3 = 1 arg5 = 'Enter' arg6 = 'Not now'");
    Event("OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG");
    EXPECT_TRUE(Shown("BattleGroundEnterFrame"));
    EXPECT_EQ(Eval("BattleGroundEnterFrameText:GetText()"), "The battle in Arena 1 is ready. Enter?");
    Run("BattleGroundEnter_Answer(false)");
    EXPECT_FALSE(Shown("BattleGroundEnterFrame"));
    EXPECT_EQ(Asked(), "not now 0");
    Event("OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG");
    Run("BattleGroundEnter_Answer(true)");
    EXPECT_EQ(Asked(), "enter 405");

    // Inside, the panel has the scores and the way out; the rows come in the order given, the player's in gold.
    Run("BattleGround.zone = 405 BattleGround.rows = { {0, 1, 'Alda', 2, 1800}, {1, 1, 'Aria', 6, 1500}, "
        "{0, 2, 'Bryn', 1, 900} }");
    Run("BattleGround_Update()");
    EXPECT_TRUE(Shown("BattleGroundLeave"));
    EXPECT_FALSE(Shown("BattleGroundJoin"));
    // The teams' scores, as the battleground tells them, stand under its name.
    EXPECT_EQ(Eval("BattleGroundFrameCampScore:GetText()"), "");
    Run("arg1 = 3 arg2 = 1 arg3 = 0 arg4 = 0");
    Event("UPDATE_BATTLEGROUND_CAMP_SCORE");
    EXPECT_EQ(Eval("BattleGroundFrameCampScore:GetText()"), "Team 1   3 : 1   Team 2");
    Run("BattleGroundScore_Toggle()");
    EXPECT_TRUE(Shown("BattleGroundScoreBoard"));
    EXPECT_EQ(Asked(), "scores");
    EXPECT_EQ(Eval("BattleGroundScoreBoardRow2Name:GetText()"), "|cffffd700Aria|r");
    EXPECT_EQ(Eval("BattleGroundScoreBoardRow2Kills:GetText()"), "|cffffd7006|r");
    EXPECT_EQ(Eval("BattleGroundScoreBoardRow3Damage:GetText()"), "|cffff7060900|r");
    EXPECT_TRUE(Shown("BattleGroundScoreBoardRow3"));
    EXPECT_FALSE(Shown("BattleGroundScoreBoardRow4"));
    EXPECT_EQ(Eval("BattleGroundScoreTabAll:GetText()"), "All (3)");
    EXPECT_EQ(Eval("BattleGroundScoreTab2:GetText()"), "Team 2 (1)");
    Run("BattleGroundScoreBoard_SortBy(3)");
    EXPECT_EQ(Asked(), "sort 3");
    Run("BattleGroundScoreBoard_ShowTeam(2)");
    EXPECT_EQ(Asked(), "team 2");
    Run("BattleGround_Leave()");
    EXPECT_FALSE(Shown("BattleGroundScoreBoard"));
    EXPECT_EQ(Asked(), "leave");
    for (const std::string& line : output.Lines())
        EXPECT_THAT(line, Not(HasSubstr("Battleground"))) << "a complaint about the battleground's files";
}

TEST_F(SampleUi, ThePartyBoardCountsOnePostInTheSingular)
{
    LoadWorld();
    for (const auto& [call, text] : {std::pair{"1, PARTY_BOARD_PARTIES", "1 party looks for players."},
                                     std::pair{"2, PARTY_BOARD_PARTIES", "2 parties look for players."},
                                     std::pair{"1, PARTY_BOARD_RAIDS", "1 raid looks for players."},
                                     std::pair{"3, PARTY_BOARD_RAIDS", "3 raids look for players."}})
        EXPECT_EQ(Eval(std::string("PartyBoard_CountText(") + call + ")"), text) << call;
}

TEST_F(SampleUi, TheGuildWindowAsksForTheGuildsNewWordsShownOrNot)
{
    LoadWorld();
    Run("Asked = {} GF_RefreshGuildInfo = function() table.insert(Asked, 'guild info') end");
    ASSERT_FALSE(Shown("GuildRosterFrame"));
    Event("GUILD_BASEINFO_UPDATE");
    EXPECT_EQ(Asked(), "guild info") << "a closed window must not keep the guild's old words for its next opening";
    Run("GuildRosterFrame:Show()");
    Event("GUILD_BASEINFO_UPDATE");
    EXPECT_EQ(Asked(), "guild info");
}

TEST_F(SampleUi, TheKeyBindingsNameTheirActionsAndRunOnTheirKeys)
{
    LoadWorld();
    const std::string root = scene.Engine().Resources().GetRootPath();
    // The world interface may still hold its loader while it loads.
    const bool ownLoader = ui->GetXmlLoader() == nullptr;
    if (ownLoader)
        ui->CreateXmlLoader(root);
    ASSERT_TRUE(ui->LoadBindingsFile(root + "Interface\\WorldXml\\Bindings.xml"));
    const std::vector<CXmlBinding> bindings = ui->GetXmlLoader()->GetBindings();
    if (ownLoader)
        ui->DestroyXmlLoader();

    std::vector<std::string> names;
    lua_State* lua = manager->GetLuaState();
    for (const CXmlBinding& binding : bindings) {
        names.push_back(binding.name);
        EXPECT_EQ(luaL_loadbuffer(lua, binding.script.data(), binding.script.size(), binding.name.c_str()), 0)
            << binding.name << ": " << lua_tostring(lua, -1);
        lua_pop(lua, 1);
    }
    EXPECT_THAT(names, testing::IsSupersetOf({"MOVEFORWARD", "MOVEBACKWARD", "TURNLEFT", "TURNRIGHT", "STRAFELEFT",
                                              "STRAFERIGHT", "JUMP", "TOGGLEAUTORUN", "TARGETNEARESTENEMY", "OPENCHAT",
                                              "TOGGLEGAMEMENU"}));

    // A held key runs its action on the way down and up, as the key state says; a pressed one on the way down.
    const auto run = [&](std::string_view name, std::string_view state) {
        const auto found = std::ranges::find(bindings, name, &CXmlBinding::name);
        ASSERT_NE(found, bindings.end()) << name;
        Run("keystate = '" + std::string(state) + "' " + found->script);
    };
    run("MOVEFORWARD", "down");
    run("MOVEFORWARD", "up");
    run("JUMP", "down");
    EXPECT_EQ(Asked(), "forward on, forward off, jump");
    EXPECT_TRUE(std::ranges::find(bindings, "MOVEFORWARD", &CXmlBinding::name)->runOnKeyUp);
    EXPECT_FALSE(std::ranges::find(bindings, "JUMP", &CXmlBinding::name)->runOnKeyUp);
}

} // namespace

TEST_F(SampleUi, TheKeysWindowNamesItsActionsAsksBelowItsRowsAndStandsBesideTheOptions)
{
    LoadWorld();
    Run("Bound = { TOGGLECHARACTER0 = 'F7', TOGGLEBACKPACK = 'SHIFT+B' } "
        "Listed = { 'MOVEFORWARD', 'TOGGLECHARACTER0', 'ACTIONBAR1BUTTON5' } "
        "function GetNumBindings() return 30 end "
        "function GetBindings(i) if i > 30 then return nil end return 'H', Listed[(i - 1) % 3 + 1], 'W', nil end "
        "function GetBindingKey(name) return Bound[name] end");
    Run("OptionsFrame:Show() KeyBindingsFrame:Show()");
    // Each action by its name, not by the binding's.
    EXPECT_EQ(Eval("KeyBindingsFrameRow1Name:GetText()"), "Move forward");
    EXPECT_EQ(Eval("KeyBindingsFrameRow2Name:GetText()"), "Character");
    EXPECT_EQ(Eval("KeyBindingsFrameRow3Name:GetText()"), "Action button 5");
    Run("KeyBindings_Choose(11)");
    EXPECT_EQ(Eval("KeyBindingsFramePrompt:GetText()"), "Key for Character:");
    Draw();
    // The line that asks for the key and its box stand below the last row; the window is clear of the options.
    EXPECT_FALSE(Shown("KeyBindingsFrameRow12"));
    const Picture::Box lastRow = BoxOf("KeyBindingsFrameRow11");
    EXPECT_GE(BoxOf("KeyBindingsFramePrompt").top, lastRow.bottom);
    EXPECT_GE(BoxOf("KeyBindingsFrameKey").top, lastRow.bottom);
    EXPECT_LE(BoxOf("KeyBindingsFrameKey").bottom, BoxOf("KeyBindingsFramePage").top);
    const Picture::Box keys = BoxOf("KeyBindingsFrame");
    const Picture::Box options = BoxOf("OptionsFrame");
    EXPECT_TRUE(keys.left >= options.right || keys.right <= options.left) << "beside the options";
    EXPECT_LE(keys.right, int(kWidth));

    // The menu bar names the keys that its windows are bound to now.
    Event("UPDATE_BINDINGS");
    EXPECT_EQ(Eval("MenuBarButton1Key:GetText()"), "F7");
    EXPECT_EQ(Eval("MenuBarButton2Key:GetText()"), "S-B");

    // The camp counts down in seconds, the last one a second.
    Run("arg2 = '2'");
    Event("FORCE_DIALOG_SHOW", "CAMP");
    EXPECT_EQ(Eval("CampFrameText:GetText()"), "Logging out in 2 seconds");
    Run("arg2 = '1'");
    Event("FORCE_DIALOG_SHOW", "CAMP");
    EXPECT_EQ(Eval("CampFrameText:GetText()"), "Logging out in 1 second");
}

TEST_F(SampleUi, EveryWindowsTextFitsItsWindowAndTheScreen)
{
    LoadWorld();
    Run(kGuideFunctions);
    Run(kFitFunctions);
    // At 1024 x 768, at the interface scales that the Display window offers, from its least to its most.
    for (const float scale : {1.0f, 0.6f, 1.4f}) {
        manager->SetUiScale(scale);
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the world's own frames at " << scale;
        for (const char* window :
             {"NoviceGuideFrame", "BagFrame", "AccountBagFrame", "CharacterFrame", "PetFrame", "PetCareFrame",
              "KeyBindingsFrame", "OptionsFrame", "DevConsoleFrame", "QuestBookFrame", "SkillBookFrame", "CraftFrame",
              "GuildRosterFrame", "FriendsFrame", "WorldMapFrame"}) {
            Run(std::string(window) + ":Show() MenuBar_OnUpdate()");
            EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << window << " at " << scale;
            Run(std::string(window) + ":Hide()");
        }
        // The longest lines that the windows show of the sample's data.
        Run("PetFrame:Show() PetCareFrame:Show() "
            "PetCareFrameLife:SetText('Mine 1.0 Wood 1.0 Herb 1.0') "
            "PetCareFrameAssist:SetText('Lends STR 12.5 STA 10.0 AGI 8.5 INT 4.0 MND 4.0') "
            "PetCareFrameNow:SetText('Fed 3 of 5, now 12.5 10.0 8.5 4.0 4.0') "
            "PetCareFrameGrowth:SetText('Growth STR 1.25 STA 1.00 AGI 0.85 INT 0.40 MND 0.40')");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the care window at " << scale;
        Run("PetCareFrame:Hide() PetFrame:Hide()");
        Run("NoviceGuideFrame:Show() NoviceGuide_Refresh()");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the guide's steps at " << scale;
        // Before any control is used, the second step follows the first with no empty row between them.
        Run("NoviceGuide_Used = Novice_GetState Novice_GetState = function() end NoviceGuide_Refresh()");
        ASSERT_EQ(Eval("NoviceGuideFrameControls:GetText()"), "");
        Draw();
        const Picture::Box first = BoxOf("NoviceGuideFrameStep1");
        EXPECT_LT(BoxOf("NoviceGuideFrameStep2").top - first.bottom, (first.bottom - first.top) / 2)
            << "a row between the first two steps at " << scale;
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the guide's first steps at " << scale;
        Draw().Save("guide-" + std::to_string(int(scale * 10)));
        Run("Novice_GetState = NoviceGuide_Used NoviceGuide_Refresh() NoviceGuideFrame:Hide()");

        // An auctioneer's long name beside the service that it offers and its level.
        Run("Units.target = { 'Auctioneer Brann', 20, 100, 100, 0, 0 } TargetIsAH = function() return true end "
            "TargetFrame:Show() UnitFrame_Update(TargetFrame, 'target')");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the auctioneer's frame at " << scale;
        Draw().Save("target-" + std::to_string(int(scale * 10)));
        Run("TargetIsAH = function() return false end Units.target = { 'Grey Wolf', 2, 30, 120, 0, 0 } "
            "UnitFrame_Update(TargetFrame, 'target') TargetFrame:Hide()");

        // Three lines of past prices of the sample's longest names, the last with the count of those that did not fit.
        Run("for _, name in ipairs({'GetAuctionNumBidItems', 'GetAuctionNumSellItems', 'GetAuctionBrowseMaxItems', "
            "'GetAuctionItem', 'IsAuctionAccountMoneyTrade', 'IsAuctionItemAccountMoneyTrade', "
            "'GetAuctionBrowseFilterList', 'GetAuctionBrowseFilterMaxItems', 'GetAuctionSellItemInfo', "
            "'GetAuctionBidItemInfo', 'GetAuctionBrowseItemInfo'}) do "
            "_G[name] = _G[name] or function() end end "
            "GetSellMoneyType = GetSellMoneyType or function() return 1 end");
        Run("GetAuctionHistoryItemNums = function() return 9 end "
            "GetAuctionHistoryItemInfo = function(i) "
            "return 'Traveller\\'s Breeches', '', 0, 0, 'Tobin the Trader', 'Tobin the Trader', 'copper', 99999, 12, "
            "31 end "
            "AuctionFrame:Show() MenuBar_OnUpdate() AuctionFrame_ShowTab('SALES') AuctionFrame_ShowHistory(true)");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the auction's history at " << scale;
        Draw().Save("auction-" + std::to_string(int(scale * 10)));
        Run("AuctionFrame_ShowHistory(false) AuctionFrame:Hide()");

        // What the first material of a recipe is, and how much of it the bag and the bank hold.
        Run("CraftFrame:Show() MenuBar_OnUpdate() CraftFrameMaterialNote:SetText('|cffffffffCopper Ore|r: 40 in bag, "
            "120 in bank')");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the craft's material at " << scale;
        Draw().Save("craft-" + std::to_string(int(scale * 10)));
        Run("CraftFrameMaterialNote:SetText('') CraftFrame:Hide()");

        // The bag's pages of the account's goods and the rented page, beside its title.
        Run("BagFrame:Show() BagFrame_GoodsFirst = 0 BagFrame_ShowGoods()");
        ASSERT_EQ(Eval("BagFramePageTime:GetText()"), "Goods of the account");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the account's goods at " << scale;
        Run("BagFrame_ShowGoods()");
        ASSERT_EQ(Eval("BagFramePageTime:GetText()"), "Goods, second page");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the goods' second page at " << scale;
        Run("BagFrame_ShowPage(BAG_RENTED_PAGE)");
        ASSERT_EQ(Eval("BagFramePageTime:GetText()"), "23 h 59 min left");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the rented page at " << scale;
        Run("BagFrame_ShowPage(1) BagFrame:Hide()");

        // The character window's line of the slot last pointed at, between the two columns of slots.
        Run("CharacterFrame:Show() CharacterFrameSlotName:SetText(CharacterSlot_Describe(4))");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the slot line at " << scale;
        Run("CharacterFrame:Hide()");

        // The console's red line of a script error, with the file, the line and the message.
        Run("DevConsole_Output = {} DevConsoleFrame:Show()");
        Run(std::string("arg1 = [[") + kScriptError + "]]");
        Event("SCRIPT_RUNTIME_ERROR");
        EXPECT_THAT(TextsThatRunOut(), testing::IsEmpty()) << "the console's error at " << scale;
        Run("DevConsoleFrame:Hide()");
    }
}

TEST_F(SampleUi, TheConsoleShowsAScriptErrorWholeOnAsManyLinesAsItTakes)
{
    LoadWorld();
    Run("DevConsole_Output = {} DevConsoleFrame:Show()");
    Run(std::string("arg1 = [[") + kScriptError + "]]");
    Event("SCRIPT_RUNTIME_ERROR");
    std::string shown;
    for (int line = 1; line <= 11 && Shown("DevConsoleLine" + std::to_string(line)); ++line)
        shown += Eval("(string.gsub(string.gsub(DevConsoleLine" + std::to_string(line) +
                      ":GetText(), '|c%x%x%x%x%x%x%x%x', ''), '|r', ''))");
    EXPECT_EQ(shown, kScriptError) << "the whole error";
    EXPECT_EQ(Eval("string.sub(DevConsoleLine2:GetText(), 1, 10)"), "|cffff5a4a") << "its second line in red too";
}

TEST_F(SampleUi, TheNewcomersGuideStandsClearOfTheViewsMiddleTheCentreLinesAndTheWindowsBesideIt)
{
    LoadWorld();
    Run(kGuideFunctions);
    Run("function GetTime() return 0 end");
    Event("PLAYER_ENTERING_WORLD");
    const auto overlaps = [](const Picture::Box& a, const Picture::Box& b) {
        return std::max(a.left, b.left) < std::min(a.right, b.right) &&
               std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
    };
    const auto onScreen = [](const Picture::Box& box) {
        return box.left >= 0 && box.top >= 0 && box.right <= int(kWidth) && box.bottom <= int(kHeight);
    };
    Run("QuestTrackFrame:Show() NoviceGuideFrame:Show() NoviceGuide_Refresh() MenuBar_OnUpdate()");
    const Picture bare = Draw();
    const Picture::Box guide = BoxOf("NoviceGuideFrame");
    EXPECT_TRUE(onScreen(guide));
    // The player and whom the player faces stand in the middle third of the view.
    const Picture::Box middle{int(kWidth) / 3, int(kHeight) / 4, int(kWidth) * 2 / 3, int(kHeight) * 3 / 4};
    EXPECT_FALSE(overlaps(guide, middle)) << "the view's middle";
    for (const char* other : {"MessageLines", "PlayerFrame", "TargetFrame", "MinimapFrame", "QuestTrackFrame",
                              "ChatFrame1", "MainActionBar", "MenuBarFrame"})
        EXPECT_FALSE(overlaps(guide, BoxOf(other))) << other;

    // A warning too long for one line wraps inside the centre lines and draws nothing over the guide.
    Event("WARNING_MEMORY");
    const Picture warned = Draw();
    warned.Save("warning");
    int over = 0, shown = 0;
    const Picture::Box lines = BoxOf("MessageLines");
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x) {
            const bool differs = warned.At(x, y) != bare.At(x, y);
            const bool inGuide = x >= guide.left && x < guide.right && y >= guide.top && y < guide.bottom;
            const bool inLines = x >= lines.left && x < lines.right && y >= lines.top && y < lines.bottom;
            over += differs && inGuide;
            shown += differs && inLines;
        }
    EXPECT_EQ(over, 0) << "the warning over the guide";
    EXPECT_GT(shown, 200) << "the warning";

    // The speak frame and a quest's detail open beside the guide, in the row, each whole on the screen.
    Run("SpeakFrame:Show() MenuBar_OnUpdate()");
    Draw();
    const Picture::Box speak = BoxOf("SpeakFrame");
    EXPECT_EQ((std::array{speak.left, speak.top}), (std::array{guide.right + 8, guide.top}));
    Run("QuestDetailFrame:Show() MenuBar_OnUpdate()");
    const Picture together = Draw();
    together.Save();
    const Picture::Box detail = BoxOf("QuestDetailFrame");
    EXPECT_EQ((std::array{detail.left, detail.top}), (std::array{speak.right + 8, guide.top}));
    EXPECT_TRUE(onScreen(speak) && onScreen(detail));
}

TEST_F(SampleUi, EachMapBelowTheGroundHasAPictureOfItsOwn)
{
    LoadWorld();
    Run("WorldMapFrame:Show()");
    std::vector<std::vector<Pixel>> shown;
    for (const char* map : {"underways", "cellar", "wolfden"}) {
        Run(std::string("WorldMapViewLand:SetTexture('Interface\\\\Sample\\\\Map_") + map + "')");
        const Picture picture = Draw();
        const Picture::Box box = BoxOf("WorldMapViewLand");
        std::vector<Pixel> pixels;
        for (int y = box.top; y < box.bottom; y += 4)
            for (int x = box.left; x < box.right; x += 4)
                pixels.push_back(picture.At(x, y));
        for (const std::vector<Pixel>& other : shown)
            EXPECT_NE(pixels, other) << map << " looks like another map";
        shown.push_back(std::move(pixels));
    }
}

TEST_F(SampleUi, TheUnlockQuestionSendsThePasswordWithTheUnlockAndForgetsIt)
{
    LoadWorld();
    ExpectNoComplaint();
    Run("function UnlockPendingItem(password) table.insert(Asked, 'unlock ' .. tostring(password)) end "
        "function CancelUnlockItem() table.insert(Asked, 'cancel') end");
    Event("UNLOCKED_ITEM_CONFIRM");
    EXPECT_TRUE(Shown("UnlockItemDialog"));
    Run("UnlockItemDialogPassword:SetText('4711') UnlockItemDialog_Answer(true)");
    EXPECT_FALSE(Shown("UnlockItemDialog"));
    EXPECT_EQ(Eval("UnlockItemDialogPassword:GetText()"), "") << "the box keeps no password";
    // Asked again, the box is empty; a cancel sends no password.
    Run("UnlockItemDialogPassword:SetText('4711')");
    Event("UNLOCKED_ITEM_CONFIRM");
    EXPECT_EQ(Eval("UnlockItemDialogPassword:GetText()"), "");
    Run("UnlockItemDialog_Answer(false)");
    EXPECT_EQ(Asked(), "unlock 4711, cancel");
}

TEST_F(SampleUi, TheBankRightsAreSentForEveryRankOnlyOnceThePagesRightsHaveCome)
{
    LoadWorld();
    ExpectNoComplaint();
    Run("sent = {} rights = nil GuildBankPage = 2 "
        "GuildBank_GetStoreConfig = function(page, rank) if rights then return rank == 1, true, rank == 2 and 7 or 0 "
        "end end "
        "GuildBank_SetStoreConfigBegin = function(page) table.insert(sent, 'begin ' .. page) end "
        "GuildBank_SetStoreConfig = function(rank, put, take, limit) "
        "  table.insert(sent, rank .. ':' .. put .. take .. limit) end "
        "GuildBank_SetStoreConfigEnd = function() table.insert(sent, 'end') end");
    Run("GuildBankRightsFrame_Toggle() GuildBankRightsFrame_Save()");
    EXPECT_TRUE(Shown("GuildBankRightsFrame"));
    EXPECT_EQ(Eval("table.concat(sent, ' ')"), "") << "nothing is sent as no rights before they have come";

    // Rank 1 puts in and takes out; it loses the taking and may take 5 a day. Rank 2 keeps its limit of 7.
    Run("rights = true GuildBankRightsFrame:Hide() GuildBankRightsFrame_Toggle()");
    EXPECT_EQ(Eval("GuildBankRightsFrameRank:GetText()"), "Rank 1");
    EXPECT_EQ(Eval("tostring(GuildBankRightsFramePut:IsChecked())"), "true");
    Run("GuildBankRightsFrameTake:SetChecked(false) GuildBankRightsFrameLimit:SetText('5')");
    Run("GuildBankRightsFrame_Turn(1)");
    EXPECT_EQ(Eval("GuildBankRightsFrameRank:GetText()"), "Rank 2");
    EXPECT_EQ(Eval("GuildBankRightsFrameLimit:GetText()"), "7");
    Run("GuildBankRightsFrame_Turn(-2)");
    EXPECT_EQ(Eval("GuildBankRightsFrameRank:GetText()"), "Rank 10") << "the ranks go round";
    Run("GuildBankRightsFrame_Save()");
    EXPECT_EQ(Eval("table.concat(sent, ' ')"),
              "begin 2 1:105 2:017 3:010 4:010 5:010 6:010 7:010 8:010 9:010 10:010 end");
}

TEST_F(SampleUi, TheFocusFrameCoversNoBarAndOverTheBareActionBarNoWindow)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    const std::vector<std::string> others = {"PlayerFrame",          "TargetFrame",
                                             "TargetBuff1",          "MinimapFrame",
                                             "MainActionBar",        "ActionBarOptionsButton",
                                             "CharacterFrame",       "QuestBookFrame",
                                             "QuestDetailFrame",     "SkillBookFrame",
                                             "AuctionFrame",         "TargetThreatFrame",
                                             "PublicEncounterFrame", "QuestTrackFrame",
                                             "CastingBarFrame",      "ChatFrame1"};
    // The small bars over the action bar, none of them, each row of them, and all.
    const std::vector<std::vector<std::string>> barSets = {
        {}, {"ImplementActionBar"}, {"PetActionBar"}, {"ExtraActionBar"}, {"ImplementActionBar", "ExtraActionBar"}};
    for (const std::vector<std::string>& bars : barSets) {
        Run("ImplementActionBar:Hide() PetActionBar:Hide() ExtraActionBar:Hide()");
        for (const std::string& name : others)
            Run(name + ":Show()");
        for (const std::string& name : bars)
            Run(name + ":Show()");
        Run("FocusFrame_Place() FocusFrame:Show()");
        Draw();
        const Picture::Box focus = BoxOf("FocusFrame");
        EXPECT_GT(focus.right - focus.left, 100);
        EXPECT_TRUE(focus.left >= 0 && focus.top >= 0 && focus.right <= int(kWidth) && focus.bottom <= int(kHeight));
        std::vector<std::string> shown = others;
        shown.insert(shown.end(), bars.begin(), bars.end());
        for (const std::string& name : shown) {
            // With small bars up, the focus rises over them to where the tallest windows end: there it keeps clear
            // of the bars alone.
            if (!bars.empty() && std::ranges::find(bars, name) == bars.end() && name != "MainActionBar" &&
                name != "ActionBarOptionsButton")
                continue;
            const Picture::Box box = BoxOf(name);
            const bool apart = box.right <= focus.left || focus.right <= box.left || box.bottom <= focus.top ||
                               focus.bottom <= box.top;
            EXPECT_TRUE(apart) << name << " at " << box.left << "," << box.top << ".." << box.right << "," << box.bottom
                               << " with " << bars.size() << " bars, the focus at " << focus.left << "," << focus.top
                               << ".." << focus.right << "," << focus.bottom;
        }
    }
}

TEST_F(SampleUi, InAHouseThePartyFramesStandAboveTheFocusFrameAndTheSmallBars)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    Run("MainActionBar:Show() ActionBarOptionsButton:Show() HousesFrame:Show()");
    for (int i = 1; i <= 4; ++i)
        Run("PartyMemberFrame" + std::to_string(i) + ":Show()");
    const std::vector<std::vector<std::string>> barSets = {
        {}, {"ImplementActionBar"}, {"PetActionBar"}, {"ExtraActionBar"}, {"ImplementActionBar", "ExtraActionBar"}};
    for (const bool focus : {false, true}) {
        for (const std::vector<std::string>& bars : barSets) {
            Run("ImplementActionBar:Hide() PetActionBar:Hide() ExtraActionBar:Hide()");
            for (const std::string& name : bars)
                Run(name + ":Show()");
            // A servant of the house kept as the focus.
            Run(focus ? "Units.focus1 = { 'Servant', 1, 50, 50, 0, 0 }" : "Units.focus1 = nil");
            Run("UnitFrames_Refresh() PartyFrames_Place()");
            Draw();
            EXPECT_EQ(Shown("FocusFrame"), focus);
            std::vector<std::string> below = {"MainActionBar", "ActionBarOptionsButton"};
            below.insert(below.end(), bars.begin(), bars.end());
            if (focus)
                below.push_back("FocusFrame");
            for (int i = 1; i <= 4; ++i) {
                const std::string frame = "PartyMemberFrame" + std::to_string(i);
                const Picture::Box party = BoxOf(frame);
                EXPECT_GT(party.top, 0) << frame;
                for (const std::string& name : below) {
                    const Picture::Box box = BoxOf(name);
                    const bool apart = box.right <= party.left || party.right <= box.left || box.bottom <= party.top ||
                                       party.bottom <= box.top;
                    EXPECT_TRUE(apart) << frame << " over " << name << " with " << bars.size() << " bars"
                                       << (focus ? " and the focus" : "");
                }
            }
        }
    }
}

// A left click on a member's frame targets the member, as one on the focus's frame does; a right click opens the
// menu of what can be done with the member, and targets nobody.
TEST_F(SampleUi, ALeftClickOnAPartyMembersFrameTargetsItAndARightClickOpensItsMenu)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    Run("Units.party1 = { 'Tobin', 2, 150, 200, 0, 0 } Units.party2 = { 'Wren', 3, 200, 200, 0, 0 } "
        "local members = { 'Tobin', 'Wren' } "
        "function GetNumPartyMembers() return #members + 1 end "
        "function GetNumRaidMembers() return 0 end "
        "function GetPartyMember(index) if members[index] then return members[index], true end end "
        "function UnitIsPlayer(unit) return unit == 'player' or Units[unit] == Units.party1 "
        "  or Units[unit] == Units.party2 or nil end "
        "function UnitInParty(unit) return Units[unit] == Units.party1 or Units[unit] == Units.party2 end "
        "function UnitInRaid(unit) return false end "
        "function UnitRaidIndex(unit) end "
        "function UnitRaidState(unit) end "
        "function GetChatRoomNumber(room) end "
        "PartyFrames_Refresh() PartyMenuFrame:Hide()");
    Asked();
    const auto click = [this](const Picture::Box& box, std::size_t button) {
        Draw();
        UiInputSnapshot snapshot;
        snapshot.position = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        for (const bool down : {false, true, false}) {
            snapshot.buttons[button] = down;
            manager->Update(0.05f, snapshot);
        }
    };
    ASSERT_TRUE(Shown("PartyMemberFrame2"));
    click(BoxOf("PartyMemberFrame2"), 0);
    EXPECT_EQ(Asked(), "target party2");
    EXPECT_FALSE(Shown("PartyMenuFrame"));
    click(BoxOf("PartyMemberFrame1"), 0);
    EXPECT_EQ(Asked(), "target party1");

    click(BoxOf("PartyMemberFrame2"), 1);
    EXPECT_EQ(Asked(), "") << "the right click targets nobody";
    ASSERT_TRUE(Shown("PartyMenuFrame"));
    EXPECT_EQ(Eval("PartyMenuFrameTitle:GetText()"), "Wren");
    EXPECT_EQ(Eval("PartyMenu_Unit"), "party2");
    for (const std::string& line : output.Lines())
        EXPECT_THAT(line, Not(HasSubstr("OnMouseUp"))) << "a complaint about a click's script";
}

TEST_F(SampleUi, TheTopLeftWindowsOpenSideBySideAndOneWithNoRoomLeftOpensOneTitleBarLower)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    const auto open = [this](const std::string& name) {
        Run(name + ":Show() MenuBar_OnUpdate()");
        Draw();
        return BoxOf(name);
    };
    // Alone, a quest's detail stands at its own place, right of where the log opens.
    const Picture::Box lone = open("QuestDetailFrame");
    EXPECT_EQ(lone.left, 326);
    Run("QuestDetailFrame:Hide() MenuBar_OnUpdate()");

    // The character window, the log and a quest's detail stand in a row, none over another, on the screen.
    const Picture::Box character = open("CharacterFrame");
    const Picture::Box book = open("QuestBookFrame");
    const Picture::Box detail = open("QuestDetailFrame");
    EXPECT_EQ((std::array{character.left, character.top}), (std::array{16, 88}));
    EXPECT_EQ((std::array{book.left, book.top}), (std::array{character.right + 8, 88}));
    EXPECT_EQ((std::array{detail.left, detail.top}), (std::array{book.right + 8, 88}));
    EXPECT_LE(detail.right, int(kWidth));

    // The row is full: the pets' window and then the mail open over its start, each one title bar lower.
    const Picture::Box pets = open("PetFrame");
    EXPECT_EQ((std::array{pets.left, pets.top}), (std::array{16, 88 + 28}));
    const Picture::Box mail = open("MailFrame");
    EXPECT_EQ((std::array{mail.left, mail.top}), (std::array{16, 88 + 56}));
    EXPECT_LE(mail.bottom, int(kHeight));

    // Once the row is closed, the log opens at the top left again and the detail at its own place beside it.
    Run("MailFrame:Hide() PetFrame:Hide() QuestDetailFrame:Hide() QuestBookFrame:Hide() CharacterFrame:Hide() "
        "MenuBar_OnUpdate()");
    EXPECT_EQ(open("QuestBookFrame").left, 16);
    EXPECT_EQ(open("QuestDetailFrame").left, 326);

    // The log, the character window beside it and the pets' window a title bar lower; the character window closes
    // and opens again: it goes beside the pets' window too, clear of its title bar and close button.
    Run("QuestDetailFrame:Hide() MenuBar_OnUpdate()");
    const Picture::Box log = open("QuestBookFrame");
    EXPECT_EQ(open("CharacterFrame").left, log.right + 8);
    const Picture::Box lowered = open("PetFrame");
    EXPECT_EQ((std::array{lowered.left, lowered.top}), (std::array{16, 88 + 28}));
    Run("CharacterFrame:Hide() MenuBar_OnUpdate()");
    const Picture::Box again = open("CharacterFrame");
    EXPECT_EQ((std::array{again.left, again.top}), (std::array{lowered.right + 8, 88}));
    EXPECT_LE(again.right, int(kWidth));
}

TEST_F(SampleUi, TheFoldersTooltipShowsEachFolderWithOneSeparatorAndBreaksOnlyBetweenNames)
{
    LoadWorld();
    Run(R"(
function GC_GetGlobalPath() return "/home/player/.local/share/UserData\\Corthwyne Sample\\" end
function GC_GetLocalPath() return "/home/player/.local/share/UserData\\Corthwyne Sample\\Aria\\" end
function GC_GetAddOnsPath() return "" end
OptionsFrame:Show()
OptionsFrame_ShowFolders()
)");
    ASSERT_TRUE(Shown("GameTooltip"));
    EXPECT_EQ(Eval("GameTooltipTextLeft1:GetText()"), "Folders");
    // Each folder's lines, put back together: the lines after its first are indented by two blanks.
    std::vector<std::string> folders;
    for (int line = 2; line <= 14 && Shown("GameTooltipTextLeft" + std::to_string(line)); ++line) {
        const std::string text = Eval("GameTooltipTextLeft" + std::to_string(line) + ":GetText()");
        EXPECT_EQ(text.find('\\'), std::string::npos) << text;
        EXPECT_LE(text.size(), 36u) << text;
        if (text.starts_with("  ")) {
            ASSERT_FALSE(folders.empty()) << text;
            const char last = folders.back().back();
            EXPECT_TRUE(last == '/' || last == ' ') << "a name is cut in two: " << folders.back() << " | " << text;
            folders.back() += text.substr(2);
        } else {
            folders.push_back(text);
        }
    }
    EXPECT_THAT(folders,
                testing::ElementsAre("Settings: /home/player/.local/share/UserData/Corthwyne Sample/",
                                     "This character: /home/player/.local/share/UserData/Corthwyne Sample/Aria/",
                                     "Interface: the program's own folder"));
}

// Every panel that a close, X or Cancel button closes is closed by Escape as well, the one in front first, rather than
// Escape opening the game menu over it. Dialogs that wait for an answer stand above the panels and are answered
// instead; the object editor's palette comes and goes with the editor.
TEST_F(SampleUi, EscapeClosesEveryPanelThatHasACloseButton)
{
    std::vector<std::string> panels;
    static const std::regex named(R"re(^name="(\w+)")re");
    static const std::regex closer(R"re(<Button name="\$parent(Close|Cancel)"|<Button[^>]*text="(X|Close|Cancel)")re");
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles()) {
        std::string name = platform::AsciiLower(file.name);
        std::replace(name.begin(), name.end(), '\\', '/');
        if (!name.starts_with("interface/worldxml/") || !name.ends_with(".xml"))
            continue;
        // The windows at the top of a file, each from its opening tag to its closing one.
        const std::string& text = file.text;
        static constexpr std::string_view kOpen = "\n  <Frame ", kClose = "\n  </Frame>";
        for (std::size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at + 1)) {
            const std::size_t tagEnd = text.find('>', at);
            const std::size_t end = text.find(kClose, at);
            if (tagEnd == std::string::npos || end == std::string::npos)
                break;
            const std::string attributes = text.substr(at + kOpen.size(), tagEnd - at - kOpen.size());
            const std::string body = text.substr(tagEnd, end - tagEnd);
            std::smatch match;
            if (!std::regex_search(attributes, match, named) ||
                attributes.find("WorldPanelTemplate") == std::string::npos ||
                attributes.find("virtual=\"true\"") != std::string::npos ||
                attributes.find("frameStrata=\"DIALOG\"") != std::string::npos || match[1] == "GM_ObjEdit_Palette" ||
                !std::regex_search(body, closer))
                continue;
            panels.push_back(match[1].str());
        }
    }
    ASSERT_GT(panels.size(), 40u) << "the panels are found in the world's files";
    EXPECT_THAT(panels, testing::IsSupersetOf({"TradeFrame", "GuildFurnitureFrame", "GuildStyleFrame",
                                               "GuildBankRightsFrame", "BagFrame"}));

    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    Run("Units.target = nil");
    for (const std::string& name : panels) {
        Run(name + ":Show() MenuBar_OnUpdate()");
        ASSERT_TRUE(Shown(name)) << name;
        Run("GameMenu_Toggle()");
        EXPECT_FALSE(Shown(name)) << name << " stays open on Escape";
        EXPECT_FALSE(Shown("GameMenuFrame")) << "Escape opened the game menu over " << name;
        Run("GameMenuFrame:Hide()");
    }
    // The minimap's options have no button of their own to close them.
    Run("MinimapOptionsFrame:Show() GameMenu_Toggle()");
    EXPECT_FALSE(Shown("MinimapOptionsFrame"));
    EXPECT_FALSE(Shown("GameMenuFrame"));

    // The trade window closed with Escape ends the trade at the server, once; closed by the trade's end, it asks
    // nothing.
    Run("function CloseTrade() table.insert(Asked, 'close trade') end");
    Asked();
    Event("TRADE_SHOW");
    ASSERT_TRUE(Shown("TradeFrame"));
    Run("BagFrame:Hide() GameMenu_Toggle()");
    EXPECT_FALSE(Shown("TradeFrame"));
    Event("TRADE_SHOW");
    Event("TRADE_CLOSED");
    EXPECT_FALSE(Shown("TradeFrame"));
    EXPECT_EQ(Asked(), "close trade");
}

// Escape closes the window in front: the one opened last until a click on another brings that one in front of it.
TEST_F(SampleUi, EscapeClosesTheWindowThatAClickBroughtInFront)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    Run("Units.target = nil");
    const auto click = [this](const Picture::Box& box) {
        UiInputSnapshot snapshot;
        snapshot.position = {box.left + 4, box.top + 4};
        for (const bool down : {false, true, false}) {
            snapshot.buttons[0] = down;
            manager->Update(0.05f, snapshot);
        }
    };
    Run("QuestBookFrame:Show() MenuBar_OnUpdate() FriendsFrame:Show() MenuBar_OnUpdate()");
    ASSERT_EQ(Eval("FriendsFrame:IsInFrontOf(QuestBookFrame)"), "true") << "the window opened last";
    EXPECT_EQ(Eval("QuestBookFrame:IsInFrontOf(FriendsFrame)"), "false");

    click(BoxOf("QuestBookFrame"));
    ASSERT_EQ(Eval("QuestBookFrame:IsInFrontOf(FriendsFrame)"), "true") << "the click brings the older window in front";
    Run("GameMenu_Toggle()");
    EXPECT_FALSE(Shown("QuestBookFrame")) << "Escape closes the window in front";
    EXPECT_TRUE(Shown("FriendsFrame")) << "not the one opened last";

    // A window opened again after a click on another comes in front of it with the next frame's update, which
    // raises it while the interface's frames are being walked.
    Run("QuestBookFrame:Show()");
    manager->Update(0.05f, UiInputSnapshot{});
    ASSERT_EQ(Eval("QuestBookFrame:IsInFrontOf(FriendsFrame)"), "true") << "the window opened last";
    click(BoxOf("FriendsFrame"));
    Run("QuestBookFrame:Hide()");
    manager->Update(0.05f, UiInputSnapshot{});
    Run("QuestBookFrame:Show()");
    manager->Update(0.05f, UiInputSnapshot{});
    ASSERT_EQ(Eval("QuestBookFrame:IsInFrontOf(FriendsFrame)"), "true") << "the window opened after the click";
    Run("GameMenu_Toggle()");
    EXPECT_FALSE(Shown("QuestBookFrame")) << "Escape closes the window just opened";
    EXPECT_TRUE(Shown("FriendsFrame"));
    Run("GameMenu_Toggle()");
    EXPECT_FALSE(Shown("FriendsFrame"));
    EXPECT_FALSE(Shown("GameMenuFrame"));
}

// What the windows show of the game's answers: the inspected player's items by name with a tooltip on each row, the
// appearance shop with no helmet worn, and a house to a guest, who may not rename it.
TEST_F(SampleUi, TheInspectShopAndHouseWindowsShowWhatTheAnswersSay)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    Run(R"(
Gear = { [3] = { "interface\\icons\\robe", "Traveller's Robe" }, [15] = { "interface\\icons\\staff", "Oak Staff" } }
function GetInspectedUnit() return "target" end
function GetInventoryItemTexture(unit, slot) return Gear[slot] and Gear[slot][1] end
function GameTooltip:SetInventoryItem(unit, slot)
  if unit == "target" and Gear[slot] then self:SetText(Gear[slot][2]) end
end
function GetInspectIntroduce() return "Traveller" end
)");
    Event("INSPECT_INTRODUCE_UPDATE");
    Run("arg1 = 'target'");
    ui->SendEvent("UNIT_INVENTORY_CHANGED");
    ASSERT_TRUE(Shown("InspectFrame"));
    EXPECT_EQ(Eval("InspectFrameSlot1:GetText()"), "Traveller's Robe");
    EXPECT_EQ(Eval("InspectFrameSlot2:GetText()"), "Oak Staff");
    EXPECT_EQ(Eval("InspectFrameSlot3:GetText()"), "");
    EXPECT_FALSE(Shown("GameTooltip")) << "the names are read without a tooltip showing";
    Run("InspectFrame_RowEnter(2)");
    EXPECT_TRUE(Shown("GameTooltip"));
    EXPECT_EQ(Eval("GameTooltipTextLeft1:GetText()"), "Oak Staff");
    Run("GameTooltip:Hide() InspectFrame_RowEnter(3)");
    EXPECT_FALSE(Shown("GameTooltip")) << "an empty row has no tooltip";

    // The helmet's slot holds an item's icon, or the slot's own picture when nothing is worn there.
    Run(R"(
function AppearanceFrameModel:SetUnit() end
function BS_SetPlayer() end
function BS_GetPlayerBoneScale(group) return 100 end
function BS_GetEquipmentMainColor(slot) return 1, 0, 0 end
function BS_GetEquipmentSubColor(slot) return 0, 0, 1 end
)");
    for (const auto& [icon, line] :
         {std::pair{"'interface\\\\icons\\\\helm'", "Helmet: as worn"},
          std::pair{"'interface\\\\equipment-head'", "Helmet: none worn"}, std::pair{"nil", "Helmet: none worn"}}) {
        Run(std::string("function BS_GetEquipmentInfo(slot) return ") + icon + " end");
        Run("AppearanceFrame_OnShow()");
        EXPECT_EQ(Eval("AppearanceFrameDye:GetText()"), line) << icon;
    }

    // In a house, the owner sees the box and the button to rename it, and a guest neither.
    Run(R"(
function Houses_GetHouseName() return "Aria's House" end
function Houses_GetFurnitureInfo(index) end
function Houses_GetFurnitureCount() return 0 end
function Houses_GetServantInfo(place) end
)");
    for (const bool owner : {true, false}) {
        Run(std::string("function Houses_GetHouseState() return 2, ") + (owner ? "true" : "false") + " end");
        Run("HousesFrame:Show() HousesFrame_Update()");
        EXPECT_EQ(Eval("HousesFrameOwner:GetText()"), owner ? "Your house" : "A guest here");
        EXPECT_EQ(Shown("HousesFrameRename"), owner);
        EXPECT_EQ(Shown("HousesFrameNewName"), owner);
        EXPECT_EQ(Shown("HousesFrameType"), owner);
    }
    // The house's type by its name, and the types to choose by the texts that name them; one without a name is no
    // choice, and the house of a type that has none is only the owner's.
    Run(R"(
HOUSE_TYPE_01 = "Cottage"
HOUSE_TYPE_02 = "Timber Lodge"
function Houses_SetCurrentType(houseType) chosenType = houseType end
)");
    for (const auto& [houseType, line, current] :
         {std::tuple{"2", "Your house, a Timber Lodge", "This house: Timber Lodge"},
          std::tuple{"7", "Your house", "This house: ?"}}) {
        Run(std::string("function Houses_GetHouseState() return 2, true, 20, ") + houseType + " end");
        Run("HousesFrame_Update() HouseTypeFrame:Hide() HouseSide_Show(HouseTypeFrame)");
        EXPECT_EQ(Eval("HousesFrameOwner:GetText()"), line);
        EXPECT_EQ(Eval("HouseTypeFrameCurrent:GetText()"), current);
        EXPECT_EQ(Eval("HouseTypeFrameRow2:GetText()"), "Timber Lodge");
        EXPECT_TRUE(Shown("HouseTypeFrameRow2"));
        EXPECT_FALSE(Shown("HouseTypeFrameRow3")) << "no third type named";
    }
    Run("HouseTypeFrame_Choose(2) HouseTypeFrame_Choose(3)");
    EXPECT_EQ(Eval("chosenType"), "2") << "a type without a name is not asked for";
}

// What covers what: the bars and names over the world's units lie under every window and under the minimap's
// buttons, a window opened over the party frame covers it, and the Combat Meter lies under the merchant's Repair
// buttons. Each case draws the screen with the covered thing and without it: inside the covering part the two pictures
// are alike, while elsewhere it shows.
TEST_F(SampleUi, TheWindowsCoverTheBarsOverUnitsThePartyFrameAndTheCombatMeter)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    const auto differing = [](const Picture& one, const Picture& other, const Picture::Box& box) {
        int count = 0;
        for (int y = std::max(box.top, 0); y < std::min(box.bottom, one.Height()); ++y) {
            for (int x = std::max(box.left, 0); x < std::min(box.right, one.Width()); ++x) {
                const Pixel a = one.At(x, y);
                const Pixel b = other.At(x, y);
                count +=
                    std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue()) > 24;
            }
        }
        return count;
    };
    const auto overlap = [](const Picture::Box& a, const Picture::Box& b) {
        return Picture::Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                            std::min(a.bottom, b.bottom)};
    };
    struct Case {
        std::string label;
        std::string setUp;              // the covered thing, placed and filled
        std::string covered;            // its frame
        std::string covering;           // the window that opens over it, or shows in front of it
        std::vector<std::string> parts; // the covering window's parts that nothing may draw over
    };
    const std::vector<Case> cases = {
        {"a health bar and its name under the character window",
         "OBloodBar1:ClearAllAnchors() OBloodBar1:SetAnchor('TOPLEFT', 'TOPLEFT', UIParent, 100, 220) "
         "OBloodBar1Bar:SetValue(100) OBloodBar1Title:SetText('Grey Wolf')",
         "OBloodBar1",
         "CharacterFrame",
         {"CharacterFrame"}},
        {"a health bar and its name half under the minimap's Book button",
         "OBloodBar1:ClearAllAnchors() OBloodBar1:SetAnchor('TOPLEFT', 'TOPLEFT', UIParent, 800, 170) "
         "OBloodBar1Bar:SetValue(100) OBloodBar1Title:SetText('Grey Wolf')",
         "OBloodBar1",
         "MinimapFrame",
         {"MinimapBookButton"}},
        {"the party frame under the character window",
         "PartyMemberFrame1Name:SetText('Wren')",
         "PartyMemberFrame1",
         "CharacterFrame",
         {"CharacterFrame"}},
        {"the Combat Meter under the Repair buttons",
         "",
         "CombatMeterFrame",
         "StoreFrame",
         {"StoreFrameRepair", "StoreFrameRepairAll"}},
        // Options is a window of the dialogs' strata: a question or the game menu that turns up while it is open
        // stands whole in front of it.
        {"the Options window under a confirmation",
         "ConfirmDialogText:SetText('Leave the party?')",
         "OptionsFrame",
         "ConfirmDialog",
         {"ConfirmDialog"}},
        {"the Options window under the game menu", "", "OptionsFrame", "GameMenuFrame", {"GameMenuFrame"}},
        {"the Options window under a channel move's count",
         "",
         "OptionsFrame",
         "ChannelMoveFrame",
         {"ChannelMoveFrame"}},
    };
    for (const Case& c : cases) {
        Run("CharacterFrame:Hide() StoreFrame:Hide() ConfirmDialog:Hide() GameMenuFrame:Hide() ChannelMoveFrame:Hide() "
            "MenuBar_OnUpdate()");
        if (!c.setUp.empty())
            Run(c.setUp);
        Run(c.covered + ":Show()");
        const Picture bare = Draw();
        Run(c.covering + ":Show() MenuBar_OnUpdate()");
        const Picture with = Draw();
        with.Save(c.covered + "-" + c.covering);
        Run(c.covered + ":Hide()");
        const Picture without = Draw();
        const Picture::Box covered = BoxOf(c.covered);
        EXPECT_GT(differing(bare, without, covered), 100) << c.label << ": it shows where nothing covers it";
        bool overlaps = false;
        for (const std::string& part : c.parts) {
            const Picture::Box box = overlap(BoxOf(part), covered);
            if (box.right <= box.left || box.bottom <= box.top)
                continue;
            overlaps = true;
            EXPECT_EQ(differing(with, without, box), 0) << c.label << ": it shows through " << part;
        }
        EXPECT_TRUE(overlaps) << c.label << ": the two overlap";
    }

    // And the confirmation over Options takes the click on its button.
    Run("GameMenuFrame:Hide() OptionsFrame:Show() ConfirmDialog:Show()");
    Draw();
    const Picture::Box yes = BoxOf("ConfirmDialogYes");
    EXPECT_EQ(ui->GetRootFrame()->GetFrameAt((yes.left + yes.right) / 2.0f, (yes.top + yes.bottom) / 2.0f),
              ui->FindObject("ConfirmDialogYes"));
}

TEST_F(SampleUi, OnANarrowScreenTheQuestTrackerStandsBelowTheEncounterPanelWhileItShows)
{
    LoadWorld();
    Event("PLAYER_ENTERING_WORLD");
    const auto overlaps = [](const Picture::Box& a, const Picture::Box& b) {
        return std::max(a.left, b.left) < std::min(a.right, b.right) &&
               std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
    };
    // The minimap moved left leaves the strip beside it too narrow for the panel, as a 5:4 screen does.
    Run("MinimapFrame:ClearAllAnchors() MinimapFrame:SetAnchor('TOPRIGHT', 'TOPRIGHT', UIParent, -78, 24) "
        "PublicEncounter_Fit() QuestTrackFrame:Show() PublicEncounterFrame:Show()");
    Draw();
    const Picture::Box panel = BoxOf("PublicEncounterFrame");
    Picture::Box tracker = BoxOf("QuestTrackFrame");
    EXPECT_EQ(std::pair(panel.right, panel.top), std::pair(int(kWidth) - 14, 236)) << "the panel below the minimap";
    EXPECT_FALSE(overlaps(panel, tracker)) << "the tracker clear of the panel";
    EXPECT_EQ(std::pair(tracker.right, tracker.top), std::pair(int(kWidth) - 16, panel.bottom + 6));

    // When the encounter ends the tracker goes back to its own place.
    Run("PublicEncounterFrame:Hide()");
    Draw();
    tracker = BoxOf("QuestTrackFrame");
    EXPECT_EQ(std::pair(tracker.right, tracker.top), std::pair(int(kWidth) - 16, 230));
    Run("PublicEncounterFrame:Show()");
    Draw();
    EXPECT_EQ(BoxOf("QuestTrackFrame").top, BoxOf("PublicEncounterFrame").bottom + 6) << "and below it again";

    // On a wide screen the panel is back beside the minimap and the tracker at its own place, the panel shown or not.
    Run("MinimapFrame:ClearAllAnchors() MinimapFrame:SetAnchor('TOPRIGHT', 'TOPRIGHT', UIParent, -14, 24) "
        "PublicEncounter_Fit()");
    Draw();
    EXPECT_EQ(std::pair(BoxOf("PublicEncounterFrame").left, BoxOf("PublicEncounterFrame").top), std::pair(512, 10));
    tracker = BoxOf("QuestTrackFrame");
    EXPECT_EQ(std::pair(tracker.right, tracker.top), std::pair(int(kWidth) - 16, 230));
}

/// What the item mall's web pages ask of the client, noted in `Asked`: the shop and the top-up page asked for, the web
/// bag's polling and the addresses that the web frame loads.
constexpr const char* kWebShopFunctions = R"(
local function Note(text) table.insert(Asked, text) end
function OpenZShop() Note("shop") end
function OpenTopupPage(address) Note("topup " .. address) end
function SetOnTimeWebBagRequest(n) Note("poll " .. n) end
function LuaFunc_WebBrowserFrame_GetInitSize() return 808, 660 end
function LuaFunc_WebBrowserFrame_GetResolution() return 1024, 768 end
function LuaFunc_WebBrowserFrame_LoadUrl(address) Note("load " .. address) end
function LuaFunc_WebBrowserFrame_ClearCookie() end
function LuaFunc_WebBrowserFrame_GoHomePage() end
function LuaFunc_WebBrowserFrame_RemoveWebView() end
function GameBarClose() end
function CIMF_CloseMall2() end
)";

/// The client's way of opening the web shop in the game: its address, its loading page (which may be empty), shown.
constexpr const char* kShopComesUp =
    "arg1 = 'http://127.0.0.1:8080/shop?session=7' WebShopFrame_OnEvent('WEBFRAM_URL') "
    "arg1 = %s WebShopFrame_OnEvent('WEBFRAME_SET_LOADINGURL') WebShopFrame_OnEvent('WEBFRAM_SHOW')";

static std::string ShopComesUp(std::string_view loading)
{
    std::string text = kShopComesUp;
    text.replace(text.find("%s"), 2, loading);
    return text;
}

TEST_F(SampleUi, TheWebBagIsPolledAfterTheMallOnlyWhileTheWebShopMayBeInTheBrowser)
{
    LoadWorld();
    ExpectNoComplaint();
    Run(kWebShopFunctions);
    // Asked for where the shop has never come up in the game, it may have gone to the desktop's browser: the mall's
    // closing leaves the polling on.
    Run("WebShopFrame_OpenShop() ItemMallFrame_OnHide()");
    EXPECT_EQ(Asked(), "shop");

    // Once the shop has come up in the game, one asked for that shows nothing came to nothing: the polling stops
    // with the mall.
    Run("WebShopFrame_OpenShop()");
    Run(ShopComesUp("'http://127.0.0.1:8080/loading'"));
    ASSERT_TRUE(Shown("WebShopFrame"));
    Run("WebShopFrame:Hide() Asked = {} WebShopFrame_OpenShop() ItemMallFrame_OnHide()");
    EXPECT_EQ(Asked(), "shop, poll 0") << "a request that timed out is not a shop in the browser";
    EXPECT_EQ(Eval("WebShopFrame_IsOutside()"), "false");
}

TEST_F(SampleUi, TheWebShopWithAnEmptyLoadingAddressLoadsAtOnceAndIsStillTheShop)
{
    LoadWorld();
    ExpectNoComplaint();
    Run(kWebShopFunctions);
    Run("WebShopFrame_OpenShop()");
    Run(ShopComesUp("''"));
    ASSERT_TRUE(Shown("WebShopFrame"));
    EXPECT_EQ(Asked(), "shop, poll 1, load http://127.0.0.1:8080/shop?session=7") << "no empty loading page first";
    manager->Update(2.5f, {});
    EXPECT_EQ(Asked(), "") << "nothing is loaded again after the loading page's wait";
    EXPECT_EQ(Eval("WebShopFrame_IsOutside()"), "false") << "the shop came up in the game";
    // The window knows the shop's site, where the top-up page is.
    Run("WebShopFrame_OpenTopup()");
    EXPECT_THAT(Asked(), testing::StartsWith("topup http://127.0.0.1:8080/topup?role="));
}
