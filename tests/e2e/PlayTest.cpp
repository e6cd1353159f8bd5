#include "PlayThrough.h"

#include <algorithm>

namespace {

using namespace e2e;

TEST_F(PlayThrough, FromTheLoginScreenIntoTheWorldAndOut)
{
    Launch();

    // The account and the password, typed into their boxes: the account shows, the password only as stars.
    ASSERT_TRUE(display.Type("sample"));
    ASSERT_TRUE(display.Key("Tab"));
    ASSERT_TRUE(display.Type("pw"));
    const auto typed = WaitForScreen("typed", [](const ScreenDump& screen) {
        return TextAround(screen, kAccountX, kAccountY, 100, 10) > 20 &&
               TextAround(screen, kAccountX, kPasswordY, 100, 10) > 4;
    });
    ASSERT_TRUE(typed) << "the test needs xwd";
    EXPECT_GT(TextAround(*typed, kAccountX, kAccountY, 100, 10), 20) << "the account's letters";
    EXPECT_GT(TextAround(*typed, kAccountX, kPasswordY, 100, 10), 4) << "the password's stars";

    // Enter logs in: the login window says that it fetches the realms, the server list hears the account, and the
    // realm list opens.
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(1000);
    if (const std::string missing = Missing({"DefaultServerLogin"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the login window's Lua functions (" << missing
                     << "); the steps from logging in to quitting wait for them.";
    // The dialog that says that the realms are fetched lasts only until the server answers, which the sample server
    // does at once: what counts is that the server list hears the account.
    if (!kServerListLoginReady)
        GTEST_SKIP()
            << "Not there yet: the login window's server-list login (PENDING(CNetCli_Login::ConnectServerList) in "
               "CAccountLogin::StartServerListLogin) and everything after it.";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return !server.Messages(Service::ServerList).empty();
    })) << Log();
    platform::SleepMs(1000);
    if (const std::string missing = Missing({"GetNumServerList", "GetServerListInfo", "ChangeServerList"});
        !missing.empty())
        GTEST_SKIP() << "Not there yet: the realm list's Lua functions (" << missing << ").";

    // The realm is picked with the mouse; the switch login brings the character screen and its empty list.
    Press(kRealmPlayX, kRealmPlayY);
    ASSERT_TRUE(Received(223)) << Log();
    platform::SleepMs(1000);
    if (const std::string missing = Missing({"GetNumCharacters", "OpenCharacterSelect", "GetSelectedItem"});
        !missing.empty())
        GTEST_SKIP() << "Not there yet: the character screen's Lua functions (" << missing << ").";

    // A new character: its name typed, Enter creates it, and it comes back in the list.
    Press(kNewCharacterX, kNewCharacterY);
    ASSERT_TRUE(display.Type("Aria"));
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(500);
    if (const std::string missing = Missing({"OpenCharacterCreateModel", "GetCharacterCreateClassInfo",
                                             "UpdateCharacterCreateModel", "CreateCharacter"});
        !missing.empty())
        GTEST_SKIP() << "Not there yet: the creation screen's Lua functions (" << missing << ").";
    ASSERT_TRUE(Received(207)) << Log();
    ASSERT_TRUE(WaitForServer(
        [](const sample::ScriptedServer&, const ZoneScript& zone) { return zone.Characters().size() == 1; }));

    // Entering the world: the loading screen, the zone's packets, and the client's word that it has arrived.
    platform::SleepMs(1000);
    Press(kEnterWorldX, kEnterWorldY);
    ASSERT_TRUE(Received(215)) << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return std::ranges::count_if(server.GamePackets(),
                                     [](const sample::GamePacket& packet) { return packet.Id() == 933; }) == 14;
    })) << "the client asks for its fourteen kinds of stored data";
    ASSERT_TRUE(Received(45)) << "the client says that it has arrived in the zone";

    // A line said in the chat: the zone hears it.
    platform::SleepMs(3000);
    display.MoveMouse(kLeft + 512, kTop + 300);
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Type("hello meadow"));
    ASSERT_TRUE(display.Key("Return"));
    EXPECT_TRUE(Received(151)) << "the chat line";

    GTEST_SKIP() << "Not there yet: walking with the keys (holding W sends the zone no move report), the jump (the "
                    "space bar sends no jump report), the chat echo on screen (the sample chat frame's AddMessage "
                    "fails on its self), clicking to move, the camera, swimming, the fight with the wolf, logging out "
                    "and quitting.";
}

} // namespace
