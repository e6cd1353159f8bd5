#pragma once

#include "gamedata/database/StreamFile.h"
#include "gamedata/schema/FieldTypes.h"
#include "platform/os/SparseMemory.h"
#include "util/RecycleBin.h"

#include <atomic>
#include <optional>
#include <unordered_map>

class ObjDbSchema;

/// How a .DB file starts. The records follow, each led by its id, and then the trailer: for every field that the
/// writing tool knew, the length of its name with the zero, its offset, and the name.
struct ObjDbFileHeader {
    static constexpr std::int32_t kVersion = 25494;

    CharArray<128> information;
    std::int32_t version;
    std::int32_t recordCount;
    std::int32_t recordSize;
};
static_assert(sizeof(ObjDbFileHeader) == 140);

enum class ObjDbLoadMode {
    OnDemand = 0,  ///< A record is read by its first lookup.
    Records = 1,   ///< Every record is read now, and may be trimmed later.
    WholeFile = 2, ///< Every record is read now, and stays.
};

/// One opened file.
struct ObjDbFileInfo {
    SkStreamFile stream;
    ObjDbFileHeader header{};
    /// A place of the full record type's size for each record, however short those of the file are. The zeros that
    /// fill it up take no memory, and neither does a record that has not been read.
    std::optional<platform::SparseMemory> places;
    std::size_t placeSize = 0;
};

/// One record in the index.
struct ObjDbEntry {
    enum class Hook : std::uint8_t { Due, Running, Done };

    ObjDbFileInfo* file;
    void* record; ///< Null until it has been read.
    std::int32_t offset;
    std::int16_t accessCount;
    Hook hook;
    bool trimmable; ///< In memory, and neither pinned nor part of a whole file.
};

/// The records of any number of .DB files, by id. Of two with the same id the later holds. It has no lock.
class ObjDbFile {
public:
    using PostLoadHook = void (*)(void* owner, void* record);

    ObjDbFile();
    ~ObjDbFile();

    /// The hook gets each record at its first lookup, and again when it has been trimmed and read anew.
    void SetPostLoadHook(PostLoadHook hook, void* owner);

    /// Adds a file of object records. False, with nothing added, when it is missing, of another version or damaged.
    /// Where its trailer disagrees with the schema that is logged, and the records are used all the same.
    bool Load(std::string_view path, ObjDbLoadMode mode, const ObjDbSchema* schema = nullptr);
    /// The same for a file of table rows.
    bool LoadTable(std::string_view path, ObjDbLoadMode mode, const ObjDbSchema* schema = nullptr);

    /// The entry with its record in memory. Null for id 0, an absent id, or a record that can no longer be read.
    ObjDbEntry* Find(std::int32_t id);

    /// Find for a record that has been through the hook already, and null for any other. It may run while another
    /// thread is in Find.
    ObjDbEntry* FindPrepared(std::int32_t id)
    {
        const auto found = m_index.find(id);
        if (found == m_index.end() ||
            std::atomic_ref(found->second->hook).load(std::memory_order_acquire) != ObjDbEntry::Hook::Done)
            return nullptr;
        CountAccess(*found->second);
        return found->second;
    }

    /// Keeps a record from being trimmed, because it has been changed or something holds on to it.
    void Pin(ObjDbEntry& entry);

    std::size_t GetCount() const { return m_index.size(); }
    /// The records in memory that ReleaseUnused could trim.
    std::size_t GetOwnedCount() const { return m_ownedCount; }

    /// Steps through the GetCount entries in the order of their ids, answering null for a record that is not in memory.
    /// With `restart` it only goes back to the first. It reads nothing and calls no hook.
    void* Next(bool restart);

    /// From `limit` trimmable records on, trims up to a third as many, among those that were not looked up twice since
    /// the last time. A pointer to one then reads zeros, until a lookup puts the record back in its place.
    void ReleaseUnused(std::size_t limit);

    /// Forgets every file.
    void Release();

    const std::vector<std::unique_ptr<ObjDbFileInfo>>& OpenedFiles() const { return m_files; }

private:
    /// A count that two threads make at once may be lost, which only trims a record early.
    static void CountAccess(ObjDbEntry& entry)
    {
        const std::atomic_ref count(entry.accessCount);
        if (const std::int16_t value = count.load(std::memory_order_relaxed); value < INT16_MAX)
            count.store(value + 1, std::memory_order_relaxed);
    }

    bool LoadFile(std::string_view path, ObjDbLoadMode mode, const ObjDbSchema* schema, std::size_t typeSize);
    void AddEntry(ObjDbFileInfo& file, std::int32_t index, std::int32_t id, ObjDbLoadMode mode);
    bool Prepare(ObjDbEntry& entry);
    const std::vector<std::pair<std::int32_t, ObjDbEntry*>>& InOrder();

    RecycleBin<ObjDbEntry> m_entryPool;
    std::vector<std::unique_ptr<ObjDbFileInfo>> m_files;
    std::unordered_map<std::int32_t, ObjDbEntry*> m_index;
    std::vector<std::pair<std::int32_t, ObjDbEntry*>> m_ordered; ///< Emptied by a load, and made again when needed.
    std::size_t m_cursor = 0;
    std::size_t m_ownedCount = 0;
    PostLoadHook m_hook = nullptr;
    void* m_owner = nullptr;
};
