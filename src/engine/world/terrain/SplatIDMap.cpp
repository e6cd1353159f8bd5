#include "engine/world/terrain/SplatIDMap.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/TextureProxy.h"

#include <cstring>

SK_OBJECT_MODULE(CSkObjectModule_SplatIDMap, CSkSplatIDMap);

namespace {

constexpr std::size_t kBlockBytes = 8;
/// Weight textures are small; anything beyond this is damage.
constexpr std::int32_t kMaxTextureSide = 4096;
constexpr std::uint32_t kMaxLevels = 13;

std::size_t LevelBytes(std::uint32_t width, std::uint32_t height)
{
    return std::size_t{width / 4} * (height / 4) * kBlockBytes;
}

/// Reads, or only steps over, the weight textures of the compact form.
bool ReadStoredTextures(SkChunkReader& in, std::vector<CSkSplatIDMap_StoredTexture>* textures)
{
    const auto count = in.Read<std::int32_t>();
    if (!in.Require(count >= 0 && count <= 64))
        return false;
    for (std::int32_t i = 0; i < count && in.Ok(); ++i) {
        auto levelCount = in.Read<std::int32_t>();
        const auto width = in.Read<std::int32_t>();
        const auto height = in.Read<std::int32_t>();
        if (!in.Require(levelCount >= 0 && levelCount <= static_cast<std::int32_t>(kMaxLevels) && width >= 0 &&
                        width <= kMaxTextureSide && height >= 0 && height <= kMaxTextureSide))
            return false;
        levelCount = std::max(levelCount, 1);
        CSkSplatIDMap_StoredTexture texture{static_cast<std::uint32_t>(levelCount),
                                            static_cast<std::uint32_t>(width),
                                            static_cast<std::uint32_t>(height),
                                            {}};
        std::size_t total = 0;
        for (std::uint32_t level = 0, w = texture.width, h = texture.height; level < texture.levelCount;
             ++level, w /= 2, h /= 2)
            total += LevelBytes(w, h);
        if (textures) {
            if (!in.Expect(static_cast<std::int64_t>(total), 1))
                return false;
            texture.blocks = ByteBuffer(total);
            in.Bytes(texture.blocks.data(), total);
            textures->push_back(std::move(texture));
        } else {
            in.Skip(static_cast<std::int64_t>(total));
        }
    }
    return in.Ok();
}

} // namespace

CSkSplatIDMap::CSkSplatIDMap() = default;
CSkSplatIDMap::~CSkSplatIDMap() = default;

void CSkSplatIDMap::CopyTo(CSkSplatIDMap& copy)
{
    Content content;
    // The clone's grid is twice the base resolution a side; one past the largest grid comes from damage.
    if (m_content.baseResolution > 0 && m_content.baseResolution <= kMaxTextureSide / 2) {
        content.baseResolution = m_content.baseResolution;
        content.gridSide = 2 * m_content.baseResolution;
        content.editorValues = m_content.editorValues;
        content.format = SkSplatFormat::Editing;
    }
    const auto side = static_cast<std::size_t>(content.gridSide);
    for (const EditingLayer& layer : m_content.editingLayers) {
        EditingLayer copied{layer.splatId, ByteBuffer(side * side)};
        if (!layer.weights.empty() && side > 0)
            std::memcpy(copied.weights.data(), layer.weights.data(), std::min(layer.weights.size(), side * side));
        content.editingLayers.push_back(std::move(copied));
    }
    copy.m_content = std::move(content);
    copy.m_textures.clear();
}

void CSkSplatIDMap::Content::ReadCompact(SkChunkReader& in)
{
    baseResolution = in.Read<std::int32_t>();
    const std::size_t count = in.Count(sizeof(std::uint16_t));
    compactIds = in.Array<std::uint16_t>(static_cast<std::int64_t>(count));
    ReadStoredTextures(in, &storedTextures);
}

void CSkSplatIDMap::Content::ReadEditing(SkChunkReader& in)
{
    baseResolution = in.Read<std::int32_t>();
    gridSide = in.Read<std::int32_t>();
    editorValues = in.Read<std::array<float, 4>>();
    if (!in.Require(gridSide >= 0 && gridSide <= kMaxTextureSide))
        return;
    const auto area = static_cast<std::int64_t>(gridSide) * gridSide;
    const std::size_t count = in.Count(static_cast<std::size_t>(area) + sizeof(std::int32_t));
    for (std::size_t i = 0; i < count && in.Ok(); ++i) {
        EditingLayer layer;
        layer.splatId = in.Read<std::int32_t>();
        if (!in.Expect(area, 1))
            return;
        layer.weights = ByteBuffer(static_cast<std::size_t>(area));
        in.Bytes(layer.weights.data(), layer.weights.size());
        editingLayers.push_back(std::move(layer));
    }
}

void CSkSplatIDMap::Content::Read(SkChunkReader& in)
{
    in.Guid();
    format = in.Read<SkSplatFormat>();
    if (format == SkSplatFormat::Compact)
        ReadCompact(in);
    else if (format == SkSplatFormat::Editing)
        ReadEditing(in);
}

bool CSkSplatIDMap::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    Content content;
    content.Read(in);
    if (!in.Ok())
        return false;
    m_content = std::move(content);
    m_textures.clear();
    return true;
}

bool CSkSplatIDMap::SkipStream(ISkStream& stream)
{
    // The editing form is read and dropped too, so that what follows the map is read from its own bytes.
    SkChunkReader in(stream);
    Content content;
    in.Guid();
    content.format = in.Read<SkSplatFormat>();
    if (content.format == SkSplatFormat::Compact) {
        in.Read<std::int32_t>();
        in.Skip(static_cast<std::int64_t>(in.Count(sizeof(std::uint16_t)) * sizeof(std::uint16_t)));
        ReadStoredTextures(in, nullptr);
    } else if (content.format == SkSplatFormat::Editing) {
        content.ReadEditing(in);
    }
    return in.Ok();
}

bool CSkSplatIDMap::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Guid(kClassGuid).Write(m_content.format);
    if (m_content.format == SkSplatFormat::Editing) {
        out.Write(m_content.baseResolution).Write(m_content.gridSide).Write(m_content.editorValues);
        out.Count(m_content.editingLayers.size());
        for (const EditingLayer& layer : m_content.editingLayers)
            out.Write(layer.splatId).Bytes(layer.weights.data(), layer.weights.size());
    }
    return out.Ok();
}

bool CSkSplatIDMap::SerializeCompact(ISkStream& stream)
{
    SkChunkWriter out(stream);
    out.Guid(kClassGuid).Write(SkSplatFormat::Compact).Write(m_content.baseResolution);
    const std::size_t layers = GetLayerCount();
    out.Count(layers);
    for (std::size_t layer = 0; layer < layers; ++layer)
        out.Write(GetSplatID(layer));

    BuildTextures();
    out.Count(m_textures.size());
    for (const SkRef<CSkTexture_Proxy>& texture : m_textures) {
        // Only the most detailed level goes out, as blocks of the weight texture's own DXT1.
        const std::uint32_t width = texture->GetLevelWidth(0);
        const std::uint32_t height = texture->GetLevelHeight(0);
        out.Write(std::int32_t{1}).Write(static_cast<std::int32_t>(width)).Write(static_cast<std::int32_t>(height));
        const SkLockedLevel level = texture->Lock(0);
        const std::size_t rowBytes = std::size_t{width / 4} * kBlockBytes;
        for (std::uint32_t row = 0; row < height / 4; ++row) {
            if (level)
                out.Bytes(level.bits + std::size_t{row} * level.rowPitch, rowBytes);
            else
                out.Bytes(ByteBuffer(rowBytes).data(), rowBytes);
        }
        texture->Unlock(0);
    }
    return out.Ok();
}

std::int64_t CSkSplatIDMap::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    bytes += static_cast<std::int64_t>(m_content.compactIds.size() * sizeof(std::uint16_t));
    for (const StoredTexture& texture : m_content.storedTextures)
        bytes += static_cast<std::int64_t>(texture.blocks.size());
    for (const EditingLayer& layer : m_content.editingLayers)
        bytes += static_cast<std::int64_t>(layer.weights.size() + sizeof(layer.splatId));
    for (const SkRef<CSkTexture_Proxy>& texture : m_textures)
        bytes += SkFootprintOf(texture.Get(), visited);
    return bytes;
}

std::size_t CSkSplatIDMap::GetLayerCount() const
{
    switch (m_content.format) {
    case SkSplatFormat::Compact: return m_content.compactIds.size();
    case SkSplatFormat::Editing: return m_content.editingLayers.size();
    default: return 0;
    }
}

std::uint16_t CSkSplatIDMap::GetSplatID(std::size_t layer) const
{
    if (m_content.format == SkSplatFormat::Compact)
        return m_content.compactIds[layer];
    return static_cast<std::uint16_t>(m_content.editingLayers[layer].splatId & 0xFFFF);
}

void CSkSplatIDMap::BuildTextures()
{
    if (m_content.storedTextures.empty())
        return;
    for (const StoredTexture& stored : m_content.storedTextures) {
        auto texture = SkNew<CSkTexture_Proxy>();
        texture->Allocate(stored.width, stored.height, stored.levelCount, SkSurfaceFormat::DXT1);
        std::size_t offset = 0;
        std::uint32_t width = stored.width;
        std::uint32_t height = stored.height;
        for (std::uint32_t level = 0; level < stored.levelCount; ++level, width /= 2, height /= 2) {
            const std::size_t rowBytes = std::size_t{width / 4} * kBlockBytes;
            const SkLockedLevel locked = texture->Lock(level);
            for (std::uint32_t row = 0; locked && rowBytes > 0 && row < height / 4; ++row)
                std::memcpy(locked.bits + std::size_t{row} * locked.rowPitch,
                            stored.blocks.data() + offset + row * rowBytes, rowBytes);
            texture->Unlock(level);
            offset += LevelBytes(width, height);
        }
        m_textures.push_back(std::move(texture));
    }
    m_content.storedTextures.clear();
}
