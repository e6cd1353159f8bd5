#pragma once

#include "engine/core/ByteReader.h"
#include "engine/core/Object.h"

#include <vector>

class CSkTexture_Proxy;
class SkChunkReader;

/// A weight texture of the compact form as the stream holds it, until the main thread makes a texture of it.
struct CSkSplatIDMap_StoredTexture {
    std::uint32_t levelCount = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ByteBuffer blocks; ///< Level after level.
};

/// A stream may hold another number, which stands for a map without layers.
enum class SkSplatFormat : std::int32_t {
    None = 0,
    Compact = 1, ///< DXT1 textures, each with the weights of three layers in its red, green and blue.
    Editing = 2, ///< A grid of bytes for each layer.
};

/// Which entries of the texture list blend on a chunk, and with what weights. Any thread may read one; its textures
/// belong to the main thread.
class CSkSplatIDMap final : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkSplatIDMap, ISkObject);
    /// Copies the editing form alone.
    SK_CLONEABLE();

    CSkSplatIDMap();

    /// A damaged chunk leaves the map as it was.
    bool SerializeFrom(ISkStream& stream) override;
    /// Of any form but the editing one, only the format.
    bool SerializeTo(ISkStream& stream) const override;
    /// The compact form, with the top level of each weight texture.
    bool SerializeCompact(ISkStream& stream);
    /// Reads past a map of any form.
    static bool SkipStream(ISkStream& stream);
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    SkSplatFormat GetFormat() const { return m_content.format; }
    std::size_t GetLayerCount() const;
    /// The index into the texture list. The layer must be below GetLayerCount.
    std::uint16_t GetSplatID(std::size_t layer) const;

    /// Turns the bytes that were read into the weight textures, unless that has been done.
    void BuildTextures();
    /// Empty until they are built.
    std::span<const SkRef<CSkTexture_Proxy>> GetTextures() const { return m_textures; }

private:
    struct EditingLayer {
        std::int32_t splatId = 0;
        ByteBuffer weights;
    };

    using StoredTexture = CSkSplatIDMap_StoredTexture;

    /// What a chunk holds.
    struct Content {
        void Read(SkChunkReader& in);
        void ReadCompact(SkChunkReader& in);
        void ReadEditing(SkChunkReader& in);

        SkSplatFormat format = SkSplatFormat::None;
        std::int32_t baseResolution = 72;
        std::vector<std::uint16_t> compactIds;
        std::vector<StoredTexture> storedTextures;
        std::int32_t gridSide = 0;
        std::array<float, 4> editorValues{};
        std::vector<EditingLayer> editingLayers;
    };

    ~CSkSplatIDMap() override;

    Content m_content;
    std::vector<SkRef<CSkTexture_Proxy>> m_textures;
};
