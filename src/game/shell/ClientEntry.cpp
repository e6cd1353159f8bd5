#include "game/shell/ClientEntry.h"

#include "engine/core/Settings.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/shell/LauncherOpera.h"
#include "game/shell/UpdateArchive.h"
#include "game/sprites/CombatFxManager.h"
#include "game/voice/VivoxClient.h"
#include "game/windows/login/LoginSecrets.h"
#include "platform/files/Paths.h"
#include "platform/os/Process.h"
#include "platform/os/Termination.h"
#include "platform/services/CrashReport.h"
#include "platform/services/Programs.h"
#include "platform/services/TicketPlatform.h"
#include "platform/text/Ascii.h"
#include "util/FileVersionInfo.h"
#include "util/Format.h"
#include "util/IniFile.h"
#include "util/TextLog.h"

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr std::string_view kLauncherUpdate = "UpdateLauncher";
constexpr std::string_view kNoCheckVersion = "NoCheckVersion";
constexpr std::int32_t kClientWidth = 1024;
constexpr std::int32_t kClientHeight = 768;
constexpr int kLogoutAtExit = 2;
/// One copy at a time in region "KR".
constexpr const char* kSingleInstanceName = "D8669A29-6883-2156-52CF-174C5E59FBE7";

bool StartsWithKeyword(std::string_view commandLine, std::string_view keyword)
{
    return commandLine.size() >= keyword.size() && platform::StartsWithIgnoreCase(commandLine, keyword);
}

/// The crash reporter's window texts from the region's crash ini.
struct CrashTexts {
    std::string title;
    std::string context;
    std::string ok;
    std::string cancel;
};

CrashTexts ReadCrashTexts()
{
    IniFile& ini = CrashTextIni();
    ini.SetSection("CrashString");
    return {ini.GetStr("title", "report"), ini.GetStr("context", "report"), ini.GetStr("ok", "ok"),
            ini.GetStr("cancel", "cancel")};
}

/// A crash report goes to "CrashRpt" below the working folder, with the engine settings file attached. The report
/// holds no password: neither the command line nor any ini file is written into it.
void InstallCrashReporter(const BootConfig&)
{
    const CrashTexts texts = ReadCrashTexts();
    platform::CrashReportSettings settings;
    settings.folder = platform::CurrentFolder() + "/CrashRpt";
    settings.appName = "Corth: " + texts.title;
    settings.collectFiles = [] { platform::AddCrashReportFile(platform::ResolvePath("client.config.ini"), "NULL"); };
    // Reports stay on this machine: no server or account of the boot settings receives them.
    platform::InstallCrashReport(settings);
}

} // namespace

bool IsLauncherUpdate(std::string_view commandLine)
{
    return StartsWithKeyword(commandLine, kLauncherUpdate);
}

bool SkipsVersionCheck(std::string_view commandLine, int showCommand)
{
    return showCommand == kShowNormal && StartsWithKeyword(commandLine, kNoCheckVersion);
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine)
{
    std::vector<std::string> words;
    if (commandLine.empty())
        return words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = commandLine.find(' ', start);
        words.emplace_back(commandLine.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos)
            break;
        start = commandLine.find_first_not_of(' ', space);
        if (start == std::string_view::npos)
            break;
    }
    return words;
}

CommandLineWords CommandLineArguments(std::string_view commandLine)
{
    const std::vector<std::string> words = SplitCommandLine(commandLine);
    const std::size_t first = !words.empty() && platform::EqualsIgnoreCase(words[0], kNoCheckVersion) ? 1 : 0;
    const auto word = [&](std::size_t index) { return index < words.size() ? words[index] : std::string(); };
    return {word(first), word(first + 1)};
}

std::uint8_t BootSwitches(const BootConfig& config)
{
    std::uint8_t switches = 0;
    if (config.disableGuildBattleGround != 1)
        switches |= 0x01;
    if (config.disableCh3Login != 1)
        switches |= 0x02;
    if (config.enableVoiceUserAgreement != 0)
        switches |= 0x04;
    switches |= static_cast<std::uint8_t>((config.loginEpisode & 0x1F) << 3);
    return switches;
}

std::string ProgramVersionText()
{
    CFileVersionInfo version;
    version.Create();
    const std::uint32_t high = version.GetFileVersionHigh();
    const std::uint32_t low = version.GetFileVersionLow();
    return FormatText("%d.%d.%d.%d", static_cast<std::int32_t>(high >> 16), static_cast<std::int32_t>(high & 0xFFFF),
                      static_cast<std::int32_t>(low >> 16), static_cast<std::int32_t>(low & 0xFFFF));
}

int RunClient(std::string_view commandLine, int showCommand)
{
    OpenLogFile(kLogListFile);
    const std::string versionText = ProgramVersionText();
    AdapterRecord adapter;
    std::string macText;
    ReadAdapterAddresses(&adapter, &macText);

    BootConfig boot;
    ReadBootConfig(boot);
    if (!platform::IsDebuggerAttached())
        InstallCrashReporter(boot);

    if (IsLauncherUpdate(commandLine)) {
        LauncherOpera launcher;
        launcher.ReplaceLauncher();
        launcher.StartLauncher();
        return 0;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    auto game = std::make_unique<CGameMain>();
    g_pGameMain = game.get();
    *game->GetBootConfig() = boot;
    game->SetMacAddress(macText);
    // The adapter's address stands in for the login server until the client ini names one.
    game->SetLoginServerAddress(adapter.ip);
    game->SetNoticeUrl(boot.noticeUrl);
    game->SetActivateUrl(boot.activateUrl);
    game->SetActivateUrlArg(boot.activateUrlArg);
    game->LoadLocalization();
    game->SetClientVersion(versionText);
    game->SetServerVersion(boot.currentVersion);
    game->SetVersionUrl(boot.versionUrl);
    game->SetDownloadPort(boot.downloadPort);
    game->SetItemMallEnabled(boot.disableItemMall == 0);
    game->SetSecondShop(boot.enableZShop != 0, boot.zShopUrl, boot.zShopLoadingUrl);
    game->SetWebPageSize(boot.webBrowserWidth, boot.webBrowserHeight);

    if (game->IsCountry("KR") && !platform::ClaimSingleInstance(kSingleInstanceName)) {
        game.reset();
        return -1;
    }
    if (!SkipsVersionCheck(commandLine, showCommand)) {
        if (game->IsCountry("JP")) {
            if (commandLine.empty()) {
                platform::OpenWebAddress(boot.activateUrl);
                game.reset();
                return 0;
            }
        } else if (game->IsCountry("TW")) {
            // The publisher's start tool of this region has no place on this system, so the game goes on.
        } else {
            LauncherOpera launcher;
            launcher.StartLauncher();
            game.reset();
            return 0;
        }
    }

    const bool western = game->IsWesternRegion();
    if (western || game->IsCountry("TW") || game->IsCountry("JP") || game->IsCountry("VN") || game->IsCountry("SG")) {
        CommandLineWords words = CommandLineArguments(commandLine);
        if (western) {
            const bool enabled = platform::EqualsIgnoreCase(words.second, "1");
            if (platform::EqualsIgnoreCase(words.first, "-steam_enabled") && enabled) {
                if (platform::GetTicketPlatform(platform::TicketPlatformKind::Store).Init()) {
                    game->SetLoginMode(1);
                    game->SetCommandLineLogin("SteamLogin", "");
                    game->ClearPasswordHashing();
                }
            } else if (platform::EqualsIgnoreCase(words.first, "-platform_enabled") && enabled) {
                if (platform::GetTicketPlatform(platform::TicketPlatformKind::Publisher).Init()) {
                    game->SetLoginMode(2);
                    game->SetCommandLineLogin("ZeltLogin", "");
                    game->ClearPasswordHashing();
                }
            }
        } else {
            game->SetCommandLineLogin(words.first, words.second);
        }
        // The second word may be the launcher's password: the game keeps its own copy, and this one goes.
        WipeText(words.second);
    }
    game->SetVoiceDisabled(boot.disableVoice == 1);
    game->SetLoginFlags(BootSwitches(boot));
    game->LoadClientIni("SkalDev.ini");

    platform::WatchTermination();
    int exitCode = 0;
    if (game->Initialize(kClientWidth, kClientHeight)) {
        exitCode = game->RunMessageLoop();
        if (VivoxClient::HasInstance())
            VivoxClient::GetInstance().StoreSettings();
        game->SaveGameSettings();
        game->WriteClientConfig();
    }
    if (game->GetLoginMode() == 1)
        platform::GetTicketPlatform(platform::TicketPlatformKind::Store).Shutdown();
    else if (game->GetLoginMode() == 2)
        platform::GetTicketPlatform(platform::TicketPlatformKind::Publisher).Shutdown();
    CNetCli_Login::Logout(kLogoutAtExit);
    if (CombatFxManager* combat = CombatFxManager::GetInstance())
        combat->Clear();
    game.reset();
    g_pGameMain = nullptr;
    CloseLogFile();
    platform::UninstallCrashReport();
    return exitCode;
}
