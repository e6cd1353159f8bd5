#include "platform/files/FolderListings.h"

#include "platform/text/Ascii.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

namespace platform {
namespace {

using std::chrono::nanoseconds;

nanoseconds ToDuration(const timespec& time)
{
    return std::chrono::seconds(time.tv_sec) + nanoseconds(time.tv_nsec);
}

/// Change times advance in steps, so a folder that changed a moment ago can change again and keep its time.
/// Only the listing of a folder that has been quiet for longer than a step can be checked by that time later.
bool HasSettled(const timespec& changed)
{
    constexpr std::chrono::milliseconds kFineStep(50);
    constexpr std::chrono::milliseconds kWholeSecondsStep(2000);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::chrono::abs(ToDuration(now) - ToDuration(changed)) >
           (changed.tv_nsec != 0 ? kFineStep : kWholeSecondsStep);
}

struct Listing {
    nanoseconds changed{};
    /// By folded name. Names that differ only in case are in byte order, so that the choice among them repeats.
    std::unordered_map<std::string, std::vector<std::string>> spellings;
};

class ListingCache {
public:
    std::shared_ptr<const Listing> Get(const std::string& folder)
    {
        struct stat status {};
        if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return nullptr;
        const FolderId id(status.st_dev, status.st_ino);
        if (auto known = Find(id); known && known->changed == ToDuration(status.st_ctim))
            return known;

        const bool settled = HasSettled(status.st_ctim);
        auto names = ReadFolderNames(folder);
        if (!names)
            return nullptr;
        std::sort(names->begin(), names->end());
        auto listing = std::make_shared<Listing>();
        listing->changed = ToDuration(status.st_ctim);
        for (std::string& name : *names)
            listing->spellings[AsciiUpper(name)].push_back(std::move(name));
        if (settled)
            Remember(id, folder, listing);
        return listing;
    }

    std::size_t ListedPrefix(const std::string& path)
    {
        const std::scoped_lock lock(m_lock);
        for (std::size_t end = path.rfind('/'); end != std::string::npos;
             end = end > 0 ? path.rfind('/', end - 1) : std::string::npos) {
            if (m_listedPaths.contains(path.substr(0, end + 1)))
                return end + 1;
        }
        return 0;
    }

private:
    using FolderId = std::pair<dev_t, ino_t>;
    static constexpr std::size_t kMaxFolders = 4096;

    std::shared_ptr<const Listing> Find(const FolderId& id)
    {
        const std::scoped_lock lock(m_lock);
        const auto found = m_listings.find(id);
        return found == m_listings.end() ? nullptr : found->second;
    }

    void Remember(const FolderId& id, const std::string& folder, std::shared_ptr<const Listing> listing)
    {
        const std::scoped_lock lock(m_lock);
        if (m_listings.size() >= kMaxFolders || m_listedPaths.size() >= kMaxFolders) {
            m_listings.clear();
            m_listedPaths.clear();
        }
        m_listings[id] = std::move(listing);
        if (folder.ends_with('/'))
            m_listedPaths.insert(folder);
    }

    std::mutex m_lock;
    std::map<FolderId, std::shared_ptr<const Listing>> m_listings;
    /// Only says where a path may start to be checked against listings: each listing is checked when it is used.
    std::unordered_set<std::string> m_listedPaths;
};

ListingCache& Cache()
{
    // Never destroyed, because static destructors write and remove files too.
    static ListingCache& cache = *new ListingCache;
    return cache;
}

} // namespace

std::optional<std::vector<std::string>> ReadFolderNames(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> reader(::opendir(folder.c_str()), ::closedir);
    if (!reader)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(reader.get())) {
        if (const std::string_view name = entry->d_name; name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> FindSpelling(const std::string& folder, std::string_view name)
{
    return LookUpSpelling(folder, name).value_or(std::nullopt);
}

std::optional<std::optional<std::string>> LookUpSpelling(const std::string& folder, std::string_view name)
{
    const auto listing = Cache().Get(folder);
    if (!listing)
        return std::nullopt;
    const auto found = listing->spellings.find(AsciiUpper(name));
    if (found == listing->spellings.end())
        return std::optional<std::string>();
    const std::vector<std::string>& spellings = found->second;
    const auto exact = std::find(spellings.begin(), spellings.end(), name);
    return exact != spellings.end() ? *exact : spellings.front();
}

std::size_t ListedPrefix(const std::string& path)
{
    return Cache().ListedPrefix(path);
}

} // namespace platform
