#pragma once

#include <cstdint>
#include <string_view>

/// The version that the build stamps into an executable of this project.
class CFileVersionInfo {
public:
    /// False, with the version reset to 0, when the file cannot be read or carries no stamp.
    bool Create(std::string_view path);
    /// For the running program.
    bool Create();

    bool IsValid() const { return m_valid; }

    /// The major version in the high half, the minor in the low.
    std::uint32_t GetFileVersionHigh() const { return m_fileVersionHigh; }
    /// The build number in the high half, the revision in the low.
    std::uint32_t GetFileVersionLow() const { return m_fileVersionLow; }

private:
    std::uint32_t m_fileVersionHigh = 0;
    std::uint32_t m_fileVersionLow = 0;
    bool m_valid = false;
};
