// The game's global Lua functions with every window of the game registered, called as an add-on could call them:
// with values that no window expects where a window reads an index, a count or an id. Each answers as it does for an
// index out of its range, and valid calls still answer. Under the sanitize build, a conversion or an overflow on the
// way ends the test.

#include "game/windows/hud/HudFixture.h"

#include "game/packets/NetGlobal.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "sample/gamedata/SampleGameData.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testing::StartsWith;

/// Lua expressions of what a script can pass where a number is read.
const std::vector<std::string> kHostile = {
    "nil",
    "{}",
    "0/0",
    "1/0",
    "-1/0",
    "-1e300",
    "2147483648",
    "-2147483649",
    "-2147483648",
    "4294967297",
    "9.3e18",
    "-9.3e18",
    "string.rep('x', 102400)",
};

/// Every "%" of the call replaced by the argument.
std::string CallWith(std::string_view call, std::string_view argument)
{
    std::string text;
    for (const char c : call) {
        if (c == '%')
            text += argument;
        else
            text += c;
    }
    return text;
}

class HostileArgumentsTest : public HudFixture {
protected:
    HostileArgumentsTest()
    {
        const std::string folder = engine.Resources().GetRootPath() + "Interface/WorldXml";
        platform::CreateFolders(folder);
        platform::ReplaceFile(folder + "/worldxml.toc", "");
        auto made = std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr);
        manager = made.get();
        setenv("XDG_DATA_HOME", here.Path().c_str(), 1);
        manager->SetUserFolder("ENUS", "ENUS", "US", ".");
        lua = manager->GetLuaState();
        game.InstallInterface(std::move(made));
        manager->OnScreenResize(1024.0f, 768.0f);
        LoadWorldInterface(*manager);

        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Reset();
        role.Store().BodyCount = 50;
        ItemFieldStruct& potion = *role.GetBodyItem(0);
        potion = {};
        potion.ObjID = sample::id::kHealingPotion;
        potion.Count = 3;
        potion.Serial1 = 1;
    }

    ~HostileArgumentsTest() override
    {
        CNetGlobal::GetPlayerRole().Reset();
        game.InstallInterface(nullptr);
        unsetenv("XDG_DATA_HOME");
    }

    std::string Call(const std::string& text) { return CallLua(lua, text); }

    InterfaceManager* manager = nullptr;
    lua_State* lua = nullptr;
};

/// A function of each family of windows, with an index that lies out of its range: every hostile value answers as
/// that index does. A function that takes only numbers may refuse the others with a Lua error instead.
struct Row {
    const char* call;
    const char* outOfRange;
    bool numbersOnly = false;
};

TEST_F(HostileArgumentsTest, EachWindowAnswersAHostileArgumentAsAnIndexOutOfRange)
{
    const Row rows[] = {
        {"GetBagItemInfo(%)", "0"},
        {"GetBankItemInfo(%)", "0"},
        {"GetBootyItemInfo(%)", "0"},
        {"Houses_GetFurnitureInfo(%)", "0"},
        {"GuildBank_GetItemLog(%)", "0"},
        {"GuildBank_GetItemInfo(%, %)", "0"},
        {"SetPetMix(1, %, %)", "0"},
        {"GetSendMailGroupInfo(%)", "0"},
        {"GetMerchantItemInfo(%)", "0"},
        {"GetStoreSellItemInfo(%)", "0"},
        {"GetTradePlayerItemInfo(%)", "0"},
        {"SwithRaidMainAttacker(%)", "0"},
        {"LuaFunc_BillboardReadItemList(%)", "0"},
        {"GetActionInfo(%)", "0"},
        {"GetInstanceRecordInfo(%)", "0", true},
        {"GetFriendInfo(%, %)", "0"},
        {"SetFriendTop(0, %, true)", "0"},
        {"GetRealmInfo(%)", "0"},
        {"GetServerListInfo(%)", "0"},
        {"GetCharacterCreateSkinColorInfo(%)", "0"},
        {"GetCharacterCreateHairColorInfo(%)", "0"},
        {"GetReserveCharacterInfo(%)", "0"},
        {"GetMinimapIconText(%)", "-1", true},
        {"PartnerFrame_GetPartnerInfo(2, %)", "0"},
        {"PartnerFrame_CallPartner(%, %)", "0"},
        {"GetSkillDetail(%, %)", "0"},
    };
    for (const Row& row : rows) {
        const std::string expected = Call(CallWith(row.call, row.outOfRange));
        ASSERT_THAT(expected, testing::Not(StartsWith("error:"))) << row.call;
        for (const std::string& value : kHostile) {
            const std::string call = CallWith(row.call, value);
            const std::string answer = Call(call);
            const bool isNumber = value != "nil" && value != "{}" && value.rfind("string", 0) != 0;
            if (row.numbersOnly && !isNumber)
                EXPECT_THAT(answer, StartsWith("error:")) << call;
            else
                EXPECT_EQ(answer, expected) << call;
        }
    }
}

TEST_F(HostileArgumentsTest, ValidCallsStillAnswer)
{
    const std::string potion = Call("GetBagItemInfo(1)");
    EXPECT_THAT(potion, StartsWith("1 ")) << "the first place of the bag holds the potion";
    EXPECT_THAT(potion, testing::HasSubstr(" 3 ")) << "three of them";
    EXPECT_EQ(Call("GetBagItemInfo(1.75)"), potion) << "a fraction is cut toward zero";
    EXPECT_EQ(Call("GetBagItemInfo('1')"), Call("GetBagItemInfo(0)")) << "the bag takes numbers, not texts";
    EXPECT_THAT(Call("GetCharacterCreateSkinColorInfo(1)"), testing::MatchesRegex("[0-9.]+ [0-9.]+ [0-9.]+"))
        << "the first skin colour";
    EXPECT_EQ(Call("GetCharacterCreateSkinColorInfo(0)"), "");
}

TEST_F(HostileArgumentsTest, AnIntegerSettingAtTheTopOfTheRangeIsReadBack)
{
    // Kept as a float, it comes back as 2^31, one beyond what an int holds.
    Call("WorldDetailSlider_SetValue(2147483647)");
    Call("WorldDetailSlider_SetValue(2147483647)");
    EXPECT_EQ(Call("WorldDetailSlider_GetValue()"), "2147483647");
    Call("WorldDetailSlider_SetValue(2)");
    EXPECT_EQ(Call("WorldDetailSlider_GetValue()"), "2");
    Call("WorldDetailSlider_SetValue(1e300)");
    EXPECT_EQ(Call("WorldDetailSlider_GetValue()"), "2147483647")
        << "the settings' numbers stop at the ends of the range";
    Call("WorldDetailSlider_SetValue(2)");
    EXPECT_EQ(Call("WorldDetailSlider_GetValue()"), "2");
}

} // namespace
