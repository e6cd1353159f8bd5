#include "game/shell/GameMain.h"

#include "engine/core/PatternMatch.h"
#include "engine/renderer/RenderContext.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/AudioLibrary.h"
#include "game/interface/ErrorList.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/login/Login.h"
#include "game/shell/UpdateArchive.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/character/CharacterCreate.h"
#include "game/windows/hud/LoadingFrame.h"
#include "game/windows/login/LoginParent.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/system/MouseLight.h"
#include "gamedata/database/ObjectDataClass.h"
#include "net/session/PasswordDigests.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/services/TicketPlatform.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "platform/window/Keys.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "util/Format.h"
#include "util/Ini.h"
#include "util/IniFile.h"
#include "util/TextLog.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view kUpdateArchive = "update.inf";

/// The update archive's entries, its image-switch table and its server list.
CGameMain::RegionFiles ArchiveRegionFiles()
{
    return {
        [](IniFile& ini, std::string_view entry) { return ReadArchiveEntry(ini, entry, kUpdateArchive); },
        [](std::string_view section, std::string_view key, std::string_view fallback) {
            return GetImageSwitch(section, key, fallback);
        },
        [](std::string_view section, std::string_view key) {
            IniFile& servers = ServerListIni();
            servers.SetSection(section);
            return servers.GetStr(key);
        },
    };
}

CGameMain::RegionFiles& RegionFileSlot()
{
    static CGameMain::RegionFiles files = ArchiveRegionFiles();
    return files;
}

bool ReadRegionIni(IniFile& ini, std::string_view entry)
{
    const auto& read = RegionFileSlot().readArchiveIni;
    return read && read(ini, entry);
}

std::string RegionImageSwitch(std::string_view section, std::string_view key, std::string_view fallback)
{
    const auto& find = RegionFileSlot().imageSwitch;
    return find ? find(section, key, fallback) : std::string(fallback);
}

std::string RegionServerListValue(std::string_view section, std::string_view key)
{
    const auto& find = RegionFileSlot().serverList;
    return find ? find(section, key) : std::string();
}

constexpr const char* kPackages[] = {
    "fdb\\other.fdb",    "fdb\\cache.fdb",    "fdb\\interface.fdb", "fdb\\model.fdb",    "fdb\\motion.fdb",
    "fdb\\music.fdb",    "fdb\\sound.fdb",    "fdb\\texture.fdb",   "fdb\\texture0.fdb", "fdb\\texture1.fdb",
    "fdb\\texture2.fdb", "fdb\\texture3.fdb", "fdb\\texture4.fdb",  "fdb\\texture5.fdb", "fdb\\texture6.fdb",
};

/// The interface languages that the client knows ("PL" stands in it twice).
constexpr std::string_view kKnownLanguages[] = {
    "QX", "TW", "CN", "DE", "JP", "KR", "ENUS", "ENEU", "SG",   "BR",   "TR", "RU",   "FR",  "PT", "PL",
    "VN", "ES", "ID", "NL", "RO", "PH", "PL",   "TH",   "SAES", "SAPT", "AE", "ENAR", "AUS", "IT",
};

constexpr std::string_view kWesternCountries[] = {"DE", "ENEU", "ENUS", "ESUS", "ES", "FR", "PL", "NL", "RO", "AUS"};

/// Data languages that have a font of their own.
constexpr std::string_view kOwnFontLanguages[] = {"VN", "KR", "JP", "ID", "RU", "PL", "TH"};

constexpr float kLargeTitleScale = 1.5f; ///< head labels in a region whose script needs the room
constexpr std::size_t kSpecialWordLimit = 4095;
constexpr std::size_t kLoginTextLimit = 31; ///< the automatic-login account and password were 32-byte fields
constexpr std::size_t kResourcePathLimit = 259;

// The bcrypt setting that the servers expect: scheme, cost and salt.
constexpr std::string_view kBcryptSetting = "$2a$08$Wm3cVbN8eLpZ2tKdXy5fGs";

// A dragged window keeps a height between 16:9 and 5:4 of its width.
constexpr float kMinAspect = 0.5625f;
constexpr float kMaxAspect = 0.8f;
constexpr std::int32_t kResizeFrames = 2;
constexpr std::uint32_t kPointCursor = 2;
constexpr std::int32_t kSteamLoginMode = 1;
constexpr std::int32_t kPublisherLoginMode = 2;

/// Only A to Z: the file is UTF-8, whose lead bytes a Latin-1 rule would change.
char LowerSpecialWordByte(char c)
{
    return platform::AsciiLower(c);
}

std::string AbsoluteIniPath(std::string_view fileName)
{
    if (fileName.starts_with('/'))
        return std::string(fileName);
    return platform::CurrentFolder() + "/" + std::string(fileName);
}

} // namespace

void CGameMain::EndStartup(std::string_view what)
{
    // The installation lacks something that the game cannot run without: the user is told what, and the loop ends
    // before a frame is drawn.
    LogFilePrintf("%s", std::string(what).c_str());
    platform::ShowMessageBox(what, "Corthwyne", platform::MessageBoxIcon::Error);
    RequestQuit();
}

std::vector<std::string> SplitSpecialWords(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        // A line ends at a line feed, or at a carriage return that does not follow one.
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && !(text[end] == '\r' && (end == 0 || text[end - 1] != '\n')))
            ++end;
        std::string_view line = text.substr(start, std::min(end - start, kSpecialWordLimit));
        while (!line.empty() && std::string_view("\t\r\n \0", 5).find(line.back()) != std::string_view::npos)
            line.remove_suffix(1);
        std::string word(line);
        std::ranges::transform(word, word.begin(), LowerSpecialWordByte);
        words.push_back(std::move(word));
        start = end + 1;
    }
    return words;
}

void CGameMain::SetRegionFiles(std::optional<RegionFiles> files)
{
    RegionFileSlot() = files ? std::move(*files) : ArchiveRegionFiles();
}

void CGameMain::AddSpecialWord(std::string_view word)
{
    if (word.empty())
        return;
    for (const auto& matcher : m_text.specialWords)
        if (matcher->GetPattern() == word)
            return;
    auto matcher = std::make_unique<CSkAlgorithm_PatternMatch_FJS>();
    matcher->SetPattern(word);
    m_text.specialWords.push_back(std::move(matcher));
}

void CGameMain::OnInitialized()
{
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        for (const char* package : kPackages)
            if (!resources->LoadPackage(package, true)) {
                EndStartup(FormatText("The package \"%s\" is missing or damaged.", package));
                return;
            }

    InterfaceManager* manager = GetInterfaceManager();
    if (manager != nullptr)
        manager->SetUserFolder(m_locale.interfaceLanguage.c_str(), m_locale.dataLanguage.c_str(),
                               m_locale.country.c_str(), m_locale.saveFolderName.c_str());
    LoadGameSettings();
    RunSoundConfiguration();
    SpriteFilterHook = SpriteFilterByGameMain;
    SetCursor(kPointCursor);
    if (manager != nullptr) {
        manager->SetMode(InterfaceManager::Mode::Login);
        if (!manager->LoadLoginUi(GetInterfaceWidth(), GetInterfaceHeight())) {
            EndStartup(FormatText("The interface list \"%s\" is missing.",
                                  std::string(InterfaceManager::kLoginListFile).c_str()));
            return;
        }
    }
    LoadLoginScene();
    if (g_pLoginParent != nullptr)
        g_pLoginParent->ShowScreen("login");
    LoadClientScripts();
    SpriteSystem_SetTitleScale(IsCountry("ID") ? kLargeTitleScale : 1.0f);
    LoadSpecialWords();

    m_inWorld.fpsSamples.assign(kPerformanceSamples, 0.0f);
    m_inWorld.cpuSamples.assign(kPerformanceSamples, 0.0f);
    m_inWorld.memorySamples.assign(kPerformanceSamples, 0.0f);
    m_world.reportTimes[1] = GetClock() - kFirstReportHeadStart;
    GetCpuUsage();
}

void CGameMain::RunSoundConfiguration()
{
    lua_State* lua = m_engine.lua;
    if (lua == nullptr)
        return;
    const auto bytes = platform::ReadWholeFile(GetResourcePath("sound.ini"));
    if (!bytes)
        return;
    const std::string_view chunk(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    static_cast<void>(SkFusion_RunAudioScript(lua, chunk, "sound.ini"));
}

void CGameMain::LoadSpecialWords()
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources == nullptr)
        return;
    const std::string path = "Other\\" + GetImageLocation("SpecialWords") + "\\specialwords.txt";
    std::unique_ptr<cFileObj> file = resources->LoadStream(path);
    if (!file)
        return;
    const ByteView bytes = file->View();
    for (const std::string& word : SplitSpecialWords({reinterpret_cast<const char*>(bytes.data()), bytes.size()}))
        AddSpecialWord(word);
}

void CGameMain::InitNetwork()
{
    // Without its database the game cannot run. The user has been told why, and the loop ends before a frame is
    // drawn with nothing to look things up in.
    if (!CNetGlobal::Init(GetResourcePath(""), m_locale.country, m_locale.dataLanguage)) {
        // The log keeps what the message said, such as the name of the missing table.
        LogFilePrintf("%s", ObjectDataClass::GetStartUpError().c_str());
        RequestQuit();
        return;
    }
    StartAutoLogin();
}

void CGameMain::ReleaseNetwork()
{
    CSkalDev::ReleaseNetwork();
    CNetGlobal::Release();
}

// ---- the client's ini files ------------------------------------------------------------------------------------

void CGameMain::LoadLocalization()
{
    IniFile install;
    ReadRegionIni(install, "install.ini");
    install.SetSection("BOOT");
    const std::string region = install.GetStr("select", "tw");

    IniFile localization;
    ReadRegionIni(localization, "localization.ini");
    localization.SetSection(region);
    m_locale.dataLanguage = platform::AsciiUpper(localization.GetStr("datalanguage", "qx"));
    m_locale.regionCode = platform::AsciiUpper(region);
    m_locale.country = platform::AsciiUpper(localization.GetStr("country", region));
    m_locale.saveFolderName = localization.GetStr("savefoldername");

    // The narrow code page is UTF-8 already, so these texts are taken as they stand.
    if (const std::string title = localization.GetStr("windowname"); !title.empty())
        SetWindowTitle(title);
    if (const std::string filter = localization.GetStr("specialEventFilter"); !filter.empty())
        SetBaseWorldEventSet(filter);
    const bool noBlood = localization.GetStr("noblood").starts_with('1');
    SpriteSystem_SetNoBloodModels(noBlood);

    m_locale.passwordIsDigest = localization.GetInt("IsMD5Password") == 1;
    m_locale.hashPassword = localization.GetInt("IsAutoHashPassword") == 1;
    m_locale.passwordHashType = localization.GetInt("PasswordHashType");
}

void CGameMain::LoadClientIni(std::string_view fileName)
{
    const CIni ini(AbsoluteIniPath(fileName));

    SetResourceRoot(ini.GetString("Path", "Resource").substr(0, kResourcePathLimit));
    const bool ignoreLocalization = ini.GetString("Locale", "IgonerLocalization") == "1";
    const bool internalTestServer = ini.GetString("Server", "QuorvaneInsideTestServer") == "1";
    m_locale.maintenanceDisplay = ini.GetString("Server", "DisplayMaintainMode") == "1";
    ApplyLoginEpisode(ini.GetString("Locale", "LoginEpisode"));
    if (ini.GetInt("Debug", "SkipVersionCheck", 0) > 0) {
        m_identity.clientVersion.clear();
        m_identity.versionUrl.clear();
    }

    ReadLoginServer(ini, internalTestServer);
    m_identity.passGameServerAddress = ini.GetString("Server", "PassGameServerIP");
    m_identity.passGameServerPort = ini.GetInt("Server", "PassGameServerPort", 0);

    std::string language = platform::AsciiUpper(ini.GetString("Locale", "Language", m_locale.interfaceLanguage));
    if (!ignoreLocalization)
        language = MatchOfferedLanguage(language);
    if (std::ranges::any_of(kKnownLanguages,
                            [&](std::string_view known) { return platform::EqualsIgnoreCase(known, language); }))
        m_locale.interfaceLanguage = platform::AsciiUpper(language);
    m_locale.networkLanguage = m_locale.interfaceLanguage;

    m_locale.debugMessages = ini.GetInt("Server", "DebugMsg", m_locale.debugMessages ? 1 : 0) != 0;
    if (CErrorList* errors = CErrorList::GetInstance(); errors != nullptr && ini.IsSectionExist("ErrorList")) {
        errors->MoveTo(ini.GetInt("ErrorList", "PosX", 0), ini.GetInt("ErrorList", "PosY", 0));
        errors->Resize(ini.GetInt("ErrorList", "Width", 500), ini.GetInt("ErrorList", "Height", 500));
    }
    m_locale.chatLogging =
        ini.GetInt("ChatLog", "ChatLog", 0) == 1 && !platform::EqualsIgnoreCase(m_locale.country, "KR");

    const bool autoLogin = ini.GetInt("Login", "AutoLogin", 0) != 0;
    const std::string account = ini.GetString("Login", "ID").substr(0, kLoginTextLimit);
    const std::string password = ini.GetString("Login", "PW").substr(0, kLoginTextLimit);
    const std::int32_t roleId = ini.GetInt("Login", "RoleID", 0);
    const PasswordSettings passwordSettings{m_locale.passwordIsDigest, m_locale.hashPassword,
                                            static_cast<PasswordHashType>(m_locale.passwordHashType)};
    // A password that should be hashed and cannot be is never sent as it was typed.
    const std::optional<LoginCredential> credential = MakeLoginCredential(password, passwordSettings);
    // The end of the character list enters the world with that character by itself.
    CNetCli_Login::SetAutoEnter(autoLogin, roleId);
    Identity::AutoLogin& waiting = m_identity.autoLogin;
    WipeText(waiting.credential);
    waiting = {};
    if (autoLogin && credential) {
        waiting = {true, account, credential->text, credential->isMd5};
        StartAutoLogin();
    }
}

void CGameMain::StartAutoLogin()
{
    Identity::AutoLogin& waiting = m_identity.autoLogin;
    if (!waiting.pending || !CNetGlobal::IsStarted())
        return;
    waiting.pending = false;
    CNetCli_Login::Login({m_identity.loginServerAddress, m_identity.loginServerPort, waiting.account,
                          waiting.credential, m_identity.macAddress, waiting.credentialIsMd5});
    WipeText(waiting.credential);
}

void CGameMain::ApplyLoginEpisode(std::string_view text)
{
    if (text.empty())
        return;
    const std::int32_t episode = platform::ParseInt(text);
    if (episode < 0 || episode > m_identity.bootConfig.loginEpisode)
        return;
    m_locale.loginFlags = static_cast<std::uint8_t>((m_locale.loginFlags & kLoginSwitchBits) | (episode << 3));
}

void CGameMain::ReadLoginServer(const CIni& ini, bool internalTestServer)
{
    if (internalTestServer) {
        m_identity.loginServerAddress = ini.GetString("Server", "IP");
        m_identity.loginServerPort = platform::ParseInt(ini.GetString("Server", "Port"));
        return;
    }
    std::string address = RegionServerListValue("TestServer", "IP");
    std::string port = RegionServerListValue("TestServer", "Port");
    if (address.empty() && port.empty()) {
        const std::string section = "Server" + ini.GetString("Zone", "Select", "1");
        address = RegionServerListValue(section, "IP");
        port = RegionServerListValue(section, "Port");
    }
    m_identity.loginServerAddress = address;
    m_identity.loginServerPort = platform::ParseInt(port);
}

std::string CGameMain::MatchOfferedLanguage(const std::string& language) const
{
    IniFile install;
    ReadRegionIni(install, "install.ini");
    install.SetSection("BOOT");
    const std::string region = install.GetStr("select", m_locale.dataLanguage);
    IniFile localization;
    ReadRegionIni(localization, "localization.ini");
    localization.SetSection(region);
    const std::string offered = localization.GetStr("langselect", region);

    std::vector<std::string> entries;
    for (std::size_t start = 0; start <= offered.size();) {
        std::size_t end = offered.find(',', start);
        if (end == std::string::npos)
            end = offered.size();
        std::string_view entry = std::string_view(offered).substr(start, end - start);
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty())
            entries.emplace_back(entry);
        start = end + 1;
    }
    if (std::ranges::any_of(entries, [&](const std::string& e) { return platform::EqualsIgnoreCase(e, language); }))
        return language;
    return entries.empty() ? m_locale.dataLanguage : entries.front();
}

void CGameMain::SaveWindowPos(std::string_view fileName)
{
    const CErrorList* errors = CErrorList::GetInstance();
    if (errors == nullptr)
        return;
    const CIni ini(AbsoluteIniPath(fileName));
    ini.WriteUInt("ErrorList", "PosX", static_cast<std::uint32_t>(errors->GetX()));
    ini.WriteUInt("ErrorList", "PosY", static_cast<std::uint32_t>(errors->GetY()));
    ini.WriteUInt("ErrorList", "Width", static_cast<std::uint32_t>(errors->GetWidth()));
    ini.WriteUInt("ErrorList", "Height", static_cast<std::uint32_t>(errors->GetHeight()));
}

// ---- region rules ----------------------------------------------------------------------------------------------

bool CGameMain::IsCountry(std::string_view code) const
{
    if (platform::EqualsIgnoreCase(code, "JP") && platform::EqualsIgnoreCase(m_locale.country, "HG"))
        return true;
    return platform::EqualsIgnoreCase(m_locale.country, code);
}

bool CGameMain::IsWesternRegion() const
{
    return std::ranges::any_of(kWesternCountries, [this](std::string_view code) { return IsCountry(code); });
}

bool CGameMain::IsSteamLogin() const
{
    return m_locale.loginMode == kSteamLoginMode &&
           platform::GetTicketPlatform(platform::TicketPlatformKind::Store).IsRunning();
}

bool CGameMain::IsPlatformLogin() const
{
    return m_locale.loginMode == kPublisherLoginMode &&
           platform::GetTicketPlatform(platform::TicketPlatformKind::Publisher).IsRunning();
}

std::string CGameMain::GetFontName()
{
    const std::string& language = m_locale.dataLanguage;
    if (std::ranges::find(kOwnFontLanguages, language) != std::end(kOwnFontLanguages))
        return "fonts\\GAMEFONT_" + language + ".TTF";
    return "fonts\\GAMEFONT.TTF";
}

const std::string& CGameMain::GetImageLocation(const char* category)
{
    const std::string& language = m_locale.dataLanguage;
    const std::string& country = m_locale.country;
    if (category == nullptr)
        return language;

    std::string& found = m_locale.imageLocation;
    found.clear();
    const auto is = [category](std::string_view name) { return platform::EqualsIgnoreCase(category, name); };
    if (is("Tutorial") || is("TutorialFrame") || is("LoadingScreen") || is("ClassImage"))
        found = RegionImageSwitch(category, language, language);
    else if (is("WorldMap")) {
        found = RegionImageSwitch("WorldMap", language, language);
        if (platform::EqualsIgnoreCase(found, "ENEU") && platform::EqualsIgnoreCase(country, "SG"))
            found = "QX";
    } else if (is("Logo"))
        found = RegionImageSwitch("Logo", country, country);
    else if (is("SpecialWords"))
        found = country;
    else if (is("FightImage"))
        found = RegionImageSwitch("FightImage", language, {});

    if (found.empty()) {
        if (is("Logo"))
            return country;
        if (is("FightImage"))
            return found;
        return language;
    }
    return found;
}

// ---- the window procedure --------------------------------------------------------------------------------------

platform::Rect HoldWindowAspect(platform::Rect rect)
{
    float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    if (width > 0.0f) {
        const float ratio = height / width;
        if (ratio > kMaxAspect)
            width = height / kMaxAspect;
        else if (ratio < kMinAspect)
            width = height / kMinAspect;
    }
    rect.right = rect.left + static_cast<std::int32_t>(width);
    rect.bottom = rect.top + static_cast<std::int32_t>(height);
    return rect;
}

std::intptr_t CGameMain::WndProc(const platform::Message& message)
{
    switch (message.id) {
    case platform::MessageId::Size: OnWindowSize(static_cast<platform::SizeKind>(message.first)); break;
    case platform::MessageId::Close:
        if (OnWindowClose())
            return 1;
        break;
    case platform::MessageId::SystemKeyDown:
        if (message.first == static_cast<std::uintptr_t>(platform::VirtualKey::F4) &&
            platform::IsKeyDown(platform::VirtualKey::Alt) && message.window != nullptr)
            message.window->Send(platform::MessageId::Close);
        break;
    case platform::MessageId::Sizing:
        if (CSkRendererNode_RenderContext::GetDefault() != nullptr && message.second != 0) {
            auto* rect = reinterpret_cast<platform::Rect*>(message.second);
            *rect = HoldWindowAspect(*rect);
            m_window.sizingRect = *rect;
        }
        break;
    default: break;
    }
    if (CMouseLight* light = CMouseLight::GetInstance())
        light->HandleMessage(message);
    return CSkalDev::WndProc(message);
}

void CGameMain::OnWindowSize(platform::SizeKind kind)
{
    if (CSkRendererNode_RenderContext::GetDefault() == nullptr)
        return;
    platform::Size size;
    if (kind == platform::SizeKind::Restored) {
        size = {m_window.sizingRect.Width(), m_window.sizingRect.Height()};
        // A window that was restored without being dragged has no sizing rectangle: it keeps its client size.
        if ((size.width <= 0 || size.height <= 0) && GetWindow() != nullptr)
            size = GetWindow()->ClientSize();
    } else if (kind == platform::SizeKind::Maximized && GetWindow() != nullptr) {
        size = GetWindow()->ClientSize();
    } else {
        return;
    }
    if (size.width <= 0 || size.height <= 0)
        return;
    m_inWorld.resizeCountdown = kResizeFrames;
    ResizeDevice(size.width, size.height, IsWindowed(), false);
    if (InterfaceManager* manager = GetInterfaceManager(); manager != nullptr && manager->GetWorldUi() != nullptr)
        manager->SendWorldEvent("SYS_WINDOWS_RESIZE");
}

bool CGameMain::OnWindowClose()
{
    SaveWindowPos("SkalDev.ini");
    InterfaceManager* manager = GetInterfaceManager();
    // Nothing more while the loading screen is loading.
    const CLoadingFrame* loading = CLoadingFrame::GetInstance();
    if (m_window.quitRequested || manager == nullptr || (loading && loading->IsLoading()))
        return false;
    if (manager->GetMode() == InterfaceManager::Mode::Login) {
        if (g_pCharacterCreate != nullptr)
            g_pCharacterCreate->EndCreation();
        return false;
    }
    if (manager->GetMode() == InterfaceManager::Mode::World) {
        // The interface answers with its own exit dialog, and the window stays open.
        manager->SendWorldEvent("CLOSE_WINDOW");
        return true;
    }
    return false;
}
