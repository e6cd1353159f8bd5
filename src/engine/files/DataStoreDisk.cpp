#include "engine/files/DataStoreDisk.h"

#include "engine/core/ByteWriter.h"
#include "engine/files/DataStoreKeyTree.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

#include <cstdio>

namespace {

constexpr std::size_t kBlockSize = 4096;
constexpr std::size_t kDirectoryGrowth = 32;
constexpr std::size_t kIndexGrowth = 64;
constexpr std::int32_t kMaxKeyLength = 65536;
constexpr std::int32_t kMaxSizeByPosition = 0x100000;
/// Offsets have 31 bits.
constexpr std::uint64_t kMaxFileSize = INT32_MAX;
/// Fills what a record reserves and does not use.
constexpr std::uint8_t kFiller = 0xCD;

struct FileHeader {
    SkGuidBytes format{};
    std::int32_t directoryOffset = 0;
    std::int32_t tableCount = 0;
    std::int32_t directoryCapacity = 0;
};
static_assert(sizeof(FileHeader) == 28);

std::size_t RoundUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

/// Whether `count` elements at `offset` lie between the header and the end of the file.
bool IsRegion(std::uint64_t fileSize, std::int32_t offset, std::int32_t count, std::size_t elementSize)
{
    return count == 0 ||
           (count > 0 && offset >= std::int32_t{sizeof(FileHeader)} && offset + count * elementSize <= fileSize);
}

} // namespace

/// A table as the directory describes it. It tells of the index that is in the file, not of the one in memory.
struct SkDataStoreDirectoryEntry {
    char name[256]{};
    std::int32_t keyLength = 0;
    std::int32_t indexOffset = 0;
    std::int32_t recordCount = 0;
    std::int32_t indexCapacity = 0;
};
static_assert(sizeof(SkDataStoreDirectoryEntry) == 272);

struct SkDataStoreTable {
    SkDataStoreDirectoryEntry stored;
    SkDataStoreKeyTree keys;
    /// The entries by position; emptied when a key comes or goes. Balancing the tree leaves it as it is.
    std::vector<const SkDataStoreIndexEntry*> positions;

    std::size_t IndexEntrySize() const { return stored.keyLength + sizeof(SkDataStorePlace); }

    /// The part of a caller's bytes that is the key; nothing when they are too few.
    std::optional<ByteView> KeyOf(ByteView bytes) const
    {
        const auto length = static_cast<std::size_t>(stored.keyLength);
        return bytes.size() >= length ? std::optional(bytes.first(length)) : std::nullopt;
    }

    const SkDataStoreIndexEntry* EntryAt(int position)
    {
        if (position < 0 || static_cast<std::size_t>(position) >= keys.GetCount())
            return nullptr;
        if (positions.empty())
            positions = keys.InPreOrder();
        return positions[position];
    }

    /// `budget` is what the indexes may still take: together they cannot be larger than the file.
    bool ReadIndex(ByteView file, std::size_t& budget)
    {
        if (stored.keyLength < 0 || stored.keyLength > kMaxKeyLength || stored.recordCount < 0 ||
            stored.recordCount > stored.indexCapacity ||
            !IsRegion(file.size(), stored.indexOffset, stored.indexCapacity, IndexEntrySize()) ||
            stored.recordCount * IndexEntrySize() > budget)
            return false;
        budget -= stored.recordCount * IndexEntrySize();

        ByteReader in(file);
        in.Seek(stored.indexOffset);
        std::vector<SkDataStoreIndexEntry> entries(stored.recordCount);
        for (SkDataStoreIndexEntry& entry : entries) {
            entry.key = in.Array<std::uint8_t>(stored.keyLength);
            entry.place = in.Read<SkDataStorePlace>();
        }
        keys.Assign(std::move(entries));
        return true;
    }
};

CSkDataStore_Disk::CSkDataStore_Disk() = default;

CSkDataStore_Disk::~CSkDataStore_Disk()
{
    StopMirroring();
    if (IsWritable() && !Flush())
        platform::DebugOutput("Cannot write the indexes of a data store that is being closed.");
}

bool CSkDataStore_Disk::Create(std::string_view path)
{
    const std::scoped_lock lock(m_lock);
    if (m_file.IsOpen())
        return false;
    m_readOnly = false;
    m_file = platform::File(path, platform::OpenMode::Create);
    if (WriteHeader() && WriteDirectory())
        return true;
    Abandon();
    return false;
}

bool CSkDataStore_Disk::Open(std::string_view path, bool readOnly)
{
    const std::scoped_lock lock(m_lock);
    if (m_file.IsOpen())
        return false;
    m_readOnly = readOnly;
    m_file = platform::File(path, readOnly ? platform::OpenMode::Read : platform::OpenMode::ReadWrite);
    if (!m_file.IsOpen())
        return false;
    if (ReadTables())
        return true;
    platform::DebugPrint("Not a usable data store: %s", std::string(path).c_str());
    Abandon();
    return false;
}

void CSkDataStore_Disk::Abandon()
{
    m_file.Close();
    m_tables.clear();
    m_directoryOffset = 0;
    m_directoryCapacity = 0;
}

bool CSkDataStore_Disk::ReadTables()
{
    const platform::FileMapping mapping = m_file.Map();
    const ByteView file = mapping.Bytes();
    ByteReader in(file);
    const auto header = in.Read<FileHeader>();
    if (header.tableCount > header.directoryCapacity ||
        !IsRegion(file.size(), header.directoryOffset, header.directoryCapacity, sizeof(SkDataStoreDirectoryEntry)))
        return false;
    m_directoryOffset = header.directoryOffset;
    m_directoryCapacity = header.directoryCapacity;

    in.Seek(header.directoryOffset);
    std::size_t indexBudget = file.size();
    for (const SkDataStoreDirectoryEntry& entry : in.Array<SkDataStoreDirectoryEntry>(header.tableCount)) {
        SkDataStoreTable& table = *m_tables.emplace_back(std::make_unique<SkDataStoreTable>());
        table.stored = entry;
        table.stored.name[sizeof entry.name - 1] = '\0';
        if (!table.ReadIndex(file, indexBudget))
            return false;
    }
    return in.Ok();
}

bool CSkDataStore_Disk::Flush()
{
    const std::scoped_lock lock(m_lock);
    if (!IsWritable())
        return false;
    bool written = true;
    for (const auto& table : m_tables)
        written &= WriteIndex(*table);
    return WriteDirectory() && written;
}

bool CSkDataStore_Disk::WriteRegion(std::int32_t& offset, bool relocate, ByteView bytes)
{
    const std::uint64_t target = relocate ? m_file.Size() : offset;
    if (!bytes.empty() && (target + bytes.size() > kMaxFileSize || !m_file.WriteAt(target, bytes.data(), bytes.size())))
        return false;
    offset = static_cast<std::int32_t>(target);
    return true;
}

bool CSkDataStore_Disk::WriteIndex(SkDataStoreTable& table)
{
    const std::size_t count = table.keys.GetCount();
    const auto oldCapacity = static_cast<std::size_t>(table.stored.indexCapacity);
    const std::size_t capacity = oldCapacity + RoundUp(count - std::min(count, oldCapacity), kIndexGrowth);

    table.keys.Balance();
    ByteWriter index;
    for (const SkDataStoreIndexEntry* entry : table.keys.InPreOrder())
        index.Bytes(entry->key).Write(entry->place);
    index.Zeros((capacity - count) * table.IndexEntrySize());
    if (!WriteRegion(table.stored.indexOffset, capacity != oldCapacity, index.View()))
        return false;
    table.stored.recordCount = static_cast<std::int32_t>(count);
    table.stored.indexCapacity = static_cast<std::int32_t>(capacity);
    return true;
}

bool CSkDataStore_Disk::WriteDirectory()
{
    const std::size_t needed = std::max<std::size_t>(m_tables.size(), 1);
    const auto oldCapacity = static_cast<std::size_t>(m_directoryCapacity);
    const std::size_t capacity = oldCapacity + RoundUp(needed - std::min(needed, oldCapacity), kDirectoryGrowth);

    ByteWriter directory;
    for (const auto& table : m_tables)
        directory.Write(table->stored);
    directory.Zeros((capacity - m_tables.size()) * sizeof(SkDataStoreDirectoryEntry));
    if (!WriteRegion(m_directoryOffset, capacity != oldCapacity, directory.View()))
        return false;
    m_directoryCapacity = static_cast<std::int32_t>(capacity);
    return WriteHeader();
}

bool CSkDataStore_Disk::WriteHeader()
{
    const FileHeader header{.format = kClassGuid.GetBytes(),
                            .directoryOffset = m_directoryOffset,
                            .tableCount = static_cast<std::int32_t>(m_tables.size()),
                            .directoryCapacity = m_directoryCapacity};
    return m_file.WriteAt(0, &header, sizeof header);
}

void CSkDataStore_Disk::SetExactSizes(bool exact)
{
    const std::scoped_lock lock(m_lock);
    m_exactSizes = exact;
}

SkDataStoreTable* CSkDataStore_Disk::TableAt(int table) const
{
    return table >= 0 && static_cast<std::size_t>(table) < m_tables.size() ? m_tables[table].get() : nullptr;
}

int CSkDataStore_Disk::FindTable(std::string_view name, std::optional<int> keyLength) const
{
    const std::scoped_lock lock(m_lock);
    for (std::size_t table = 0; table < m_tables.size(); ++table) {
        const SkDataStoreDirectoryEntry& stored = m_tables[table]->stored;
        if (platform::EqualsIgnoreCase(stored.name, name) && (!keyLength || stored.keyLength == *keyLength))
            return static_cast<int>(table);
    }
    return kNoTable;
}

int CSkDataStore_Disk::FindTable(std::string_view name) const
{
    return FindTable(name, std::nullopt);
}

int CSkDataStore_Disk::CreateTable(std::string_view name, int keyLength)
{
    const std::scoped_lock lock(m_lock);
    if (const int existing = FindTable(name, keyLength); existing != kNoTable)
        return existing;
    if (m_readOnly)
        return kReadOnly;
    if (!IsWritable() || name.size() >= sizeof SkDataStoreDirectoryEntry::name || keyLength < 0 ||
        keyLength > kMaxKeyLength)
        return kNoTable;

    SkDataStoreTable& table = *m_tables.emplace_back(std::make_unique<SkDataStoreTable>());
    name.copy(table.stored.name, name.size());
    table.stored.keyLength = keyLength;
    if (WriteDirectory())
        return GetTableCount() - 1;
    m_tables.pop_back();
    return kNoTable;
}

bool CSkDataStore_Disk::DeleteTable(std::string_view name)
{
    const std::scoped_lock lock(m_lock);
    const int table = FindTable(name);
    if (!IsWritable() || table == kNoTable)
        return false;
    m_tables.erase(m_tables.begin() + table);
    return WriteDirectory();
}

int CSkDataStore_Disk::GetKeyLength(int table) const
{
    const std::scoped_lock lock(m_lock);
    const SkDataStoreTable* found = TableAt(table);
    return found ? found->stored.keyLength : 0;
}

int CSkDataStore_Disk::GetTableCount() const
{
    const std::scoped_lock lock(m_lock);
    return static_cast<int>(m_tables.size());
}

const char* CSkDataStore_Disk::GetTableName(int table) const
{
    const std::scoped_lock lock(m_lock);
    const SkDataStoreTable* found = TableAt(table);
    return found ? found->stored.name : nullptr;
}

int CSkDataStore_Disk::GetRecordCount(int table) const
{
    const std::scoped_lock lock(m_lock);
    const SkDataStoreTable* found = TableAt(table);
    return found ? static_cast<int>(found->keys.GetCount()) : 0;
}

std::unique_ptr<CSkMemoryStream> CSkDataStore_Disk::ReadRecord(const SkDataStorePlace& place) const
{
    if (IsRegion(m_file.Size(), place.offset, place.size, 1)) {
        const auto size = static_cast<std::size_t>(place.size);
        auto record = std::make_unique<CSkMemoryStream>();
        record->SetStreamSize(size);
        if (m_file.ReadAt(place.offset, record->GetBuffer(), size) == size)
            return record;
    }
    platform::DebugPrint("Cannot read the data store record of %d bytes at %d.", place.size, place.offset);
    return nullptr;
}

std::unique_ptr<CSkMemoryStream> CSkDataStore_Disk::Retrieve(int table, ByteView key)
{
    std::unique_lock lock(m_lock);
    SkDataStoreTable* found = TableAt(table);
    const auto exactKey = found ? found->KeyOf(key) : std::nullopt;
    if (!exactKey)
        return nullptr;
    const SkDataStoreIndexEntry* entry = found->keys.Find(*exactKey);
    auto record = entry ? ReadRecord(entry->place) : nullptr;
    const SkDataStoreDirectoryEntry stored = found->stored;
    lock.unlock();

    Announce({{}, stored.name, stored.keyLength, *exactKey, -1, record.get()});
    return record;
}

std::unique_ptr<CSkMemoryStream> CSkDataStore_Disk::RetrieveByIndex(int table, int position)
{
    std::unique_lock lock(m_lock);
    SkDataStoreTable* found = TableAt(table);
    const SkDataStoreIndexEntry* entry = found ? found->EntryAt(position) : nullptr;
    if (!entry)
        return nullptr;
    std::unique_ptr<CSkMemoryStream> record;
    if (const std::int32_t size = entry->place.size; size > kMaxSizeByPosition)
        std::printf("\nWARNING: Ignored abnormally large stream chunk at %d, size %d\n", position, size);
    else if (size < 0)
        std::printf("\nWARNING: Ignored negative-sized stream chunk at %d, size %d\n", position, size);
    else
        record = ReadRecord(entry->place);
    const SkDataStoreDirectoryEntry stored = found->stored;
    lock.unlock();

    Announce({{}, stored.name, stored.keyLength, {}, position, record.get()});
    return record;
}

bool CSkDataStore_Disk::GetKeyByIndex(int table, int position, std::span<std::uint8_t> key)
{
    const std::scoped_lock lock(m_lock);
    SkDataStoreTable* found = TableAt(table);
    const SkDataStoreIndexEntry* entry = found ? found->EntryAt(position) : nullptr;
    if (!entry || key.size() < entry->key.size())
        return false;
    std::copy(entry->key.begin(), entry->key.end(), key.begin());
    return true;
}

bool CSkDataStore_Disk::Store(int table, ByteView key, ISkStream& record)
{
    const std::scoped_lock lock(m_lock);
    SkDataStoreTable* found = TableAt(table);
    const auto exactKey = found ? found->KeyOf(key) : std::nullopt;
    const std::size_t size = record.GetStreamSize();
    if (!IsWritable() || !exactKey || size > kMaxFileSize - kBlockSize)
        return false;

    SkDataStoreIndexEntry* entry = found->keys.Find(*exactKey);
    SkDataStorePlace place = entry ? entry->place : SkDataStorePlace();
    place.size = static_cast<std::int32_t>(size);
    const bool stays =
        entry && place.reserved >= place.size && IsRegion(m_file.Size(), place.offset, place.reserved, 1);
    if (!stays)
        place.reserved = static_cast<std::int32_t>(m_exactSizes ? size : RoundUp(size, kBlockSize));

    ByteBuffer bytes(place.reserved, kFiller);
    record.Seek(0, SkSeekOrigin::Begin);
    if ((size > 0 && record.Read(bytes.data(), size) != size) || !WriteRegion(place.offset, !stays, bytes))
        return false;

    if (entry) {
        entry->place = place;
    } else {
        found->keys.Insert({ByteBuffer(exactKey->begin(), exactKey->end()), place});
        found->positions.clear();
    }
    return true;
}

bool CSkDataStore_Disk::Delete(int table, ByteView key)
{
    const std::scoped_lock lock(m_lock);
    SkDataStoreTable* found = TableAt(table);
    const auto exactKey = found ? found->KeyOf(key) : std::nullopt;
    if (!IsWritable() || !exactKey || !found->keys.Remove(*exactKey))
        return false;
    found->positions.clear();
    return true;
}

bool CSkDataStore_Disk::DeleteAllRecords(int table)
{
    const std::scoped_lock lock(m_lock);
    SkDataStoreTable* found = TableAt(table);
    if (!IsWritable() || !found)
        return false;
    found->keys.Clear();
    found->positions.clear();
    return true;
}

void CSkDataStore_Disk::RegisterRetrieveHandler(const CSkGUID& key, std::function<void(SkDataStoreEventArgs&)> handler)
{
    const std::scoped_lock lock(m_eventLock);
    m_retrieveEvent.RegisterHandler(key, std::move(handler));
}

void CSkDataStore_Disk::UnregisterRetrieveHandler(const CSkGUID& key)
{
    const std::scoped_lock lock(m_eventLock);
    m_retrieveEvent.UnregisterHandler(key);
}

void CSkDataStore_Disk::Announce(SkDataStoreEventArgs args)
{
    const std::scoped_lock lock(m_eventLock);
    m_retrieveEvent.Trigger(args);
}

void CSkDataStore_Disk::MirrorFrom(CSkDataStore_Disk& source)
{
    SkRef<CSkDataStore_Disk> held = &source;
    StopMirroring();
    for (int table = 0; table < source.GetTableCount(); ++table)
        CreateTable(source.GetTableName(table), source.GetKeyLength(table));
    source.RegisterRetrieveHandler(GetGUID(),
                                   [this, &source](SkDataStoreEventArgs& args) { OnSourceRetrieve(source, args); });
    const std::scoped_lock lock(m_lock);
    m_mirrorSource = std::move(held);
}

void CSkDataStore_Disk::StopMirroring()
{
    std::unique_lock lock(m_lock);
    const SkRef<CSkDataStore_Disk> source = std::move(m_mirrorSource);
    lock.unlock();
    if (source)
        source->UnregisterRetrieveHandler(GetGUID());
}

void CSkDataStore_Disk::OnSourceRetrieve(CSkDataStore_Disk& source, const SkDataStoreEventArgs& args)
{
    if (!args.stream)
        return;
    ByteBuffer key(args.key.begin(), args.key.end());
    if (args.position >= 0) {
        key.resize(args.keyLength);
        if (!source.GetKeyByIndex(source.FindTable(args.tableName, args.keyLength), args.position, key))
            return;
    }
    Store(FindTable(args.tableName, args.keyLength), key, *args.stream);
    args.stream->Seek(0, SkSeekOrigin::Begin);
}
