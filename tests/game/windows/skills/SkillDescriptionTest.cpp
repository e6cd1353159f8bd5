#include "game/windows/skills/SkillDescription.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/gamedata/GameDataFolder.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr std::int32_t kStrike = 497001; ///< A skill whose bases are a hit and a buff.
constexpr std::int32_t kHit = 507001;
constexpr std::int32_t kBuff = 507002;
constexpr std::int32_t kDot = 507003;
constexpr std::int32_t kScroll = 207001; ///< An item that casts a skill.
constexpr std::int32_t kEcho = 497002;   ///< A skill whose text holds the item's placeholder.
constexpr std::int32_t kNote = 497003;   ///< A skill whose text the tests set.

MagicBody& AddMagic(sample::GameDataSet& data, std::int32_t id)
{
    return data.Add(ObjectKind::Magic, id, "magic").Magic;
}

sample::GameDataSet DescriptionData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    MagicBody& hit = AddMagic(data, kHit);
    hit.MagicFunc = 0;
    hit.Atk_DmgPower = 120;
    hit.DmgPower_SkillLVArg = 5;
    hit.AtkCalType = 1;
    hit.Atk_FixValue = -40;
    hit.FixDmg_SkillLVArg = 10;
    MagicBody& buff = AddMagic(data, kBuff);
    buff.MagicFunc = 1;
    buff.BuffMaxLv = 20;
    buff.Ability.EqTypeValue[0] = 10;
    buff.Ability.EqTypeValue[2] = -4;
    buff.Ability_SkillLVArg = 10;
    buff.MagicShield_Point = -50;
    buff.MagicShield_SkillLVArg = 0;
    buff.DotBase = 8;
    buff.DotSkillLVArg = 0;
    buff.EffectTime = 30;
    buff.EffectTime_SkillLVArg = 5;
    MagicBody& dot = AddMagic(data, kDot);
    dot.MagicFunc = 1;
    dot.BuffMaxLv = 2;
    dot.EffectTime = 10;
    dot.EffectTime_SkillLVArg = 10;

    MagicCollectBody& strike = data.Add(ObjectKind::MagicCollect, kStrike, "Strike").MagicCollect;
    strike.Spells[0].MagicBaseID = kHit;
    strike.Spells[1].MagicBaseID = kBuff;
    strike.Spells[2].MagicBaseID = 999999; // missing: skipped
    data.SetText(kStrike, "shortnote",
                 "Hits for (DMG0) plus (FixDMG0) or (FixPerDMG0); gives (Buff1-0) and (Buff1-2), a shield of "
                 "(Buff1-Shield), (Buff1-Dot) a tick for (Buff1-Time) s. (DMG0) again, (DMG1) stays.");
    data.Add(ObjectKind::MagicCollect, kNote, "Note");

    data.Add(ObjectKind::MagicCollect, kEcho, "Echo");
    data.SetText(kEcho, "shortnote", "says (Magic) ");
    GameObjDbStructEx& scroll = data.AddItem(ItemCategory::Item, kScroll, "Scroll");
    scroll.Item.UseType = static_cast<ItemUse>(1);
    scroll.Item.IncMagic_Onuse = kEcho;
    scroll.Item.BodyMaxCount = 7;
    data.SetText(kScroll, "shortnote", "Carry (maxcount), not (maxcount). It (Magic) and (Magic).");
    // Not cast on use, and not an item: their placeholders stay.
    GameObjDbStructEx& tome = data.AddItem(ItemCategory::Item, kScroll + 1, "Tome");
    tome.Item.IncMagic_Onuse = kEcho;
    data.SetText(kScroll + 1, "shortnote", "It (Magic).");
    data.Add(ObjectKind::KeyItem, 541601, "Charm");
    data.SetText(541601, "shortnote", "Carry (maxcount).");
    return data;
}

class SkillDescriptionTest : public ::testing::Test {
protected:
    SkillDescriptionTest() : folder(DescriptionData()) {}

    /// The placeholders of a text that name magic records by id.
    /// HIT, BUFF and DOT stand for the ids of those records.
    static std::string Ids(const std::string& text)
    {
        return StringReplaceAll(
            StringReplaceAll(StringReplaceAll(text, "HIT", std::to_string(kHit)), "BUFF", std::to_string(kBuff)), "DOT",
            std::to_string(kDot));
    }
    static std::string Expand(const std::string& text, float level)
    {
        return ExpandMagicPlaceholders(Ids(text), level);
    }

    GameDataFolder folder;
};

} // namespace

TEST_F(SkillDescriptionTest, TheSampleMendNamesItsHealByLevelAndHowLongItMends)
{
    EXPECT_EQ(ExpandSkillDescription(GameData().GetObj(sample::id::kMend), 1.0f),
              "Heals 30.0 health at once, and mends 4.0 more every 3 seconds for 30.0 seconds.");
    EXPECT_EQ(ExpandSkillDescription(GameData().GetObj(sample::id::kMend), 2.0f),
              "Heals 35.0 health at once, and mends 4.0 more every 3 seconds for 30.0 seconds.");
}

TEST_F(SkillDescriptionTest, SkillTextsTakeTheNumbersOfTheirMagicBases)
{
    // Damage at level 10: (5 x 10 + 100) x 120 / 100. A buff's level stops at its BuffMaxLv, 20 here.
    EXPECT_EQ(ExpandSkillDescription(GameData().GetObj(kStrike), 10.0f),
              "Hits for 180.0 plus 80.00 or 8000.00%; gives 20.0 and 8.0, a shield of -50.0, 8.0 a tick for 45.0 "
              "s. 180.0 again, (DMG1) stays.");
    EXPECT_EQ(ExpandSkillDescription(GameData().GetObj(kStrike), 30.0f),
              "Hits for 300.0 plus 160.00 or 16000.00%; gives 30.0 and 12.0, a shield of -50.0, 8.0 a tick for "
              "60.0 s. 300.0 again, (DMG1) stays.");
    EXPECT_EQ(ExpandSkillDescription(GameData().GetObj(kNote), 1.0f), "") << "no text";
    EXPECT_EQ(ExpandSkillDescription(nullptr, 1.0f), "");
}

TEST_F(SkillDescriptionTest, DamageIsShownAsItsCalculationTypeSays)
{
    GameObjDbStructEx& hit = const_cast<GameObjDbStructEx&>(*GameData().GetObj(kHit));
    const struct {
        std::int32_t type;
        const char* text;
    } kCases[] = {{1, "180.0"},    {4, "180.0"},     {9, "180.0"}, {2, "18000.0%"}, {8, "180.0%"}, {0, "18000.0%"},
                  {3, "18000.0%"}, {10, "18000.0%"}, {7, "180.0"}, {11, "180.0"},   {-1, "180.0"}};
    for (const auto& c : kCases) {
        hit.Magic.AtkCalType = c.type;
        EXPECT_EQ(Expand("(DMG-HIT)", 10.0f), c.text) << c.type;
    }
    hit.Magic.AtkCalType = 1;
    hit.Magic.Atk_DmgPower = -120;
    EXPECT_EQ(Expand("(DMG-HIT)", 10.0f), "180.0") << "without its sign";
}

TEST_F(SkillDescriptionTest, PlaceholdersByIdUseTheirRecordsLevels)
{
    EXPECT_EQ(Expand("(Buff0-BUFF) (Max-Buff0-BUFF) (Buff2-BUFF) (Buff-Shield-BUFF) (Max-Buff-Dot-BUFF)", 30.0f),
              "30.0 30.0 12.0 -50.0 8.0");
    EXPECT_EQ(Expand("(Buff0-BUFF)/(Max-Buff0-BUFF)", 5.0f), "15.0/30.0") << "the maximum is always at BuffMaxLv";
    EXPECT_EQ(Expand("(Buff-Time-DOT) (Buff-Time-BUFF) (Buff-Dot-BUFF)", 9.0f), "12.0 43.5 8.0");
    EXPECT_EQ(Expand("(Max-BuffTime-BUFF) (Max-BuffTime-DOT) (Max-BuffTime-BUFF)", 1.0f),
              Ids("60.0 (Max-BuffTime-DOT) 60.0"))
        << "for its first id only";
    EXPECT_EQ(Expand("(FixDMG-HIT) (FixPerDMG-HIT)", 0.0f), "40.00 4000.00%");
    // An id that names no magic record stays, and the search goes on with the next value.
    EXPECT_EQ(Expand("(Buff2-123) (Buff3-BUFF) (Buff1-HIT) (DMG-BUFFx (Buff0-99999999999)", 1.0f),
              Ids("(Buff2-123) 0.0 0.0 (DMG-BUFFx (Buff0-99999999999)"));
    const GameObjDbStructEx* record = nullptr;
    std::string placeholder;
    EXPECT_TRUE(FindMagicPlaceholder(Ids("a (DMG-HIT) b"), "(DMG-", record, placeholder));
    EXPECT_EQ(record, GameData().GetObj(kHit));
    EXPECT_EQ(placeholder, Ids("(DMG-HIT)"));
    EXPECT_FALSE(FindMagicPlaceholder(Ids("a (DMG-HIT b"), "(DMG-", record, placeholder));
    EXPECT_FALSE(FindMagicPlaceholder("(DMG-", "", record, placeholder));
}

TEST_F(SkillDescriptionTest, ItemTextsFillTheirCountAndTheSkillThatTheyCast)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ExpandItemDescription(GameData().GetObj(kScroll)),
              "Carry 7, not (maxcount). It says (Magic)  and says (Magic) .");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1))
        << "the cast skill's own (Magic) is not expanded again";
    EXPECT_EQ(ExpandItemDescription(nullptr), "");
    EXPECT_EQ(ExpandItemDescription(GameData().GetObj(kScroll + 1)), "It (Magic).");
    EXPECT_EQ(ExpandItemDescription(GameData().GetObj(541601)), "Carry (maxcount).");
}

TEST_F(SkillDescriptionTest, AMapListPlaceholderThatIsNotClosedOrTooLongStays)
{
    GameObjDbStructEx& scroll = const_cast<GameObjDbStructEx&>(*GameData().GetObj(kScroll));
    for (const std::string& text : {std::string("a) (SYSTEM:KEY"), "(SYSTEM:" + std::string(512, 'K') + ")"}) {
        scroll.ShortNote = LocalText::Intern(text);
        EXPECT_EQ(ExpandItemDescription(&scroll), text);
    }
}
