#include "game/windows/social/Hyperlink.h"

#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/gamedata/GameDataFolder.h"
#include "util/Format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr std::int32_t kSword = 0x1a2b;    // weapon, Rare 0
constexpr std::int32_t kTicket = 0x1a2c;   // lottery ticket
constexpr std::int32_t kMap = 0x1a2d;      // map location
constexpr std::int32_t kMountDye = 0x1a2e; // dyeable mount
constexpr std::int32_t kPotion = 0x1a2f;   // ordinary item, Rare 2
constexpr std::int32_t kSkill = 490500;
constexpr std::int32_t kQuest = kQuestIdBase + 9;

sample::GameDataSet LinkData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Weapon, kSword, "Sword");
    data.AddItem(ItemCategory::Item, kTicket, "Ticket").Item.ItemType = ItemKind::LotteryTicket;
    data.AddItem(ItemCategory::Item, kMap, "Map").Item.ItemType = ItemKind::MapLocation;
    data.AddItem(ItemCategory::Item, kMountDye, "Saddle").Item.ItemType = ItemKind::DyeableMount;
    data.AddItem(ItemCategory::Item, kPotion, "Tonic").Rare = 2;
    data.Add(ObjectKind::Magic, kSkill, "Cleave");
    data.Add(ObjectKind::QuestDetail, kQuest, "Lost Sheep");
    return data;
}

class Hyperlinks : public ::testing::Test {
protected:
    GameDataFolder folder{LinkData()};
};

void SetWord(ItemFieldStruct& item, std::size_t offset, std::uint32_t word)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&item) + offset, &word, sizeof word);
}

std::uint32_t Word(const ItemFieldStruct& item, std::size_t offset)
{
    std::uint32_t word;
    std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&item) + offset, sizeof word);
    return word;
}

TEST(HyperlinkText, SplitsTypeDataAndDisplay)
{
    struct Case {
        std::string_view link;
        bool ok;
        const char* type;
        const char* data;
        const char* display;
    };
    const Case cases[] = {
        {"|Hitem:1a2b|h|cffffffff[Sword]|r|h", true, "item", "1a2b", "Sword"},
        {"say |Hplayer:Ann|h[Ann]|h now", true, "player", "Ann", "Ann"},
        {"|Hnpc:7|hElder|h", true, "npc", "7", "Elder"},
        {"|Hnpc:7|h[Elder|h", true, "npc", "7", "[Elder"},
        {"|Hitem:1a2b|h[Sword]", false, "", "", ""},
        {"|Hitem1a2b|h[Sword]|h", false, "", "", ""},
        {"no link", false, "", "", ""},
    };
    for (const Case& c : cases) {
        std::string type, data, display;
        EXPECT_EQ(ParseHyperlink(c.link, type, data, display), c.ok) << c.link;
        if (c.ok) {
            EXPECT_EQ(type, c.type) << c.link;
            EXPECT_EQ(data, c.data) << c.link;
            EXPECT_EQ(display, c.display) << c.link;
        }
    }
}

TEST(HyperlinkText, RefusesTextOf1024BytesOrMore)
{
    const std::string link = "|Hplayer:Ann|h[Ann]|h";
    std::string type, data, display;
    EXPECT_TRUE(ParseHyperlink(link + std::string(1023 - link.size(), ' '), type, data, display));
    EXPECT_FALSE(ParseHyperlink(link + std::string(1024 - link.size(), ' '), type, data, display));
}

TEST(HyperlinkText, PlayerLinksAndNamesOfOthers)
{
    std::string text;
    ASSERT_TRUE(BuildPlayerLink("Ann", text));
    EXPECT_EQ(text, "|Hplayer:Ann|h[Ann]|h");
    ASSERT_TRUE(BuildPlayerLink("\x01"
                                "Elder Bren",
                                text));
    EXPECT_EQ(text, "[Elder Bren]");
    EXPECT_FALSE(BuildPlayerLink("", text));
    EXPECT_FALSE(BuildPlayerLink(nullptr, text));
    EXPECT_EQ(text, "");
}

TEST_F(Hyperlinks, KindSkillAndQuestLinksAreWrittenOut)
{
    std::string text;
    ASSERT_TRUE(BuildItemIdLink(kPotion, text));
    EXPECT_EQ(text, "|Hitem:1a2f|h|cff0072bc[Tonic]|r|h");
    ASSERT_TRUE(BuildSkillLink(kSkill, 0, text));
    EXPECT_EQ(text, "|Hskill:490500 0|h|cff8080ff[Cleave]|r|h");
    ASSERT_TRUE(BuildSkillLink(kSkill, 2, text));
    EXPECT_EQ(text, "|Hskill:490500 2|h|cff8080ff[Cleave+2]|r|h");
    ASSERT_TRUE(BuildQuestLink(kQuest, text));
    EXPECT_EQ(text, FormatText("|Hquest:%x|h|cffa0a020[Lost Sheep]|r|h", kQuest));
    EXPECT_FALSE(BuildItemIdLink(0x7ffffff0, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(BuildSkillLink(0x7ffffff0, 1, text));
    EXPECT_FALSE(BuildQuestLink(0x7ffffff0, text));

    const ItemFieldStruct* item = reinterpret_cast<const ItemFieldStruct*>(1);
    const GameObjDbStructEx* record = nullptr;
    ASSERT_TRUE(ParseItemLink("|Hitem:1a2f|h|cff0072bc[Tonic]|r|h", item, record));
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(record->GUID, kPotion);
}

TEST_F(Hyperlinks, AWeaponLinkCarriesItsAbilitiesRunesAndCheckWord)
{
    ItemFieldStruct sword{};
    sword.ObjID = kSword;
    sword.Count = 1;
    sword.Serial1 = 5;
    sword.DurableRate = 0x21;
    sword.PowerQuality = 0x40; // two steps of quality: Rare 0 + 2
    sword.RefineHole = 0x23;
    sword.Durability = 0x1234;
    sword.Inherent[0] = 7;  // 500007 = 0x7a127
    sword.Inherent[1] = -3; // 499997 = 0x7a11d
    sword.Inherent[5] = 2;
    sword.Rune[0] = 100; // 500100 = 0x7a184
    sword.ItemFlags = 0x81;

    std::string text;
    ASSERT_TRUE(BuildItemLink(&sword, text, false));
    // Other clients read these links: the check word stays FNV-1a of the first eleven words folded to 16 bits.
    EXPECT_EQ(text, "|Hitem:1a2b 81 234021 a11da127 0 a1220000 7a184 0 0 0 1234 fb1|h|cff0072bc[Sword]|r|h");

    const ItemFieldStruct* parsed = nullptr;
    const GameObjDbStructEx* record = nullptr;
    ASSERT_TRUE(ParseItemLink(text, parsed, record));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(record->GUID, kSword);
    ItemFieldStruct back = sword;
    back.Serial1 = 0; // serials stay at home
    back.Count = 1;
    EXPECT_EQ(std::memcmp(parsed, &back, sizeof back), 0);
}

TEST_F(Hyperlinks, PlainItemsOfEachLayoutComeBack)
{
    for (std::int32_t id : {kTicket, kMap, kMountDye, kPotion}) {
        ItemFieldStruct item{};
        item.ObjID = id;
        item.Count = 3;
        for (std::size_t offset = 32; offset + 4 <= 60; offset += 4)
            SetWord(item, offset, 0x01020304u * static_cast<std::uint32_t>(offset));
        SetWord(item, 12, 0x55);
        std::string text;
        ASSERT_TRUE(BuildItemLink(&item, text, false)) << id;
        const ItemFieldStruct* parsed = nullptr;
        const GameObjDbStructEx* record = nullptr;
        ASSERT_TRUE(ParseItemLink(text, parsed, record)) << text;
        EXPECT_EQ(parsed->Count, 1);
        if (id == kTicket) {
            for (std::size_t offset : {32, 37, 41, 45, 49, 53})
                EXPECT_EQ(Word(*parsed, offset), Word(item, offset)) << offset;
            EXPECT_EQ(Word(*parsed, 57), 0u);
        } else if (id == kMap) {
            for (std::size_t offset : {32, 36, 44, 48})
                EXPECT_EQ(Word(*parsed, offset), Word(item, offset)) << offset;
            EXPECT_EQ(Word(*parsed, 40), 0u);
        } else if (id == kMountDye) {
            for (std::size_t offset : {32, 36, 40, 44})
                EXPECT_EQ(Word(*parsed, offset), Word(item, offset)) << offset;
            EXPECT_EQ(Word(*parsed, 48), 0u);
        } else {
            EXPECT_EQ(Word(*parsed, 12), 0x55u);
            for (std::size_t offset = 32; offset <= 60; offset += 4)
                EXPECT_EQ(Word(*parsed, offset), Word(item, offset)) << offset;
        }
    }
}

TEST_F(Hyperlinks, RefusesLinksOfOtherLengthsOrWithAWrongCheckWord)
{
    ItemFieldStruct sword{};
    sword.ObjID = kSword;
    sword.Count = 1;
    std::string text;
    ASSERT_TRUE(BuildItemLink(&sword, text, false));
    const ItemFieldStruct* parsed = nullptr;
    const GameObjDbStructEx* record = nullptr;
    ASSERT_TRUE(ParseItemLink(text, parsed, record));

    std::string changed = text;
    changed.replace(changed.find(" 0 "), 3, " 1 ");
    EXPECT_FALSE(ParseItemLink(changed, parsed, record));
    const std::size_t check = text.rfind(' ');
    EXPECT_FALSE(ParseItemLink(text.substr(0, check) + " 10000|h[x]|h", parsed, record));
    for (int words = 2; words <= 11; ++words) {
        std::string link = "|Hitem:1a2b";
        for (int i = 1; i < words; ++i)
            link += " 0";
        EXPECT_FALSE(ParseItemLink(link + "|h[x]|h", parsed, record)) << words;
    }
    EXPECT_FALSE(ParseItemLink("|Hitem:7ffffff0|h[x]|h", parsed, record));
    EXPECT_FALSE(ParseItemLink("|Hquest:1a2b|h[x]|h", parsed, record));
}

TEST_F(Hyperlinks, AnAbilityWhoseIdEndsInSixteenZeroBitsReadsAsEmpty)
{
    ItemFieldStruct sword{};
    sword.ObjID = kSword;
    sword.Count = 1;
    sword.Inherent[0] = static_cast<std::int16_t>(589824 - kAbilityIdBase); // 0x90000: low half 0
    std::string text;
    ASSERT_TRUE(BuildItemLink(&sword, text, false));
    const ItemFieldStruct* parsed = nullptr;
    const GameObjDbStructEx* record = nullptr;
    ASSERT_TRUE(ParseItemLink(text, parsed, record));
    EXPECT_EQ(parsed->Inherent[0], 0);
}

TEST_F(Hyperlinks, EmptyAndUnknownItemsMakeNoLink)
{
    ItemFieldStruct counted{};
    counted.ObjID = kSword;
    counted.Serial1 = 9;
    std::string text = "old";
    EXPECT_FALSE(BuildItemLink(&counted, text, false));
    EXPECT_EQ(text, "");
    EXPECT_EQ(counted.ObjID, 0) << "a count-0 item is cleared where it lies";
    EXPECT_EQ(counted.Serial1, 0);
    EXPECT_FALSE(BuildItemLink(nullptr, text, false));
    ItemFieldStruct unknown{};
    unknown.ObjID = 0x7ffffff0;
    unknown.Count = 1;
    EXPECT_FALSE(BuildItemLink(&unknown, text, false));
}

TEST_F(Hyperlinks, TheRegistryKnowsItemsOnlyAsTheyWereSent)
{
    ItemFieldStruct item{};
    item.ObjID = kPotion;
    item.Count = 2;
    item.Serial1 = 11;
    item.Serial2 = -4;
    std::string text;
    EXPECT_FALSE(IsKnownItem(&item));
    EXPECT_FALSE(BuildItemLink(&item, text, true));
    RegisterKnownItem(&item);
    EXPECT_TRUE(IsKnownItem(&item));
    EXPECT_TRUE(BuildItemLink(&item, text, true));

    item.Count = 3;
    EXPECT_FALSE(IsKnownItem(&item));
    RegisterKnownItem(&item);
    EXPECT_TRUE(IsKnownItem(&item));

    ItemFieldStruct fresh{};
    fresh.ObjID = kPotion;
    fresh.Count = 1;
    EXPECT_FALSE(IsKnownItem(&fresh)) << "without serials its key is 0";
    RegisterKnownItem(&fresh);
    EXPECT_NE(fresh.Serial1, 0) << "it was given a serial word";
    EXPECT_TRUE(IsKnownItem(&fresh));
    RegisterKnownItem(nullptr);
    EXPECT_FALSE(IsKnownItem(nullptr));
}

TEST(HyperlinkText, OstmereIsMatchedExactly)
{
    EXPECT_EQ(MatchOstmereZoneName("OSTMERE"), 0);
    EXPECT_EQ(MatchOstmereZoneName("Ostmere"), -1);
    EXPECT_EQ(MatchOstmereZoneName("OSTMERE2"), -1);
}

} // namespace
