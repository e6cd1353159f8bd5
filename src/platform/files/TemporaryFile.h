#pragma once

#include "platform/files/File.h"

#include <string>

namespace platform {

/// A new, empty file under a name that nobody else has, which only this user can open. It is removed with this object
/// unless it has been published.
class TemporaryFile {
public:
    /// In the system's temporary folder, its name starting with `prefix`.
    explicit TemporaryFile(std::string_view prefix);
    /// In a folder of the caller's choice, which must be on the file system of the path given to Publish.
    TemporaryFile(std::string_view folder, std::string_view prefix);
    ~TemporaryFile();

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// Empty when the file could not be made.
    const std::string& Path() const { return m_path; }
    /// Open for reading and writing.
    File& Handle() { return m_file; }

    /// Puts the file in the place of `path` in one step, once its bytes are on the disk: whatever happens, that path
    /// has either its old content or the new. The permissions of a file that is replaced are kept.
    bool Publish(std::string_view path);

    /// Closes the file and leaves it where it is for the caller, who removes it; answers its path, or empty.
    std::string Keep();

private:
    std::string m_path;
    File m_file;
};

} // namespace platform
