#include "PlayThrough.h"
#include "ScreenText.h"

#include "sample/install/Installation.h"
#include "sample/interface/SampleUi.h"
#include "sample/server/BoardService.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using namespace e2e;

// Where the login screens lay out what this play uses, in the window.
constexpr int kTermsX = 1024 - 336 - 70;
constexpr int kTermsY = 768 - 24 - 15;
constexpr int kTermsLeft = 512 - 240;
constexpr int kTermsTop = 384 - 150;
constexpr int kTermsCloseX = kTermsLeft + 480 - 50 - 70;
constexpr int kTermsCloseY = kTermsTop + 300 - 16 - 15;
constexpr int kRealmLeft = 322;
constexpr int kRealmTop = 194;
constexpr int kAccountLineY = kRealmTop + 40 + 7;
constexpr int kSortByNameX = kRealmLeft + 20 + 50;
constexpr int kSortY = kRealmTop + 60 + 12;
constexpr int kRefreshX = kRealmLeft + 380 - 20 - 50;
constexpr int kRealmRowY[] = {kRealmTop + 92 + 20, kRealmTop + 136 + 20};
/// The realm list's lines: a row's note under its name, and why a realm cannot be played on, below the rows.
constexpr int kRealmNoteTop[] = {kRealmTop + 92 + 22 - 3, kRealmTop + 136 + 22 - 3};
constexpr int kRealmProblemTop = kRealmTop + 316 - 3;
constexpr std::uint32_t kNotForYourAgeColor = 0xFF6060;
constexpr std::uint32_t kRealmProblemColor = 0xFF594C;
constexpr std::uint32_t kRealmMarkColor = sample::interface::ui_colors::kRowSelected & 0xFFFFFF;
// The character screen's heading, the realm's name, over its list at the right.
constexpr int kCharacterListLeft = 1024 - 24 - 290;
constexpr int kHeadingTop = 40 + 12 - 4;
constexpr int kPasswordLeft = 512 - 30 - 210;
constexpr int kPasswordTop = 364 - 125;
constexpr int kPasswordBoxX = kPasswordLeft + 150 + 110;
constexpr int kPasswordBoxY = kPasswordTop + 70 + 13;
constexpr int kAgainBoxY = kPasswordTop + 106 + 13;
constexpr int kPasswordOkX = kPasswordLeft + 40 + 70;
constexpr int kPasswordOkY = kPasswordTop + 250 - 16 - 15;
constexpr int kProblemY = kPasswordTop + 146 + 7;
constexpr int kDialogButtonY = 279 + 130 - 16 - 15;
constexpr int kDeleteX = 1024 - 24 - 290 + 15 + 63;
constexpr int kDeleteY = 40 + 470 - 12 - 14;
constexpr int kSecondRowY = 40 + 90 + 20;
constexpr int kSecondRowX = 1024 - 24 - 145;
constexpr std::uint32_t kProblemColor = 0xFF594C;
constexpr std::uint32_t kLabelColor = 0xC7B88F;
constexpr std::uint32_t kNameColor = 0xFFD94D;

constexpr std::int32_t kSetSecondPassword = 229;
constexpr std::int32_t kSecondPassword = 251;
constexpr std::int32_t kItemPassword = 3301;
constexpr std::int32_t kDelete = 211;
constexpr std::int32_t kSwitchLogin = 119;

int PanelIn(const ScreenDump& screen, int left, int top, int right, int bottom)
{
    return CountIn(screen, left, top, right, bottom, kPanelColor, 12);
}

/// The dialog's password box, which no other dialog has there.
bool PasswordDialog(const ScreenDump& screen)
{
    return CountIn(screen, kPasswordBoxX - 100, kPasswordBoxY - 10, kPasswordBoxX + 100, kPasswordBoxY + 10,
                   sample::interface::ui_colors::kField & 0xFFFFFF, 6) > 3000 &&
           PanelIn(screen, kPasswordLeft, kPasswordTop, kPasswordLeft + 420, kPasswordTop + 60) > 10000;
}

int Problem(const ScreenDump& screen)
{
    return CountIn(screen, kPasswordLeft, kProblemY - 8, kPasswordLeft + 420, kProblemY + 8, kProblemColor, 50);
}

/// The text of a password packet: 33 characters after the id.
std::string PasswordIn(const ByteBuffer& packet)
{
    if (packet.size() < 4 + 33)
        return {};
    const char* text = reinterpret_cast<const char*>(packet.data() + 4);
    return std::string(text, strnlen(text, 33));
}

class LoginPlay : public PlayThrough {
protected:
    /// The installation's font at a height of the login screens.
    ScreenText Text(int height) const
    {
        return ScreenText(folder.Path(std::string(sample::install::kFontFile)), height, kLeft, kTop);
    }

    /// Until a box of the screen reads as the first of the texts: whether it does.
    bool WaitToRead(const char* name, const ScreenText& text, const Box& box, std::uint32_t rgb,
                    const std::vector<std::string>& texts)
    {
        const auto read = [&](const ScreenDump& screen) {
            return text.Read(screen, box.left, box.top, box.right, box.bottom, rgb, texts);
        };
        const auto shown = WaitForScreen(name, [&](const ScreenDump& screen) { return read(screen).ReadsFirst(); });
        if (!shown.has_value())
            return false;
        const TextReading reading = read(*shown);
        std::fprintf(stderr, "[play] %s:%s\n", name, reading.Describe(texts).c_str());
        return reading.ReadsFirst();
    }

    /// The logins that the switch got, by the account that each names.
    std::vector<std::string> SwitchLogins()
    {
        constexpr std::size_t kAccountAt = 8;
        constexpr std::size_t kAccountField = 64;
        const std::lock_guard lock(serverLock);
        std::vector<std::string> accounts;
        for (const ByteBuffer& message : server->Messages(Service::Switch)) {
            if (message.size() < kAccountAt + kAccountField || WordOf(message, 0) != kSwitchLogin)
                continue;
            const char* account = reinterpret_cast<const char*>(message.data() + kAccountAt);
            accounts.emplace_back(account, strnlen(account, kAccountField));
        }
        return accounts;
    }

    std::size_t ServerListLogins()
    {
        const std::lock_guard lock(serverLock);
        return ServerListLoginsLocked();
    }

    std::size_t ServerListLoginsLocked() const { return server->Messages(Service::ServerList).size(); }

    /// Types a password into the dialog's box once a click has given it the keys.
    void TypePassword(int y, const std::string& text)
    {
        ClickAt(kPasswordBoxX, y);
        display.Key("ctrl+a");
        display.Key("BackSpace");
        display.Type(text);
        platform::SleepMs(300);
    }

    bool WaitForDialog(const char* name)
    {
        const auto shown = WaitForScreen(name, PasswordDialog);
        return shown.has_value() && PasswordDialog(*shown);
    }
};

TEST_F(LoginPlay, TermsRealmsSecondPasswordQueueAndAGuardedDeletion)
{
    sample::ZoneOptions options;
    options.characters = {"Aria", "Brannoc"};
    options.secondPassword = "";
    options.queue = 20;
    Launch(std::move(options));

    // Terms opens the terms of play that the installation gives, without the text editor's mark; Close takes them
    // away.
    const auto terms = ClickUntilShown(kTermsX, kTermsY, "terms", [](const ScreenDump& screen) {
        return PanelIn(screen, kTermsLeft, kTermsTop, kTermsLeft + 480, kTermsTop + 300) > 60000;
    });
    ASSERT_TRUE(terms) << "the terms of play" << Log();
    EXPECT_GT(TextAround(*terms, 512, kTermsTop + 46 + 40, 200, 40), 300) << "the terms' lines";
    KeepPicture("terms");
    const auto closed = ClickUntilShown(kTermsCloseX, kTermsCloseY, "terms-closed", [](const ScreenDump& screen) {
        return PanelIn(screen, kTermsLeft, kTermsTop, kTermsLeft + 480, kTermsTop + 300) < 20000;
    });
    ASSERT_TRUE(closed) << "Close takes the terms away";

    // The realm list names the account and both realms; the realm with the account's character comes first and
    // chosen, and a sort by name puts the other first, the choice staying with the realm.
    TypeLogin("pw");
    const auto realmName = [](const ScreenDump& screen, int row) {
        return CountIn(screen, kRealmLeft + 20, kRealmRowY[row] - 18, kRealmLeft + 200, kRealmRowY[row] - 2, kNameColor,
                       40);
    };
    const auto accountLine = [](const ScreenDump& screen) {
        return CountIn(screen, kRealmLeft + 10, kAccountLineY - 7, kRealmLeft + 370, kAccountLineY + 7, kLabelColor,
                       40);
    };
    const auto realms = WaitForScreen("realms", [&](const ScreenDump& screen) {
        return realmName(screen, 0) > 30 && realmName(screen, 1) > 30 && accountLine(screen) > 30;
    });
    KeepPicture("realms");
    ASSERT_TRUE(realms.has_value() && realmName(*realms, 1) > 30) << "the second realm" << Log();
    EXPECT_GT(accountLine(*realms), 30) << "the account's line";
    // "Meadowlands" is the longer name: more of its gold shows.
    EXPECT_GT(realmName(*realms, 0), realmName(*realms, 1) + 20) << "Meadowlands, with the account's characters, first";
    const auto sorted = ClickUntilShown(kSortByNameX, kSortY, "realms-by-name", [&](const ScreenDump& screen) {
        return realmName(screen, 0) > 30 && realmName(screen, 1) > realmName(screen, 0) + 20;
    });
    ASSERT_TRUE(sorted) << "sorted by name, Ashfields comes first" << Log();
    KeepPicture("realms-by-name");
    // Refresh asks the server list again, at most once in ten seconds.
    const std::size_t logins = ServerListLogins();
    const std::uint32_t begun = platform::TickMs();
    while (ServerListLogins() == logins && platform::TickMs() - begun < kStepMs) {
        ClickAt(kRefreshX, kSortY);
        platform::SleepMs(1500);
    }
    ASSERT_GT(ServerListLogins(), logins) << "the refresh reached the server list";

    // Play on the chosen realm; the account has no second password yet, so entering asks the player to choose one.
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
    ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 0)) << Log();
    ASSERT_TRUE(WaitForDialog("choose")) << "the dialog to choose a second password" << Log();
    // Too short: the dialog says why and sends nothing.
    TypePassword(kPasswordBoxY, "meadow1");
    TypePassword(kAgainBoxY, "meadow1");
    ClickAt(kPasswordOkX, kPasswordOkY);
    const auto tooShort = WaitForScreen("too-short", [](const ScreenDump& screen) { return Problem(screen) > 30; });
    ASSERT_TRUE(tooShort.has_value() && Problem(*tooShort) > 30) << "why it cannot be used";
    KeepPicture("too-short");
    EXPECT_EQ(Count(kSetSecondPassword), 0);
    TypePassword(kPasswordBoxY, "meadow12");
    TypePassword(kAgainBoxY, "meadow12");
    KeepPicture("typed-twice");
    ASSERT_TRUE(PressUntilHeard(kPasswordOkX, kPasswordOkY, kSetSecondPassword, 0)) << Log();
    EXPECT_EQ(PasswordIn(Sent(kSetSecondPassword).front()), "meadow12");
    // The dialog says that it is set; OK closes it.
    const auto set = WaitForScreen("set", [](const ScreenDump& screen) { return !PasswordDialog(screen); });
    ASSERT_TRUE(set.has_value() && !PasswordDialog(*set));
    ClickAt(512, kDialogButtonY);

    // Entering again asks for it: a wrong one is refused with the count of wrong tries, the right one is taken.
    ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 1)) << Log();
    ASSERT_TRUE(WaitForDialog("confirm")) << "the second password asked for" << Log();
    TypePassword(kPasswordBoxY, "wrong123");
    display.Key("Return");
    ASSERT_TRUE(Received(kSecondPassword));
    EXPECT_EQ(PasswordIn(Sent(kSecondPassword).back()), "WRONG123");
    const auto wrong =
        WaitForScreen("wrong", [](const ScreenDump& screen) { return PasswordDialog(screen) && Problem(screen) > 30; });
    ASSERT_TRUE(wrong.has_value() && Problem(*wrong) > 30) << "the refusal and its count" << Log();
    KeepPicture("wrong");
    TypePassword(kPasswordBoxY, "meadow12");
    ASSERT_TRUE(PressUntilHeard(kPasswordOkX, kPasswordOkY, kSecondPassword, 1)) << Log();
    EXPECT_EQ(PasswordIn(Sent(kSecondPassword).back()), "MEADOW12");

    // The realm is full: the queue's dialog shows the place, and its Cancel leaves the queue and logs in afresh.
    const auto queued =
        WaitForScreen("queue", [](const ScreenDump& screen) { return TextAround(screen, 512, 311, 190, 12) > 60; });
    ASSERT_TRUE(queued.has_value() && TextAround(*queued, 512, 311, 190, 12) > 60) << "the place in the queue" << Log();
    KeepPicture("queue");
    const std::size_t before = ServerListLogins();
    ClickAt(512, kDialogButtonY);
    ASSERT_TRUE(WaitForServer([before](const sample::ScriptedServer& s, const ZoneScript& zone) {
        return s.Messages(Service::ServerList).size() > before && !zone.State().queue.waitingKey;
    })) << "out of the queue and logged in again"
        << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().inWorld) << "the character did not enter";
    }

    // Back on the realm; deleting Brannoc asks for the second password first, and the deletion follows it.
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 1)) << Log();
    const auto select = WaitForScreen("select", [](const ScreenDump& screen) {
        return CountIn(screen, kSecondRowX - 130, kSecondRowY - 18, kSecondRowX + 130, kSecondRowY, kNameColor, 40) >
               30;
    });
    ASSERT_TRUE(select.Shown()) << Log();
    ClickAt(kSecondRowX, kSecondRowY);
    ASSERT_TRUE(PressUntilHeard(kDeleteX, kDeleteY, kDelete, 0)) << Log();
    ASSERT_TRUE(WaitForDialog("delete")) << "the second password asked for the deletion" << Log();
    TypePassword(kPasswordBoxY, "meadow12");
    ASSERT_TRUE(PressUntilHeard(kPasswordOkX, kPasswordOkY, kItemPassword, 0)) << Log();
    EXPECT_EQ(PasswordIn(Sent(kItemPassword).back()), "MEADOW12");
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        constexpr std::size_t kCountdownAt = 1624;
        const auto& characters = zone.State().characters;
        std::int32_t countdown = 0;
        if (characters.size() == 2 && characters[1].record.size() >= kCountdownAt + 4)
            std::memcpy(&countdown, characters[1].record.data() + kCountdownAt, 4);
        return countdown == 86400;
    })) << "Brannoc's deletion counts down"
        << Log();
    const auto deleting = WaitForScreen("deleting", [](const ScreenDump& screen) {
        return CountIn(screen, kSecondRowX - 120, kSecondRowY, kSecondRowX + 120, kSecondRowY + 20, 0xFF6060, 40) > 20;
    });
    ASSERT_TRUE(deleting.Shown()) << Log();
    KeepPicture("deleting");
}

TEST_F(LoginPlay, TheVoiceChatAgreementThatTheRegionAsksForIsShownAfterTheLoginAndAccepted)
{
    bootSettings = sample::install::kVoiceAgreementSetting;
    Launch();
    // The agreement stands over the realm list, whose panel it overlaps: its lines show at its left, beside the list.
    const auto agreement = [](const ScreenDump& screen) {
        return PanelIn(screen, kTermsLeft, kTermsTop, kTermsLeft + 480, kTermsTop + 300) > 60000 &&
               TextAround(screen, kTermsLeft + 33, kTermsTop + 80, 12, 36) > 15;
    };
    TypeLogin("pw");
    const auto shown = WaitForScreen("voice-agreement", agreement);
    ASSERT_TRUE(shown.has_value() && agreement(*shown)) << "the voice chat agreement after the login" << Log();
    EXPECT_GT(TextAround(*shown, 512, kTermsTop + 46 + 40, 200, 40), 300) << "the agreement's lines";
    KeepPicture("voice-agreement");

    // Accept tells the server list, which asks no more; the realm list behind the agreement is there to play on.
    const ByteBuffer accepted{0x08, 0x00, 0x00, 0x00};
    const auto heard = [&] {
        const std::lock_guard lock(serverLock);
        return std::ranges::count(server->Messages(Service::ServerList), accepted);
    };
    const std::uint32_t begun = platform::TickMs();
    while (heard() == 0 && platform::TickMs() - begun < kStepMs) {
        ClickAt(kTermsLeft + 50 + 70, kTermsTop + 300 - 16 - 15);
        platform::SleepMs(1000);
    }
    ASSERT_EQ(heard(), 1) << "the agreement accepted once" << Log();
    const auto gone = WaitForScreen("voice-agreed", [&](const ScreenDump& screen) { return !agreement(screen); });
    ASSERT_TRUE(gone.has_value() && !agreement(*gone));
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
}

TEST_F(LoginPlay, TheRealmsBoardShowsItsNewsOnTheLoginScreen)
{
    // The server's thread polls the board until the play ends, after this body.
    const auto board = std::make_shared<sample::BoardService>(sample::BoardService::kSampleText);
    bootSettings = board->BootSettings();
    alsoServe = [board] { board->Poll(); };
    Launch();
    constexpr int kBoardLeft = 24;
    constexpr int kBoardTop = 24;
    const auto news = [](const ScreenDump& screen) {
        return PanelIn(screen, kBoardLeft, kBoardTop, kBoardLeft + 320, kBoardTop + 140) > 20000 &&
               TextAround(screen, kBoardLeft + 160, kBoardTop + 60, 140, 20) > 150;
    };
    const auto shown = WaitForScreen("board", news);
    KeepPicture("board");
    const std::lock_guard lock(serverLock);
    ASSERT_TRUE(shown.has_value() && news(*shown))
        << "the board's two lines at the top left, " << board->Requests().size() << " requests\n"
        << Log();
    EXPECT_EQ(board->Requests(), std::vector<std::string>{"GET /board.txt HTTP/1.1"}) << "fetched once";
}

/// The login dialog in the middle, over the scene, and the row of its button.
bool LoginDialogShown(const ScreenDump& screen)
{
    return CountIn(screen, 312, 284, 712, 404, kPanelColor, 6) > 30000;
}
constexpr int kLoginDialogButtonY = 384 - 40 + 65 - 16 - 15;
constexpr int kNewPasswordX = 1024 - 492 - 70;
constexpr int kBottomRowY = 768 - 24 - 15;

/// The server list's logins, by the account that each names.
std::vector<std::string> ListLoginAccounts(const std::vector<ByteBuffer>& messages)
{
    constexpr std::uint32_t kServerListLogin = 2;
    constexpr std::size_t kAccountField = 64;
    std::vector<std::string> accounts;
    for (const ByteBuffer& message : messages) {
        std::uint32_t id = 0;
        if (message.size() < 4 + kAccountField)
            continue;
        std::memcpy(&id, message.data(), sizeof id);
        if (id == kServerListLogin)
            accounts.emplace_back(reinterpret_cast<const char*>(message.data() + 4),
                                  strnlen(reinterpret_cast<const char*>(message.data() + 4), kAccountField));
    }
    return accounts;
}

/// An installation of a region whose country is "JP": the server list's refusal of a wrong password brings the login
/// window's own dialog, which says so without a count of the tries; OK closes it, and the right password goes through.
TEST_F(LoginPlay, AWrongPasswordInAJapaneseInstallationIsAnsweredByTheLoginWindowsOwnDialog)
{
    country = "JP";
    sample::ZoneOptions options;
    options.password = "pw";
    Launch(std::move(options));
    TypeLogin("wrong");
    const auto refused = WaitForScreen("password-failed", LoginDialogShown);
    KeepPicture("password-failed");
    ASSERT_TRUE(refused.has_value() && LoginDialogShown(*refused)) << Log();
    EXPECT_GT(TextAround(*refused, 512, 384 - 40 - 65 + 24 + 10, 180, 12), 100) << "the dialog's text";
    // The login window's own text takes two lines (measured: 93 pixels on the second); the server list's message of
    // other countries, "The account name or the password is wrong.", fits on one.
    EXPECT_GT(TextAround(*refused, 512, 384 - 40 - 65 + 24 + 20, 180, 5), 40) << "the login window's own text";
    {
        const std::lock_guard lock(serverLock);
        const auto messages = server->Messages(Service::ServerList);
        ASSERT_EQ(ListLoginAccounts(messages), std::vector<std::string>{"sample"});
    }
    ClickAt(512, kLoginDialogButtonY);
    const auto gone =
        WaitForScreen("password-failed-gone", [](const ScreenDump& screen) { return !LoginDialogShown(screen); });
    ASSERT_TRUE(gone.has_value() && !LoginDialogShown(*gone)) << "OK closes the dialog";

    // The right password: the realms are listed, and Play goes on to the character screen.
    TypeLogin("pw");
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// The login screen's account troubles, with the desktop's web opener replaced by one that writes down each address
/// that it is given.
class AccountTroublesPlay : public LoginPlay {
protected:
    void SetUp() override
    {
        const std::string opener = openers.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (openers.Path() + ":" + previousPath).c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", previousPath.c_str(), 1);
        LoginPlay::TearDown();
    }

    std::string Opened() const { return openers.ReadText("xdg-open.log"); }

    /// Until the opener has been given this many addresses.
    bool WaitForOpened(std::size_t count)
    {
        const std::uint32_t begun = platform::TickMs();
        while (std::ranges::count(Opened(), '\n') < static_cast<std::ptrdiff_t>(count) &&
               platform::TickMs() - begun < kStepMs)
            platform::SleepMs(100);
        return std::ranges::count(Opened(), '\n') >= static_cast<std::ptrdiff_t>(count);
    }

    /// Logs in and waits for the dialog that the server list's answer brings, then presses its button, which opens
    /// the account's page.
    void LogInAndOpenThePage(const char* name, std::size_t opened)
    {
        LogInAgain();
        const auto shown = WaitForScreen(name, LoginDialogShown);
        ASSERT_TRUE(shown.has_value() && LoginDialogShown(*shown)) << name << Log();
        EXPECT_GT(TextAround(*shown, 512, 384 - 40 - 65 + 24 + 10, 180, 12), 100) << "the dialog's text";
        KeepPicture(name);
        ClickAt(512, kLoginDialogButtonY);
        ASSERT_TRUE(WaitForOpened(opened)) << name << ": " << Opened() << Log();
        const auto gone =
            WaitForScreen("dialog-gone", [](const ScreenDump& screen) { return !LoginDialogShown(screen); });
        ASSERT_TRUE(gone.has_value() && !LoginDialogShown(*gone));
    }

    /// The first time the account is typed; later it stays in its box, and the password alone is typed again.
    void LogInAgain()
    {
        if (!typed) {
            typed = true;
            TypeLogin("pw");
            return;
        }
        Press(kAccountX, kPasswordY);
        ASSERT_TRUE(display.Type("pw"));
        ASSERT_TRUE(display.Key("Return"));
        platform::SleepMs(1000);
    }

    TempFolder openers;
    std::string previousPath;
    bool typed = false;
};

TEST_F(AccountTroublesPlay, TheAccountsPagesOpenFromTheLoginScreenAndFromWhatTheServerListSays)
{
    sample::ZoneOptions options;
    options.accountTroubles = true;
    Launch(std::move(options));
    const std::string activate(sample::install::kActivateAddress);
    std::string reset(sample::install::kResetPasswordAddress);
    reset.replace(reset.find("[$Account]"), 10, "sample");

    // New password opens the page to change the password, which knows no account before a login.
    ClickAt(kNewPasswordX, kBottomRowY);
    ASSERT_TRUE(WaitForOpened(1)) << Log();
    EXPECT_EQ(Opened(), reset.substr(0, reset.find("sample")) + "\n");

    // The first login finds the account's play time over, and Renew opens the account's page; the second finds the
    // account not activated, and Activate opens it; the third is told to change the password, and Change opens the
    // page for it with the account's name.
    ASSERT_NO_FATAL_FAILURE(LogInAndOpenThePage("time-over", 2));
    ASSERT_NO_FATAL_FAILURE(LogInAndOpenThePage("not-activated", 3));
    ASSERT_NO_FATAL_FAILURE(LogInAndOpenThePage("new-password", 4));
    EXPECT_EQ(Opened(),
              reset.substr(0, reset.find("sample")) + "\n" + activate + "\n" + activate + "\n" + reset + "\n");

    // The next login is given the realms; each of the four named the account.
    ASSERT_NO_FATAL_FAILURE(LogInAgain());
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
    const std::lock_guard lock(serverLock);
    EXPECT_EQ(ListLoginAccounts(server->Messages(Service::ServerList)),
              (std::vector<std::string>{"sample", "sample", "sample", "sample"}));
}

/// A realm list's row is played on at once with a double click: the list closes and the client logs in to that
/// realm's switch, whose character screen names it.
TEST_F(LoginPlay, ADoubleClickOnARealmPlaysThere)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    Launch(std::move(options));
    TypeLogin("pw");
    // Meadowlands, with the account's character, comes first and chosen; Ashfields is the second row.
    const auto listed = WaitForScreen("realms", [](const ScreenDump& screen) {
        return CountIn(screen, kRealmLeft + 20, kRealmRowY[1] - 18, kRealmLeft + 200, kRealmRowY[1] - 2, kNameColor,
                       40) > 30;
    });
    ASSERT_TRUE(listed.Shown()) << Log();
    ASSERT_TRUE(SwitchLogins().empty());
    const std::uint32_t begun = platform::TickMs();
    while (SwitchLogins().empty() && platform::TickMs() - begun < kStepMs) {
        display.DoubleClick(kLeft + kRealmLeft + 190, kTop + kRealmRowY[1]);
        platform::SleepMs(3000);
    }
    EXPECT_EQ(SwitchLogins(), std::vector<std::string>{"sample"}) << "one login to the switch" << Log();
    ASSERT_TRUE(Received(223)) << "the character list asked for" << Log();

    const ScreenText heading = Text(20);
    ASSERT_TRUE(heading.Ok());
    EXPECT_TRUE(WaitToRead("ashfields", heading,
                           {kCharacterListLeft + 10, kHeadingTop, kCharacterListLeft + 280, kHeadingTop + 28},
                           kNameColor, {"Ashfields", "Meadowlands", "Characters"}))
        << "the character screen of Ashfields";
    KeepPicture("ashfields");
}

/// At a first login, with no realm kept from before and no character anywhere, one click on a realm's row marks it,
/// and Play then goes to that realm: its switch gets the login and its character screen shows.
TEST_F(LoginPlay, AClickOnARealmAndPlayGoThere)
{
    Launch();
    TypeLogin("pw");
    const auto marked = [](const ScreenDump& screen, int row) {
        return CountIn(screen, kRealmLeft + 300, kRealmRowY[row] - 18, kRealmLeft + 355, kRealmRowY[row] - 6,
                       kRealmMarkColor, 8);
    };
    const auto listed = WaitForScreen("realms-fresh", [](const ScreenDump& screen) {
        return CountIn(screen, kRealmLeft + 20, kRealmRowY[1] - 18, kRealmLeft + 200, kRealmRowY[1] - 2, kNameColor,
                       40) > 30;
    });
    ASSERT_TRUE(listed.Shown()) << Log();
    KeepPicture("realms-fresh");
    ASSERT_TRUE(SwitchLogins().empty());
    // Which row Meadowlands takes: the longer name shows more gold.
    const auto gold = [&](int row) {
        return CountIn(*listed, kRealmLeft + 20, kRealmRowY[row] - 18, kRealmLeft + 200, kRealmRowY[row] - 2,
                       kNameColor, 40);
    };
    const int meadowlands = gold(0) > gold(1) ? 0 : 1;
    // A click on each row in turn moves the mark there: the other realm first, then Meadowlands, which may have
    // come chosen.
    const auto markOn = [&](int row, const char* name) {
        return ClickUntilShown(kRealmLeft + 190, kRealmRowY[row], name, [&](const ScreenDump& screen) {
            return marked(screen, row) > 400 && marked(screen, 1 - row) < 40;
        });
    };
    ASSERT_TRUE(markOn(1 - meadowlands, "ashfields-marked")) << "a click marks Ashfields' row" << Log();
    ASSERT_TRUE(markOn(meadowlands, "realm-marked")) << "a click marks Meadowlands' row" << Log();
    KeepPicture("realm-marked");
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
    EXPECT_EQ(SwitchLogins(), std::vector<std::string>{"sample"}) << "one login to the switch" << Log();
    const ScreenText heading = Text(20);
    ASSERT_TRUE(heading.Ok());
    EXPECT_TRUE(WaitToRead("meadowlands", heading,
                           {kCharacterListLeft + 10, kHeadingTop, kCharacterListLeft + 280, kHeadingTop + 28},
                           kNameColor, {"Meadowlands", "Ashfields", "Characters"}))
        << "the character screen of Meadowlands";
    KeepPicture("meadowlands");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// A first login to the server list as the server got it: the account, the credential (the password, or what the
/// client made of it), and the four bytes after them: the mode, the flag that says the credential is a digest, and
/// two bytes of padding. A refresh of the realm list is the same message with the other mode, and is left out.
struct FirstLogin {
    std::string account;
    std::string credential;
    std::array<std::uint8_t, 4> tail{};
    std::size_t size = 0;
};

std::vector<FirstLogin> ListFirstLogins(const std::vector<ByteBuffer>& messages)
{
    constexpr std::uint32_t kServerListLogin = 2;
    constexpr std::size_t kAccountAt = 4;
    constexpr std::size_t kCredentialAt = kAccountAt + 64;
    constexpr std::size_t kTailAt = kCredentialAt + 512;
    constexpr std::uint8_t kFirstLoginMode = 1;
    std::vector<FirstLogin> logins;
    for (const ByteBuffer& message : messages) {
        std::uint32_t id = 0;
        if (message.size() < kTailAt + 4)
            continue;
        std::memcpy(&id, message.data(), sizeof id);
        if (id != kServerListLogin || message[kTailAt] != kFirstLoginMode)
            continue;
        const auto text = [&](std::size_t at, std::size_t field) {
            const char* start = reinterpret_cast<const char*>(message.data() + at);
            return std::string(start, strnlen(start, field));
        };
        FirstLogin& login = logins.emplace_back();
        login.account = text(kAccountAt, 64);
        login.credential = text(kCredentialAt, 512);
        std::memcpy(login.tail.data(), message.data() + kTailAt, login.tail.size());
        login.size = message.size();
    }
    return logins;
}

/// A Taiwanese installation started by its launcher, which hands over the account that it logged the player in with
/// and the password: the login screen has no boxes to type in and says that the launcher's account is used; Enter
/// brings the terms, whose Accept logs in with that account. Back from the character screen brings the login screen
/// again, which logs in by itself.
TEST_F(LoginPlay, ATaiwaneseInstallationStartedByItsLauncherLogsInWithTheLaunchersAccount)
{
    const std::string kLauncherPassword = "Launcher-5521";
    country = "TW";
    // As the launcher starts it: the account and the password, without the word that skips the version check, which
    // a Taiwanese installation goes on without.
    commandLine = {"fromlauncher", kLauncherPassword};
    sample::ZoneOptions options;
    options.password = kLauncherPassword;
    options.characters = {"Aria"};
    Launch(std::move(options));

    // The process listings, which every user of the machine may read, no longer show the password.
    std::ifstream listing("/proc/" + std::to_string(*process) + "/cmdline", std::ios::binary);
    const std::string words{std::istreambuf_iterator<char>(listing), {}};
    ASSERT_NE(words.find("corthwyne"), std::string::npos) << "the program's name stays";
    EXPECT_EQ(words.find(kLauncherPassword), std::string::npos) << "the program's words in the process listing";
    EXPECT_EQ(words.find("fromlauncher"), std::string::npos);

    constexpr int kPanelLeft = 252;
    constexpr int kPanelTop = 304;
    const Box launcherLine{kPanelLeft + 20, kPanelTop + 112, kPanelLeft + 500, kPanelTop + 148};
    const ScreenText line = Text(14);
    ASSERT_TRUE(line.Ok());
    ASSERT_TRUE(WaitToRead("launcher-line", line, launcherLine, kLabelColor,
                           {"The launcher's account is used to log in.", "Account", "Password"}))
        << Log();
    KeepPicture("launcher-login");
    const auto shown = Screen("launcher-login");
    ASSERT_TRUE(shown);
    // A box shows some 2000 pixels of its field.
    const std::uint32_t field = sample::interface::ui_colors::kField & 0xFFFFFF;
    EXPECT_LT(CountIn(*shown, kAccountX - 100, kAccountY - 10, kAccountX + 100, kAccountY + 10, field, 6), 100)
        << "no account box";
    EXPECT_LT(CountIn(*shown, kAccountX - 100, kPasswordY - 10, kAccountX + 100, kPasswordY + 10, field, 6), 100)
        << "no password box";

    const auto firstLogins = [this] {
        const std::lock_guard lock(serverLock);
        return ListFirstLogins(server->Messages(Service::ServerList));
    };
    const auto logins = [&] { return firstLogins().size(); };
    // Each with the launcher's account and its password as typed, not a digest, then two zero bytes: 584 in all.
    const auto expectLaunchersLogins = [&](std::size_t count) {
        const std::vector<FirstLogin> got = firstLogins();
        ASSERT_EQ(got.size(), count);
        for (const FirstLogin& login : got) {
            EXPECT_EQ(login.account, "fromlauncher");
            EXPECT_EQ(login.credential, kLauncherPassword);
            EXPECT_EQ(login.tail, (std::array<std::uint8_t, 4>{1, 0, 0, 0}));
            EXPECT_EQ(login.size, 584u);
        }
    };

    // Enter, as Log In, brings the terms and sends nothing yet; their Accept logs in with the launcher's account. A
    // busy machine may lose the key: it is pressed again only once the terms have had time to show, since Enter over
    // them accepts them.
    const auto termsShown = [](const ScreenDump& screen) {
        return PanelIn(screen, kTermsLeft, kTermsTop, kTermsLeft + 480, kTermsTop + 300) > 60000;
    };
    WaitedScreen terms;
    for (int tries = 0; tries < 3 && !(terms.has_value() && termsShown(*terms)); ++tries) {
        ASSERT_TRUE(display.Key("Return"));
        terms = WaitForScreen("launcher-terms", termsShown, 5000);
    }
    ASSERT_TRUE(terms.has_value() && termsShown(*terms)) << "the terms of play" << Log();
    KeepPicture("launcher-terms");
    EXPECT_EQ(logins(), 0u) << "no login before the terms are accepted";
    const std::uint32_t begun = platform::TickMs();
    while (logins() == 0 && platform::TickMs() - begun < kStepMs) {
        ClickAt(kTermsLeft + 50 + 70, kTermsTop + 300 - 16 - 15);
        platform::SleepMs(1500);
    }
    ASSERT_EQ(logins(), 1u) << "one login" << Log();
    expectLaunchersLogins(1);

    // The realms come; Play leads to the character screen, and its Back to the login screen, which logs in again with
    // no key pressed and lists the realms once more.
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
    constexpr int kBackX = 1024 - 24 - 15 - 63;
    constexpr int kBackY = 40 + 470 - 12 - 14;
    const auto realmsListed = [&](const ScreenDump& screen) {
        return logins() == 2 && PanelIn(screen, kRealmLeft, kRealmTop, kRealmLeft + 380, kRealmTop + 380) > 100000;
    };
    const auto again = ClickUntilShown(kBackX, kBackY, "launcher-again", realmsListed);
    ASSERT_TRUE(again) << "the realms listed again" << Log();
    KeepPicture("launcher-again");
    expectLaunchersLogins(2);
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 1)) << "the realm plays again" << Log();
    EXPECT_EQ(Log().find(kLauncherPassword), std::string::npos) << "the launcher's password is not logged";
    EXPECT_EQ(folder.ReadText("DebugLog.txt").find(kLauncherPassword), std::string::npos);
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// A Korean installation shows the account's age in the realm list and marks the realm that the account is too
/// young for; Play on that realm is refused in the list, with no login to its switch, and the other realm plays.
TEST_F(LoginPlay, AKoreanAccountTooYoungForARealmIsRefusedItAndPlaysOnTheOther)
{
    country = "KR";
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.accountAge = sample::kSampleAccountAge;
    Launch(std::move(options));
    TypeLogin("pw");
    const ScreenText small = Text(12);
    ASSERT_TRUE(small.Ok());
    const Box accountLine{kRealmLeft + 10, kAccountLineY - 9, kRealmLeft + 370, kAccountLineY + 9};
    std::vector<std::string> ages;
    for (const int age : {sample::kSampleAccountAge, sample::kAshfieldsAge, 13, 18, 5, 150})
        // Each read with the blank after it, so that a longer number on screen does not pass for a shorter one.
        ages.push_back("age " + std::to_string(age) + " ");
    ASSERT_TRUE(WaitToRead("account-age", small, accountLine, kLabelColor, ages)) << "the account's age" << Log();
    // Ashfields, the second row, is marked as not for the account's age; Meadowlands is not.
    const Box ashfieldsNote{kRealmLeft + 25, kRealmNoteTop[1], kRealmLeft + 355, kRealmNoteTop[1] + 18};
    KeepPicture("realms-ages");
    ASSERT_TRUE(WaitToRead("not-for-your-age", small, ashfieldsNote, kNotForYourAgeColor,
                           {"Not for your age", "Offline", "Full"}));
    const auto screen = Screen("realms-ages");
    ASSERT_TRUE(screen);
    EXPECT_EQ(CountIn(*screen, kRealmLeft + 25, kRealmNoteTop[0], kRealmLeft + 355, kRealmNoteTop[0] + 18,
                      kNotForYourAgeColor, 30),
              0)
        << "Meadowlands takes every age";

    // Ashfields chosen and Play: the list stays and says why, and no login goes to the switch.
    ASSERT_TRUE(SwitchLogins().empty());
    const ScreenText line = Text(14);
    const Box problem{kRealmLeft + 10, kRealmProblemTop, kRealmLeft + 370, kRealmProblemTop + 20};
    ClickAt(kRealmLeft + 190, kRealmRowY[1]);
    const auto refused = ClickUntilShown(kRealmPlayX, kRealmPlayY, "too-young", [&](const ScreenDump& shown) {
        return CountIn(shown, problem.left, problem.top, problem.right, problem.bottom, kRealmProblemColor, 40) > 40;
    });
    ASSERT_TRUE(refused) << "the refusal's line" << Log();
    ASSERT_TRUE(WaitToRead("too-young-line", line, problem, kRealmProblemColor,
                           {"Ashfields is closed to players of your age.", "Ashfields is offline.",
                            "Ashfields takes no new characters.", "Meadowlands is closed to players of your age."}));
    KeepPicture("too-young");
    platform::SleepMs(4000);
    EXPECT_TRUE(SwitchLogins().empty()) << "no login to Ashfields' switch";
    EXPECT_EQ(Count(223), 0) << "no character list";
    const auto stays = Screen("too-young-stays");
    ASSERT_TRUE(stays);
    EXPECT_GT(PanelIn(*stays, kRealmLeft, kRealmTop, kRealmLeft + 380, kRealmTop + 380), 60000) << "the list stays";

    // Meadowlands chosen and Play goes on to its character screen.
    ClickAt(kRealmLeft + 190, kRealmRowY[0]);
    platform::SleepMs(500);
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
    EXPECT_EQ(SwitchLogins(), std::vector<std::string>{"sample"});
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
