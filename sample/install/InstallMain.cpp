// Writes the sample installation into a folder, and serves it a login server and its zone:
//   corthwyne-sample install DIR
//   corthwyne-sample serve DIR [OPTION...]     (until it is ended)
// Options of serve, to see how the client meets trouble:
//   --password TEXT                  refuse every other password
//   --down                           refuse every connection for the first half minute, as a server that is down
//                                    and comes back
//   --cut login|loading|play         break the connection once, at that point
//   --character NAME                 a character that the account has from the start (may be repeated)
//   --crowd COUNT                    that many more villagers, in view of the place where the player arrives
//   --second-password [TEXT]         the account's second password, asked for before a character enters the world
//                                    or is deleted; without TEXT the player chooses one at the first entry
//   --queue COUNT                    that many players wait before the account as a character enters the world
//   --petition-signatures COUNT      a petition guild becomes a guild once that many have signed it (one at first)
//   --away-whisper                   Alda whispered while the player was away: her line shows at the login
//   --voice-agreement                the region asks each login to accept the voice chat agreement until it is
//                                    accepted
//   --account-troubles               the first logins find the account's play time over, then the account not
//                                    activated, then its password to be changed; the next goes through
//   --country CODE                   the installation's region is that country's, such as JP, whose login answers a
//                                    wrong password in a dialog of the login window's own, or KR, which keeps ages:
//                                    the account's holder is 15, too young for Ashfields, the realm from 16
//   --second DIR                     a second account at once, for a client in the installation DIR: its player,
//                                    Wren, meets the first account's, and the two may party and whisper

#include "platform/os/Clock.h"
#include "sample/install/Installation.h"
#include "sample/server/BoardService.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/WebShopService.h"
#include "sample/server/ZoneScript.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int)
{
    g_stop = 1;
}

constexpr const char* kUsage =
    "usage: corthwyne-sample install DIR\n"
    "       corthwyne-sample serve DIR [--password TEXT] [--down] "
    "[--cut login|loading|play] [--character NAME]... [--crowd COUNT] "
    "[--second-password [TEXT]] [--queue COUNT] [--petition-signatures COUNT] "
    "[--account-troubles] [--away-whisper] [--voice-agreement] [--country CODE] [--second DIR]\n";

struct ServeOptions {
    sample::ZoneOptions zone;
    bool down = false;
    /// The region asks for the voice chat agreement.
    bool voiceAgreement = false;
    /// The installation of the second account's client, when there is one.
    std::string second;
    /// The country of the installation's region.
    std::string country{sample::install::kCountry};
};

/// A count from 0 to `most`, written in full; false for anything else.
template <class Count>
bool ReadCount(const char* text, long most, Count& count)
{
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || read < 0 || read > most)
        return false;
    count = static_cast<Count>(read);
    return true;
}

std::optional<ServeOptions> ReadServeOptions(std::span<char*> arguments)
{
    ServeOptions options;
    // The sample's zone has its sparring partner, whom a player may duel.
    options.zone.sparring = true;
    // And its crafting corner, with the gear that the rune windows work on.
    options.zone.crafting = true;
    // And its post: the mailbox and Tam, who trades.
    options.zone.post = true;
    // And the chat server, with Alda, who parties with the player and is on its friends list.
    options.zone.social = true;
    // And a bunk in the bag for the guild house's furniture.
    options.zone.guildFurniture = true;
    // And the character's titles, wardrobe, ancillary titles and partners.
    options.zone.character = true;
    // And the player's companions: two cubs, two phantoms and the first cards.
    options.zone.companions = true;
    // And the login bonus's two rewards.
    options.zone.loginBonus = true;
    // And the appearance shop, with a helmet to dye and a horse to paint, and the traveller to inspect.
    options.zone.appearance = true;
    // And the siege ballista by the place of arrival, which the player may man.
    options.zone.ballista = true;
    // And the warden's hood and gloves and the traveller's breeches, whose suits' runes the scribe reads.
    options.zone.suits = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (option == "--down") {
            options.down = true;
        } else if (option == "--away-whisper") {
            options.zone.awayWhisper = true;
        } else if (option == "--voice-agreement") {
            options.voiceAgreement = true;
        } else if (option == "--account-troubles") {
            options.zone.accountTroubles = true;
        } else if (option == "--choices") {
            options.zone.loginChoices = true;
        } else if (option == "--password" && hasValue) {
            options.zone.password = arguments[++i];
        } else if (option == "--character" && hasValue) {
            options.zone.characters.emplace_back(arguments[++i]);
        } else if (option == "--crowd" && hasValue) {
            if (!ReadCount(arguments[++i], 1000, options.zone.crowd))
                return std::nullopt;
        } else if (option == "--second-password") {
            const bool given = hasValue && std::string_view(arguments[i + 1]).substr(0, 2) != "--";
            options.zone.secondPassword = given ? std::string(arguments[++i]) : std::string();
        } else if (option == "--queue" && hasValue) {
            if (!ReadCount(arguments[++i], 100, options.zone.queue))
                return std::nullopt;
        } else if (option == "--petition-signatures" && hasValue) {
            if (!ReadCount(arguments[++i], 10, options.zone.petitionSignatures))
                return std::nullopt;
        } else if (option == "--second" && hasValue) {
            options.second = arguments[++i];
        } else if (option == "--country" && hasValue) {
            const auto country = sample::install::CountryCode(arguments[++i]);
            if (!country)
                return std::nullopt;
            options.country = *country;
            // The one region that keeps ages tells the account's.
            options.zone.accountAge = *country == "KR" ? sample::kSampleAccountAge : 0;
        } else if (option == "--cut" && hasValue) {
            const std::string_view point = arguments[++i];
            if (point == "login")
                options.zone.cut = sample::ZoneCut::Login;
            else if (point == "loading")
                options.zone.cut = sample::ZoneCut::Loading;
            else if (point == "play")
                options.zone.cut = sample::ZoneCut::Play;
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

constexpr sample::Service kServices[] = {sample::Service::ServerList, sample::Service::Switch, sample::Service::Proxy};

/// The second account: the same meadow, with its own character and player, who arrives beside the first.
sample::ZoneOptions SecondAccount(const sample::ZoneOptions& first)
{
    sample::ZoneOptions options = first;
    options.characters = {"Wren"};
    options.characterClass = 4;
    options.playerGItemId = first.playerGItemId + 100;
    options.playerWorldGuid = first.playerWorldGuid + 100;
    options.firstCharacterKey = first.firstCharacterKey + 400;
    options.arrivalAside = 40.0f;
    options.guildless = true;
    options.cut = sample::ZoneCut::None;
    options.password.reset();
    options.secondPassword.reset();
    options.queue = 0;
    return options;
}
/// Where the server keeps an account's characters between runs: in the installation of the account's client.
std::string AccountFileIn(std::string_view installation)
{
    return std::string(installation) + "/ServerAccount.dat";
}

/// How long a server that is down stays down.
constexpr std::uint32_t kDownMs = 30000;
/// How long a server that is asked to stop waits at most for its clients to leave.
constexpr std::uint32_t kLeaveMs = 10000;

int Serve(std::string_view root, const ServeOptions& options)
{
    sample::ScriptedServer server;
    sample::ZoneOptions first = options.zone;
    first.accountFile = AccountFileIn(root);
    sample::ZoneScript zone(server, first);
    // The realm's board, which the login screen shows.
    sample::BoardService board(sample::BoardService::kSampleText);
    // The item mall's web shop and top-up page.
    sample::WebShopService webShop;
    const std::string bootSettings = board.BootSettings() + webShop.BootSettings() +
                                     std::string(options.voiceAgreement ? sample::install::kVoiceAgreementSetting : "");
    sample::install::WriteRegionArchive(root, server.Port(sample::Service::ServerList), bootSettings, options.country);
    std::optional<sample::ScriptedServer> secondServer;
    std::optional<sample::ZoneScript> secondZone;
    if (!options.second.empty()) {
        secondServer.emplace();
        sample::ZoneOptions second = SecondAccount(options.zone);
        second.accountFile = AccountFileIn(options.second);
        secondZone.emplace(*secondServer, second);
        sample::ZoneScript::Pair(zone, *secondZone);
        sample::install::WriteRegionArchive(options.second, secondServer->Port(sample::Service::ServerList),
                                            bootSettings, options.country);
    }
    const int port = server.Port(sample::Service::ServerList);
    if (options.down) {
        for (const auto service : kServices)
            server.Refuse(service);
        std::printf("The scripted login server refuses every connection on %s:%d for %u seconds.\n",
                    sample::ScriptedServer::kHost.data(), port, kDownMs / 1000);
    } else {
        std::printf("The scripted login server listens on %s:%d.\n", sample::ScriptedServer::kHost.data(), port);
    }
    if (secondServer)
        std::printf("The second account's login server listens on %s:%d.\n", sample::ScriptedServer::kHost.data(),
                    secondServer->Port(sample::Service::ServerList));
    std::fflush(stdout);
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    const std::uint32_t started = platform::TickMs();
    bool down = options.down;
    while (!g_stop) {
        if (down && platform::TickMs() - started >= kDownMs) {
            down = false;
            for (const auto service : kServices)
                server.Reopen(service);
            std::printf("The scripted login server is up again on %s:%d.\n", sample::ScriptedServer::kHost.data(),
                        port);
            std::fflush(stdout);
        }
        server.Poll(secondServer ? 25 : 50);
        board.Poll();
        webShop.Poll(zone);
        zone.Step(platform::TickMs());
        if (secondServer) {
            secondServer->Poll(25);
            secondZone->Step(platform::TickMs());
        }
    }
    // A Ctrl+C in the terminal reaches the clients too, which leave the world as at a quit: what they send on their
    // way out is still kept.
    server.PollUntilClientsLeave(kLeaveMs, [&] { zone.Step(platform::TickMs()); });
    if (secondServer)
        secondServer->PollUntilClientsLeave(kLeaveMs, [&] { secondZone->Step(platform::TickMs()); });
    return 0;
}

} // namespace

int main(int argumentCount, char** arguments)
{
    const std::string_view command = argumentCount >= 3 ? arguments[1] : "";
    const std::span<char*> rest(arguments + std::min(argumentCount, 3), arguments + argumentCount);
    const auto options = ReadServeOptions(rest);
    if ((command != "install" || argumentCount != 3) && (command != "serve" || !options)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    try {
        if (command == "serve")
            return Serve(arguments[2], *options);
        sample::install::WriteInstallation(arguments[2]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corthwyne-sample: %s\n", error.what());
        return 1;
    }
}
