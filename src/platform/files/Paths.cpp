#include "platform/files/Paths.h"

#include "platform/files/FolderListings.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view kSeparators = "\\/";

/// The components of a path that say something: neither the empty ones nor ".".
std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> components;
    while (!path.empty()) {
        const std::string_view component = path.substr(0, path.find_first_of(kSeparators));
        if (!component.empty() && component != ".")
            components.push_back(component);
        path.remove_prefix(std::min(component.size() + 1, path.size()));
    }
    return components;
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

/// Corrects the letter case of the components from `start` on, for as long as the disk has them. False, with nothing
/// changed, when the folder where it starts cannot be read.
bool Respell(std::string& path, std::size_t start)
{
    bool looked = false;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (const std::string_view name(&path[start], end - start); !name.empty() && name != "." && name != "..") {
            const auto spelling = LookUpSpelling(start == 0 ? "." : path.substr(0, start), name);
            if (!spelling)
                return looked;
            if (!*spelling)
                return true;
            path.replace(start, end - start, **spelling);
            looked = true;
        }
        start = end + 1;
    }
    return true;
}

/// The length, with its separator, of the longest run of leading folders that exists as it is spelled.
std::size_t ExistingPrefix(const std::string& path)
{
    for (std::size_t end = path.rfind('/'); end != std::string::npos && end > 0; end = path.rfind('/', end - 1)) {
        if (Exists(path.substr(0, end)))
            return end + 1;
    }
    return 0;
}

std::optional<std::string> AbsolutePathFrom(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || *value != '/')
        return std::nullopt;
    return value;
}

std::optional<std::string> HomeFolder()
{
    if (auto home = AbsolutePathFrom("HOME"))
        return home;
    passwd user{};
    passwd* found = nullptr;
    char texts[4096];
    if (::getpwuid_r(::getuid(), &user, texts, sizeof texts, &found) != 0 || !found || *user.pw_dir != '/')
        return std::nullopt;
    return user.pw_dir;
}

} // namespace

std::string SystemSpelling(std::string_view path)
{
    std::string spelled(path.substr(0, path.find('\0')));
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    return spelled;
}

std::string RespellMissing(std::string path)
{
    if (path.size() < PATH_MAX) {
        // Most paths that do not exist lie below a folder that was listed before, whose listing tells at the cost of
        // one call to the system. Looking for the longest folder that exists costs one for each missing component.
        const std::size_t listed = ListedPrefix(path);
        if (listed == 0 || !Respell(path, listed))
            Respell(path, ExistingPrefix(path));
    }
    return path;
}

std::string ResolvePath(std::string_view path)
{
    std::string resolved = SystemSpelling(path);
    return Exists(resolved) ? resolved : RespellMissing(std::move(resolved));
}

std::optional<std::string> PathInside(std::string_view root, std::string_view name)
{
    if (name.find('\0') != std::string_view::npos)
        return std::nullopt;

    std::vector<std::string_view> kept;
    for (const std::string_view component : Components(name)) {
        if (component != "..")
            kept.push_back(component);
        else if (kept.empty())
            return std::nullopt;
        else
            kept.pop_back();
    }

    std::string path(root);
    for (const std::string_view component : kept) {
        if (!path.empty() && kSeparators.find(path.back()) == std::string_view::npos)
            path += '/';
        path += component;
    }
    return path;
}

std::string_view FolderOf(std::string_view path)
{
    const std::size_t separator = path.find_last_of(kSeparators);
    return path.substr(0, separator == std::string_view::npos ? 0 : separator);
}

std::optional<std::string> DocumentsFolder()
{
    if (auto folder = AbsolutePathFrom("XDG_DATA_HOME"))
        return folder;
    if (const auto home = HomeFolder())
        return *home + "/.local/share";
    return std::nullopt;
}

std::string TemporaryFolder()
{
    return AbsolutePathFrom("TMPDIR").value_or("/tmp");
}

std::string ProgramPath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return {path, static_cast<std::size_t>(std::max<ssize_t>(length, 0))};
}

std::string CurrentFolder()
{
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? path : ".";
}

bool SetCurrentFolder(std::string_view path)
{
    return ::chdir(ResolvePath(path).c_str()) == 0;
}

} // namespace platform
