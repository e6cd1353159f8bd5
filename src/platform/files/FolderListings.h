#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the path resolver and the folder functions share. Unlike those, these take the system's own paths.

namespace platform {

/// The names in a folder, without "." and "..", in no order. No result when the folder cannot be read.
std::optional<std::vector<std::string>> ReadFolderNames(const std::string& folder);

/// How the entry of `folder` that equals `name` but for letter case is spelled; an exact match wins.
/// Listings are cached, and read again whenever the folder has changed.
std::optional<std::string> FindSpelling(const std::string& folder, std::string_view name);
/// The same, with no result only when the folder cannot be read.
std::optional<std::optional<std::string>> LookUpSpelling(const std::string& folder, std::string_view name);

/// The length of the longest start of `path`, up to and with a '/', that names a folder whose listing is kept; 0 when
/// there is none. It asks nothing of the system, so the folder may have gone since.
std::size_t ListedPrefix(const std::string& path);

/// A game path with '/' for '\\', cut at a zero byte, but not resolved.
std::string SystemSpelling(std::string_view path);
/// ResolvePath of a path in its system spelling that does not exist as it is spelled.
std::string RespellMissing(std::string path);

} // namespace platform
