#include "game/shell/ScriptAddresses.h"
#include "game/shell/BootConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptAddresses, OnlyTheHostsOfTheBootSettingsTakeAScriptsAddress)
{
    BootConfig boot;
    boot.zShopUrl = "https://Shop.Example:8443/mall?s=[$SESSIONID]";
    boot.noticeUrl = "http://board.example/news.txt";
    struct Case {
        const char* address;
        bool opens;
    };
    for (const Case& c : {
             Case{"https://shop.example/topup?s=1", true},
             Case{"HTTP://SHOP.EXAMPLE", true},
             Case{"https://user@board.example:81/x", true},
             Case{"https://board.example.catcher.example/", false},
             Case{"https://shop.example@catcher.example/", false},
             Case{"https://catcher.example\\@shop.example/", false},
             Case{"https://catcher.example#@shop.example", false},
             Case{"https://catcher.example/?shop.example", false},
             Case{"ftp://shop.example/", false},
             Case{"shop.example/topup", false},
             Case{"https://", false},
         }) {
        EXPECT_EQ(IsBootConfigHost(boot, c.address), c.opens) << c.address;
    }
    EXPECT_FALSE(IsBootConfigHost(BootConfig{}, "https://shop.example/")) << "settings that name no page";
}

} // namespace
