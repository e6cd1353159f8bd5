#include "util/FileVersionInfo.h"

#include "platform/files/File.h"
#include "platform/files/Paths.h"
#include "platform/os/VersionStamp.h"

bool CFileVersionInfo::Create(std::string_view path)
{
    *this = {};
    const auto stamp = platform::FindVersionStamp(platform::File(path, platform::OpenMode::Read).Map().Bytes());
    if (!stamp)
        return false;
    m_fileVersionHigh = std::uint32_t{stamp->major} << 16 | stamp->minor;
    m_fileVersionLow = std::uint32_t{stamp->build} << 16 | stamp->revision;
    m_valid = true;
    return true;
}

bool CFileVersionInfo::Create()
{
    return Create(platform::ProgramPath());
}
