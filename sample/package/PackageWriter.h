#pragma once

#include "engine/core/ByteReader.h"
#include "engine/files/PackageFormat.h"

#include <string>

class ISkObject;

namespace sample {

struct MipChain;

/// Builds a package file. The same calls give the same bytes. Calls can be chained, and throw std::runtime_error when
/// they cannot do what they are asked to.
class PackageWriter {
public:
    /// An empty file is always stored without compression.
    PackageWriter& AddFile(std::string_view name, ByteView bytes, SkCompression compression = SkCompression::None);
    PackageWriter& AddFile(std::string_view name, std::string_view text,
                           SkCompression compression = SkCompression::None);

    /// An entity, a template or any other object, as its stream.
    PackageWriter& AddObject(std::string_view name, const ISkObject& object);

    /// Textures are looked for under names that end in ".dds", and their sides must be powers of two.
    /// With SkCompression::TextureCodec the chain's bytes are taken to be packed already.
    PackageWriter& AddImage(std::string_view name, const MipChain& chain,
                            SkCompression compression = SkCompression::None);

    /// Adds the bytes of a whole entry as they are, right or wrong.
    PackageWriter& AddEntry(std::string_view name, SkFileKind kind, ByteBuffer entry);

    /// The client refuses a package without entries.
    ByteBuffer Build() const;
    /// Makes the folders on the way.
    void Save(std::string_view path) const;

private:
    struct Entry {
        std::string name;
        SkFileKind kind;
        ByteBuffer bytes;
    };

    std::vector<Entry> m_entries;
};

} // namespace sample
