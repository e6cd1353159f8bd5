#include "gamedata/database/ObjDbFile.h"

#include "engine/core/ByteReader.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "gamedata/schema/ObjDbSchema.h"

#include <utility>

namespace {

using Hook = ObjDbEntry::Hook;
using SeekOrigin = MyFileBase::SeekOrigin;

constexpr int kEntriesPerBlock = 1000;
constexpr int kHeaderSize = sizeof(ObjDbFileHeader);
constexpr int kMaxFieldNameSize = 512;
constexpr int kReadChunkSize = 128 * 1024;
/// A record with fewer lookups than this between two passes is trimmed.
constexpr std::int16_t kLookupsToStay = 2;

bool ReadExactly(SkStreamFile& stream, void* buffer, int size)
{
    return stream.Read(buffer, size) == size;
}

bool RecordsFit(const ObjDbFileHeader& header, std::size_t typeSize, int fileSize)
{
    if (header.recordCount <= 0)
        return header.recordCount == 0;
    return header.recordSize >= static_cast<int>(sizeof(std::int32_t)) &&
           header.recordSize <= static_cast<int>(typeSize) &&
           header.recordCount <= (fileSize - kHeaderSize) / header.recordSize;
}

std::uint8_t* PlaceOf(const ObjDbFileInfo& file, std::int32_t index)
{
    return file.places->Data() + index * file.placeSize;
}

/// Reads through the records for their ids, and with `keep` puts each in its place.
std::optional<std::vector<std::int32_t>> ScanRecords(ObjDbFileInfo& file, bool keep)
{
    const int count = file.header.recordCount;
    const int recordSize = file.header.recordSize;
    std::vector<std::int32_t> ids;
    ids.reserve(count);
    ByteBuffer chunk;
    for (int index = 0; index < count;) {
        chunk.resize(std::min(count - index, kReadChunkSize / recordSize) * recordSize);
        if (!ReadExactly(file.stream, chunk.data(), static_cast<int>(chunk.size())))
            return std::nullopt;
        for (ByteReader in(chunk); in.Remaining() > 0; ++index) {
            const ByteView record = in.Bytes(recordSize);
            ids.push_back(ByteReader(record).Read<std::int32_t>());
            if (keep)
                std::memcpy(PlaceOf(file, index), record.data(), record.size());
        }
    }
    return ids;
}

/// The offsets by name, up to the first entry that is damaged.
std::map<std::string_view, std::int32_t> ParseTrailer(ByteView trailer)
{
    std::map<std::string_view, std::int32_t> offsets;
    for (ByteReader in(trailer); in.Remaining() > 0;) {
        const auto nameSize = in.Read<std::uint32_t>();
        const auto offset = in.Read<std::int32_t>();
        const std::string_view name = in.FixedText(nameSize);
        if (!in.Ok() || nameSize > kMaxFieldNameSize)
            break;
        offsets[name] = offset;
    }
    return offsets;
}

void CheckTrailer(std::string_view path, ObjDbFileInfo& file, int fileSize, const ObjDbSchema& schema)
{
    ByteBuffer trailer(fileSize - file.stream.Seek(0, SeekOrigin::Current));
    trailer.resize(file.stream.Read(trailer.data(), static_cast<int>(trailer.size())));
    auto offsets = ParseTrailer(trailer);

    bool differs = false;
    for (const auto& [name, field] : schema.GetFields()) {
        if (const std::int32_t offset = offsets[name]; offset != field.Offset) {
            LogPrint(5, "OpenFile", "FileName=%s , FieldName=%s FilePoint=%d ProgramPont=%d", path, name, offset,
                     field.Offset);
            differs = true;
        }
    }
    if (differs)
        LogPrint(6, "OpenFile", "CheckVersionError FileName=%s FileInfoStr=%s", path, file.header.information.View());
}

bool Refuse(std::string_view path)
{
    platform::DebugOutput(FormatText("Not a usable data file: %s", path));
    return false;
}

} // namespace

ObjDbFile::ObjDbFile() : m_entryPool(kEntriesPerBlock) {}
ObjDbFile::~ObjDbFile() = default;

void ObjDbFile::SetPostLoadHook(PostLoadHook hook, void* owner)
{
    m_hook = hook;
    m_owner = owner;
}

bool ObjDbFile::Load(std::string_view path, ObjDbLoadMode mode, const ObjDbSchema* schema)
{
    return LoadFile(path, mode, schema, sizeof(GameObjDbStructEx));
}

bool ObjDbFile::LoadTable(std::string_view path, ObjDbLoadMode mode, const ObjDbSchema* schema)
{
    return LoadFile(path, mode, schema, kTableRowSize);
}

bool ObjDbFile::LoadFile(std::string_view path, ObjDbLoadMode mode, const ObjDbSchema* schema, std::size_t typeSize)
{
    auto file = std::make_unique<ObjDbFileInfo>();
    if (!file->stream.Open(path))
        return false;
    const int fileSize = file->stream.Seek(0, SeekOrigin::End);
    file->stream.Seek(0, SeekOrigin::Start);
    if (!ReadExactly(file->stream, &file->header, kHeaderSize))
        return Refuse(path);
    const ObjDbFileHeader& header = file->header;
    if (header.version != ObjDbFileHeader::kVersion)
        return false;
    if (!RecordsFit(header, typeSize, fileSize))
        return Refuse(path);

    constexpr std::size_t kPageSize = platform::SparseMemory::kPageSize;
    file->placeSize = (typeSize + kPageSize - 1) / kPageSize * kPageSize;
    if (header.recordCount > 0 && !file->places.emplace(header.recordCount * file->placeSize).Data())
        return Refuse(path);
    const auto ids = ScanRecords(*file, mode != ObjDbLoadMode::OnDemand);
    if (!ids)
        return Refuse(path);

    ObjDbFileInfo& opened = *m_files.emplace_back(std::move(file));
    m_ordered.clear();
    for (std::int32_t index = 0; index < header.recordCount; ++index)
        AddEntry(opened, index, (*ids)[index], mode);
    if (schema)
        CheckTrailer(path, opened, fileSize, *schema);
    return true;
}

void ObjDbFile::AddEntry(ObjDbFileInfo& file, std::int32_t index, std::int32_t id, ObjDbLoadMode mode)
{
    ObjDbEntry* entry = m_entryPool.NewObj();
    if (!entry)
        return;
    *entry = {.file = &file,
              .record = mode == ObjDbLoadMode::OnDemand ? nullptr : PlaceOf(file, index),
              .offset = kHeaderSize + index * file.header.recordSize,
              .accessCount = 0,
              .hook = Hook::Due,
              .trimmable = mode == ObjDbLoadMode::Records};
    m_ownedCount += entry->trimmable;
    if (ObjDbEntry* replaced = std::exchange(m_index[id], entry)) {
        m_ownedCount -= replaced->trimmable;
        m_entryPool.DeleteObj(replaced);
    }
}

ObjDbEntry* ObjDbFile::Find(std::int32_t id)
{
    const auto found = m_index.find(id);
    if (id == 0 || found == m_index.end())
        return nullptr;
    ObjDbEntry& entry = *found->second;
    if (entry.hook == Hook::Due && !Prepare(entry))
        return nullptr;
    CountAccess(entry);
    return &entry;
}

bool ObjDbFile::Prepare(ObjDbEntry& entry)
{
    if (!entry.record) {
        ObjDbFileInfo& file = *entry.file;
        std::uint8_t* place = PlaceOf(file, (entry.offset - kHeaderSize) / file.header.recordSize);
        file.stream.Seek(entry.offset, SeekOrigin::Start);
        if (!ReadExactly(file.stream, place, file.header.recordSize))
            return false;
        entry.record = place;
        entry.accessCount = kLookupsToStay;
        entry.trimmable = true;
        ++m_ownedCount;
    }
    // Marked first, since the hook may look up records that lead back to this one.
    std::atomic_ref(entry.hook).store(Hook::Running, std::memory_order_relaxed);
    if (m_hook)
        m_hook(m_owner, entry.record);
    std::atomic_ref(entry.hook).store(Hook::Done, std::memory_order_release);
    return true;
}

void ObjDbFile::Pin(ObjDbEntry& entry)
{
    m_ownedCount -= std::exchange(entry.trimmable, false);
}

const std::vector<std::pair<std::int32_t, ObjDbEntry*>>& ObjDbFile::InOrder()
{
    if (m_ordered.empty()) {
        m_ordered.assign(m_index.begin(), m_index.end());
        std::sort(m_ordered.begin(), m_ordered.end());
    }
    return m_ordered;
}

void* ObjDbFile::Next(bool restart)
{
    if (restart) {
        m_cursor = 0;
        return nullptr;
    }
    return m_cursor < InOrder().size() ? InOrder()[m_cursor++].second->record : nullptr;
}

void ObjDbFile::ReleaseUnused(std::size_t limit)
{
    if (m_ownedCount < limit)
        return;
    std::size_t budget = limit / 3;
    for (const auto& [id, entry] : InOrder()) {
        if (budget == 0)
            break;
        if (!entry->trimmable || std::exchange(entry->accessCount, 0) >= kLookupsToStay)
            continue;
        entry->file->places->Discard(entry->record, entry->file->placeSize);
        entry->record = nullptr;
        entry->hook = Hook::Due;
        entry->trimmable = false;
        --m_ownedCount;
        --budget;
    }
}

void ObjDbFile::Release()
{
    m_index.clear();
    m_ordered.clear();
    m_entryPool.FreeAll();
    m_files.clear();
    m_cursor = 0;
    m_ownedCount = 0;
}
