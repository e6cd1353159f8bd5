#pragma once

#include "engine/core/BitField.h"
#include "engine/scene/Entity.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CSkPartition_QuadTree;
class SkChunkReader;
class SkChunkWriter;

/// A layered square grid of placed entities, the tiles, each loaded by name and held as a child. It answers collision
/// queries through a quadtree of its children, and can fill queued empty cells with edge and corner pieces that fit
/// their filled neighbours. Main thread only.
class CSkEntity_TileMap final : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkEntity_TileMap, CSkEntity);

    static constexpr std::int32_t kPieceCount = 15;
    /// Piece numbers: 0 a filled cell, -1 none.
    static constexpr std::int32_t kFilledPiece = 0;
    static constexpr std::int32_t kNoPiece = -1;
    /// The twelve bits of x and of z in a key.
    static constexpr std::int32_t kMaxGridSize = 4096;
    static constexpr std::int32_t kMaxLayers = 256;

    enum class Selection : std::int32_t {
        Variant = 0, ///< The template at the variant index.
        Next = 1,    ///< The one after the template that the tile shows now.
        Random = 2,  ///< One drawn from the program's generator.
    };

    struct Tile {
        std::int32_t key = 0;
        std::string name;                                        ///< Of the entity resource.
        std::array<std::int32_t, 6> values{0, 0, 0, -1, -1, -1}; ///< Kept as stored; the map gives them no meaning.
        SkRef<CSkEntity> entity;                                 ///< Null when it could not be loaded.
    };

    /// Layer in bits 24 to 31, x in 12 to 23 and z in 0 to 11.
    static constexpr std::int32_t MakeKey(std::int32_t layer, std::int32_t x, std::int32_t z)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(layer) << 24 | (x & 0xFFF) << 12 | (z & 0xFFF));
    }

    CSkEntity_TileMap();

    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override;
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Then re-tiles the queued cells.
    bool Update(float seconds) override;
    bool QueryCollision(CSkCollisionQuery& query) override;

    /// Replaces the layers by empty ones. Sizes beyond what keys can address are cut to it.
    void Initialize(std::int32_t gridSize, float layerHeight, std::int32_t layerCount);
    void SetCellSize(float size) { m_cellSize = size; }
    void SetOrigin(const CSkVector3& origin) { m_origin = origin; }
    /// Nothing leaves the old one.
    void SetNameA(const char* name);
    void SetNameB(const char* name);

    std::int32_t GetGridSize() const { return m_gridSize; }
    std::int32_t GetLayerCount() const { return m_layerCount; }
    /// Null when the layer has no tile there.
    const Tile* FindTile(std::int32_t key) const;
    std::size_t GetTileCount(std::int32_t layer) const;
    const std::vector<Tile>& GetLooseTiles() const { return m_looseTiles; }

    // Editing. The grids say which cells are filled and which must stay empty.
    void SetFilled(std::int32_t layer, std::int32_t x, std::int32_t z, bool filled);
    void SetExcluded(std::int32_t layer, std::int32_t x, std::int32_t z, bool excluded);
    /// A box of cells that stay empty, by x, layer and z, both ends included.
    void SetExcludedBox(const std::array<std::int32_t, 3>& minimum, const std::array<std::int32_t, 3>& maximum);
    bool IsExcluded(std::int32_t x, std::int32_t z, std::int32_t layer) const;
    /// The cell is re-tiled at the next Update. A key outside the grid is ignored then.
    void QueueKey(std::int32_t key) { m_pendingKeys.push_back(key); }
    /// Templates are cloned into the cells that need that piece.
    void AddPieceTemplate(std::int32_t piece, CSkEntity& entity);
    void SetSelection(Selection mode, std::int32_t variant = 0);

    /// The piece that a cell needs: 0 when filled, an edge or corner for its filled neighbours, -1 for none.
    std::int32_t ChoosePiece(std::int32_t layer, std::int32_t x, std::int32_t z) const;
    /// Rebuilt after reading and cloning, and after re-tiling a map that has one.
    void RebuildPartition();
    /// Null until the first RebuildPartition.
    CSkPartition_QuadTree* GetPartition() const { return m_partition.Get(); }

private:
    struct Layer {
        std::map<std::int32_t, Tile> tiles;
        CSkBitField filled;
        CSkBitField excluded;
    };

    ~CSkEntity_TileMap() override;

    bool InGrid(std::int32_t x, std::int32_t z) const;
    std::size_t Bit(std::int32_t x, std::int32_t z) const;
    void Adopt(CSkEntity& entity);
    void ReTile(std::int32_t key);
    bool ReadTile(SkChunkReader& in, Tile& tile);
    static void WriteTile(SkChunkWriter& out, const Tile& tile);
    Tile CopyTile(const Tile& tile);

    std::int32_t m_gridSize = 0;
    std::int32_t m_layerCount = 0;
    float m_layerHeight = 0.0f;
    float m_cellSize = 0.0f;
    CSkVector3 m_origin; ///< Its y is kept, and no tile stands by it.
    std::optional<std::string> m_nameA;
    std::optional<std::string> m_nameB;
    std::vector<Layer> m_layers;
    std::vector<Tile> m_looseTiles;
    std::vector<std::int32_t> m_pendingKeys;
    std::array<std::int32_t, 3> m_excludedMin{0, 0, 0};
    std::array<std::int32_t, 3> m_excludedMax{-1, -1, -1};
    std::array<std::vector<SkRef<CSkEntity>>, kPieceCount> m_pieces;
    std::int32_t m_variant = 0;
    Selection m_selection = Selection::Variant;
    SkRef<CSkPartition_QuadTree> m_partition;
    std::vector<ISkObject*> m_found;
};
