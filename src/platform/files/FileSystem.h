#pragma once

#include "platform/files/File.h"
#include "platform/files/FileTime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Operations on whole files and folders, by game path (see Paths.h).

namespace platform {

struct FileInfo {
    std::string name; ///< As it is spelled on disk, without its folder.
    bool isFolder = false;
    std::uint64_t size = 0;
    FileTime lastWriteTime = 0;
};

std::optional<FileInfo> GetFileInfo(std::string_view path);
/// Whether there is a file, not a folder, at the path.
bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);

/// The files and folders in a folder, without "." and "..", sorted by name without regard to letter case.
std::vector<FileInfo> ListFolder(std::string_view path);

/// Makes a folder and every missing one above it. True when it exists afterwards.
bool CreateFolders(std::string_view path);
/// Removes an empty folder.
bool RemoveFolder(std::string_view path);
/// Removes a folder with all that is in it. Symbolic links are removed, never followed.
bool RemoveFolderTree(std::string_view path);

bool RemoveFile(std::string_view path);
/// Replaces a file that has the new name.
bool RenameFile(std::string_view from, std::string_view to);
/// Lets the owner write to a file that was marked read-only.
bool MakeWritable(std::string_view path);

/// No result when the file cannot be read, or is larger than `maxSize`.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path, std::uint64_t maxSize = INT32_MAX);

/// Writes a new file and renames it to `path`, so that a crash or a full disk leaves the old content. The folder must
/// exist. A symbolic link is written through, and a file that is marked read-only is not replaced.
bool ReplaceFile(std::string_view path, std::span<const std::uint8_t> bytes);
bool ReplaceFile(std::string_view path, std::string_view text);

/// Makes the file when it is missing. The folder must exist.
bool AppendToFile(std::string_view path, std::string_view text, OpenOptions options = {});

} // namespace platform
