#include "platform/files/FileSystem.h"

#include "platform/files/FolderListings.h"
#include "platform/files/Paths.h"
#include "platform/files/TemporaryFile.h"
#include "platform/text/Ascii.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::optional<FileInfo> Describe(const std::string& resolved)
{
    struct stat status {};
    if (::stat(resolved.c_str(), &status) != 0)
        return std::nullopt;
    const bool isFolder = S_ISDIR(status.st_mode);
    return FileInfo{.name = resolved.substr(resolved.rfind('/') + 1),
                    .isFolder = isFolder,
                    .size = isFolder ? 0 : static_cast<std::uint64_t>(status.st_size),
                    .lastWriteTime = ToFileTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec)};
}

} // namespace

std::optional<FileInfo> GetFileInfo(std::string_view path)
{
    // Asking for the path as it is spelled first spares ResolvePath's own test of whether it exists.
    const std::string spelled = SystemSpelling(path);
    if (auto info = Describe(spelled))
        return info;
    const std::string resolved = RespellMissing(spelled);
    return resolved != spelled ? Describe(resolved) : std::nullopt;
}

bool FileExists(std::string_view path)
{
    const auto info = GetFileInfo(path);
    return info && !info->isFolder;
}

bool FolderExists(std::string_view path)
{
    const auto info = GetFileInfo(path);
    return info && info->isFolder;
}

std::vector<FileInfo> ListFolder(std::string_view path)
{
    const std::string folder = ResolvePath(path.empty() ? "." : path);
    std::vector<std::pair<std::string, std::string>> names;
    for (std::string& name : ReadFolderNames(folder).value_or(std::vector<std::string>()))
        names.emplace_back(AsciiUpper(name), name);
    std::sort(names.begin(), names.end());

    std::vector<FileInfo> entries;
    for (const auto& [folded, name] : names) {
        if (auto info = Describe(folder + '/' + name))
            entries.push_back(std::move(*info));
    }
    return entries;
}

bool CreateFolders(std::string_view path)
{
    const std::string folder = ResolvePath(path.empty() ? "." : path);
    if (FolderExists(folder))
        return true;
    for (std::size_t end = 0; end != std::string::npos;) {
        end = folder.find('/', end + 1);
        ::mkdir(folder.substr(0, end).c_str(), ACCESSPERMS);
    }
    return FolderExists(folder);
}

bool RemoveFolder(std::string_view path)
{
    return ::rmdir(ResolvePath(path).c_str()) == 0;
}

bool RemoveFolderTree(std::string_view path)
{
    constexpr int kMaxOpenFolders = 16;
    const auto remove = [](const char* entry, const struct stat*, int, FTW*) { return std::remove(entry); };
    return FolderExists(path) && ::nftw(ResolvePath(path).c_str(), remove, kMaxOpenFolders, FTW_DEPTH | FTW_PHYS) == 0;
}

bool RemoveFile(std::string_view path)
{
    return ::unlink(ResolvePath(path).c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to)
{
    return std::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool MakeWritable(std::string_view path)
{
    const std::string resolved = ResolvePath(path);
    // A link is left alone: making its target writable is nobody's intent.
    struct stat status {};
    return ::lstat(resolved.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::chmod(resolved.c_str(), (status.st_mode & ALLPERMS) | S_IWUSR) == 0;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path, std::uint64_t maxSize)
{
    const File file(path, OpenMode::Read);
    const std::uint64_t size = file.Size();
    if (!file.IsOpen() || size > maxSize)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size())
        return std::nullopt;
    return bytes;
}

bool ReplaceFile(std::string_view path, std::span<const std::uint8_t> bytes)
{
    std::string target = ResolvePath(path);
    if (char linkFree[PATH_MAX]; ::realpath(target.c_str(), linkFree)) {
        target = linkFree;
        if (::access(linkFree, W_OK) != 0)
            return false;
    }
    TemporaryFile replacement(std::string_view(target).substr(0, target.rfind('/') + 1), ".new-");
    return replacement.Handle().WriteAt(0, bytes.data(), bytes.size()) && replacement.Publish(target);
}

bool ReplaceFile(std::string_view path, std::string_view text)
{
    return ReplaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool AppendToFile(std::string_view path, std::string_view text, OpenOptions options)
{
    return File(path, OpenMode::Append, options).Append(text.data(), text.size());
}

} // namespace platform
