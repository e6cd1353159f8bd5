#pragma once

// The region's start-up files, which ship in one archive that the launcher replaces on update, and the boot settings
// that they give.

#include "game/shell/BootConfig.h"

#include <memory>
#include <string>
#include <string_view>

class IniFile;

/// The archive that holds the region's ini files, open for one pass. Its entries are found without regard to letter
/// case and read whole. Main thread only.
class UpdateArchive {
public:
    /// The environment variable that holds the archive's password; without one the entries are read unencrypted.
    static constexpr const char* kPasswordVariable = "CORTHWYNE_UPDATE_PASSWORD";
    /// Entries above this size are taken for damage.
    static constexpr std::uint64_t kMaxEntryBytes = 16u << 20;

    /// Closed when the archive cannot be opened.
    UpdateArchive(std::string_view path, std::string_view password);
    ~UpdateArchive();
    UpdateArchive(const UpdateArchive&) = delete;
    UpdateArchive& operator=(const UpdateArchive&) = delete;

    bool IsOpen() const { return m_archive != nullptr; }
    /// Adds the entry's ini text to the ini. False, with the ini as it was, when the entry is missing, empty, too
    /// large or cannot be read with the password.
    bool ReadArchiveIni(IniFile& ini, std::string_view entry);

private:
    void* m_archive = nullptr;
    std::string m_password;
};

/// The first network adapter's address texts, as the start-up hands them to the game.
struct AdapterRecord {
    std::string ip; ///< at most 15 characters
    std::int32_t reserved = 0;
};

/// Fills what is asked for; both stay empty, with a line in the debug output, when the system names no adapter.
void ReadAdapterAddresses(AdapterRecord* adapter, std::string* mac);

/// The password of the update archive, from its setting.
std::string UpdateArchivePassword();

/// Opens the archive, loads the one entry into the ini and closes it again.
bool ReadArchiveEntry(IniFile& ini, std::string_view entry, std::string_view archivePath);

/// Opens "update.inf", picks the region and language, fills the region's process-wide inis and the boot record.
/// Without the archive every field keeps its default.
void ReadBootConfig(BootConfig& config, std::string_view archivePath = "update.inf");

/// The process-wide inis that the boot pass fills: "serverlist_<country>.ini", "crash_<language>.ini" and
/// "imageswitch.ini". Each is empty with the section "BOOT" until then.
IniFile& ServerListIni();
IniFile& CrashTextIni();
IniFile& ImageSwitchIni();

/// The value of the key in the section of the image-switch ini, or the default.
std::string GetImageSwitch(std::string_view section, std::string_view key, std::string_view fallback);
