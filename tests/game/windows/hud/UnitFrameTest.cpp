#include "HudFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/world/Other.h"
#include "game/windows/hud/UnitFrame.h"
#include "gamedata/role/RoleDataEx.h"

namespace {

constexpr std::int32_t kShown = 610001;  // a buff whose time is shown, counted by level, of group bit 3
constexpr std::int32_t kHidden = 610002; // a buff whose time is not shown
constexpr std::int32_t kClassObject = 590000;

sample::GameDataSet UnitData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& shown = data.Add(ObjectKind::Magic, kShown, "Shield");
    shown.Magic.SettingFlag = 1 << 6 | 1 << 15;
    shown.Magic.MagicFunc = 1;
    shown.Magic.MagicGroupSet = 0x18;
    shown.ImageID = sample::ImageIdOf(kShown);
    data.Add(ObjectKind::Image, sample::ImageIdOf(kShown)).Image.ActField.Assign("interface\\Icons\\shield.dds");
    GameObjDbStructEx& hidden = data.Add(ObjectKind::Magic, kHidden, "Curse");
    hidden.Magic.BuffCount = 4;
    hidden.Magic.MagicFunc = 1;
    hidden.Magic.MagicGroupSet = 1;
    data.SetString("SOCIAL_S_WORLD", "Realm %d of %s%s%n");
    for (const auto& [token, name] : {std::pair{"GM", "Game Master"}, std::pair{"WARRIOR", "Warrior"},
                                      std::pair{"MAGE", "Mage"}, std::pair{"KNIGHT", "Knight"}})
        data.SetString(std::string("SYS_CLASSNAME_") + token, name);
    for (std::int32_t id : {5, 40})
        data.Add(ObjectKind::Phantom, kClassObject + id);
    return data;
}

class UnitFunctions : public HudFixture {
protected:
    UnitFunctions() : HudFixture(UnitData())
    {
        CUnitFrame::ResetStatics();
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CUnitFrame>}};
        manager = std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, windows);
        lua = manager->GetLuaState();
    }

    std::string Call(const std::string& text) { return HudFixture::Call(lua, text); }

    std::unique_ptr<InterfaceManager> manager;
    lua_State* lua = nullptr;
};

TEST_F(UnitFunctions, MonstersShowPercentAndPlayersTheirValues)
{
    Target(&monster);
    monster.SetMaxHP(100000);
    monster.SetHP(1);
    monster.SetMaxMP(0);
    monster.SetMP(5);
    monster.SetMaxSP(40);
    monster.SetSP(10);
    EXPECT_EQ(Call("UnitHealth('target'), UnitMaxHealth('target')"), "1 100");
    EXPECT_EQ(Call("UnitMana('target'), UnitMaxMana('target'), UnitSkill('target'), UnitMaxSkill('target')"),
              "0 0 25 100");
    monster.SetHP(0);
    EXPECT_EQ(Call("UnitHealth('target')"), "0");
    monster.SetHP(99999);
    EXPECT_EQ(Call("UnitHealth('target')"), "99");

    player.SetMaxHP(500);
    player.SetHP(321);
    EXPECT_EQ(Call("UnitHealth('player'), UnitMaxHealth('player')"), "321 500");
    monster.SetMaster(&player, false);
    EXPECT_EQ(Call("UnitHealth('target'), UnitMaxHealth('target')"), "99999 100000") << "a pet shows its values";
    monster.SetMaster(nullptr, false);
}

TEST_F(UnitFunctions, ArgumentsAreTakenSoftNilOkOrStrict)
{
    EXPECT_EQ(Call("UnitHealth(nil)"), "0");
    EXPECT_EQ(Call("UnitName({})"), "nil");
    EXPECT_EQ(Call("UnitGUID(nil)"), "");
    EXPECT_EQ(Call("UnitInParty(nil)"), "");
    EXPECT_EQ(Call("UnitIsDeadOrGhost()"), "");
    EXPECT_EQ(Call("UnitLevel(nil)").substr(0, 7), "error: ");
    EXPECT_EQ(Call("UnitIsDeadOrGhost({})").substr(0, 7), "error: ");
    EXPECT_EQ(Call("UnitBuff('player')").substr(0, 7), "error: ");
}

TEST_F(UnitFunctions, AbsentUnitsGiveTheirDefaults)
{
    EXPECT_EQ(Call("UnitName('target'), UnitSex('target'), UnitHealth('target')"), "nil 0 0");
    EXPECT_EQ(Call("UnitExists('target'), UnitManaType('target'), UnitSkillType('target')"), "nil 1 1");
    EXPECT_EQ(Call("UnitIsImplement('target')"), "nil 0 0");
    EXPECT_EQ(Call("UnitLevel('target')"), "");
    EXPECT_EQ(Call("UnitIsUnit('player', 'target')"), "nil");
    EXPECT_EQ(Call("UnitCanAttack('player', 'target'), UnitCanAttack('target', 'player')"), "false false");
    EXPECT_EQ(Call("UnitCanAttack('target', 'target')"), "nil");
}

TEST_F(UnitFunctions, NamesClassesAndKinds)
{
    Target(&other);
    other.SetClass(1, 4);
    other.SetLevel(12, 3);
    other.SetSex(1);
    EXPECT_EQ(Call("UnitName('target'), UnitGUID('target'), UnitSex('target')"), "Other 3 1");
    EXPECT_EQ(Call("UnitLevel('target')"), "12 3");
    EXPECT_EQ(Call("UnitClassToken('target')"), "WARRIOR MAGE");
    EXPECT_EQ(Call("UnitManaType('target'), UnitSkillType('target')"), "2 1");
    EXPECT_EQ(Call("UnitIsPlayer('target'), UnitIsNPC('target'), UnitExists('targettarget')"), "true nil nil");
    EXPECT_EQ(Call("UnitIsUnit('player', 'target'), UnitIsUnit('target', 'target')"), "false true");
    other.SetDrivable(true);
    other.SetSeatCapacity(4);
    other.SetPassengerCount(2);
    EXPECT_EQ(Call("UnitIsImplement('target')"), "true 2 4");
    Target(&monster);
    EXPECT_EQ(Call("UnitIsNPC('target'), UnitIsPlayer('target')"), "true nil");
    monster.SetObjectClass(4);
    EXPECT_EQ(Call("UnitIsNPC('target')"), "true");
    monster.SetDead(true);
    EXPECT_EQ(Call("UnitIsDeadOrGhost('target')"), "true");
}

TEST_F(UnitFunctions, MonstersWithoutAClassAreNamedAsClassSix)
{
    Target(&monster);
    monster.SetClass(0, 0);
    EXPECT_EQ(Call("UnitClass('target')"), "Knight Knight");
    EXPECT_EQ(Call("UnitClassToken('target')"), "GM GM") << "only the name is another class's";
    monster.SetClass(1, 4);
    EXPECT_EQ(Call("UnitClass('target')"), "Warrior Mage");
    // A player of class 0 is a game master.
    player.SetClass(0, 4);
    EXPECT_EQ(Call("UnitClass('player')"), "Game Master Mage");
}

TEST_F(UnitFunctions, PKStateFollowsTheGameMainObject)
{
    EXPECT_EQ(Call("UnitPKState('target')"), "");
    Target(&other);
    EXPECT_EQ(Call("UnitPKState('target')"), "false");
    game.SetPKMode(1);
    EXPECT_EQ(Call("UnitPKState('target')"), "true");
    game.SetPKMode(0);
}

TEST_F(UnitFunctions, DistanceIsKeptForManagers)
{
    Target(&monster);
    monster.SetPosition({30.0f, 0.0f, 40.0f});
    EXPECT_EQ(Call("UnitDistance('target'), UnitDistance('player')"), "0 0");
}

TEST_F(UnitFunctions, BuffsReadTheirMagicRecords)
{
    Target(&monster);
    monster.AddBuff(player.GetId(), kShown, 30.0f, 2, "Shield", 1, 1.0f);
    monster.AddBuff(player.GetId(), kHidden, 12.0f, 0, "Curse", 2, 1.0f);
    ASSERT_EQ(monster.GetBuffCount(), 2u);
    EXPECT_EQ(Call("UnitBuffInfo('target', 1)"), "Shield interface\\Icons\\shield.dds 3 610001 3");
    EXPECT_EQ(Call("UnitBuffInfo('target', 2)"), "Curse interface\\Icons\\skill_unlearn.dds 4 610002 nil")
        << "bit 0 is not returned";
    EXPECT_EQ(Call("UnitBuffInfo('target', 3)"), "");
    EXPECT_EQ(Call("UnitBuffInfo('focus1', 1)"), "");
}

TEST_F(UnitFunctions, InventorySlotsByName)
{
    EXPECT_EQ(Call("GetInventorySlotInfo('ring1slot')"), "12 interface\\CharacterFrame\\Equipment-RingsSlot");
    EXPECT_EQ(Call("GetInventorySlotInfo('HeadSlot')"), "0 interface\\CharacterFrame\\Equipment-HeadSlot");
    EXPECT_EQ(Call("GetInventorySlotInfo('NoSlot')"), "nil interface\\CharacterFrame\\Equipment-EmptySlot");
    EXPECT_EQ(Call("GetInventorySlotInfo(nil)"), "");
}

TEST_F(UnitFunctions, WornItemsOfThePlayer)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    ItemFieldStruct& chest = role.Base().EQ[3];
    chest = {};
    chest.ObjID = sample::id::kLeatherVest;
    EXPECT_EQ(Call("GetInventoryItemCount('player', 3)"), "");
    EXPECT_EQ(chest.ObjID, 0) << "a count-0 record is cleared";

    ItemFieldStruct& hand = role.Base().EQ[15];
    hand = {};
    hand.ObjID = sample::id::kShortSword;
    hand.Count = 1;
    hand.Durability = 4550;
    hand.DurableRate = 100;
    EXPECT_EQ(Call("GetInventoryItemCount('player', 15), GetInventoryItemType('player', 15)"), "1 1");
    EXPECT_EQ(Call("GetInventoryItemType('player', 3), GetInventoryItemQuality('player', 3)"), "-1 0");
    EXPECT_EQ(Call("GetInventoryItemCount('target', 15)"), "");
    EXPECT_EQ(Call("GetInventoryItemCount('player', 99)"), "");
    const std::string durable = Call("GetInventoryItemDurable('player', 15)");
    EXPECT_EQ(durable.substr(0, 3), "45 ");
    EXPECT_NE(durable.find("Short Sword 4550"), std::string::npos) << durable;
    EXPECT_EQ(Call("GetInventoryItemDurable('player', 3)"), "0 0 nil 0 0");
    hand = {};
}

TEST_F(UnitFunctions, TheClassListIsBuiltByTheFirstCount)
{
    EXPECT_EQ(Call("GetClassID(1)"), "");
    EXPECT_EQ(Call("GetClassCount()"), "4") << "the sample's two classes and two more";
    EXPECT_EQ(Call("GetClassID(1), GetClassID(2), GetClassID(3), GetClassID(4)"), "1 4 5 40");
    EXPECT_EQ(Call("GetClassID(0)"), "");
    EXPECT_EQ(Call("GetClassID(5)"), "");
    EXPECT_EQ(Call("select(2, GetClassInfoByID(1))"), "WARRIOR");
}

TEST_F(UnitFunctions, TargetsOfServicesAreKnownByTheirIds)
{
    EXPECT_EQ(Call("TargetIsDecomposes(), TargetIsAH()"), "false false");
    game.Unregister(monster);
    monster.SetId(110536);
    game.Register(monster);
    Target(&monster);
    EXPECT_EQ(Call("TargetIsDecomposes(), TargetIsAH(), TargetIsLottery(), TargetIsTransmits()"),
              "true false false false");
}

TEST_F(UnitFunctions, TitlesAndWorld)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Base().TitleID = 0;
    EXPECT_EQ(Call("UnitTitle()"), "");
    role.Base().TitleID = sample::id::kWolfHunterTitle;
    EXPECT_EQ(Call("UnitTitle()"), "Wolf Hunter");
    role.Base().TitleID = 0x7ffffff0;
    EXPECT_EQ(Call("UnitTitle()"), "Unknow");
    role.Base().TitleID = 0;
    // The server's text is a format: what it asks for beyond the one number is shown as it stands.
    EXPECT_EQ(Call("UnitWorld()"), "Realm 1 of %s%s%n") << "a world id of -1 is world 1";
}

TEST_F(UnitFunctions, TheHateListNamesTheAttackersOfItsOwnerUntilThereIsNoLivingTarget)
{
    NetCli_OtherChild::Init();
    NetCli_OtherChild& hate = *NetCli_OtherChild::GetInstance();
    EXPECT_EQ(Call("GetTargetHateList(0)"), "") << "no list yet";
    other.SetDatabaseId(77);
    game.RegisterDatabaseId(other);
    HateListData list{};
    list.count = 2;
    list.entries[0] = {77, 0, 5.0f, 10.0f, 2.5f, 0};
    list.entries[1] = {99, 0, 1.0f, 1.0f, 1.0f, 0}; // nobody in view has that id
    hate.R_TargetHateList(monster.GetId(), list);
    EXPECT_EQ(Call("GetTargetHateList(0)"), "2 Wolf");
    EXPECT_EQ(Call("GetTargetHateList(1)"), "Other 12.5 5");
    EXPECT_EQ(Call("GetTargetHateList(2)"), "");
    EXPECT_EQ(Call("GetTargetHateList(3)"), "");

    hate.R_TargetHateList(monster.GetId(), HateListData{});
    EXPECT_EQ(Call("GetTargetHateList(1)"), "Other 12.5 5") << "an empty list of the same owner keeps the last";
    Target(nullptr);
    EXPECT_EQ(Call("TargetHateListRequest()"), "");
    EXPECT_EQ(Call("GetTargetHateList(0)"), "") << "without a living target the list has no owner";
    hate.R_TargetHateList(monster.GetId(), HateListData{});
    EXPECT_EQ(Call("GetTargetHateList(0)"), "0 Wolf") << "a new owner takes even an empty list";
    NetCli_Other::_Release();
}

} // namespace
