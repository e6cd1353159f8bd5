#include "engine/world/maps/TileMap.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/Intersect.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/MersenneTwister.h"
#include "engine/renderer/QuadTreePartition.h"
#include "engine/resources/ResourceManager.h"
#include "platform/text/Ascii.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_TileMap, CSkEntity_TileMap);

namespace {

constexpr std::int32_t kVersion = 1;
/// The least that a layer takes in a stream: its tile count and the headers of its two grids.
constexpr std::size_t kLayerBytes = 4 + 2 * 8;
/// A key, a name of one byte, six values, a scale, a turn and an offset.
constexpr std::size_t kTileBytes = 4 + 5 + 6 * 4 + 4 + 16 + 12;

/// The pieces for an empty cell, by the neighbours that are filled; the first row that matches wins.
struct PieceRule {
    std::uint32_t neighbours;
    std::int32_t piece;
};
constexpr PieceRule kPieceRules[] = {
    {0x0A, 14}, {0x12, 13}, {0x50, 12}, {0x48, 11}, {0x40, 7}, {0x08, 6}, {0x02, 5},
    {0x10, 8},  {0x81, 10}, {0x24, 9},  {0x80, 4},  {0x20, 3}, {0x01, 2}, {0x04, 1},
};

SkRef<CSkEntity> LoadEntity(std::string_view name)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    return resources && !name.empty() ? resources->InstantiateEntity(name) : nullptr;
}

void ReadGrid(SkChunkReader& in, CSkBitField& grid)
{
    const std::int32_t bits = in.Read<std::int32_t>();
    const std::int32_t words = in.Read<std::int32_t>();
    // A grid of another size than the map's would be read past its end.
    if (!in.Require(bits >= 0 && static_cast<std::size_t>(bits) == grid.GetNumBits() &&
                    static_cast<std::size_t>(words) == grid.GetWords().size()))
        return;
    in.Bytes(grid.GetWords().data(), grid.GetWords().size_bytes());
}

void WriteGrid(SkChunkWriter& out, const CSkBitField& grid)
{
    out.Count(grid.GetNumBits()).Count(grid.GetWords().size()).Elements(grid.GetWords());
}

} // namespace

CSkEntity_TileMap::CSkEntity_TileMap() = default;
CSkEntity_TileMap::~CSkEntity_TileMap() = default;

void CSkEntity_TileMap::Initialize(std::int32_t gridSize, float layerHeight, std::int32_t layerCount)
{
    m_gridSize = std::clamp(gridSize, 0, kMaxGridSize);
    m_layerCount = std::clamp(layerCount, 0, kMaxLayers);
    m_layerHeight = layerHeight;
    // The partition points at the children that go now; RebuildPartition makes a new one.
    m_partition = nullptr;
    for (Layer& layer : m_layers) {
        for (auto& [key, tile] : layer.tiles) {
            if (tile.entity)
                RemoveChild(*tile.entity);
        }
    }
    m_layers = std::vector<Layer>(static_cast<std::size_t>(m_layerCount));
    const std::size_t cells = static_cast<std::size_t>(m_gridSize) * static_cast<std::size_t>(m_gridSize);
    for (Layer& layer : m_layers) {
        layer.filled.SetNumBits(cells);
        layer.excluded.SetNumBits(cells);
    }
}

void CSkEntity_TileMap::SetNameA(const char* name)
{
    if (name)
        m_nameA = name;
}

void CSkEntity_TileMap::SetNameB(const char* name)
{
    if (name)
        m_nameB = name;
}

bool CSkEntity_TileMap::InGrid(std::int32_t x, std::int32_t z) const
{
    return x >= 0 && z >= 0 && x < m_gridSize && z < m_gridSize;
}

std::size_t CSkEntity_TileMap::Bit(std::int32_t x, std::int32_t z) const
{
    return static_cast<std::size_t>(z) * static_cast<std::size_t>(m_gridSize) + static_cast<std::size_t>(x);
}

const CSkEntity_TileMap::Tile* CSkEntity_TileMap::FindTile(std::int32_t key) const
{
    const std::uint32_t layer = static_cast<std::uint32_t>(key) >> 24;
    if (layer >= m_layers.size())
        return nullptr;
    const auto found = m_layers[layer].tiles.find(key);
    return found == m_layers[layer].tiles.end() ? nullptr : &found->second;
}

std::size_t CSkEntity_TileMap::GetTileCount(std::int32_t layer) const
{
    return layer >= 0 && layer < m_layerCount ? m_layers[static_cast<std::size_t>(layer)].tiles.size() : 0;
}

void CSkEntity_TileMap::SetFilled(std::int32_t layer, std::int32_t x, std::int32_t z, bool filled)
{
    if (layer < 0 || layer >= m_layerCount || !InGrid(x, z))
        return;
    CSkBitField& grid = m_layers[static_cast<std::size_t>(layer)].filled;
    filled ? grid.Set(Bit(x, z)) : grid.Clear(Bit(x, z));
}

void CSkEntity_TileMap::SetExcluded(std::int32_t layer, std::int32_t x, std::int32_t z, bool excluded)
{
    if (layer < 0 || layer >= m_layerCount || !InGrid(x, z))
        return;
    CSkBitField& grid = m_layers[static_cast<std::size_t>(layer)].excluded;
    excluded ? grid.Set(Bit(x, z)) : grid.Clear(Bit(x, z));
}

void CSkEntity_TileMap::SetExcludedBox(const std::array<std::int32_t, 3>& minimum,
                                       const std::array<std::int32_t, 3>& maximum)
{
    m_excludedMin = minimum;
    m_excludedMax = maximum;
}

bool CSkEntity_TileMap::IsExcluded(std::int32_t x, std::int32_t z, std::int32_t layer) const
{
    const std::array<std::int32_t, 3> cell{x, layer, z};
    bool inBox = true;
    for (std::size_t axis = 0; axis < 3; ++axis)
        inBox = inBox && cell[axis] >= m_excludedMin[axis] && cell[axis] <= m_excludedMax[axis];
    return inBox || m_layers[static_cast<std::size_t>(layer)].excluded.Test(Bit(x, z));
}

void CSkEntity_TileMap::AddPieceTemplate(std::int32_t piece, CSkEntity& entity)
{
    if (piece >= 0 && piece < kPieceCount)
        m_pieces[static_cast<std::size_t>(piece)].emplace_back(&entity);
}

void CSkEntity_TileMap::SetSelection(Selection mode, std::int32_t variant)
{
    m_selection = mode;
    m_variant = variant;
}

std::int32_t CSkEntity_TileMap::ChoosePiece(std::int32_t layer, std::int32_t x, std::int32_t z) const
{
    if (IsExcluded(x, z, layer))
        return kNoPiece;
    const CSkBitField& filled = m_layers[static_cast<std::size_t>(layer)].filled;
    if (filled.Test(Bit(x, z)))
        return kFilledPiece;
    std::uint32_t neighbours = 0;
    int bit = 0;
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dz == 0)
                continue;
            if (InGrid(x + dx, z + dz) && filled.Test(Bit(x + dx, z + dz)))
                neighbours |= 1u << bit;
            ++bit;
        }
    }
    for (const PieceRule& rule : kPieceRules) {
        if ((neighbours & rule.neighbours) == rule.neighbours)
            return rule.piece;
    }
    return kNoPiece;
}

void CSkEntity_TileMap::Adopt(CSkEntity& entity)
{
    AddChild(entity);
    entity.SetOption(SkEntityOption::NotCloned, 1);
    entity.SetOption(SkEntityOption::NotStreamed, 1);
}

void CSkEntity_TileMap::ReTile(std::int32_t key)
{
    const std::int32_t layerIndex = static_cast<std::int32_t>(static_cast<std::uint32_t>(key) >> 24);
    const std::int32_t x = key >> 12 & 0xFFF;
    const std::int32_t z = key & 0xFFF;
    if (layerIndex >= m_layerCount || !InGrid(x, z))
        return;
    Layer& layer = m_layers[static_cast<std::size_t>(layerIndex)];
    const std::int32_t piece = ChoosePiece(layerIndex, x, z);

    auto present = layer.tiles.find(key);
    if (present != layer.tiles.end() && present->second.entity) {
        RemoveChild(*present->second.entity);
        present->second.entity = nullptr;
    }
    if (piece == kNoPiece) {
        if (present != layer.tiles.end())
            layer.tiles.erase(present);
        return;
    }
    const std::vector<SkRef<CSkEntity>>& templates = m_pieces[static_cast<std::size_t>(piece)];
    Tile& tile = layer.tiles[key];
    tile.key = key;
    if (templates.empty())
        return; // nothing to place: the cell keeps a tile without an entity
    std::size_t index = 0;
    switch (m_selection) {
    case Selection::Variant: index = static_cast<std::size_t>(std::max(m_variant, 0)); break;
    case Selection::Next:
        for (std::size_t position = 0; position < templates.size() && !tile.name.empty(); ++position) {
            const char* name = templates[position]->GetResourceName();
            if (name && platform::EqualsIgnoreCase(name, tile.name)) {
                index = position + 1;
                break;
            }
        }
        break;
    case Selection::Random: index = SkRandom_GetGlobalGenerator().GenerateUInt32() >> 1; break;
    }
    CSkEntity& chosen = *templates[index % templates.size()];
    const char* name = chosen.GetResourceName();
    tile.name = name ? name : "";
    tile.entity = SkCast<CSkEntity>(chosen.Clone());
    if (!tile.entity)
        return;
    tile.entity->SetTranslation({m_cellSize * static_cast<float>(x) + m_origin.x + m_cellSize / 2,
                                 m_layerHeight * static_cast<float>(layerIndex),
                                 m_cellSize * static_cast<float>(z) + m_origin.z + m_cellSize / 2});
    tile.entity->InvalidateTransform(true);
    Adopt(*tile.entity);
}

bool CSkEntity_TileMap::Update(float seconds)
{
    CSkEntity::Update(seconds);
    const bool retiled = !m_pendingKeys.empty();
    while (!m_pendingKeys.empty()) {
        const std::int32_t key = m_pendingKeys.back();
        m_pendingKeys.pop_back();
        ReTile(key);
    }
    // The partition must neither keep the tiles that went nor miss those that came.
    if (retiled && m_partition)
        RebuildPartition();
    return true;
}

// Streams

bool CSkEntity_TileMap::ReadTile(SkChunkReader& in, Tile& tile)
{
    tile.key = in.Read<std::int32_t>();
    tile.name = in.String();
    tile.values = in.Read<std::array<std::int32_t, 6>>();
    const float scale = in.Read<float>();
    const CSkQuaternion rotation = in.Read<CSkQuaternion>();
    const CSkVector3 offset = in.Read<CSkVector3>();
    if (!in.Ok())
        return false;
    tile.entity = LoadEntity(tile.name);
    if (tile.entity) {
        CSkEntity& entity = *tile.entity;
        entity.SetLocalTransform(entity.GetScale(SkSpace::Local) * scale, entity.GetRotation(SkSpace::Local) * rotation,
                                 entity.GetTranslation(SkSpace::Local) + offset);
        entity.InvalidateTransform(true);
    }
    return true;
}

void CSkEntity_TileMap::WriteTile(SkChunkWriter& out, const Tile& tile)
{
    out.Write(tile.key).String(std::string_view(tile.name)).Write(tile.values);
    if (tile.entity) {
        const CSkEntity& entity = *tile.entity;
        out.Write(entity.GetScale(SkSpace::Local)).Write(entity.GetRotation(SkSpace::Local));
        out.Write(entity.GetTranslation(SkSpace::Local));
    } else {
        out.Write(1.0f).Write(CSkQuaternion()).Write(CSkVector3());
    }
}

bool CSkEntity_TileMap::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);
    const std::int32_t gridSize = in.Read<std::int32_t>();
    const std::int32_t layerCount = in.Read<std::int32_t>();
    const float layerHeight = in.Read<float>();
    m_cellSize = in.Read<float>();
    m_origin = in.Read<CSkVector3>();
    m_nameA = in.NullableString();
    m_nameB = in.NullableString();
    const std::size_t words = (static_cast<std::size_t>(std::clamp(gridSize, 0, kMaxGridSize)) *
                                   static_cast<std::size_t>(std::clamp(gridSize, 0, kMaxGridSize)) +
                               31) /
                              32;
    // Every layer's grids lie in the stream, so its size bounds what they take.
    if (!in.Require(gridSize >= 0 && gridSize <= kMaxGridSize && layerCount >= 0 && layerCount <= kMaxLayers) ||
        !in.Expect(layerCount, kLayerBytes + 8 * words))
        return false;
    Initialize(gridSize, layerHeight, layerCount);

    for (Layer& layer : m_layers) {
        const std::size_t count = in.Count(kTileBytes);
        for (std::size_t index = 0; index < count && in.Ok(); ++index) {
            Tile tile;
            if (!ReadTile(in, tile))
                break;
            if (tile.entity)
                Adopt(*tile.entity);
            const std::int32_t key = tile.key;
            layer.tiles.insert_or_assign(key, std::move(tile));
        }
    }
    const std::size_t looseCount = in.Count(kTileBytes);
    for (std::size_t index = 0; index < looseCount && in.Ok(); ++index) {
        Tile tile;
        if (!ReadTile(in, tile))
            break;
        if (tile.entity)
            Adopt(*tile.entity);
        m_looseTiles.push_back(std::move(tile));
    }
    for (Layer& layer : m_layers) {
        ReadGrid(in, layer.filled);
        ReadGrid(in, layer.excluded);
    }
    if (!in.Ok())
        return false;
    RebuildPartition();
    return true;
}

bool CSkEntity_TileMap::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_gridSize).Write(m_layerCount).Write(m_layerHeight);
    out.Write(m_cellSize).Write(m_origin).String(m_nameA ? m_nameA->c_str() : nullptr);
    out.String(m_nameB ? m_nameB->c_str() : nullptr);
    for (const Layer& layer : m_layers) {
        out.Count(layer.tiles.size());
        for (const auto& [key, tile] : layer.tiles)
            WriteTile(out, tile);
    }
    out.Count(m_looseTiles.size());
    for (const Tile& tile : m_looseTiles)
        WriteTile(out, tile);
    for (const Layer& layer : m_layers) {
        WriteGrid(out, layer.filled);
        WriteGrid(out, layer.excluded);
    }
    return out.Ok();
}

CSkEntity_TileMap::Tile CSkEntity_TileMap::CopyTile(const Tile& tile)
{
    Tile copy{tile.key, tile.name, tile.values, nullptr};
    if (tile.entity)
        copy.entity = SkCast<CSkEntity>(tile.entity->Clone());
    if (copy.entity)
        Adopt(*copy.entity);
    return copy;
}

SkRef<ISkObject> CSkEntity_TileMap::Clone(ISkObject* target)
{
    SkRef<ISkObject> made = target ? SkRef<ISkObject>(target) : SkRef<ISkObject>(SkNew<CSkEntity_TileMap>());
    made = CSkEntity::Clone(made.Get());
    auto* copy = SkCast<CSkEntity_TileMap>(made.Get());
    if (!copy)
        return made;
    copy->Initialize(m_gridSize, m_layerHeight, m_layerCount);
    copy->m_cellSize = m_cellSize;
    copy->m_origin = m_origin;
    copy->m_nameA = m_nameA;
    copy->m_nameB = m_nameB;
    for (std::size_t index = 0; index < m_layers.size(); ++index) {
        for (const auto& [key, tile] : m_layers[index].tiles)
            copy->m_layers[index].tiles.emplace(key, copy->CopyTile(tile));
        copy->m_layers[index].filled = m_layers[index].filled;
        copy->m_layers[index].excluded = m_layers[index].excluded;
    }
    for (const Tile& tile : m_looseTiles)
        copy->m_looseTiles.push_back(copy->CopyTile(tile));
    copy->RebuildPartition();
    return made;
}

// Collision

void CSkEntity_TileMap::RebuildPartition()
{
    UpdateWorldTransform();
    const CSkSphere& extent = GetWorldBounds();
    const CSkVector3 position = GetTranslation(SkSpace::World);
    // Round the middle of the tiles, which lies off the map's own position when the grid's origin does.
    const CSkVector3 middle = extent.center - position;
    const CSkVector3 reach(extent.radius, extent.radius, extent.radius);
    m_partition = SkNew<CSkPartition_QuadTree>();
    m_partition->Build({middle - reach, middle + reach});
    for (CSkEntity& child : Children()) {
        CSkEntity* owner = &child;
        while (owner->HasOption(SkEntityOption::BoundsFromParent) && owner->GetParent())
            owner = owner->GetParent();
        owner->UpdateBounds();
        const CSkSphere& bounds = owner->GetWorldBounds();
        const CSkSphere local{bounds.center - position, bounds.radius};
        if (SkIntersect_SphereAABB(local, m_partition->GetRoot()->GetBox()))
            m_partition->GetRoot()->Insert(child, local);
    }
}

bool CSkEntity_TileMap::QueryCollision(CSkCollisionQuery& query)
{
    if (!m_partition)
        return CSkEntity::QueryCollision(query);
    if (!AcceptsQuery(query))
        return true;
    UpdateWorldTransform();
    const CSkMatrix4x4& inverse = GetInverseWorldTransform();
    m_found.clear();
    switch (static_cast<int>(query.type)) {
    case 1:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        if (const CSkRay3* ray = query.GetRay()) {
            CSkRay3 local = *ray;
            m_partition->QueryRay(local.Transform(inverse), m_found);
        }
        break;
    case 2:
    case 21:
    case 22:
    case 25:
        if (const CSkSegment3* segment = query.GetSegment()) {
            CSkSegment3 local = *segment;
            m_partition->QuerySegment(local.Transform(inverse), m_found);
        }
        break;
    case 35:
    case 36:
        if (const CSkOBB* box = query.GetOBB()) {
            CSkOBB local = *box;
            m_partition->QueryOBB(local.Transform(inverse), m_found);
        }
        break;
    case 51:
    case 54:
        if (const CSkSphere* sphere = query.GetSphere()) {
            const CSkVector3 stretch = inverse.TransformVector({1, 1, 1});
            const CSkSphere local{inverse.TransformPoint(sphere->center),
                                  sphere->radius *
                                      std::max({std::abs(stretch.x), std::abs(stretch.y), std::abs(stretch.z)})};
            m_partition->QuerySphere(local, m_found);
        }
        break;
    default: break;
    }
    const QueryScope scope(query, *this);
    for (ISkObject* found : m_found) {
        if (!static_cast<CSkEntity*>(found)->QueryCollision(query))
            return false;
    }
    return true;
}
