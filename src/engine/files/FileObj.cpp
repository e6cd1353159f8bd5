#include "engine/files/FileObj.h"

#include "engine/core/ByteWriter.h"
#include "engine/core/StreamSeek.h"
#include "engine/files/Compression.h"
#include "engine/files/FileReaders.h"
#include "platform/files/Paths.h"
#include "platform/text/Unicode.h"

namespace {

/// An entry's sizes have 31 bits.
constexpr std::uint64_t kMaxLength = INT32_MAX;

std::string_view WithoutLeadingSeparator(std::string_view name)
{
    return name.substr(name.starts_with('\\') ? 1 : 0);
}

} // namespace

cFileObj::cFileObj() : cFileObj(SkFileKind::Plain) {}

cFileObj::cFileObj(SkFileKind kind) : m_kind(kind) {}

cFileObj::~cFileObj() = default;

ByteView cFileObj::View()
{
    if (!HasData() && m_length > 0 && m_reader) {
        RawBuffer data(StoredSize());
        if (m_reader->ReadAt(0, data.Data(), data.Size()) == data.Size())
            m_data = std::move(data);
    }
    return m_data.View();
}

bool cFileObj::IsOpen() const
{
    return HasData() || (m_reader && m_reader->IsOpen());
}

bool cFileObj::IsEndOfStream() const
{
    return !IsOpen() || m_position >= m_length;
}

std::size_t cFileObj::Read(void* buffer, std::size_t count)
{
    const std::size_t end = std::min(m_length, StoredSize());
    if (!buffer || m_position >= end)
        return 0;
    count = std::min(count, end - m_position);
    if (HasData())
        std::memcpy(buffer, m_data.Data() + m_position, count);
    else if (!m_reader || m_reader->ReadAt(m_position, buffer, count) != count)
        return 0;
    m_position += count;
    return count;
}

SkStreamResult cFileObj::Seek(std::int64_t offset, SkSeekOrigin origin)
{
    if (!IsOpen())
        return SkStreamResult::SeekOutOfRange;
    return SkStream_SeekWithin(m_position, m_length, offset, origin);
}

void cFileObj::Clear()
{
    SetData({});
    m_fileTime = 0;
    m_name.clear();
    m_path.clear();
}

void cFileObj::FreeData(bool keepLength)
{
    if (keepLength)
        m_data = {};
    else
        SetData({});
}

void cFileObj::SetData(RawBuffer data)
{
    m_data = std::move(data);
    m_compression = SkCompression::None;
    m_length = m_data.Size();
    m_packedLength = 0;
    m_position = std::min(m_position, m_length);
    // What the reader would deliver is no longer what the object describes.
    m_reader.reset();
}

bool cFileObj::LoadFile(std::string_view root, std::string_view name, SkCompression compression,
                        const SkImageOptions* options)
{
    Clear();
    const auto path = platform::PathInside(root, name);
    const platform::File file = path ? OpenForRead(*path) : platform::File();
    if (!file.IsOpen() || !ReadWholeFile(file, *path, options))
        return false;
    m_path = *path;
    m_fileTime = file.LastWriteTime();
    m_name = WithoutLeadingSeparator(name);
    // What cannot be packed, such as an empty file, is simply kept as it is.
    SetCompression(compression);
    return true;
}

bool cFileObj::LoadFile(std::u16string_view root, std::u16string_view name, SkCompression compression,
                        const SkImageOptions* options)
{
    return LoadFile(platform::Utf16ToUtf8(root), platform::Utf16ToUtf8(name), compression, options);
}

bool cFileObj::ReadWholeFile(const platform::File& file, std::string_view, const SkImageOptions*)
{
    const std::uint64_t size = file.Size();
    if (size > kMaxLength)
        return false;
    RawBuffer data(size);
    if (file.ReadAt(0, data.Data(), size) != size)
        return false;
    SetData(std::move(data));
    return true;
}

bool cFileObj::OpenDeferred(std::string_view root, std::string_view name)
{
    Clear();
    const auto path = platform::PathInside(root, name);
    platform::File file = path ? OpenForRead(*path) : platform::File();
    const std::uint64_t size = file.Size();
    if (!file.IsOpen() || size > kMaxLength)
        return false;
    m_length = size;
    m_reader = std::make_unique<realFile>(std::move(file));
    return true;
}

std::int32_t cFileObj::ReadEntry(const platform::File& package, std::uint64_t& position, bool readData)
{
    m_data = {};
    m_position = 0;
    std::uint8_t
        start[sizeof(std::int32_t) + sizeof(SkEntryHeader) + SkEntryHeader::kMaxNameSize + sizeof(SkImageHeader)];
    ByteReader in(start, package.ReadAt(position, start, sizeof start));
    const auto entrySize = in.Read<std::int32_t>();
    if (entrySize > 0 && ReadHeader(in)) {
        position += in.Position();
        if (ReadStoredBytes(package, position, readData))
            return entrySize;
    }
    Clear();
    return 0;
}

bool cFileObj::ReadHeader(ByteReader& in)
{
    const auto header = in.Read<SkEntryHeader>();
    // The kind must be this object's own, because holders cast by it.
    if (header.kind != m_kind || header.compression > SkCompression::TextureCodec || header.unpackedSize < 0 ||
        header.packedSize < 0 || header.packedSize > SkEntryHeader::kMaxPackedSize || header.nameSize < 1 ||
        header.nameSize > SkEntryHeader::kMaxNameSize)
        return false;
    m_compression = header.compression;
    m_length = header.unpackedSize;
    m_packedLength = header.compression == SkCompression::None ? 0 : header.packedSize;
    m_fileTime = platform::FileTime{header.fileTimeHigh} << 32 | header.fileTimeLow;
    m_name = WithoutLeadingSeparator(in.FixedText(header.nameSize));
    return in.Ok();
}

bool cFileObj::ReadStoredBytes(const platform::File& package, std::uint64_t& position, bool readData)
{
    if (position + StoredSize() > package.Size())
        return false;
    if (!readData)
        return true;
    m_data = RawBuffer(StoredSize());
    const std::size_t count = package.ReadAt(position, m_data.Data(), m_data.Size());
    position += count;
    return count == m_data.Size();
}

void cFileObj::SerializeHeader(ByteWriter& out) const
{
    out.Write(SkEntryHeader{.kind = m_kind,
                            .compression = m_compression,
                            .unpackedSize = static_cast<std::int32_t>(m_length),
                            .packedSize = static_cast<std::int32_t>(m_packedLength),
                            .fileTimeLow = static_cast<std::uint32_t>(m_fileTime),
                            .fileTimeHigh = static_cast<std::uint32_t>(m_fileTime >> 32),
                            .nameSize = static_cast<std::int32_t>(m_name.size() + 1)});
    out.TerminatedText(m_name);
}

std::int32_t cFileObj::WriteEntry(platform::File& package)
{
    const ByteView data = View();
    ByteWriter header;
    header.Zeros(sizeof(std::int32_t));
    SerializeHeader(header);
    const std::size_t entrySize = header.Size() + data.size();
    if (data.size() != StoredSize() || entrySize > kMaxLength)
        return 0;
    header.Patch(0, static_cast<std::int32_t>(entrySize));
    const bool written =
        package.Append(header.View().data(), header.Size()) && package.Append(data.data(), data.size());
    return written ? static_cast<std::int32_t>(entrySize) : 0;
}

bool cFileObj::SetCompression(SkCompression compression)
{
    if (compression == m_compression)
        return true;
    if (m_length == 0 || compression >= SkCompression::TextureCodec)
        return false;
    if (compression == SkCompression::None)
        return Unpack();

    if (!SetCompression(SkCompression::None))
        return false;
    RawBuffer packed = SkCompression_Pack(compression, View());
    if (packed.IsEmpty())
        return false;
    m_data = std::move(packed);
    m_packedLength = m_data.Size();
    m_compression = compression;
    m_reader.reset();
    return true;
}

bool cFileObj::Unpack()
{
    RawBuffer data = SkCompression_Unpack(m_compression, View(), m_length);
    if (data.IsEmpty() || data.Size() < RequiredLength())
        return false;
    SetData(std::move(data));
    return true;
}

bool cFileObj::SaveAs(std::string_view path)
{
    if (path.empty() || !SetCompression(SkCompression::None))
        return false;
    // Loaded before the file is emptied, because it may be the very file that the reader has open.
    if (View().size() != m_length)
        return false;
    platform::File file(SavedPath(path), platform::OpenMode::Create);
    return WriteData(file);
}

bool cFileObj::SaveAs(std::u16string_view path)
{
    return SaveAs(platform::Utf16ToUtf8(path));
}

bool cFileObj::WriteData(platform::File& file)
{
    const ByteView data = View();
    return file.Append(data.data(), data.size());
}

void cFileObj::SetPath(std::u16string_view path)
{
    SetPath(platform::Utf16ToUtf8(path));
}

void cFileObj::SetReader(std::unique_ptr<IFileReadBase> reader)
{
    m_reader = std::move(reader);
}

void cFileObj::SetUserData(void* data, std::uint32_t value)
{
    SetUserData(std::shared_ptr<void>(std::shared_ptr<void>(), data), value);
}

void cFileObj::SetUserData(std::shared_ptr<void> data, std::uint32_t value)
{
    m_userData = std::move(data);
    m_userValue = value;
}

platform::File cFileObj::OpenForRead(std::string_view path)
{
    return {path, platform::OpenMode::Read};
}

platform::File cFileObj::OpenForRead(std::u16string_view path)
{
    return OpenForRead(platform::Utf16ToUtf8(path));
}
