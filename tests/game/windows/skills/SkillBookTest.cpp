#include "game/windows/skills/SkillBook.h"

#include "TradeFixture.h"

#include "game/packets/character/RoleValue.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/skills/BuffFrame.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::int32_t kMain = sample::kMageClass;
constexpr std::int32_t kSub = sample::kWarriorClass;
constexpr std::int32_t kLearnBase = 590000;

// The main job's normal skills: two ranks of Arc and of Glow share a group each.
constexpr std::int32_t kArc1 = 495001;
constexpr std::int32_t kArc2 = 495002;
constexpr std::int32_t kWard = 495003; ///< Needs a key item.
constexpr std::int32_t kBlast = 495004;
constexpr std::int32_t kGlow1 = 495005;
constexpr std::int32_t kGlow2 = 495006;
constexpr std::int32_t kBolt = 495007;
// The special skills, the pet skills among them, and the sub job's.
constexpr std::int32_t kNova = 495010;
constexpr std::int32_t kBite = 495011;
constexpr std::int32_t kHowl = 495012;
constexpr std::int32_t kCleave = 495020;
constexpr std::int32_t kSummon = 495030;
constexpr std::int32_t kWardKey = 541500;
constexpr std::int32_t kValor = 495040; ///< The skill of the title kHero.
constexpr std::int32_t kHero = 530005;
constexpr std::int32_t kStaff = 210901;
constexpr std::int32_t kLantern = 540003; ///< A general action that needs its key item.
constexpr std::int32_t kRuneAction = 540190;

// Buffs
constexpr std::int32_t kShield = 500700;
constexpr std::int32_t kPoison = 500701;
constexpr std::int32_t kHiddenAura = 500702;

GameObjDbStructEx& AddWithIcon(sample::GameDataSet& data, ObjectKind kind, std::int32_t id, std::string_view name)
{
    GameObjDbStructEx& record = data.Add(kind, id, name);
    record.ImageID = sample::ImageIdOf(id);
    data.Add(ObjectKind::Image, record.ImageID).Image.ActField.Assign(FormatText("icons\\%s", name));
    return record;
}

MagicCollectBody& AddSkill(sample::GameDataSet& data, std::int32_t id, std::string_view name, std::int32_t rank = 1)
{
    MagicCollectBody& body = AddWithIcon(data, ObjectKind::MagicCollect, id, name).MagicCollect;
    body.MagicLV = rank;
    body.MaxSkillLv = sample::kLevelCount;
    body.ExpTableRate = 1.0f;
    body.PetSkillType = -1;
    return body;
}

LearnMagicEntry Row(std::int32_t id, std::int32_t level, std::uint8_t position, std::int32_t keyItem = 0)
{
    return {id, level, keyItem, {}, {}, position, 0};
}

sample::GameDataSet BookData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    AddWithIcon(data, ObjectKind::MagicCollect, CUI_SkillBook::kAttackId, "Attack");
    AddWithIcon(data, ObjectKind::KeyItem, 540001, "Open");
    data.Add(ObjectKind::KeyItem, kWardKey, "Ward scroll");
    for (const auto& [id, name, rank] :
         {std::tuple(kArc1, "Arc", 1), std::tuple(kArc2, "Arc", 2), std::tuple(kWard, "Ward", 1),
          std::tuple(kBlast, "Blast", 1), std::tuple(kGlow1, "Glow", 1), std::tuple(kGlow2, "Glow", 2),
          std::tuple(kCleave, "Cleave", 1)})
        AddSkill(data, id, name, rank);
    MagicCollectBody& bolt = AddSkill(data, kBolt, "Bolt");
    bolt.ColdownClass = 1;
    bolt.ColdownType = 7;
    bolt.ColdownTime = 10;
    AddSkill(data, kNova, "Nova").MaxSkillLv = 1;
    MagicCollectBody& bite = AddSkill(data, kBite, "Bite");
    bite.PetSkillType = 2;
    bite.MaxSkillLv = 0;
    GameObjDbStructEx& staff = data.AddItem(ItemCategory::Weapon, kStaff, "Staff");
    staff.ImageID = sample::ImageIdOf(kStaff);
    data.Add(ObjectKind::Image, staff.ImageID).Image.ActField.Assign("icons\\Staff");
    AddWithIcon(data, ObjectKind::KeyItem, kLantern, "Lantern");
    AddWithIcon(data, ObjectKind::KeyItem, kRuneAction, "Rune");
    AddSkill(data, kHowl, "Howl").PetSkillType = 2;
    data.Add(ObjectKind::Magic, kSummon, "Summon").Magic.SCSkillType[1] = 2;
    AddSkill(data, kValor, "Valor");
    TitleBody& hero = data.Add(ObjectKind::Title, kHero, "Hero").Title;
    hero.SkillID = kValor;
    hero.SkillLv = 2;

    LearnMagicBody& main = data.Object(kLearnBase + kMain).LearnMagic;
    main = {};
    LearnMagicEntry blast = Row(kBlast, 8, 5);
    blast.RequiredMagicID[0] = kArc1;
    blast.RequiredMagicLevel[0] = 3;
    for (const LearnMagicEntry& row : {Row(kArc1, 1, 3), Row(kArc2, 5, 3), Row(kWard, 2, 4, kWardKey), blast,
                                       Row(kGlow1, 3, 6), Row(kGlow2, 6, 6), Row(kBolt, 1, 7)})
        main.NormalMagicInfo[main.NormalMagicCount++] = row;
    for (const LearnMagicEntry& row : {Row(kNova, 1, 0), Row(kBite, 1, 1), Row(kHowl, 1, 2)})
        main.SPMagicInfo[main.SPMagicCount++] = row;
    LearnMagicBody& sub = data.Object(kLearnBase + kSub).LearnMagic;
    sub = {};
    sub.SPMagicInfo[sub.SPMagicCount++] = Row(kCleave, 1, 0);

    // Level 13 of the sample's table costs 400 TP here, so that 12.25 shows a progress of 100.
    LevelRow row{};
    row.BaseExp = 100;
    row.ExpRate = 1;
    row.SkillExp = 400;
    data.SetRow(TableId::Level, 12, row);
    data.SetString("SYS_CLASSNAME_MAGE", "Mage");

    // Buffs: beneficial and listed, harmful and listed, beneficial and hidden.
    for (const auto& [id, flags] : {std::pair(kShield, 0x3), std::pair(kPoison, 0x2), std::pair(kHiddenAura, 0x1)})
        AddWithIcon(data, ObjectKind::Magic, id, "buff").Magic.SettingFlag = flags;
    return data;
}

class SkillBookTest : public TradeFixture {
protected:
    SkillBookTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CUI_SkillBook>,
                        &MakeInterfaceWindow<CBuffFrame>},
                       "SKILL_UPDATE SKILL_UPDATE_COOLDOWN", BookData())
    {
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Base().Job = kMain;
        role.Base().SubJob = kSub;
        role.Attr().Values.Level = 15;
        std::int32_t* list = role.Scratch().SkillList;
        ClassBlock& mage = role.Store().Classes[kMain];
        const auto learn = [&](std::size_t place, std::int32_t id, float level) {
            list[place] = id;
            mage.SkillLevel[place] = level;
        };
        learn(3, kArc2, 4.0f);
        learn(4, kWard, 2.0f);
        learn(7, kBolt, 12.25f);
        learn(200, kNova, 1.5f);
        learn(201, kBite, 1.0f);
        list[250] = kCleave;
        role.Store().Classes[kSub].SkillLevel[200] = 3.0f;
        mage.Header.Value8 = 500;
        mage.Header.Value4 = 2000;
        UpdateSkillBookPages(-1);
        Heard();
    }

    /// The names of a page's entries, through the scripts' functions.
    std::string Names(int page)
    {
        return Call(FormatText("(function() local t = {} for i = 1, GetNumSkill(%d) or 0 do "
                               "t[i] = GetSkillDetail(%d, i) end return table.concat(t, ',') end)()",
                               page, page));
    }
};

} // namespace

TEST_F(SkillBookTest, PagesShowTheShownRankOfEachGroupInTheBooksOrder)
{
    EXPECT_EQ(Names(1), "Attack,Open");
    // Learned first by their first rank's learn level and name; then the rest by learn level. The learned Arc rank
    // stands for its group, the first Glow rank for a group that has none learned, and Ward waits for its key item.
    EXPECT_EQ(Names(2), "Arc,Bolt,Glow,Blast");
    EXPECT_EQ(Names(3), "Cleave") << "the sub job's skills";
    EXPECT_EQ(Names(4), "Nova") << "special skills without the pet skills";
    EXPECT_EQ(Names(5), "Bite") << "learned pet skills only";
    EXPECT_EQ(GetSkillBookEntryId(1, 0), kArc2);
    EXPECT_EQ(GetSkillBookEntryId(1, 2), kGlow1);

    CNetGlobal::GetPlayerRole().AddKeyItem(kWardKey);
    EXPECT_EQ(Names(2), "Arc,Bolt,Glow,Blast") << "the page is cached until a change is reported";
    UpdateSkillBookPages(7);
    EXPECT_EQ(Heard(), "SKILL_UPDATE|nil;");
    for (int page = 0; page < CUI_SkillBook::kPageCount; ++page)
        EXPECT_TRUE(IsSkillBookPageDirty(page)) << page;
    EXPECT_EQ(Names(2), "Arc,Bolt,Ward,Glow,Blast");
    EXPECT_EQ(Names(3), "Cleave");
    UpdateSkillBookPages(1);
    EXPECT_TRUE(IsSkillBookPageDirty(1));
    EXPECT_FALSE(IsSkillBookPageDirty(2));

    // The unmet prerequisite of Blast: its first rank has not been learned.
    const SkillBookEntry* blast = GetSkillBookEntry(1, 4);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->skillId, kBlast);
    EXPECT_EQ(blast->prerequisiteSkills[0], kArc1);
    EXPECT_EQ(blast->prerequisiteLevels[0], 3);

    EXPECT_EQ(FindGroupSkill(kArc1), kArc2);
    EXPECT_EQ(FindGroupSkill(kGlow2), kGlow1);
    EXPECT_EQ(FindGroupSkill(kHowl), -1) << "an unlearned pet skill shows nowhere";
    EXPECT_EQ(FindGroupSkill(kSummon), -1);

    std::vector<SkillBookEntry> pets;
    EXPECT_TRUE(CollectSummonPetSkills(kSummon, pets));
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(pets[0].skillId, kBite);
    EXPECT_TRUE(CollectSummonPetSkills(999999, pets));
    EXPECT_EQ(pets.size(), 1u);
}

TEST_F(SkillBookTest, APrerequisiteAtItsRequiredLevelIsMet)
{
    // Blast needs Arc's first rank at level 3: learned at 3 it is met, as the role data unlocks it; at 2.5 it is not.
    const auto blastNeeds = [](float arcLevel) {
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Scratch().SkillList[3] = kArc1;
        role.Store().Classes[kMain].SkillLevel[3] = arcLevel;
        UpdateSkillBookPages(-1);
        for (const SkillBookEntry& entry : *GetSkillBookPage(1))
            if (entry.skillId == kBlast)
                return std::pair(entry.prerequisiteSkills[0], entry.prerequisiteLevels[0]);
        return std::pair(-1, -1);
    };
    EXPECT_EQ(blastNeeds(3.0f), std::pair(0, 0));
    EXPECT_EQ(blastNeeds(2.5f), std::pair(kArc1, 3));
}

TEST_F(SkillBookTest, ANewTitleBringsItsSkillToTheGeneralPage)
{
    EXPECT_EQ(Names(1), "Attack,Open");
    NetCli_RoleValueChild values;
    values.R_TitleIdChanged(kHero);
    EXPECT_THAT(Heard(), testing::HasSubstr("SKILL_UPDATE|nil;"));
    EXPECT_EQ(Names(1), "Attack,Open,Valor");
    EXPECT_EQ(GetSkillBookEntry(0, 2)->level, 2);
}

TEST_F(SkillBookTest, PagesOfAMissingJobOrTableAreNone)
{
    CNetGlobal::GetPlayerRole().Base().SubJob = -1;
    EXPECT_EQ(Call("GetNumSkill(3)"), "");
    EXPECT_EQ(GetSkillBookPage(2), nullptr);
    EXPECT_TRUE(IsSkillBookPageDirty(2)) << "a page that could not be built waits";
    CNetGlobal::GetPlayerRole().Base().Job = 12;
    EXPECT_EQ(Call("GetNumSkill(2)"), "") << "a job without a skill table";
    CNetGlobal::GetPlayerRole().Base().Job = 99;
    EXPECT_EQ(Call("GetNumSkill(2)"), "");
    EXPECT_EQ(Call("GetNumSkill(1)"), "2") << "the general page needs no job";
}

TEST_F(SkillBookTest, ScriptsAskOnlyForPagesAndEntriesThatExist)
{
    for (const char* call :
         {"GetNumSkill(0)", "GetNumSkill(6)", "GetNumSkill(-1)", "GetNumSkill('x')", "GetNumSkill(0/0)",
          "GetNumSkill(-2147483648)", "GetNumSkill(-1e300)", "GetSkillDetail(2, 0)", "GetSkillDetail(2, 5)",
          "GetSkillDetail(0, 1)", "GetSkillDetail(6, 1)", "GetSkillDetail(2, -2147483648)", "GetSkillDetail(2, 1e300)",
          "GetSkillDetail(-2147483648, 1)", "GetSkillHyperLink(2, 0)", "UseSkill(9, 1)", "DragSkillButton(2, 9)",
          "SetSpellPoint(2, 0)", "GetSkillTotalPointToLV(2, 0, 3)"})
        EXPECT_EQ(Call(call), "") << call;
    EXPECT_EQ(Call("GetSkillCooldown(2, 0)"), "0 0");
    EXPECT_EQ(Call("GetSkillCooldown(7, 1)"), "0 0");
}

TEST_F(SkillBookTest, DetailOfALearnedSkillWithItsTrainingPoints)
{
    EXPECT_EQ(Call("GetSkillDetail(2, 2)"), "Bolt 1 icons\\Bolt 0 12 100 400 1 true");
    EXPECT_EQ(Call("GetSkillDetail(2, 3)"), "Glow 1 interface\\icons\\skill_unlearn 0 0 0 0 1 false");
    EXPECT_EQ(Call("GetSkillDetail(1, 1)"), "Attack 0 interface//Icons//skill_att.dds 100 0 0 0 0 true");
    EXPECT_EQ(Call("GetSkillDetail(1, 2)"), "Open 0 icons\\Open 100 0 0 0 0 true");

    // The player's level caps the level, in the entry itself, and with it the chance to train.
    CNetGlobal::GetPlayerRole().Attr().Values.Level = 10;
    EXPECT_EQ(Call("GetSkillDetail(2, 2)"), "Bolt 1 icons\\Bolt 0 10 100 400 0 true");
    EXPECT_EQ(GetSkillBookEntry(1, 1)->level, 10);

    EXPECT_EQ(Call("GetTpExp()"), "500");
    EXPECT_EQ(Call("GetTotalTpExp()"), "2000");
    CNetGlobal::GetPlayerRole().Store().Classes[kMain].Header.Value4 = -1;
    EXPECT_EQ(Call("GetTotalTpExp()"), "4294967295") << "unsigned";
    EXPECT_EQ(Call("GetVocInfo()"), "4 Mage");
    EXPECT_EQ(Call("(GetVocSubInfo())"), "1");
}

TEST_F(SkillBookTest, LevelsComeFromTheirJobAndStopAtTheSkillsLimit)
{
    EXPECT_EQ(Call("(select(5, GetSkillDetail(3, 1)))"), "3") << "the sub job's skill, at the sub job's level";
    // Nova is at its highest level; Bite has none, so nothing is left to train.
    EXPECT_EQ(Call("(function() local _, _, _, _, l, _, _, c = GetSkillDetail(4, 1) return l, c end)()"), "1 0");
    EXPECT_EQ(Call("(function() local _, _, _, _, l, _, t, c = GetSkillDetail(5, 1) return l, t, c end)()"), "0 0 0");
}

TEST_F(SkillBookTest, PointsToALevelOnlyBelowThePlayersAndTheSkillsLimits)
{
    // Bolt: the cost of level L is the table's entry L + ExpTableRate - 1.
    EXPECT_EQ(Call("GetSkillTotalPointToLV(2, 2, 13)"), "280");
    EXPECT_EQ(Call("GetSkillTotalPointToLV(2, 2, 12.9)"), "400");
    EXPECT_EQ(Call("GetSkillTotalPointToLV(2, 2, -5)"), "0") << "before the table";
    for (const char* level : {"15", "16", "0/0", "1/0", "-1/0", "1e10", "-1e10", "'x'"})
        EXPECT_EQ(Call(FormatText("GetSkillTotalPointToLV(2, 2, %s)", level)), "") << level;
}

TEST_F(SkillBookTest, CooldownIsRemainingThenTotal)
{
    CNetGlobal::GetPlayerRole().Base().Cooldown[1 + 7] = 45;
    EXPECT_EQ(Call("GetSkillCooldown(2, 2)"), "4.5 10");
}

TEST_F(SkillBookTest, DraggingPicksTheSkillUpUnlessTheCursorHoldsSomething)
{
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    Call("DragSkillButton(5, 1)");
    EXPECT_TRUE(cursor.IsEmpty()) << "pet skills stay in the book";
    Call("DragSkillButton(2, 1)");
    CursorItemInfo info;
    cursor.GetItemInfo(info);
    EXPECT_EQ(cursor.GetKind(), CursorKind::Skill);
    EXPECT_EQ(info.id, kArc2);
    EXPECT_EQ(cursor.GetIconFile(), "icons\\Arc");
    Call("DragSkillButton(2, 2)");
    EXPECT_TRUE(cursor.IsEmpty()) << "a second drag only clears the cursor";
    Call("DragSkillButton(1, 1)");
    EXPECT_EQ(cursor.GetIconFile(), CUI_SkillBook::kDefaultAttackIcon);
}

TEST(SkillBookNames, CastByNameReadsTheRankInParentheses)
{
    const struct {
        const char* text;
        const char* name;
        std::int32_t rank;
    } kCases[] = {
        {"Fireball(3)", "Fireball", 3},
        {"Fireball", "Fireball", CUI_SkillBook::kDefaultRank},
        {"Fireball (3)", "Fireball ", 3},
        {"Fireball( 12x)", "Fireball", 12},
        {"Fireball(-2)", "Fireball", -2},
        {"Fireball(99999999999)", "Fireball", INT32_MAX},
        {"Fireball(3", "Fireball", CUI_SkillBook::kDefaultRank},
        {"Fi(3)(x)", "Fi(3)", 0},
        {"x(2)", "x(2)", 2},
        {"(2)", "(2)", 2},
        {"ab)(", "ab)", CUI_SkillBook::kDefaultRank},
        {"", "", CUI_SkillBook::kDefaultRank},
    };
    for (const auto& c : kCases) {
        std::string name;
        EXPECT_EQ(ParseSpellNameAndRank(c.text, name), c.rank) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
    std::string name;
    EXPECT_EQ(ParseSpellNameAndRank(std::string(300, 'a'), name), CUI_SkillBook::kDefaultRank);
    EXPECT_EQ(name.size(), 255u);
    const std::string longName = std::string(260, 'a') + "(4)";
    EXPECT_EQ(ParseSpellNameAndRank(longName, name), 4) << "a rank far behind still counts";
    EXPECT_EQ(name.size(), 255u) << "but the name is the text, cut";
}

TEST_F(SkillBookTest, SpendingPointsSendsTheSkillAndItsPlace)
{
    Link();
    Call("SetSpellPoint(2, 1)");
    Call("SetSpellPoint(3, 1)"); // the sub job's skills stand beyond the places that points go to
    EXPECT_THAT(Received(609), ElementsAre(Hex("61020000 9a8d0700 03000000")));
}

TEST_F(SkillBookTest, AGeneralActionGoesToTheServerAsItsNumber)
{
    Link();
    Call("UseSkill(1, 2)"); // 540001
    EXPECT_THAT(Received(870), ElementsAre(Hex("66030000 01000000 00000000")));

    // The lantern and the key-item actions are listed with their key items, and go to the server the same way.
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.AddKeyItem(kLantern);
    role.AddKeyItem(kRuneAction);
    UpdateSkillBookPages(0);
    EXPECT_EQ(GetSkillBookEntryId(0, 2), kLantern);
    EXPECT_EQ(GetSkillBookEntryId(0, 3), kRuneAction);
    Call("UseSkill(1, 3)");
    Call("UseSkill(1, 4)");
    EXPECT_THAT(Received(870), ElementsAre(Hex("66030000 01000000 00000000"), Hex("66030000 03000000 00000000"),
                                           Hex("66030000 be000000 00000000")));
}

TEST_F(SkillBookTest, TheAttackShowsTheWornWeapon)
{
    *CNetGlobal::GetPlayerRole().GetEqItem(15) = MakeItem(kStaff, 1, 0x31);
    std::string icon;
    GetAttackIconPath(icon);
    EXPECT_EQ(icon, "icons\\Staff");
    EXPECT_EQ(Call("(select(3, GetSkillDetail(1, 1)))"), "icons\\Staff");
}

// The buff window reads the sprites' buffs.

using BuffFrameTest = SkillBookTest;

TEST_F(BuffFrameTest, BuffsByFilterFromOneForThePlayerAndFromZeroForTheTarget)
{
    player.AddBuff(player.GetId(), kHiddenAura, 50.0f, 1, "aura", 0, 1.0f);
    player.AddBuff(player.GetId(), kPoison, 10.0f, 1, "poison", 0, 1.0f);
    player.AddBuff(player.GetId(), kShield, 30.0f, 1, "shield", 0, 1.0f);
    EXPECT_EQ(Call("GetPlayerBuff(1, 'ALL'), GetPlayerBuff(3, 'ALL'), GetPlayerBuff(4, 'ALL')"), "0 2 -1");
    EXPECT_EQ(Call("GetPlayerBuff(1, 'HELPFUL'), GetPlayerBuff(2, 'HELPFUL')"), "2 -1")
        << "a hidden buff is not listed";
    EXPECT_EQ(Call("GetPlayerBuff(1, 'HARMFUL'), GetPlayerBuff(1, 'helpful'), GetPlayerBuff(1)"), "1 -1 -1");
    for (const char* n : {"0", "-1", "-2147483648", "2147483648", "0/0", "'x'"})
        EXPECT_EQ(Call(FormatText("GetPlayerBuff(%s, 'ALL')", n)), "-1") << n;
    EXPECT_EQ(Call("GetPlayerBuffTexture(2), GetPlayerBuffLeftTime(2)"), "icons\\buff 30");
    EXPECT_EQ(Call("GetPlayerBuffTexture(3)"), "");
    EXPECT_EQ(Call("GetPlayerBuffTexture(-1)"), "");
    EXPECT_EQ(Call("GetPlayerBuffLeftTime(3), GetPlayerBuffLeftTime(-1)"), "0 0");
    EXPECT_EQ(Call("GetPartyBuff(1)"), "");

    EXPECT_EQ(Call("GetTargetBuff(0, 'ALL'), GetTargetBuffTexture(0)"), "-1") << "no target";
    Target(&monster);
    monster.AddBuff(player.GetId(), kPoison, 5.0f, 1, "poison", 0, 1.0f);
    EXPECT_EQ(Call("GetTargetBuff(0, 'HARMFUL'), GetTargetBuff(1, 'HARMFUL'), GetTargetBuff(-1, 'HARMFUL')"),
              "0 -1 -1");
    EXPECT_EQ(Call("GetTargetBuffTexture(0)"), "icons\\buff");
}

TEST_F(BuffFrameTest, CancellingTakesOnlyTheNthBeneficialBuff)
{
    Link();
    player.AddBuff(player.GetId(), kPoison, 10.0f, 1, "poison", 0, 1.0f);
    Call("CancelPlayerBuff(1)");
    EXPECT_THAT(Received(615), IsEmpty()) << "a harmful buff is not cancelled";
    player.AddBuff(player.GetId(), kShield, 30.0f, 1, "shield", 0, 1.0f);
    for (const char* n : {"0", "2", "-1", "0/0"})
        Call(FormatText("CancelPlayerBuff(%s)", n));
    EXPECT_THAT(Received(615), IsEmpty());
    Call("CancelPlayerBuff(1)");
    EXPECT_THAT(Received(615), ElementsAre(Hex("67020000 dca30700")));
}
