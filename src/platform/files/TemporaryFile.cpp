#include "platform/files/TemporaryFile.h"

#include "platform/files/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TemporaryFile::TemporaryFile(std::string_view prefix) : TemporaryFile(TemporaryFolder(), prefix) {}

TemporaryFile::TemporaryFile(std::string_view folder, std::string_view prefix)
{
    std::string path = ResolvePath(folder.empty() ? "." : folder) + '/';
    path.append(prefix).append("XXXXXX");
    m_file.m_descriptor = ::mkostemp(path.data(), O_CLOEXEC);
    if (m_file.IsOpen())
        m_path = std::move(path);
}

TemporaryFile::~TemporaryFile()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

bool TemporaryFile::Publish(std::string_view path)
{
    const std::string target = ResolvePath(path);
    if (struct stat replaced{}; ::stat(target.c_str(), &replaced) == 0)
        ::fchmod(m_file.m_descriptor, replaced.st_mode & ACCESSPERMS);
    if (!m_file.Sync() || std::rename(m_path.c_str(), target.c_str()) != 0)
        return false;
    m_path.clear();
    m_file.Close();
    return true;
}

} // namespace platform

namespace platform {

std::string TemporaryFile::Keep()
{
    m_file.Close();
    return std::exchange(m_path, {});
}

} // namespace platform
