#include "sample/package/PackageWriter.h"

#include "engine/core/ByteWriter.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/Object.h"
#include "engine/files/Compression.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "sample/package/MipChain.h"

#include <stdexcept>

namespace sample {
namespace {

std::int32_t Size32(std::size_t size)
{
    if (size > INT32_MAX)
        throw std::runtime_error("A package cannot be larger than 2 GB");
    return static_cast<std::int32_t>(size);
}

ByteBuffer MakeEntry(std::string_view name, SkFileKind kind, ByteView imageHeader, ByteView bytes,
                     SkCompression compression)
{
    if (bytes.empty())
        compression = SkCompression::None;
    const bool isPacked = compression != SkCompression::None;
    const RawBuffer stored = isPacked && compression != SkCompression::TextureCodec
                                 ? SkCompression_Pack(compression, bytes)
                                 : RawBuffer(bytes);
    if (stored.IsEmpty() != bytes.empty())
        throw std::runtime_error("Cannot pack " + std::string(name));

    ByteWriter out;
    out.Zeros(sizeof(std::int32_t));
    out.Write(SkEntryHeader{.kind = kind,
                            .compression = compression,
                            .unpackedSize = Size32(bytes.size()),
                            .packedSize = isPacked ? Size32(stored.Size()) : 0,
                            .nameSize = Size32(name.size() + 1)});
    out.TerminatedText(name).Bytes(imageHeader).Bytes(stored.View());
    return out.Patch(0, Size32(out.Size())).Take();
}

} // namespace

PackageWriter& PackageWriter::AddFile(std::string_view name, ByteView bytes, SkCompression compression)
{
    return AddEntry(name, SkFileKind::Plain, MakeEntry(name, SkFileKind::Plain, {}, bytes, compression));
}

PackageWriter& PackageWriter::AddFile(std::string_view name, std::string_view text, SkCompression compression)
{
    return AddFile(name, AsBytes(text), compression);
}

PackageWriter& PackageWriter::AddObject(std::string_view name, const ISkObject& object)
{
    CSkMemoryStream stream;
    if (!object.SerializeTo(stream))
        throw std::runtime_error("Cannot write " + std::string(name));
    return AddFile(name, stream.View());
}

PackageWriter& PackageWriter::AddImage(std::string_view name, const MipChain& chain, SkCompression compression)
{
    const SkImageHeader header{.pixelKind = static_cast<std::uint32_t>(chain.kind),
                               .width = chain.width,
                               .height = chain.height,
                               .levelCount = static_cast<std::uint8_t>(chain.levelCount)};
    return AddEntry(name, SkFileKind::Image,
                    MakeEntry(name, SkFileKind::Image, BytesOf(header), chain.bytes, compression));
}

PackageWriter& PackageWriter::AddEntry(std::string_view name, SkFileKind kind, ByteBuffer entry)
{
    m_entries.push_back({std::string(name), kind, std::move(entry)});
    return *this;
}

ByteBuffer PackageWriter::Build() const
{
    ByteWriter out;
    out.Write(kPackageMagic).Write(Size32(m_entries.size()));
    std::size_t indexEntry = out.Size();
    out.Zeros(m_entries.size() * sizeof(SkPackageIndexEntry));

    ByteWriter names;
    for (const Entry& entry : m_entries) {
        out.Write(Size32(entry.name.size()));
        names.TerminatedText(entry.name);
    }
    out.Write(Size32(names.Size())).Bytes(names.View());

    for (const Entry& entry : m_entries) {
        const auto offset = static_cast<std::uint32_t>(Size32(out.Size()));
        out.Patch(indexEntry, SkPackageIndexEntry{.kind = entry.kind, .dataOffset = offset}).Bytes(entry.bytes);
        indexEntry += sizeof(SkPackageIndexEntry);
    }
    return out.Take();
}

void PackageWriter::Save(std::string_view path) const
{
    if (!platform::CreateFolders(platform::FolderOf(path)) || !platform::ReplaceFile(path, Build()))
        throw std::runtime_error("Cannot write " + std::string(path));
}

} // namespace sample
