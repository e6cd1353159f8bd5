#include "game/windows/character/CharacterCreate.h"
#include "game/windows/character/CharacterSelect.h"
#include "game/windows/character/RoleRecord.h"
#include "game/windows/login/AccountLogin.h"

#include "LoginFixture.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/social/Hyperlink.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using CharacterWindows = LoginFixture;

TEST(RoleRecord, KeepsTheFieldsWhereTheServersPutThem)
{
    RoleRecord record;
    std::memset(&record, 0, sizeof record);
    record.RoleID = 0x01020304;
    std::memcpy(record.Name, "Ann", 3);
    record.ModelObjID = 1003;
    record.BodyScales[0] = 90;
    record.HairColor = 0xFF112233;
    record.Equipment[0].ObjID = 0x0A0B0C0D;
    record.Equipment[0].MainColor = 0x11223344;
    record.Equipment[21].ObjID = 7;
    record.DeleteCountdown = 60;
    record.Flags = RoleRecord::kFlagRenameAllowed;
    std::uint8_t bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[4], 'A');
    EXPECT_EQ(bytes[68], 0xEB); // 1003
    EXPECT_EQ(bytes[69], 0x03);
    EXPECT_EQ(bytes[96], 90);
    EXPECT_EQ(bytes[112], 0x33);
    EXPECT_EQ(bytes[115], 0xFF);
    EXPECT_EQ(bytes[128], 0x0D) << "the first item begins right after the hair item";
    EXPECT_EQ(bytes[128 + 52], 0x44) << "an item's first colour";
    EXPECT_EQ(bytes[1556], 7) << "the guild flag is the item of slot 21";
    EXPECT_EQ(bytes[1624], 60);
    EXPECT_EQ(bytes[1628], 4);
    EXPECT_EQ(record.GetName(), "Ann");
    EXPECT_EQ(record.GetGuildFlagItem(), 7);
}

TEST_F(CharacterWindows, BuildsTheNewCharacterRecordFromTheLook)
{
    ASSERT_NE(g_pCharacterCreate, nullptr);
    const RoleRecord unscaled = g_pCharacterCreate->MakeRoleRecord("Plain");
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(unscaled.BodyScales), std::end(unscaled.BodyScales)),
              std::vector<std::uint8_t>(11, 100))
        << "a body that the scripts never shaped goes out whole";
    Call("UpdateCharacterCreateModel(2, 2, 1, 1, 1, 1, 0.5, 0.5, 0.5)");
    Call("UpdateCharacterCreateModelBoneScale(1.237, 0.8, 'x')");
    const RoleRecord record = g_pCharacterCreate->MakeRoleRecord("Heroine");
    std::uint8_t bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    EXPECT_EQ(record.GetName(), "Heroine");
    EXPECT_EQ(bytes[80], 1) << "sex";
    EXPECT_EQ(bytes[84], 1) << "race";
    EXPECT_EQ(record.ModelObjID, 1003);
    EXPECT_EQ(bytes[96], 123) << "1.237 is sent as 123";
    EXPECT_EQ(bytes[97], 80);
    EXPECT_EQ(bytes[98], 100) << "a scale that is not a number counts as 1";
    EXPECT_EQ(std::vector<std::uint8_t>(bytes + 107, bytes + 111), std::vector<std::uint8_t>(4, 100));
    EXPECT_EQ(record.HairColor, 0xFF7F7F7Fu);
    EXPECT_EQ(g_pCharacterCreate->MakeRoleRecord(nullptr).GetName(), "null");
    const std::string longName(40, 'n');
    EXPECT_EQ(g_pCharacterCreate->MakeRoleRecord(longName.c_str()).GetName(), std::string(31, 'n'));
    EXPECT_EQ(Call("CreateCharacter('Heroine')"), "0");
}

TEST_F(CharacterWindows, MapsTheScriptsLookAndReplacesWhatARaceDoesNotOffer)
{
    struct Case {
        const char* arguments;
        int race;
        int sex;
        int job;
    };
    // The sample has no model 1004: its third race is not available.
    for (const Case& c : {Case{"1, 1, 7", 0, 0, 5}, Case{"1, 2, 10", 0, 1, 6}, Case{"2, 1, 5", 1, 0, 7},
                          Case{"3, 1, 6", 0, 0, 9}, Case{"2, 9, 11", 1, 2, -1}, Case{"2, 2, 2", 1, 1, 2}}) {
        Call(std::string("UpdateCharacterCreateModel(") + c.arguments + ", 1, 1, 1, 0, 0, 0)");
        EXPECT_EQ(g_pCharacterCreate->GetRace(), c.race) << c.arguments;
        EXPECT_EQ(g_pCharacterCreate->GetSex(), c.sex) << c.arguments;
        EXPECT_EQ(g_pCharacterCreate->GetClass(), c.job) << c.arguments;
    }
    EXPECT_EQ(Call("GetCharacterRace(), GetCharacterSex(), GetCharacterVocation()"), "2 2 2");
    EXPECT_EQ(Call("CheckCharacterCreateRace(3)"), "false");
    EXPECT_EQ(Call("CheckCharacterCreateRace(2)"), "true");
}

TEST_F(CharacterWindows, ShowsBlackHairAsADarkGrey)
{
    struct Case {
        double red, green, blue;
        std::uint32_t stored;
    };
    for (const Case& c : {Case{0.2, 0.1, 0.05, 0xFF4C4C4C}, Case{0.3, 0.1, 0.05, 0xFF4C190C},
                          Case{1.0, 1.0, 1.0, 0xFFFFFFFF}, Case{2.0, -1.0, 0.5, 0xFFFF007F}}) {
        Call("UpdateCharacterCreateModel(1, 1, 1, 1, 1, 1, " + std::to_string(c.red) + ", " + std::to_string(c.green) +
             ", " + std::to_string(c.blue) + ")");
        EXPECT_EQ(g_pCharacterCreate->GetHairColor(), c.stored) << c.red;
    }
}

TEST_F(CharacterWindows, AnswersTheTablesOfTheCreationScreen)
{
    Call("UpdateCharacterCreateModel(2, 1, 1, 1, 1, 1, 0, 0, 0)");
    EXPECT_EQ(Call("select('#', GetCharacterCreateClassInfo())"), "12");
    EXPECT_EQ(Call("(select(9, GetCharacterCreateClassInfo())), (select(11, GetCharacterCreateClassInfo()))"), "7 8");
    EXPECT_EQ(Call("GetCharacterCreateFigureInfo('Stature')"), "0.75 1.3 1");
    EXPECT_EQ(Call("GetCharacterCreateFigureInfo('stature')"), "0.8 1.2 1") << "names are compared exactly";
    EXPECT_EQ(Call("GetCharacterCreateSkinColorInfo(0)"), "");
    EXPECT_EQ(Call("GetCharacterCreateHairColorInfo(1000)"), "");
    EXPECT_EQ(Call("GetMaxCharacterCreate()"), "8");

    ReservedRoleRecord reserved{};
    std::memcpy(reserved.Name, "Keeper", 6);
    reserved.Values[0] = 36;
    reserved.Values[1] = 40;
    reserved.Values[2] = 44;
    g_pCharacterCreate->AddReserved(reserved);
    EXPECT_EQ(Call("GetReserveNumCharacters()"), "1");
    EXPECT_EQ(Call("GetReserveCharacterInfo(1)"), "Keeper 40 36 44");
    EXPECT_EQ(Call("GetReserveCharacterInfo(2)"), "");
    g_pCharacterCreate->ClearReserved();
    EXPECT_EQ(Call("GetReserveNumCharacters()"), "0");
}

TEST_F(CharacterWindows, ColoursComeFromBytesOneToThreeOfATableEntry)
{
    const std::uint32_t table[] = {0x30201000};
    EXPECT_EQ(CCharacterCreate::ColorOf(table, 0), 0xFF302010u);
    EXPECT_EQ(CCharacterCreate::ColorOf(table, 1), 0u);
    EXPECT_EQ(CCharacterCreate::ColorOf(table, -1), 0u);
    EXPECT_EQ(CCharacterCreate::ColorOf({}, 0), 0u);
}

TEST_F(CharacterWindows, ShowsTheCreateResults)
{
    const std::int32_t noGifts[5] = {1, 2, 3, 4, 5};
    g_pCharacterCreate->OnCreateResult(0, noGifts);
    EXPECT_EQ(Heard(), "CHARACTER_CREATE_SUCCESS|nil|nil;") << "no gift item exists";
    g_pCharacterCreate->OnCreateResult(-1, nullptr);
    EXPECT_EQ(Heard(), "CHARACTER_CREATE_FAILED|nil|nil;OPEN_LOGIN_DIALOG|OKAY|SYS_CREATEROLE_ROLE_EXIST;");
    g_pCharacterCreate->OnCreateResult(-99, nullptr);
    EXPECT_EQ(Heard(), "CHARACTER_CREATE_FAILED|nil|nil;OPEN_LOGIN_DIALOG|OKAY|Create role failed! reult_code(-99);");
    EXPECT_EQ(Call("SetCharacterName('Newname')"), "-10") << "no character is selected";

    std::string link;
    ASSERT_TRUE(BuildItemIdLink(1002, link));
    const std::int32_t gifts[5] = {7, 1002, 8, 1003, 9};
    g_pCharacterCreate->OnCreateResult(0, gifts);
    std::string expected = "Gifts: " + link;
    ASSERT_TRUE(BuildItemIdLink(1003, link));
    expected += link;
    EXPECT_EQ(Heard(), "CHARACTER_CREATE_SUCCESS|" + expected + "|nil;") << "the links of the gifts that exist";
}

TEST_F(CharacterWindows, ThePreviewGoesOnceHoweverItIsClosed)
{
    // The sample's tables may be empty for a race: opening draws no colour from an empty one.
    Call("OpenCharacterCreateModel()");
    CRoleSprite* model = g_pCharacterCreate->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(IsValidSprite(model));
    EXPECT_EQ(game.GetPaperdollMipLevel(), 2);
    Call("OpenCharacterCreateModel()");
    EXPECT_EQ(g_pCharacterCreate->GetModel(), model) << "one preview at a time";
    Call("CloseCharacterCreateModel()");
    EXPECT_EQ(g_pCharacterCreate->GetModel(), nullptr);
    EXPECT_FALSE(IsValidSprite(model));
    Call("CloseCharacterCreateModel()");

    // A preview that the sprite system deleted with the world is not deleted again.
    Call("OpenCharacterCreateModel()");
    SpriteSystem_DeleteAll();
    Call("CloseCharacterCreateModel()");
    EXPECT_EQ(g_pCharacterCreate->GetModel(), nullptr);

    Call("OpenCharacterSelect()");
    ASSERT_NE(g_pCharacterSelect->GetModel(), nullptr);
    manager->SetMode(InterfaceManager::Mode::World);
    EXPECT_EQ(g_pCharacterSelect->GetModel(), nullptr) << "entering the world lets both previews go";
}

TEST_F(CharacterWindows, TurnsAModelByFiveDegrees)
{
    Call("OpenCharacterSelect()");
    Call("SetCharacterSelectFacing(90)");
    EXPECT_EQ(Call("math.floor(GetCharacterSelectFacing() + 0.5)"), "90");
    Call("RotateCharacterSelectModel('LEFT')");
    EXPECT_EQ(Call("math.floor(GetCharacterSelectFacing() + 0.5)"), "95");
    Call("RotateCharacterSelectModel('RIGHT')");
    Call("RotateCharacterSelectModel('RIGHT')");
    EXPECT_EQ(Call("math.floor(GetCharacterSelectFacing() + 0.5)"), "85");
    Call("RotateCharacterSelectModel('UP')");
    EXPECT_EQ(Call("math.floor(GetCharacterSelectFacing() + 0.5)"), "85");
    Call("CloseCharacterSelect()");
    EXPECT_EQ(Call("GetCharacterSelectFacing()"), "0");
}

TEST_F(CharacterWindows, ReadsZoneLoadsAsThreeLevels)
{
    struct Case {
        float load;
        int level;
    };
    for (const Case& c : {Case{0.0f, 1}, Case{0.39f, 1}, Case{0.4f, 2}, Case{0.84f, 2}, Case{0.85f, 3}, Case{5.0f, 3}})
        EXPECT_EQ(CCharacterSelect::LoadLevel(c.load), c.level) << c.load;
    EXPECT_EQ(Call("GetParalleZonesInfo(0)"), " 1") << "an index before the first zone reads nothing";
}

TEST_F(CharacterWindows, HandlesTheEnterWorldResults)
{
    g_pCharacterSelect->OnEnterWorldResult(1, 12);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|WAITING_QUEUE|place 12;");
    EXPECT_TRUE(g_pCharacterSelect->IsWaiting());
    g_pCharacterSelect->OnEnterWorldResult(0, 0);
    EXPECT_EQ(Heard(), "CLOSE_LOGIN_DIALOG|nil|nil;");
    g_pCharacterSelect->OnEnterWorldResult(0, 0);
    EXPECT_EQ(Heard(), "") << "closed once";
    g_pCharacterSelect->OnEnterWorldResult(4, 3);
    EXPECT_EQ(Heard(), "LOGIN_LOCK_CHARACTER|3|nil;");
    g_pCharacterSelect->OnEnterWorldResult(5, 4);
    EXPECT_EQ(g_pAccountLogin->GetPasswordErrorCount(), 4);
    g_pCharacterSelect->OnEnterWorldResult(2, 0);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_LOGIN_ROLEEXIST;");

    Call("EnterWorld(7)");
    EXPECT_EQ(g_pAccountLogin->GetCurrentParallelZone(), 0);
    Call("EnterWorld(0)");
    EXPECT_EQ(g_pAccountLogin->GetCurrentParallelZone(), 0) << "a zone before the first is the first";
    EXPECT_EQ(Call("GetCurrentParallelID()"), "1");

    game.GetBootConfig()->enterWorldSupplement = 1;
    Call("EnterWorld(1)");
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|CONFIRM_ENTER_WORLD|ENTER_WORLD_PROMPT;");
    EXPECT_TRUE(g_pCharacterSelect->IsEnterPrompted());
    Call("EnterWorld(1)");
    EXPECT_EQ(Heard(), "");
    EXPECT_FALSE(g_pCharacterSelect->IsEnterPrompted());
}

/// The character screen over a list of three characters in the login module, and a realm of three zones.
class CharacterList : public CharacterWindows {
protected:
    CharacterList()
    {
        StartMainManagerOnce();
        // The module registers its handlers once for the test program, as the network start-up does.
        static const bool started = CNetCli_Login_Child::Init();
        (void)started;
        const char* names[] = {"Ann", "Bea", "Cid"};
        for (std::int32_t key = 1; key <= 3; ++key) {
            auto role = std::make_unique<RoleRecord>();
            std::memset(role.get(), 0, sizeof *role);
            role->RoleID = 100 + key;
            std::strcpy(role->Name, names[key - 1]);
            role->ModelObjID = 1000;
            role->Level = 10 * key;
            role->Equipment[static_cast<int>(RoleEquipSlot::MainHand)].ObjID = 2000 + key;
            role->Equipment[static_cast<int>(RoleEquipSlot::OffHand)].ObjID = 3000 + key;
            LoginModuleState::Characters()[key] = std::move(role);
        }
        LoginModuleState::Characters()[2]->Flags = RoleRecord::kFlagRenameAllowed;
        LoginModuleState::Characters()[3]->DeleteCountdown = 600;
        RealmEntry realm;
        realm.name = "Ember";
        realm.zoneLoads = {0.2f, 0.5f, 0.9f};
        LoginModuleState::Realms() = {realm};
        g_pAccountLogin->SelectServer("Ember", false);
        Heard();
    }

    ~CharacterList() override { CNetCli_Login::ClearCharacters(); }
};

TEST_F(CharacterList, KeepsTheSelectionWithinTheList)
{
    Call("SelectCharacter(0)");
    EXPECT_EQ(Heard(), "UPDATE_SELECTED_CHARACTER|1|nil;");
    Call("SelectCharacter(9)");
    EXPECT_EQ(Heard(), "UPDATE_SELECTED_CHARACTER|3|nil;");
    Call("SelectCharacter(3)");
    EXPECT_EQ(Heard(), "") << "the selected one again";
    EXPECT_EQ(Call("GetNumCharacters()"), "3");
    EXPECT_EQ(Call("(GetCharacterInfo(2))"), "Bea");
    EXPECT_EQ(Call("(select(3, GetCharacterInfo(3))), (select(8, GetCharacterInfo(3)))"), "30 600");
    EXPECT_EQ(Call("(select(8, GetCharacterInfo(1)))"), "nil") << "no deletion under way";
    EXPECT_EQ(Call("GetCharacterInfo(4)"), "");
}

TEST_F(CharacterList, DressesThePreviewFromTheSelectedRecord)
{
    Call("SelectCharacter(2)");
    Call("OpenCharacterSelect()");
    const CRoleSprite* model = g_pCharacterSelect->GetModel();
    ASSERT_NE(model, nullptr);
    // The weapons stand at slots 15 and 16 of the items that begin at byte 128.
    EXPECT_EQ(model->GetEquipmentModel(0).first, 2002);
    EXPECT_EQ(model->GetEquipmentModel(1).first, 3002);
    Call("SelectCharacter(3)");
    EXPECT_EQ(model->GetEquipmentModel(0).first, 2003);
}

TEST_F(CharacterList, EntersTheWorldInAZoneThatTheRealmHas)
{
    EXPECT_EQ(Call("GetNumParalleZones()"), "3");
    EXPECT_EQ(Call("GetParalleZonesInfo(2)"), "Ember 2 2");
    EXPECT_EQ(Call("GetParalleZonesInfo(3)"), "Ember 3 3");
    EXPECT_EQ(Call("GetParalleZonesInfo(4)"), " 1");
    Call("SelectCharacter(1)");
    struct Case {
        int zone;
        int index;
    };
    for (const Case& c : {Case{7, 2}, Case{0, 0}, Case{-3, 0}, Case{2, 1}}) {
        Call("EnterWorld(" + std::to_string(c.zone) + ")");
        EXPECT_EQ(g_pAccountLogin->GetCurrentParallelZone(), c.index) << c.zone;
    }
}

TEST_F(CharacterList, RenamesOnlyACharacterThatMayTakeANewName)
{
    Call("SelectCharacter(1)");
    EXPECT_EQ(Call("SetCharacterName('Newname')"), "-11");
    Call("SelectCharacter(2)");
    EXPECT_EQ(Call("SetCharacterName('Newname')"), "0");
}

TEST_F(CharacterList, ACreatedCharacterTakesItsReservedNameAndIsSelected)
{
    const auto reserve = [](const char* name) {
        ReservedRoleRecord record{};
        std::strcpy(record.Name, name);
        g_pCharacterCreate->AddReserved(record);
    };
    reserve("cid");
    reserve("Dora");
    g_pCharacterCreate->OnCreateResult(0, nullptr);
    EXPECT_EQ(Call("GetReserveNumCharacters()"), "1");
    EXPECT_EQ(Call("(GetReserveCharacterInfo(1))"), "Dora") << "a name now in the list is no longer reserved";
    EXPECT_EQ(Call("GetSelectedItem()"), "3") << "the new character is the last of the list";
}

TEST_F(CharacterWindows, SelectsNothingInAnEmptyList)
{
    Call("SelectCharacter(3)");
    EXPECT_EQ(Call("GetSelectedItem()"), "0");
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Call("GetCharacterInfo(1)"), "");
    EXPECT_EQ(Call("GetNumCharacters()"), "0");
}

} // namespace

TEST_F(CharacterList, TheFigureStandsThereAgainBackFromTheWorld)
{
    Call("OpenCharacterSelect()");
    Call("SelectCharacter(2)");
    // Entering the world lets the figure go, and the world's load deletes every sprite.
    manager->SetMode(InterfaceManager::Mode::World);
    SpriteSystem_DeleteAll();
    ASSERT_EQ(g_pCharacterSelect->GetModel(), nullptr);
    manager->SetMode(InterfaceManager::Mode::World);
    Heard();

    // Back on the login scene the screen is still shown, so the scripts open nothing: the client makes the figure.
    manager->SetMode(InterfaceManager::Mode::Login);
    const CRoleSprite* model = g_pCharacterSelect->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(IsValidSprite(model));
    EXPECT_EQ(g_pCharacterSelect->GetSelected(), 1);
    EXPECT_EQ(model->GetEquipmentModel(0).first, 2001) << "dressed as the chosen character";
    Call("SelectCharacter(3)");
    EXPECT_EQ(g_pCharacterSelect->GetModel()->GetEquipmentModel(0).first, 2003);

    // A screen that the scripts closed gets no figure on the way back.
    Call("CloseCharacterSelect()");
    manager->SetMode(InterfaceManager::Mode::World);
    manager->SetMode(InterfaceManager::Mode::Login);
    EXPECT_EQ(g_pCharacterSelect->GetModel(), nullptr);
}
