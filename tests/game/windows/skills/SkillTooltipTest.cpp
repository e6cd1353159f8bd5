#include "game/windows/items/GameTooltipSkills.h"

#include "HudFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/windows/items/GameTooltip.h"
#include "game/windows/items/GameTooltipBuilder.h"
#include "game/windows/skills/SkillBook.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Unicode.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

constexpr std::int32_t kBolt = 498001;
constexpr std::int32_t kBoltHit = 508001;
constexpr std::int32_t kPlain = 498002;   ///< No class, level 1, passive.
constexpr std::int32_t kMending = 508002; ///< A buff.
constexpr std::int32_t kHunter = 530005;  ///< A title.
constexpr std::int32_t kOutside = 529000; ///< A title outside the titles' range.
constexpr std::int32_t kRecipe = 550701;  ///< Makes kRecipe2.
constexpr std::int32_t kRecipe2 = 550702; ///< Makes kRecipe3.
constexpr std::int32_t kRecipe3 = 550703; ///< Makes a potion.
constexpr std::int32_t kLonely = 550704;  ///< Its product is missing.
constexpr std::int32_t kHerb = 208001;
constexpr std::int32_t kPetSkill = 498003;

sample::GameDataSet TooltipData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"SYS_MAGIC_LEVEL", "Rank "},
        {"SYS_TOOLTIP_MAGIC_CLASSONLY", "only"},
        {"SYS_TOOLTIP_MAGIC_NORMAL", "skill"},
        {"SYS_TOOLTIP_MAGIC_LIMITLV", "Needs level"},
        {"SYS_TOOLTIPS_BURN", "Costs"},
        {"SYS_TOOLTIPS_BURN_MP", "%d mana"},
        {"SYS_TOOLTIPS_BURN_HP", "%d health"},
        {"SYS_TOOLTIPS_BURN_NONE", "nothing"},
        {"SYS_TOOLTIPS_BURN_FURY", "%d rage"},
        {"SYS_TOOLTIPS_BURN_FURY_ALL", "all rage"},
        {"SYS_TOOLTIPS_BURN_ARROW", "%d arrows"},
        {"SYS_TOOLTIP_MAGIC_DISTANCE", "Range"},
        {"SYS_TOOLTIP_MAGIC_SPELL_TIME", "%.1f s cast"},
        {"SYS_TOOLTIP_MAGIC_BLINK", "Instant"},
        {"SYS_TOOLTIP_MAGIC_COLDOWN_TIME", "Cooldown"},
        {"SYS_SECOND", "sec"},
        {"SYS_MINUTE", "min"},
        {"SYS_HOUR", "h"},
        {"SYS_DAY", "d"},
        {"SYS_REMAINTIME", "Left: "},
        {"SYS_MAGIC_TYPE01", "Fire"},
        {"SYS_MAGIC_TYPE03", "Earth"},
        {"SYS_TITLE_UNGET", "Not yet earned"},
        {"TITLE_TIP_SKILL_FORMAT", "Grants <skill>"},
        {"SYS_ALREADY_LEARN", "Known"},
        {"SYS_RECIPE_REQUEST_STUFF", "Needs"},
        {"SYS_SKILL_NEED", "Need"},
        {"SYS_LEARN_LIMIT", "Learn:"},
        {"SYS_LEVEL", "level"},
        {"SYS_SKILL_POINT", "points"},
        {"SYS_ATTRIBUTE_02", "stamina"},
        {"SYS_TOOLTIP_MAGIC_NEXT_POWER", "Next rank"},
        {"SYS_CLASSNAME_MAGE", "Mage"},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);

    GameObjDbStructEx& bolt = data.Add(ObjectKind::MagicCollect, kBolt, "Bolt");
    MagicCollectBody& body = bolt.MagicCollect;
    body.MagicLV = 2;
    body.EffectType = 0;
    body.NeedType1 = 49;
    body.NeedValue1 = sample::kMageClass;
    body.LimitLv = 8;
    body.CostType = 2;
    body.CostValue = 40;
    body.CostType1 = 1;
    body.CostValue1 = 10;
    body.TargetType = 1;
    body.AttackDistance = 150;
    body.SpellTime = 2.5f;
    body.ColdownTime = 90;
    body.OwnerJob = -1;
    body.Spells[0].MagicBaseID = kBoltHit;
    MagicBody& hit = data.Add(ObjectKind::Magic, kBoltHit, "hit").Magic;
    hit.Atk_DmgPower = 100;
    hit.DmgPower_SkillLVArg = 10;
    hit.AtkCalType = 1;
    data.SetText(kBolt, "shortnote", "Burns for (DMG0).");

    MagicCollectBody& plain = data.Add(ObjectKind::MagicCollect, kPlain, "Calm").MagicCollect;
    plain.EffectType = 2;
    plain.LimitLv = 1;
    plain.OwnerJob = -1;

    MagicBody& mending = data.Add(ObjectKind::Magic, kMending, "Mending").Magic;
    mending.MagicFunc = 1;
    mending.MagicType = 0b101;
    mending.Ability.EqTypeValue[1] = 20;
    mending.Ability_SkillLVArg = 10;
    mending.DotBase = -6;
    mending.EffectTime = 30;
    data.SetText(kMending, "shortnote", "Heals (Buff1) and bleeds (Buff-Dot) for (Buff-Time) s; (Buff0) stays.");

    TitleBody& title = data.Add(ObjectKind::Title, kHunter, "Hunter").Title;
    title.Type = 1;
    title.MainJob = sample::kMageClass;
    title.MainJobLV = 10;
    title.SubJob = -1;
    title.SkillID = kPlain;
    title.SkillLv = 3;
    data.Add(ObjectKind::Title, kOutside, "Outsider").Title.MainJob = -1;

    data.AddItem(ItemCategory::Item, kHerb, "Herb");
    for (const auto& [id, product] :
         {std::pair(kRecipe, kRecipe2), std::pair(kRecipe2, kRecipe3),
          std::pair(kRecipe3, std::int32_t{sample::id::kHealingPotion}), std::pair(kLonely, 999)}) {
        RecipeBody& recipe = data.Add(ObjectKind::Recipe, id, "Recipe").Recipe;
        recipe.Item1_Normal = product;
        recipe.RequestSkill = id == kRecipe ? 1 : -1;
        recipe.Sources[0] = {kHerb, 3, 0};
        recipe.Sources[1] = {999, 2, 0};
    }
    data.Add(ObjectKind::KeyItem, 541700, "Recipe learned");
    data.Object(kRecipe).Recipe.RequestKeyItemID = 541700;

    MagicCollectBody& pet = data.Add(ObjectKind::MagicCollect, kPetSkill, "Claw").MagicCollect;
    pet.EffectType = 1;
    pet.MagicLV = 1;
    pet.OwnerJob = -1;
    return data;
}

std::string TooltipLayout(const std::string& name)
{
    std::string xml = "<GameTooltip name=\"" + name + "\" hidden=\"true\"><Layers><Layer level=\"ARTWORK\">";
    for (int line = 1; line <= 40; ++line) {
        for (const char* side : {"TextLeft", "TextRight"})
            xml += "<FontString name=\"$parent" + std::string(side) + std::to_string(line) + "\" hidden=\"true\"/>";
    }
    return xml + "</Layer></Layers></GameTooltip>";
}

class SkillTooltipTest : public HudFixture {
protected:
    SkillTooltipTest() : HudFixture(TooltipData())
    {
        const std::string folder = engine.Resources().GetRootPath() + "Interface/WorldXml";
        platform::CreateFolders(folder);
        platform::ReplaceFile(folder + "/worldxml.toc", "Tooltips.xml\n");
        platform::ReplaceFile(folder + "/Tooltips.xml",
                              "<Ui>" + TooltipLayout("GameTooltip") + TooltipLayout("GameTooltipHyperLink") + "</Ui>");
        auto made = std::make_unique<InterfaceManager>(
            engine.Resources().GetRootPath(), nullptr,
            InterfaceWindowTable{{}, {&MakeInterfaceWindow<CGameTooltip>, &MakeInterfaceWindow<CUI_SkillBook>}});
        manager = made.get();
        game.InstallInterface(std::move(made));
        manager->OnScreenResize(1024.0f, 768.0f);
        LoadWorldInterface(*manager);
        role.Reset();
        role.Attr().Values.Level = 5;
        role.Attr().Values.M[51] = 1.0f; // the cast-time rate
        role.Base().Job = 1;
        role.Base().SubJob = -1;
        GetTooltipBuildState() = {};
    }
    ~SkillTooltipTest() override
    {
        GetTooltipBuildState() = {};
        game.InstallInterface(nullptr);
        role.Reset();
    }

    CUiTooltip& Tooltip(const char* name = "GameTooltip") const
    {
        return *static_cast<CUiTooltip*>(manager->GetWorldUi()->FindObject(name));
    }

    /// Each line as its left text, with " | " and the right text when it has one; red lines start with "!".
    static std::vector<std::string> Lines(const CUiTooltip& tooltip)
    {
        std::vector<std::string> lines;
        for (int line = 1; line <= tooltip.GetLineCount(); ++line) {
            const auto text = [&](bool right) {
                const CUiLayout* object = tooltip.GetLineObject(line, right);
                if (!object || object->GetKind() != UiKind::FontString || !object->IsVisible())
                    return std::string();
                const auto* font = static_cast<const CUiFontString*>(object);
                const char16_t* chars = font->GetText();
                std::string shown = chars ? platform::Utf16ToUtf8(chars) : std::string();
                const UiColor color = font->GetColor();
                return color == TooltipColor::kRed ? "!" + shown : shown;
            };
            const std::string right = text(true);
            lines.push_back(right.empty() ? text(false) : text(false) + " | " + right);
        }
        return lines;
    }

    std::vector<std::string> Build(std::int32_t id, const char* tooltip = "GameTooltip")
    {
        CUiTooltip& widget = Tooltip(tooltip);
        widget.ClearLines();
        EXPECT_TRUE(BuildObjectTooltip(&widget, nullptr, GameData().GetObj(id), true));
        return Lines(widget);
    }

    InterfaceManager* manager = nullptr;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
};

} // namespace

TEST_F(SkillTooltipTest, ASkillShowsItsClassCostsTimesAndDescription)
{
    GetTooltipBuildState().SkillLevelOverride = 3;
    EXPECT_THAT(Build(kBolt),
                ElementsAre("Bolt+3 | Rank 2", "!Mage only | !Needs level 8", "Costs 40 mana, 10 health | Range 150",
                            "2.5 s cast | Cooldown 1 min 30 sec", "Burns for 130.0."));
    role.Base().Job = sample::kMageClass;
    role.Attr().Values.Level = 8;
    role.Attr().Values.M[51] = 0.02f;
    EXPECT_THAT(Build(kBolt, "GameTooltipHyperLink"),
                ElementsAre("Bolt+3 | Rank 2   ", "Mage only | Needs level 8", "Costs 40 mana, 10 health | Range 150",
                            "Instant | Cooldown 1 min 30 sec", "Burns for 130.0."));
}

TEST_F(SkillTooltipTest, HiddenLinesOfAnImplementAction)
{
    GetTooltipBuildState().SkillLevelOverride = 0;
    GetTooltipBuildState().HiddenLineMask = 0xa8;
    role.Attr().Values.M[51] = 0.0f;
    EXPECT_THAT(Build(kBolt), ElementsAre("Bolt | Rank 2", "!Mage only | !Needs level 8", "Costs 40 mana, 10 health",
                                          "2.5 s cast | Cooldown 1 min 30 sec", "Burns for 100.0."));
    GetTooltipBuildState().HiddenLineMask = 0x1 | 0x2 | 0x100 | 0x400;
    // The hidden cost leaves the range on the right of a line whose left holds a space, for the line's height.
    EXPECT_THAT(Build(kBolt), ElementsAre("Bolt | Rank 2", "  | Range 150", "Instant | Cooldown 1 min 30 sec"));
}

TEST_F(SkillTooltipTest, APassiveSkillWithoutClassOrLevelShowsItsTitleAlone)
{
    EXPECT_THAT(Build(kPlain), ElementsAre("Calm"));
    const UiColor color = static_cast<const CUiFontString*>(Tooltip().GetLineObject(1, false))->GetColor();
    EXPECT_FLOAT_EQ(color.green, 0.57f);
}

TEST_F(SkillTooltipTest, SkillBookEntriesShowWhatTheyStillNeed)
{
    TooltipBuildState& state = GetTooltipBuildState();
    state.SkillPlateMode = true;
    state.SkillPlateEntry.learned = false;
    state.SkillPlateEntry.learnLevel = 12;
    state.SkillPlateEntry.prerequisiteSkills = {kBolt, kPlain};
    state.SkillPlateEntry.prerequisiteLevels = {4, 0};
    const std::vector<std::string> lines = Build(kBolt);
    EXPECT_THAT(lines, Contains("!Need Mage lv12"));
    EXPECT_THAT(lines, Contains("!Need Bolt(Rank 2) +4"));
    EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("Calm"))));
    state.SkillPlateEntry.learned = true;
    EXPECT_THAT(Build(kBolt), Not(Contains(testing::HasSubstr("Need "))));
}

TEST_F(SkillTooltipTest, ABuffShowsItsTypesItsTimeLeftAndItsNumbers)
{
    TooltipBuildState& state = GetTooltipBuildState();
    state.SkillLevelOverride = 5;
    state.BuffRemainTime = 90000.0f;
    state.BuffPowerScale = 2.0f;
    EXPECT_THAT(Build(kMending), ElementsAre("Mending", "Fire Earth", "Left: 1 d 1 h",
                                             "Heals 30.0 and bleeds 12.0 for 30.0 s; (Buff0) stays."));
    for (const float left : {3153600.0f, 0.0f, -1.0f}) {
        state.BuffRemainTime = left;
        EXPECT_THAT(Build(kMending), Not(Contains(testing::HasSubstr("Left")))) << left;
    }
    state.BuffRemainTime = 3153599.0f;
    EXPECT_THAT(Build(kMending), Contains("Left: 36 d 11 h"));
}

TEST_F(SkillTooltipTest, DurationsInTheirLargestTwoUnits)
{
    for (const auto& [seconds, text] :
         {std::pair(0.0, "0 sec"), std::pair(-5.0, "0 sec"), std::pair(60.0, "60 sec"), std::pair(61.0, "1 min 1 sec"),
          std::pair(120.0, "2 min"), std::pair(3601.0, "1 h"), std::pair(7260.0, "2 h 1 min"),
          std::pair(86401.0, "1 d"), std::pair(1e300, "11574074074 d 1 h"), std::pair(std::nan(""), "0 sec")})
        EXPECT_EQ(FormatTooltipDuration(seconds), text) << seconds;
}

TEST_F(SkillTooltipTest, CostTextsByType)
{
    role.Attr().Values.S[214] = 50.0f; // half the rage
    const struct {
        std::int32_t type;
        std::int32_t value;
        const char* text;
    } kCases[] = {{0, 5, "nothing"},     {1, 7, "7 health"},  {2, 40, "40 mana"}, {5, -1, "all rage"},
                  {5, 30, "15 rage"},    {8, 3, ""},          {9, kHerb, "Herb"}, {9, 999, ""},
                  {11, 20, "20 arrows"}, {12, 2, "2 arrows"}, {99, 1, ""},        {-1, 1, ""}};
    for (const auto& c : kCases)
        EXPECT_EQ(FormatSkillCostText(c.type, c.value, 1), c.text) << c.type;
}

TEST_F(SkillTooltipTest, ATitleShowsWhetherItIsOwnedItsSkillAndItsClass)
{
    GetTooltipBuildState().TitleOwnershipCheck = true;
    EXPECT_THAT(Build(kHunter), ElementsAre("Not yet earned", "Grants Calm+3", "|cffff2020Mage Lv10|r"));
    role.Store().Titles.SetFlag(kHunter - 530000);
    role.Base().Job = sample::kMageClass;
    EXPECT_THAT(Build(kHunter), ElementsAre("Hunter", "Grants Calm+3", "Mage |cffff2020Lv10|r"));
    EXPECT_THAT(Build(kOutside), ElementsAre("Not yet earned")) << "an id outside the titles is never owned";

    TitleBody& title = const_cast<GameObjDbStructEx&>(*GameData().GetObj(kHunter)).Title;
    title.SubJob = sample::kWarriorClass;
    title.SubJobLV = 8;
    role.Attr().Values.Level = 12;
    EXPECT_THAT(Build(kHunter), Contains("Mage Lv10 , |cffff2020Warrior Lv8|r")) << "another sub class";
    role.Base().SubJob = sample::kWarriorClass;
    role.Attr().Values.SubLevel = 3;
    EXPECT_THAT(Build(kHunter), Contains("Mage Lv10 , Warrior |cffff2020Lv8|r")) << "the sub class below its level";
    role.Attr().Values.SubLevel = 8;
    EXPECT_THAT(Build(kHunter), Contains("Mage Lv10 , Warrior Lv8"));
}

TEST_F(SkillTooltipTest, ARecipeShowsItsProductButNotTheProductsProduct)
{
    const std::vector<std::string> lines = Build(kRecipe);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " "), 1) << testing::PrintToString(lines);
    EXPECT_THAT(lines, Contains("Needs Herb*3"));
    EXPECT_THAT(lines, Not(Contains("!Known")));
    role.AddKeyItem(541700);
    EXPECT_THAT(Build(kRecipe), Contains("!Known")) << "in red, once the player has the recipe's key item";
    EXPECT_THAT(Build(kLonely), Not(Contains(" "))) << "a missing product ends the recipe";
    EXPECT_THAT(Build(kRecipe3), Contains(" ")) << "the product of a recipe shown alone";
}

TEST_F(SkillTooltipTest, APetSkillShowsWhatThePetLacks)
{
    CUiTooltip& tooltip = Tooltip();
    PetSkillEntry learned;
    learned.skillId = kPetSkill;
    learned.skillLevel = 1;
    learned.learned = true;
    PetSkillEntry next = learned;
    next.skillLevel = 2;
    next.learned = false;
    next.neededLevel = 10;
    next.neededPoints = 3;
    next.neededAttributes[1] = 20;
    PetSkillLearner pet;
    pet.level = 12;
    pet.points = 1;
    pet.attributes[1] = 25;
    tooltip.ClearLines();
    AddPetSkillTooltipLines(tooltip, learned, &next, pet);
    EXPECT_THAT(Lines(tooltip), ElementsAre("Claw+2 | Rank 1", "Instant", "Next rank",
                                            "Learn: level 10, |cffff0000points 3|r, stamina 20", "Instant"));
    EXPECT_EQ(GetTooltipBuildState().SkillLevelOverride, -1);
    tooltip.ClearLines();
    AddPetSkillTooltipLines(tooltip, learned, nullptr, pet);
    EXPECT_THAT(Lines(tooltip), ElementsAre("Claw+2 | Rank 1", "Instant"));
}

TEST_F(SkillTooltipTest, TheSkillBooksEntriesAreShownWithTheirNeedsAndEveryModeEndsAfterwards)
{
    // The sample's warrior learns Mend at level 2 on the main job's page.
    UpdateSkillBookPages(-1);
    lua_State* lua = manager->GetLuaState();
    CallLua(lua, "GameTooltip:SetSkillItem(2, 1)");
    EXPECT_THAT(Lines(Tooltip()), Contains("Mend"));
    EXPECT_EQ(GetTooltipBuildState().SkillPlateEntry.skillId, sample::id::kMend);
    for (const char* call :
         {"GameTooltip:SetSkillItem(2, 9)", "GameTooltip:SetSkillItem(0, 1)", "GameTooltip:SetSkillItem(2, 1)",
          "GameTooltip:SetSkillItem_LevelUp(2, 1, 5)", "GameTooltip:SetSkillItem_LevelUp(7, -1, 5)"}) {
        CallLua(lua, call);
        const TooltipBuildState& state = GetTooltipBuildState();
        EXPECT_FALSE(state.SkillPlateMode) << call;
        EXPECT_FALSE(state.SkillPlateEntry.learned) << call;
        EXPECT_EQ(state.SkillLevelOverride, -1) << call;
    }
    CallLua(lua, "GameTooltip:SetSkillItem_LevelUp(2, 1, 5)");
    EXPECT_THAT(Lines(Tooltip()), Contains("Mend+5"));
}
