#include "PlayThrough.h"

namespace {

using namespace e2e;

/// Trouble on the way, and where it comes.
struct Trouble {
    const char* name;
    sample::ZoneOptions options;
    bool down = false;
};

void PrintTo(const Trouble& trouble, std::ostream* out)
{
    *out << trouble.name;
}

class PlayTrouble : public PlayThrough, public testing::WithParamInterface<Trouble> {};

TEST_P(PlayTrouble, BringsBackTheLoginScreenWithAMessageAndTheNextLoginWorks)
{
    Launch(GetParam().options);
    if (GetParam().down) {
        const std::lock_guard lock(serverLock);
        for (const Service service : {Service::ServerList, Service::Switch, Service::Proxy})
            server->Refuse(service);
    }
    TypeLogin(GetParam().options.password ? "wrong" : "pw");
    if (const std::string missing = Missing({"DefaultServerLogin"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the login window's Lua functions (" << missing
                     << "); the login's failures wait for them.";
    if (!kServerListLoginReady)
        GTEST_SKIP()
            << "Not there yet: the login window's server-list login (PENDING(CNetCli_Login::ConnectServerList) in "
               "CAccountLogin::StartServerListLogin), without which no failure can come back.";
    GTEST_SKIP() << "Not there yet: the failure dialog and the way back to the login screen, which follow the login "
                    "window and the login messages.";
}

INSTANTIATE_TEST_SUITE_P(
    OnTheWay, PlayTrouble,
    testing::Values(Trouble{"WrongPassword", {.password = "pw", .cut = {}, .playCutMs = 0, .characters = {}}},
                    Trouble{"ServerDown", {}, true},
                    Trouble{"CutDuringLogin",
                            {.password = {}, .cut = sample::ZoneCut::Login, .playCutMs = 0, .characters = {"Aria"}}},
                    Trouble{"CutDuringLoading",
                            {.password = {}, .cut = sample::ZoneCut::Loading, .playCutMs = 0, .characters = {"Aria"}}},
                    Trouble{"CutDuringPlay",
                            {.password = {}, .cut = sample::ZoneCut::Play, .playCutMs = 5000, .characters = {"Aria"}}}),
    [](const testing::TestParamInfo<Trouble>& info) { return std::string(info.param.name); });

} // namespace
