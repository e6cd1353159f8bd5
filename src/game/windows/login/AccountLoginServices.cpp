#include "game/windows/login/AccountLogin.h"

#include "engine/core/ByteReader.h"
#include "engine/files/FileObj.h"
#include "engine/resources/ResourceManager.h"
#include "game/interface/ErrorList.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/windows/login/LoginSecrets.h"
#include "net/http/MyHttpFile.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Ascii.h"
#include "ui/web/WebBrowser.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr std::size_t kLeastMarkedFile = 4;
constexpr std::size_t kShortestSecondPassword = 8;
constexpr std::int32_t kMostFailureEvents = 5;
constexpr std::string_view kSecondPasswordSigns = "!#$%&()*+<>?@^_{|}";

// The 16-bit bitmap that the server sends, and the 24-bit file made of it.
constexpr std::size_t kCaptchaWidthAt = 18;
constexpr std::size_t kCaptchaHeightAt = 22;
constexpr std::size_t kCaptchaMasksAt = 54;
constexpr std::size_t kCaptchaPixelsAt = 66;
/// No captcha is anywhere near this; a larger one is taken for damaged data.
constexpr std::int32_t kLargestCaptchaSide = 4096;
constexpr std::size_t kBmpHeaderSize = 54;
constexpr std::uint32_t kBmpInfoSize = 40;
constexpr std::int32_t kPixelsPerMetre = 2834;

constexpr const char* kCaptchaFolders[] = {"Interface", "Login", "Captcha"};
constexpr const char* kCaptchaFile = "Captcha.bmp";

bool IsVoiceChatEnabled()
{
    // Bit 2 of the login flags: the region's voice chat is on.
    return g_pGameMain != nullptr && (g_pGameMain->GetLoginFlags() & 0x04) != 0;
}

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

/// A board of news is a page of text; a server that sends more, or keeps sending, is not waited for.
constexpr std::uint64_t kBoardLimitBytes = 64 << 10;
constexpr std::uint32_t kBoardTimeLimitMs = 30'000;

} // namespace

// ---- the server board text ---------------------------------------------------------------------------------------

void CAccountLogin::DownloadBoardText(BoardCallback callback)
{
    if (m_boardState == BoardState::Downloading || g_pGameMain == nullptr)
        return;
    const std::string& address = g_pGameMain->GetNoticeUrl();
    if (address.empty())
        return;
    const std::size_t slash = address.rfind('/');
    const std::string base = slash == std::string::npos ? std::string() : address.substr(0, slash);
    const std::string file = slash == std::string::npos ? address : address.substr(slash + 1);
    m_boardDownloader->Reset();
    m_boardDownloader->SetUrl(base);
    m_boardDownloader->SetPort(g_pGameMain->GetDownloadPort());
    m_boardDownloader->SetLimits(kBoardLimitBytes, kBoardTimeLimitMs);
    if (!m_boardDownloader->Start("./", file, "boardstring.tmp"))
        return;
    m_boardCallback = std::move(callback);
    m_boardState = BoardState::Downloading;
}

void CAccountLogin::PollBoardText()
{
    if (m_boardState != BoardState::Downloading)
        return;
    switch (m_boardDownloader->GetState()) {
    case MyHttpFile::State::Finished: {
        m_boardText.clear();
        const std::optional<std::vector<std::uint8_t>> bytes = platform::ReadWholeFile("./boardstring.tmp");
        if (!bytes) {
            m_boardState = BoardState::None;
            return;
        }
        m_boardText.assign(bytes->begin(), bytes->end());
        platform::RemoveFile("./boardstring.tmp");
        m_boardState = BoardState::Downloaded;
        if (m_boardCallback)
            m_boardCallback(m_boardText);
        return;
    }
    case MyHttpFile::State::Failed:
    case MyHttpFile::State::Cancelled:
        m_boardText.clear();
        m_boardState = BoardState::None;
        return;
    default: return;
    }
}

// ---- agreements --------------------------------------------------------------------------------------------------

std::optional<std::string> CAccountLogin::LoadAgreementText(std::string_view fileFormat, std::string_view country)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources == nullptr)
        return std::nullopt;
    std::string name = FormatText(fileFormat, country);
    if (name.size() > 511)
        name.resize(511);
    const std::unique_ptr<cFileObj> file = resources->LoadStream(name);
    if (!file)
        return std::nullopt;
    ByteView bytes = file->View();
    if (bytes.size() >= kLeastMarkedFile && std::equal(std::begin(kUtf8Mark), std::end(kUtf8Mark), bytes.begin()))
        bytes = bytes.subspan(std::size(kUtf8Mark));
    return std::string(bytes.begin(), bytes.end());
}

void CAccountLogin::SetVoiceAgreementState(std::int32_t value)
{
    if (!IsVoiceChatEnabled())
        return;
    if (m_voiceAgreementState == 0 && value == 0) {
        SendLoginEvent("VIVOX_PACT");
        return;
    }
    if (m_voiceAgreementState >= 0)
        m_voiceAgreementState = value;
}

void CAccountLogin::AcceptVoiceAgreement()
{
    CNetCli_Login::AcceptVoiceAgreement();
    if (IsVoiceChatEnabled() && m_voiceAgreementState >= 0)
        m_voiceAgreementState = -1;
    if (g_pGameMain != nullptr)
        g_pGameMain->SetVoiceDisabled(false);
}

void CAccountLogin::DeclineVoiceAgreement()
{
    if (g_pGameMain != nullptr)
        g_pGameMain->SetVoiceDisabled(true);
    if (IsVoiceChatEnabled() && m_voiceAgreementState >= 0)
        m_voiceAgreementState = -1;
}

// ---- the second password and the confirmations --------------------------------------------------------------------

std::int32_t CAccountLogin::SetSecondPassword(const char* password, const char* confirmation)
{
    const std::string_view text = password ? password : "";
    if (text.empty())
        return -2;
    for (const char c : text) {
        const char lower = platform::AsciiLower(c);
        const bool allowed = (lower >= 'a' && lower <= 'z') || platform::IsAsciiDigit(lower) ||
                             kSecondPasswordSigns.find(lower) != std::string_view::npos;
        if (!allowed)
            return -1;
    }
    if (text.size() < kShortestSecondPassword)
        return -2;
    if (text != std::string_view(confirmation ? confirmation : ""))
        return -3;
    if (std::ranges::none_of(text, platform::IsAsciiLetter) || std::ranges::none_of(text, platform::IsAsciiDigit))
        return -4;

    CNetCli_Login::SL_SetPassword(password);
    SendLoginEvent("PASSWORD_HIDE");
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const std::string root = resources ? resources->GetRootPath() : std::string();
    // Without the display settings this is the first run, and the scripts offer them.
    if (!platform::FileExists(root.empty() ? std::string("client.config.ini") : root + "/client.config.ini"))
        SendLoginEvent("ADJUST_DISPLAY");
    return 0;
}

void CAccountLogin::ConfirmPassword(const char* text, bool second)
{
    std::string scratch = platform::AsciiUpper(text ? text : "");
    if (second) {
        CNetCli_Login::SL_Password2(scratch.c_str());
    } else {
        CNetCli_Login::SL_SecondPassword(scratch.c_str());
    }
    WipeText(scratch);
}

void CAccountLogin::OnConfirmPasswordRequest()
{
    m_confirmRequested = true;
    SendLoginEvent("CONFIRM_PASSWORD");
}

void CAccountLogin::RaiseIfStillTrying(std::string_view event)
{
    ++m_confirmFailures;
    // From the fifth wrong answer on the server decides what happens.
    if (m_passwordErrorCount < kMostFailureEvents)
        SendLoginEvent(event);
}

void CAccountLogin::OnConfirmPasswordResult(bool ok)
{
    m_camping = false;
    if (ok)
        m_confirmFailures = 0;
    else
        RaiseIfStillTrying("CONFIRM_PASSWORD_FAILED");
}

void CAccountLogin::RequestConfirmPassword2()
{
    SendLoginEvent("CONFIRM_PASSWORD2");
}

void CAccountLogin::OnConfirmPassword2Result(bool ok)
{
    m_camping = false;
    if (!ok)
        RaiseIfStillTrying("CONFIRM_PASSWORD_FAILED2");
}

// ---- the captcha -------------------------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> CAccountLogin::ConvertCaptcha(const std::uint8_t* bitmap, std::size_t size)
{
    if (bitmap == nullptr)
        return std::nullopt;
    ByteReader in(ByteView(bitmap, size));
    in.Skip(kCaptchaWidthAt);
    const std::int32_t width = in.Read<std::int32_t>();
    const std::int32_t height = in.Read<std::int32_t>();
    in.Skip(kCaptchaMasksAt - kCaptchaHeightAt - 4);
    const std::uint32_t redMask = in.Read<std::uint32_t>();
    const std::uint32_t greenMask = in.Read<std::uint32_t>();
    const std::uint32_t blueMask = in.Read<std::uint32_t>();
    if (!in.Ok() || width <= 0 || height <= 0 || width > kLargestCaptchaSide || height > kLargestCaptchaSide)
        return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The pixels must all be there: the header's size is not trusted.
    if (size - kCaptchaPixelsAt < pixels * 2)
        return std::nullopt;

    // Rows of a BMP file take whole 32-bit words.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> file(kBmpHeaderSize + rowBytes * static_cast<std::size_t>(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, static_cast<std::uint32_t>(file.size()));
    PutU32(file, 10, kBmpHeaderSize);
    PutU32(file, 14, kBmpInfoSize);
    PutU32(file, 18, static_cast<std::uint32_t>(width));
    PutU32(file, 22, static_cast<std::uint32_t>(height));
    PutU16(file, 26, 1);
    PutU16(file, 28, 24);
    PutU32(file, 38, kPixelsPerMetre);
    PutU32(file, 42, kPixelsPerMetre);

    const std::uint8_t* source = bitmap + kCaptchaPixelsAt;
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        std::uint8_t* out = file.data() + kBmpHeaderSize + row * rowBytes;
        for (std::size_t column = 0; column < static_cast<std::size_t>(width); ++column, source += 2, out += 3) {
            const std::uint16_t w = static_cast<std::uint16_t>(source[0] | source[1] << 8);
            out[0] = static_cast<std::uint8_t>((w & 0xFF & blueMask) * 8);
            out[1] = static_cast<std::uint8_t>((w >> 3) & (greenMask >> 3));
            out[2] = static_cast<std::uint8_t>((w >> 8) & (redMask >> 8));
        }
    }
    return file;
}

std::string CAccountLogin::GetCaptchaPath() const
{
    std::string path = GetManager() ? GetManager()->GetUserFolder() : std::string();
    for (const char* folder : kCaptchaFolders)
        path += std::string(path.empty() ? "" : "/") + folder;
    return path + "/" + kCaptchaFile;
}

bool CAccountLogin::OnCaptchaImage(const std::uint8_t* bitmap, std::size_t size)
{
    const std::optional<std::vector<std::uint8_t>> file = ConvertCaptcha(bitmap, size);
    if (!file) {
        if (CErrorList* errors = CErrorList::GetInstance())
            errors->Print("The captcha image from the server is damaged (%d bytes).", static_cast<std::int64_t>(size));
        return false;
    }
    const std::string path = GetCaptchaPath();
    platform::CreateFolders(path.substr(0, path.rfind('/')));
    if (!platform::ReplaceFile(path, std::span<const std::uint8_t>(*file)))
        return false;
    SendLoginEvent("CONFIRM_CAPTCHA");
    return true;
}

void CAccountLogin::OnCaptchaResult(std::int32_t code)
{
    m_camping = false;
    switch (code) {
    case 0:
        m_confirmFailures = 0;
        platform::RemoveFile(GetCaptchaPath());
        SendLoginEvent("CONFIRM_CAPTCHA_OK");
        break;
    case 1: RaiseIfStillTrying("CONFIRM_CAPTCHA_FAILED"); break;
    case 2: SendLoginEvent("CONFIRM_CAPTCHA_TIME_EXPIRED"); break;
    default: break;
    }
}

// ---- web addresses -----------------------------------------------------------------------------------------------

void CAccountLogin::OpenResetPasswordUrl()
{
    if (g_pGameMain == nullptr)
        return;
    std::string address = g_pGameMain->GetBootConfig()->resetPasswordUrl;
    if (address.empty())
        return;
    constexpr std::string_view kAccountMark = "[$Account]";
    if (const std::size_t mark = address.find(kAccountMark); mark != std::string::npos)
        address.replace(mark, kAccountMark.size(), EscapeForAddress(m_rememberedAccount));
    OpenUrlOutside(address);
}
