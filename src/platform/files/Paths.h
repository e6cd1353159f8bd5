#pragma once

#include <optional>
#include <string>
#include <string_view>

// A game path is a path as data, scripts and settings spell it: with '\' or '/', in any letter case. Every function
// and class of this folder takes game paths and may be used from any thread.

namespace platform {

/// The path under which the system knows a game path, for libraries that open files by themselves.
///
/// Each component takes the spelling of the entry on disk that equals it but for ASCII letter case; an exact match
/// wins. Components that do not exist keep their spelling, so the result also serves for creating a file.
std::string ResolvePath(std::string_view path);

/// The game path of `name` below `root`, for a name that comes from a package, a script or a peer. Separators at the
/// start of the name mean nothing. No result when the name climbs out of the root with ".." or holds a zero byte.
/// An empty root is the current folder.
std::optional<std::string> PathInside(std::string_view root, std::string_view name);

/// All that precedes the last separator; empty when there is none.
std::string_view FolderOf(std::string_view path);

/// Where the user's own files go: $XDG_DATA_HOME, else ~/.local/share. It need not exist yet.
std::optional<std::string> DocumentsFolder();

/// $TMPDIR, else /tmp.
std::string TemporaryFolder();

/// The absolute path of the running executable.
std::string ProgramPath();

/// The folder from which relative paths start.
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);

} // namespace platform
