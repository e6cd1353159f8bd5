#include "game/packets/world/Other.h"

#include "StartManagers.h"
#include "game/windows/skills/ActionFrame.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

namespace {

/// The miscellaneous module's progress traffic: what its senders put on the wire, and what its handlers keep.
class OtherProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_registry.emplace();
        NetCli_OtherChild::Init();
    }
    static void TearDownTestSuite()
    {
        NetCli_Other::_Release();
        s_registry.reset();
    }
    static inline std::optional<PacketRegistryScope> s_registry;

    OtherProgressTest() { CNetGlobal::GetPlayerRole().Reset(); }
    ~OtherProgressTest() override
    {
        CNetGlobal::GetPlayerRole().Reset();
        NetCli_Other::CombineRecipes().clear();
    }

    template <class Record>
    static void Deliver(const Record& record)
    {
        CNetGlobal::GetMainManager().OnServerPacket(3, PacketBytes(record));
    }
    static void DeliverBytes(const ByteBuffer& bytes) { CNetGlobal::GetMainManager().OnServerPacket(3, bytes); }

    static NetCli_OtherChild& Child() { return *NetCli_OtherChild::GetInstance(); }
};

CombineRecipe Recipe(std::int32_t result, std::int32_t firstCount, std::int32_t secondCount)
{
    CombineRecipe recipe{};
    recipe.resultId = result;
    recipe.resultCount = 1;
    recipe.materialIds[0] = 200001;
    recipe.materialIds[1] = 200002;
    recipe.materialCounts[0] = firstCount;
    recipe.materialCounts[1] = secondCount;
    return recipe;
}

} // namespace

TEST_F(OtherProgressTest, TheRequestsCarryTheirFieldsAtTheirOffsets)
{
    ZoneLink link;
    ASSERT_TRUE(NetCli_Other::SL_ItemCastingRequest(true, 0, -1));
    ASSERT_TRUE(NetCli_Other::SL_ImplementAction(3, 0));
    ASSERT_TRUE(NetCli_Other::SL_ImplementUse(6001, 1.0f, 0.0f, 0.0f, ImplementAction{9001, 491100, 5}, 7, 1500));
    ASSERT_TRUE(NetCli_Other::SL_TitleRequest(2, 530004));
    ASSERT_TRUE(NetCli_Other::SL_PhantomEquip({11, 12}));
    ASSERT_TRUE(NetCli_Other::SL_ColoringRequest({1, 2, 3, 4}, "secret", 9));
    // 859 = 0x35B, 870 = 0x366, 982 = 0x3D6, 994 = 0x3E2, 4221 = 0x107D, 895 = 0x37F.
    EXPECT_EQ(link.Received(859), std::vector<ByteBuffer>{Layout(16, {{0, "5B030000 01000000 00000000 FFFFFFFF"}})});
    EXPECT_EQ(link.Received(870), std::vector<ByteBuffer>{Layout(12, {{0, "66030000 03000000 00000000"}})});
    // Target 6001, x 1.0, the implement action 9001/491100/5, aim 7, 1500 ms.
    EXPECT_EQ(link.Received(982), std::vector<ByteBuffer>{Layout(40, {{0, "D6030000 71170000 0000803F 00000000 "
                                                                          "00000000 29230000 5C7E0700 05000000 "
                                                                          "07000000 DC050000"}})});
    EXPECT_EQ(link.Received(994), std::vector<ByteBuffer>{Layout(12, {{0, "E2030000 02000000 54160800"}})});
    EXPECT_EQ(link.Received(4221), std::vector<ByteBuffer>{Layout(12, {{0, "7D100000 0B000000 0C000000"}})});
    EXPECT_EQ(link.Received(895),
              std::vector<ByteBuffer>{Layout(
                  88, {{0, "7F030000 01000000 02000000 03000000 04000000"}, {20, "'secret'"}, {84, "09000000"}})});
}

TEST_F(OtherProgressTest, ARecipeOfAHugeCountIsKeyedAtOnceAndMultiplesShareAKey)
{
    auto huge = NewPacket<PG_Other_LtoC_CombineRecipe>();
    huge.group = 1;
    huge.recipe = Recipe(300001, 2147483647, 0);
    const auto start = std::chrono::steady_clock::now();
    Deliver(huge);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1));
    EXPECT_EQ(NetCli_Other::NormalizeRecipe(huge.recipe).materialCounts[0], 1);

    EXPECT_EQ(NetCli_Other::RecipeKey(Recipe(300002, 2, 4)), NetCli_Other::RecipeKey(Recipe(300003, 1, 2)));
    EXPECT_NE(NetCli_Other::RecipeKey(Recipe(300002, 2, 3)), NetCli_Other::RecipeKey(Recipe(300003, 1, 2)));
    // A negative count and the lowest int reduce without overflow.
    EXPECT_EQ(NetCli_Other::NormalizeRecipe(Recipe(1, 4, -6)).materialCounts[1], -3);
    EXPECT_EQ(NetCli_Other::NormalizeRecipe(Recipe(1, 2, INT32_MIN)).materialCounts[1], INT32_MIN / 2);

    auto first = NewPacket<PG_Other_LtoC_CombineRecipe>();
    first.group = 2;
    first.recipe = Recipe(300002, 2, 4);
    Deliver(first);
    first.recipe = Recipe(300003, 1, 2);
    Deliver(first);
    ASSERT_EQ(NetCli_Other::CombineRecipes()[2].size(), 1u);
    EXPECT_EQ(NetCli_Other::CombineRecipes()[2].begin()->second.resultId, 300003) << "the second replaces the first";
}

// The role data's combination test finds the recipes of the group that 4228 named, and only those.
TEST_F(OtherProgressTest, TheRoleDataFindsTheRecipesOfTheCurrentGroup)
{
    auto recipe = NewPacket<PG_Other_LtoC_CombineRecipe>();
    recipe.group = 5;
    recipe.recipe = Recipe(300004, 2, 4);
    Deliver(recipe);
    const std::uint32_t key = NetCli_Other::RecipeKey(Recipe(0, 1, 2));
    auto group = NewPacket<PG_Other_LtoC_CombineGroup>();
    group.value = 4;
    Deliver(group);
    CombinationRow row{};
    EXPECT_FALSE(RoleDataEx::Hooks().sentCombination(key, row)) << "another group";
    group.value = 5;
    Deliver(group);
    ASSERT_TRUE(RoleDataEx::Hooks().sentCombination(key, row));
    EXPECT_EQ(row.ProductID, 300004);
    EXPECT_EQ(row.MaterialID[1], 200002);
    EXPECT_EQ(row.MaterialCount[1], 4) << "as it came";
    EXPECT_FALSE(RoleDataEx::Hooks().sentCombination(key + 1, row));
    NetCli_Other::CombineGroup() = 0;
}

TEST_F(OtherProgressTest, PhantomClassAndFlagNumbersOutsideTheirTablesChangeNothing)
{
    auto phantom = NewPacket<PG_Other_LtoC_PhantomRecord>();
    phantom.record = {{1, 2, 3, 4, 5, 6}};
    for (const std::int32_t id : {-1000, -1, 1050, 999}) {
        phantom.phantomId = id;
        Deliver(phantom);
    }
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    for (std::size_t i = 0; i < NetCli_Other::kPhantomCount; ++i)
        EXPECT_EQ(Child().GetPhantomRecord(i).values[0], 0) << i;
    EXPECT_EQ(role.Attr().Changes.Flags, 0u) << "a refused record marks nothing";
    phantom.phantomId = 1049;
    Deliver(phantom);
    EXPECT_EQ(Child().GetPhantomRecord(49).values[5], 6);
    EXPECT_EQ(role.Attr().Changes.Flags, 0x100u);
    role.Attr().Changes.Flags = 0;

    role.Base().SubJob = 3;
    role.Store().Classes[3].SkillLevel[0] = 5.0f;
    role.Store().Classes[4].SkillLevel[0] = 6.0f;
    auto clear = NewPacket<PG_Other_LtoC_ClearClassRecord>();
    for (const std::int32_t number : {99, -1, 16}) {
        clear.value = number;
        Deliver(clear);
    }
    EXPECT_EQ(role.Base().SubJob, 3);
    clear.value = 4;
    Deliver(clear);
    EXPECT_EQ(role.Store().Classes[4].SkillLevel[0], 0.0f);
    EXPECT_EQ(role.Base().SubJob, 3);
    EXPECT_EQ(role.Attr().Changes.Flags, 0u) << "another class only loses its record";
    clear.value = 3;
    Deliver(clear);
    EXPECT_EQ(role.Base().SubJob, -1);
    EXPECT_EQ(role.Store().Classes[3].SkillLevel[0], 0.0f);
    EXPECT_EQ(role.Attr().Changes.Flags, 0x80u);

    std::uint8_t flags[128] = {};
    flags[127] = 0x80;
    flags[0] = 0x01;
    EXPECT_TRUE(NetCli_Other::TestFlagBit(flags, 1023));
    EXPECT_TRUE(NetCli_Other::TestFlagBit(flags, 0));
    EXPECT_FALSE(NetCli_Other::TestFlagBit(flags, 1024));
    EXPECT_FALSE(NetCli_Other::TestFlagBit(flags, -1));
    EXPECT_FALSE(NetCli_Other::TestFlagBit(flags, INT32_MIN));
}

TEST_F(OtherProgressTest, TheAccountBookTotalsInSixtyFourBits)
{
    auto book = NewPacket<PG_Other_LtoC_AccountBook>();
    for (int i = 0; i < 30; ++i)
        book.entries[i] = i + 1;
    book.value = 100;
    Deliver(book);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetValueInt(63), 565) << "the total is the role's own value";
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Store().Ledger[29], 30);
    for (std::int32_t& entry : book.entries)
        entry = INT32_MAX;
    Deliver(book);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetValueInt(63), INT32_MAX);
}
