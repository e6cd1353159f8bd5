#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "sample/gamedata/DataFileWriters.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/gamedata/GameDataFolder.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

ByteBuffer PackedTexts(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    ByteWriter out;
    for (const auto& [key, text] : rows)
        out.FixedText(key, 32).FixedText(text, 256);
    return PackBuffer(out.View());
}

TEST(StringTable, ReadsBytesMadeByHand)
{
    const ByteBuffer bytes = ByteWriter().FixedText("KEY", 64).Bytes(Hex("09000000 'a' 5c '32b' 5c 'nc' 00")).Take();
    EXPECT_EQ(sample::StringFileWriter().Add("KEY", "a\\32b\\nc").Build(), bytes);

    StringTable table;
    EXPECT_TRUE(table.Load(bytes));
    EXPECT_STREQ(table.Find("KEY"), "a b\nc");
    EXPECT_EQ(table.Find("key"), nullptr);
}

TEST(StringTable, SkipsEmptyAndDamagedEntries)
{
    ByteBuffer bytes = sample::StringFileWriter()
                           .Add("unterminated", "text")
                           .Add("twice", "first")
                           .Add("long", std::string(8192, 'x'))
                           .Add("longest", std::string(8191, 'x'))
                           .Add("empty", "")
                           .Add("twice", "second")
                           .Add("cut", "text")
                           .Build();
    std::fill_n(bytes.begin(), 64, 'k');
    bytes.pop_back();

    StringTable table;
    EXPECT_FALSE(table.Load(bytes));
    EXPECT_STREQ(table.Find("twice"), "second");
    EXPECT_NE(table.Find("longest"), nullptr);
    for (const std::string& key : {std::string(64, 'k'), std::string("long"), std::string("empty"), std::string("cut")})
        EXPECT_EQ(table.Find(key), nullptr) << key;

    ForEachDamagedCopy(sample::StringFileWriter().Add("a", "x\\n").Add("b", "y").Build(), [&](ByteView damaged) {
        table.Load(damaged);
        EXPECT_STRNE(table.Find("b"), "");
    });
}

/// The sample's data without the item mall's type names, so that an override of the first stands alone.
sample::GameDataSet WithoutMallTypes()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const char* key : {"SYS_ACCOUNTSTORE_TYPE_01", "SYS_ACCOUNTSTORE_TYPE_02", "SYS_ACCOUNTSTORE_TYPE_03"})
        data.RemoveString(key);
    return data;
}

class Texts : public testing::Test {
protected:
    GameDataFolder folder{WithoutMallTypes()};
};

TEST_F(Texts, OverridesWinAndRecordsKeepTheirTexts)
{
    ASSERT_TRUE(SetDBStringTable(5, PackedTexts({{"SYS_GOLD", "Coins"},
                                                 {"", "none"},
                                                 {"Sys100001_name", "Dire Wolf"},
                                                 {"SYS_ONLY_SENT", "sent"},
                                                 {"SYS_ACCOUNTSTORE_TYPE_01", "Mounts"}})));
    const GameObjDbStructEx* wolf = GameData().GetObj(sample::id::kWolf);
    EXPECT_STREQ(GameData().GetString("SYS_GOLD"), "Coins");
    EXPECT_STREQ(GameData().GetString(""), "");
    EXPECT_STREQ(GameData().GetString("SYS_ONLY_SENT"), "sent");
    EXPECT_FALSE(GameData().HasString("SYS_ONLY_SENT")) << "an override is no text of the table";
    EXPECT_FALSE(GameData().HasString("SYS_ACCOUNTSTORE_TYPE_01"));
    EXPECT_THAT(GameData().GetAccountStoreTypes(), ElementsAre("Mounts"));

    ASSERT_TRUE(SetDBStringTable(1, PackedTexts({{"SYS_DAY", ""}})));
    EXPECT_EQ(wolf->Name.View(), "Dire Wolf");
    EXPECT_STREQ(GameData().GetString("SYS_GOLD"), "Gold");
    EXPECT_TRUE(GameData().GetAccountStoreTypes().empty());

    ASSERT_TRUE(folder.Load());
    EXPECT_EQ(GameData().GetStringOrKey("SYS_DAY"), "SYS_DAY");
}

TEST_F(Texts, ABadMessageChangesNothing)
{
    ASSERT_TRUE(SetDBStringTable(1, PackedTexts({{"SYS_GOLD", "Coins"}})));
    const ByteBuffer two = PackedTexts({{"a", "1"}, {"b", "2"}});
    EXPECT_FALSE(SetDBStringTable(0, two));
    EXPECT_FALSE(SetDBStringTable(1, two));
    EXPECT_FALSE(SetDBStringTable(INT32_MAX, ByteView(two).first(5)));
    EXPECT_STREQ(GameData().GetString("SYS_GOLD"), "Coins");

    // The best that the packer can do stays within the bound on the rows.
    EXPECT_TRUE(SetDBStringTable(10000, PackBuffer(ByteBuffer(10000 * 288))));
    ForEachDamagedCopy(two, [](ByteView damaged) {
        SetDBStringTable(2, damaged);
        SetExhcnageMoneyKeyValue(INT32_MAX, damaged);
    });
}

TEST_F(Texts, ExchangeRowsGiveTheHouseEnergyList)
{
    ByteWriter out;
    out.FixedText("HouseEnergy00", 32).Write(std::array{10, 20, 0, 4});
    out.FixedText("HouseEnergy01", 32).Write(std::array{30, 0, 0, 0});
    out.FixedText("HouseEnergy02", 32).Write(std::array{50, 60, 0, 0});
    ASSERT_TRUE(SetExhcnageMoneyKeyValue(3, PackBuffer(out.View())));
    EXPECT_FALSE(SetExhcnageMoneyKeyValue(3, {}));

    EXPECT_EQ(GetExchangeMoneyKeyValue("HouseEnergy00", 3), 4);
    EXPECT_EQ(GetExchangeMoneyKeyValue("HouseEnergy00", 4), 0);
    EXPECT_EQ(GetExchangeMoneyKeyValue("HouseEnergy00", -8), 0);
    EXPECT_THAT(GetHouseEnergyList(), ElementsAre(std::pair(10, 20)));
}

TEST_F(Texts, TipsCountFromOne)
{
    EXPECT_STREQ(GameData().GetRandomTip(2), "Elder Maren sells potions.");
    EXPECT_EQ(GameData().GetRandomTip(3), nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_STRNE(GameData().GetRandomTip(0), "");
}

TEST_F(Texts, FormatsDurationsAmountsAndAbilities)
{
    const std::pair<float, const char*> durations[] = {{90061, "1 days"},       {86400, "24 hours"},
                                                       {61, "1 minutes"},       {60, "60 seconds"},
                                                       {45.5f, "45.5 seconds"}, {2.05f, "2 seconds"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(GameData().FormatDuration(seconds), text);

    EXPECT_EQ(GameData().FormatThousands(1000), "1000");
    GameData().SetThousandsSeparator(", ");
    const std::pair<int, const char*> amounts[] = {{0, "0"}, {999, "999"}, {1000, "1, 000"}, {-123456, "-123, 456"}};
    for (const auto& [amount, text] : amounts)
        EXPECT_EQ(GameData().FormatThousands(amount), text);
    EXPECT_EQ(GameData().GetMoneyText(1234567), "1, 234, 567 Gold");

    EXPECT_EQ(FormatWearEqTypeText(25, 5), "+5 Damage");
    EXPECT_EQ(FormatWearEqTypeText(13, -2.5f), "-2.5 Defence");
    EXPECT_EQ(FormatWearEqTypeText(13, 0), "");
}

TEST_F(Texts, NamesItemsAndMoney)
{
    ItemFieldStruct item{};
    item.ObjID = sample::id::kShortSword;
    item.PowerQuality = 2 << 5 | 10;
    EXPECT_EQ(GameData().GetItemLinkName(&item, nullptr), "|cFF0072BC[Short Sword]|r");
    EXPECT_EQ(GameData().GetItemLinkName(nullptr, GameData().GetObj(item.ObjID)), "|cFFFFFFFF[Short Sword]|r");

    std::string text;
    item.Inherent[1] = 1;
    const std::pair<int, const char*> cases[] = {{sample::id::kGold, "65536 Gold"},
                                                 {sample::id::kRunestones, "65536 Runestones"},
                                                 {sample::id::kTokens, "Tokens"}};
    for (const auto& [id, expected] : cases) {
        item.ObjID = id;
        EXPECT_TRUE(GameData().GetMoneyItemText(&item, text));
        EXPECT_EQ(text, expected);
    }
    item.ObjID = 999;
    EXPECT_FALSE(GameData().GetMoneyItemText(&item, text));
    EXPECT_EQ(GameData().GetItemLinkName(&item, nullptr), "");
    EXPECT_EQ(GameData().GetItemQuality(nullptr, &item), 0);
}

TEST_F(Texts, AnItemIsTradableByItsFlagsOrItsRecord)
{
    sample::GameDataSet data;
    data.AddItem(ItemCategory::Item, 1);
    data.AddItem(ItemCategory::Item, 2).Mode = 0x100;
    ASSERT_TRUE(folder.Install(data));

    const struct {
        std::int32_t id, count;
        std::uint32_t flags;
        bool tradable;
    } cases[] = {{2, 1, 0x01, true}, {1, 1, 0x09, false}, {1, 1, 0, false},   {1, 1, ~0u, true},
                 {2, 1, ~0u, false}, {3, 1, ~0u, false},  {1, 0, 0x01, false}};
    for (const auto& c : cases) {
        const ByteBuffer bytes = ByteWriter().Write(c.id).Zeros(12).Write(c.count).Zeros(44).Write(c.flags).Take();
        auto item = ByteReader(bytes).Read<ItemFieldStruct>();
        EXPECT_EQ(GameData().IsItemFlagSet(&item), c.tradable) << "case " << &c - cases;
        EXPECT_EQ(item.ObjID, c.count == 0 ? 0 : c.id);
    }
}

TEST(DisplayTexts, UnknownValuesGetTheDefaults)
{
    EXPECT_EQ(ObjectDataClass::GetItemQualityColor(9), 0xFFF7941D);
    EXPECT_EQ(ObjectDataClass::GetItemQualityColor(10), 0xFFFFFFFF);
    EXPECT_STREQ(ObjectDataClass::GetItemQualityColorCode(-1), "|cFFFFFFFF");
    EXPECT_STREQ(GetClassToken(12), "");
    EXPECT_EQ(ObjectDataClass::GetSkillValueTypeIndex("CATCH"), 26);
    EXPECT_EQ(ObjectDataClass::GetSkillValueTypeIndex("axe2h"), -1);
    EXPECT_EQ(ObjectDataClass::GetSkillValueTypeIndex(""), -1);
    EXPECT_EQ(ObjectDataClass::GetWeaponPowerUpEffect(1), "");
    EXPECT_EQ(ObjectDataClass::GetWeaponPowerUpEffect(25), "model\\fx\\weapon_powerup\\act_powerup_generic_lv20.ros");
}

} // namespace
