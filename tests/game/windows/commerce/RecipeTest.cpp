#include "TradeFixture.h"

#include "game/packets/commerce/Recipe.h"
#include "game/windows/commerce/RecipeStore.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kOre = sample::id::kHealingPotion;
constexpr std::int32_t kIngot = sample::id::kShortSword;
constexpr std::int32_t kSmelt = 550001;
constexpr std::int32_t kForge = 550002;
constexpr std::int32_t kLast = 550000 + 4095;
constexpr std::int32_t kKeyOf = 10000;

sample::GameDataSet RecipeData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const auto recipe = [&](std::int32_t id, std::string_view name, std::int32_t level, std::int32_t key) {
        GameObjDbStructEx& record = data.Add(ObjectKind::Recipe, id, name);
        record.Recipe.Sources[0] = {kOre, 2, 0};
        record.Recipe.Item1_Normal = kIngot;
        record.Recipe.RequestSkill = 15;
        record.Recipe.RequestSkillLV = level;
        record.Recipe.RequestKeyItemID = key;
        record.Recipe.LearnFee = 10 * level;
        return &record;
    };
    recipe(kSmelt, "Smelt", 1, 0)->Recipe.Coldown = 60;
    recipe(kForge, "Forge", 5, kSmelt - kKeyOf + 1);
    recipe(550000, "Polish", 3, kSmelt - kKeyOf + 2);
    recipe(kLast, "Temper", 2, kSmelt - kKeyOf + 3);
    recipe(550003, "Known", 1, kSmelt - kKeyOf + 4);
    data.Add(ObjectKind::KeyItem, kSmelt - kKeyOf + 4, "Known key");
    data.SetString("CRAFT_MSG_ERROR", "craft error");
    data.SetString("CRAFT_MSG_FAILED", "%s failed");
    data.SetString("CRAFT_STRING_NOREQITEM", "missing materials");
    data.SetString("SYS_FORMULA_LEARNOK", "learned %s");
    data.SetString("SYS_FORMULA_LEARNED", "already know %s");
    data.SetString("SYS_FORMULA_NOMONEY", "no money");
    return data;
}

class RecipeTest : public TradeFixture {
protected:
    RecipeTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CRecipeStore>},
                       "FSF_OPEN FSF_UPDATE CHAT_MSG_SYSTEM", RecipeData())
    {
        NetCli_RecipeChild::Init();
    }
    ~RecipeTest() override { NetCli_Recipe::_Release(); }

    static void Result(std::int32_t recipe, std::int32_t result)
    {
        auto packet = NewPacket<PG_Recipe_LtoC_CraftResult>();
        packet.recipeId = recipe;
        packet.result = result;
        DeliverRecord(packet);
    }

    static int LockedStacks()
    {
        int locked = 0;
        for (int slot = 0; slot < 240; ++slot)
            locked += BagItem(slot).PendingMark == NetCli_Recipe::kMaterialLock ? 1 : 0;
        return locked;
    }
};

TEST_F(RecipeTest, ACraftLocksItsMaterialsUntilTheResultAndAFailedSendFreesThem)
{
    BagItem(60) = MakeItem(kOre, 1, 1);
    BagItem(61) = MakeItem(kOre, 1, 3);
    BagItem(62) = MakeItem(kIngot, 1, 5);
    EXPECT_FALSE(NetCli_Recipe::SL_CraftRequest(kSmelt)) << "the zone is not linked";
    EXPECT_EQ(LockedStacks(), 0) << "nothing stays reserved for a request that never went";

    Link();
    ASSERT_TRUE(NetCli_Recipe::SL_CraftRequest(kSmelt));
    const std::vector<ByteBuffer> sent = Received(1300);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(ByteBuffer(sent[0]), (ByteBuffer{0x14, 0x05, 0, 0, 0x71, 0x64, 0x08, 0}));
    EXPECT_EQ(LockedStacks(), 2);
    EXPECT_EQ(BagItem(62).PendingMark, 0);

    Heard();
    Result(kSmelt, 0);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|craft error;") << "success without a crafted item";
    EXPECT_EQ(LockedStacks(), 0);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Store().CountdownCount, 1) << "a recipe with a cooldown is remembered";

    auto made = NewPacket<PG_Recipe_LtoC_CraftItem>();
    made.item = MakeItem(kIngot, 1, 9);
    DeliverRecord(made);
    EXPECT_THAT(NetCli_Recipe::GetCraftedItems(), SizeIs(1));
    Result(kSmelt, 1);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Short Sword failed;");
    EXPECT_THAT(NetCli_Recipe::GetCraftedItems(), IsEmpty());

    BagItem(61) = {};
    EXPECT_FALSE(NetCli_Recipe::SL_CraftRequest(kSmelt));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|missing materials;");
    EXPECT_THAT(Received(1300), SizeIs(1));

    BagItem(61) = MakeItem(kOre, 1, 3);
    {
        CChatEdit edit(manager);
        edit.ParseCommand("/Craft");
        edit.ParseCommand("/craft 550001");
        edit.ParseCommand("/LearnRecipe 550002");
    }
    EXPECT_THAT(Received(1300), SizeIs(2)) << "the chat command crafts by the recipe's id";
    EXPECT_THAT(Received(1304), SizeIs(1));
    Heard();
    Result(kSmelt, 3);
    EXPECT_EQ(Heard(), "") << "an error of a known recipe says nothing";
    Result(kSmelt, 2);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|missing materials;") << "missing items stop crafting";
    Result(424242, 2);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|craft error;") << "an unknown recipe";
    EXPECT_EQ(LockedStacks(), 0);

    for (int n = 0; n < 25; ++n)
        Result(kSmelt, 0);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Store().CountdownCount, 20);
}

TEST_F(RecipeTest, TheStoreListsUnlearnedRecipesByLevelAndTakesThemOffWhenLearned)
{
    Link();
    CNetGlobal::GetPlayerRole().AddKeyItem(kSmelt - kKeyOf + 4);
    ByteBuffer offer{0x17, 0x05, 0, 0};
    offer.resize(4 + 512);
    offer[4] = 0x0F;       // 550000 .. 550003
    offer[4 + 511] = 0x80; // 550000 + 4095
    Deliver(offer);
    EXPECT_EQ(Heard(), "FSF_OPEN|nil;");
    EXPECT_EQ(Call("FSF_GetRecipeCount()"), "3") << "no key item, or owned: not listed";
    EXPECT_EQ(Call("select(3, FSF_GetRecipeInfo(1)), select(3, FSF_GetRecipeInfo(2)), select(3, FSF_GetRecipeInfo(3))"),
              "2 3 5 50 nil")
        << "by level";
    EXPECT_EQ(Call("select(2, FSF_GetRecipeInfo(3))"), "0 5 50 nil");
    EXPECT_EQ(Call("FSF_GetRecipeInfo(0)"), "nil 0 0 0 nil");
    EXPECT_EQ(Call("FSF_GetRecipeInfo(4)"), "nil 0 0 0 nil");

    Call("FSF_LearnRecipe(3)");
    Call("FSF_LearnRecipe(0)");
    Call("FSF_LearnRecipe(4)");
    const std::vector<ByteBuffer> learn = Received(1304);
    ASSERT_THAT(learn, SizeIs(1));
    EXPECT_EQ(learn[0], (ByteBuffer{0x18, 0x05, 0, 0, 0x72, 0x64, 0x08, 0}));

    auto answer = NewPacket<PG_Recipe_LtoC_LearnResult>();
    answer.recipeId = kForge;
    answer.result = 1;
    DeliverRecord(answer);
    EXPECT_EQ(Call("FSF_GetRecipeCount()"), "3");
    answer.result = 0;
    DeliverRecord(answer);
    EXPECT_EQ(Heard(), "FSF_UPDATE|nil;CHAT_MSG_SYSTEM|already know Recipe: Short "
                       "Sword;FSF_UPDATE|nil;CHAT_MSG_SYSTEM|learned Recipe: Short Sword;");
    EXPECT_EQ(Call("FSF_GetRecipeCount(), select(3, FSF_GetRecipeInfo(2))"), "2 3 30 nil");

    Deliver(ByteBuffer{0x17, 0x05, 0, 0});
    EXPECT_EQ(Call("FSF_GetRecipeCount()"), "0") << "a bare offer offers nothing";
}

// The auction house's, the lottery's and the item mall's chat commands each send their request once, with the
// numbers as typed; without the words they need they send nothing.
TEST_F(RecipeTest, TheChatCommandsOfTheAuctionTheLotteryAndTheMallSendTheirRequests)
{
    Link();
    BagItem(61) = MakeItem(kOre, 3, 11);
    struct Case {
        const char* command;
        int packetId;
        std::size_t offset; ///< of a value to check, 0 for none
        std::int32_t value;
    };
    const Case cases[] = {
        {"/acsearch Sword", 1100, 0, 0},
        {"/acsearchnext", 1101, 0, 0},
        {"/acbuy 7001 104", 1103, 4, 7001},
        {"/acsell 61 100 200", 1104, 4, 61},
        {"/acsellcancel 7002", 1105, 4, 7002},
        {"/acitemhistory 550001", 1107, 4, 550001},
        {"/acclose", 1106, 0, 0},
        {"/LotteryBuy 1500 3 3 9 17", 2008, 4, 1500},
        {"/LotteryExchangePrize 61", 2001, 72, 61},
        {"/LotteryInfoRequest", 2014, 0, 0},
        {"/LotteryCloseBuy", 2012, 0, 0},
        {"/LotteryCloseExchangePrize", 2005, 0, 0},
        {"/DS_Function 3", 2200, 4, 3},
        {"/DS_SellType", 2202, 0, 0},
        {"/DS_ShopInfo 2", 2205, 4, 2},
    };
    {
        CChatEdit edit(manager);
        for (const char* incomplete : {"/acbuy 7001", "/acsell 61 100", "/acsellcancel", "/acitemhistory",
                                       "/LotteryBuy 1500", "/LotteryExchangePrize"})
            edit.ParseCommand(incomplete);
        for (const Case& c : cases)
            edit.ParseCommand(c.command);
    }
    for (const Case& c : cases) {
        const std::vector<ByteBuffer> sent = Received(c.packetId);
        ASSERT_THAT(sent, SizeIs(1)) << c.command;
        if (c.offset == 0)
            continue;
        std::int32_t value;
        ASSERT_GE(sent[0].size(), c.offset + 4) << c.command;
        std::memcpy(&value, sent[0].data() + c.offset, 4);
        EXPECT_EQ(value, c.value) << c.command;
    }
}

} // namespace
