#include "game/shell/UpdateArchive.h"

#include "engine/core/ByteReader.h"
#include "platform/files/Paths.h"
#include "platform/os/DebugOutput.h"
#include "platform/sockets/Adapters.h"
#include "util/Format.h"
#include "util/IniFile.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view kDefaultRegion = "tw";
/// The saved crash-report path is kept only from this length on.
constexpr std::size_t kMinSavePathLength = 3;

constexpr unsigned long kEncryptedFlag = 0x0001;
constexpr unsigned long kDataDescriptorFlag = 0x0008;
constexpr std::size_t kEncryptionHeaderBytes = 12;
constexpr unsigned long kStored = 0;
constexpr unsigned long kDeflated = 8;

/// The archive's traditional encryption: three keys that every plain byte stirs.
class ZipKeys {
public:
    explicit ZipKeys(std::string_view password)
    {
        for (const char c : password)
            Update(static_cast<std::uint8_t>(c));
    }

    std::uint8_t Decrypt(std::uint8_t cipher)
    {
        const std::uint32_t temp = (m_keys[2] | 2) & 0xFFFF;
        const auto plain = static_cast<std::uint8_t>(cipher ^ ((temp * (temp ^ 1)) >> 8));
        Update(plain);
        return plain;
    }

private:
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t byte)
    {
        static const z_crc_t* const table = get_crc_table();
        return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }

    void Update(std::uint8_t byte)
    {
        m_keys[0] = Crc(m_keys[0], byte);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
        m_keys[2] = Crc(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
    }

    std::uint32_t m_keys[3] = {0x12345678, 0x23456789, 0x34567890};
};

/// Decrypts in place; false when the header's check byte shows another password.
bool DecryptEntry(std::vector<std::uint8_t>& bytes, std::string_view password, std::uint8_t check)
{
    if (bytes.size() < kEncryptionHeaderBytes)
        return false;
    ZipKeys keys(password);
    for (std::uint8_t& byte : bytes)
        byte = keys.Decrypt(byte);
    return bytes[kEncryptionHeaderBytes - 1] == check;
}

/// The entry's text, which must unpack to exactly its size.
std::optional<std::vector<std::uint8_t>> UnpackEntry(ByteView packed, unsigned long method, std::size_t size)
{
    if (method == kStored) {
        if (packed.size() != size)
            return std::nullopt;
        return std::vector<std::uint8_t>(packed.begin(), packed.end());
    }
    if (method != kDeflated)
        return std::nullopt;
    std::vector<std::uint8_t> text(size);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = text.data();
    stream.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return text;
}

} // namespace

UpdateArchive::UpdateArchive(std::string_view path, std::string_view password) : m_password(password)
{
    m_archive = unzOpen64(platform::ResolvePath(path).c_str());
}

UpdateArchive::~UpdateArchive()
{
    if (m_archive)
        unzClose(m_archive);
}

bool UpdateArchive::ReadArchiveIni(IniFile& ini, std::string_view entry)
{
    if (!m_archive)
        return false;
    constexpr int kIgnoreCase = 2;
    if (unzLocateFile(m_archive, std::string(entry).c_str(), kIgnoreCase) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.uncompressed_size == 0 || info.uncompressed_size > kMaxEntryBytes ||
        info.compressed_size > kMaxEntryBytes + kEncryptionHeaderBytes)
        return false;

    // The entry's bytes as they are stored: the library reads them, and they are decrypted and unpacked here.
    int method = 0;
    int level = 0;
    constexpr int kRaw = 1;
    if (unzOpenCurrentFile2(m_archive, &method, &level, kRaw) != UNZ_OK)
        return false;
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(info.compressed_size));
    const int read =
        stored.empty() ? 0 : unzReadCurrentFile(m_archive, stored.data(), static_cast<unsigned>(stored.size()));
    unzCloseCurrentFile(m_archive);
    if (read != static_cast<int>(stored.size()))
        return false;

    ByteView packed(stored.data(), stored.size());
    if (info.flag & kEncryptedFlag) {
        // The check byte is the high byte of the CRC, or of the time when the sizes follow the data.
        const auto check =
            static_cast<std::uint8_t>((info.flag & kDataDescriptorFlag) ? info.dosDate >> 8 : info.crc >> 24);
        if (!DecryptEntry(stored, m_password, check))
            return false;
        packed = ByteView(stored.data() + kEncryptionHeaderBytes, stored.size() - kEncryptionHeaderBytes);
    }
    const auto text = UnpackEntry(packed, info.compression_method, static_cast<std::size_t>(info.uncompressed_size));
    if (!text || crc32(0, text->data(), static_cast<uInt>(text->size())) != info.crc)
        return false;
    return ini.LoadData(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

void ReadAdapterAddresses(AdapterRecord* adapter, std::string* mac)
{
    const std::optional<platform::AdapterAddress> found = platform::FirstAdapterAddress();
    if (!found)
        platform::DebugOutput("dwStatus == ERROR_SUCCESS");
    if (adapter)
        *adapter = {found ? found->ip.substr(0, 15) : std::string(), 0};
    if (mac)
        *mac = found ? found->mac : std::string();
}

std::string UpdateArchivePassword()
{
    const char* password = std::getenv(UpdateArchive::kPasswordVariable);
    return password ? password : "";
}

bool ReadArchiveEntry(IniFile& ini, std::string_view entry, std::string_view archivePath)
{
    UpdateArchive archive(archivePath, UpdateArchivePassword());
    return archive.ReadArchiveIni(ini, entry);
}

IniFile& ServerListIni()
{
    static IniFile ini;
    return ini;
}

IniFile& CrashTextIni()
{
    static IniFile ini;
    return ini;
}

IniFile& ImageSwitchIni()
{
    static IniFile ini;
    return ini;
}

std::string GetImageSwitch(std::string_view section, std::string_view key, std::string_view fallback)
{
    IniFile& ini = ImageSwitchIni();
    ini.SetSection(section);
    return ini.GetStr(key, fallback);
}

void ReadBootConfig(BootConfig& config, std::string_view archivePath)
{
    UpdateArchive archive(archivePath, UpdateArchivePassword());
    IniFile install;
    IniFile localization;
    archive.ReadArchiveIni(install, "install.ini");
    archive.ReadArchiveIni(localization, "localization.ini");

    install.SetSection("BOOT");
    const std::string region = install.GetStr("select", kDefaultRegion);
    localization.SetSection(region);
    const std::string country = localization.GetStr("country", kDefaultRegion);
    const std::string language = localization.GetStr("language", kDefaultRegion);

    IniFile update;
    IniFile version;
    archive.ReadArchiveIni(update, FormatText("update_%s.ini", country));
    archive.ReadArchiveIni(ServerListIni(), FormatText("serverlist_%s.ini", country));
    archive.ReadArchiveIni(CrashTextIni(), FormatText("crash_%s.ini", language));
    archive.ReadArchiveIni(version, "version.ini");
    archive.ReadArchiveIni(ImageSwitchIni(), "imageswitch.ini");

    update.SetSection("CrashRpt");
    if (std::string savePath = update.GetStr("SavePath"); savePath.size() >= kMinSavePathLength)
        config.crashReportSavePath = std::move(savePath);
    config.crashReportServer = update.GetStr("IP", config.crashReportServer);
    config.crashReportAccount = update.GetStr("Account", config.crashReportAccount);

    update.SetSection("BOOT");
    config.versionUrl = update.GetStr("VersionURL", config.versionUrl);
    config.noticeUrl = update.GetStr("NoticeURL", config.noticeUrl);
    config.activateUrl = update.GetStr("ActivateURL", config.activateUrl);
    config.activateUrlArg = update.GetStr("ActivateURLArg", config.activateUrlArg);
    config.resetPasswordUrl = update.GetStr("ResetPassswordURL", config.resetPasswordUrl);
    config.gmNotificationUrl = update.GetStr("GMNotificationURL", config.gmNotificationUrl);
    version.SetSection("BOOT");
    config.currentVersion = version.GetStr("Current_Version", config.currentVersion);
    config.zShopUrl = update.GetStr("ZShopURL", config.zShopUrl);
    config.zShopLoadingUrl = update.GetStr("ZShopLoadingURL", config.zShopLoadingUrl);

    struct NumberKey {
        const char* key;
        std::int32_t BootConfig::*field;
    };
    static constexpr NumberKey kNumbers[] = {
        {"DownloadPort", &BootConfig::downloadPort},
        {"DisableVoice", &BootConfig::disableVoice},
        {"EnableVivoxUserAgreement", &BootConfig::enableVoiceUserAgreement},
        {"DisableGuildBattleGround", &BootConfig::disableGuildBattleGround},
        {"DisableCh3Login", &BootConfig::disableCh3Login},
        {"DisableItemMall", &BootConfig::disableItemMall},
        {"DisableBugReport", &BootConfig::disableBugReport},
        {"LoginEpisode", &BootConfig::loginEpisode},
        {"EnterWorldSupplement", &BootConfig::enterWorldSupplement},
        {"CheckMemory", &BootConfig::checkMemory},
        {"ItemMallHelpContent", &BootConfig::itemMallHelpContent},
        {"HideLoginUI", &BootConfig::hideLoginUi},
        {"EnableZShop", &BootConfig::enableZShop},
        {"WebBrowserWidth", &BootConfig::webBrowserWidth},
        {"WebBrowserHeight", &BootConfig::webBrowserHeight},
    };
    for (const NumberKey& number : kNumbers)
        config.*number.field = update.GetInt(number.key, config.*number.field);
}
