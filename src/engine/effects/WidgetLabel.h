#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/Renderable.h"

#include <span>
#include <vector>

class CSkDynamicMesh;
class CSkMaterial;
class ISkTexture;

/// Text in the world: name plates, titles and floating numbers. Its owner fills lines with quads cut from textures
/// (glyphs from a font texture, icons), and the label makes meshes of them, optionally with a black shadow or outline.
/// It keeps its size on screen while near, and shrinks to nothing with distance. Main thread only.
class CSkEntity_Widget_Label : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkEntity_Widget_Label, ISkEntity_Renderable);

    enum EffectMode : std::int32_t { kPlain = 0, kDropShadow = 1, kOutline = 2 };

    /// Where a quad goes in its line.
    enum Placement : std::int32_t { kBeforeAll = 0, kInOrder = 1, kAfterAll = 2 };

    CSkEntity_Widget_Label();

    /// Rebuilds its meshes when they are out of date.
    bool Update(float seconds) override;

    std::size_t GetNumMeshes() const override { return m_batches.size(); }
    SkMeshPair GetMesh(std::size_t index) override;

    /// One quad for each source rectangle, in texels of the texture. Lines up to the index are made as needed.
    /// False, and nothing changes, without a texture.
    bool AppendQuads(std::int32_t line, std::span<const SkRect> sources, float height, std::uint32_t color,
                     ISkTexture* texture, Placement placement = kInOrder);
    void ClearLines();
    std::int32_t GetLineCount() const { return static_cast<std::int32_t>(m_lines.size()); }
    void SetEffectMode(std::int32_t mode);
    /// Glyph units to label units.
    void SetGlyphScale(float scale);
    /// A quarter of it is the depth at which the label has shrunk to nothing.
    void SetFadeDistance(float distance) { m_fadeDistance = distance; }

protected:
    ~CSkEntity_Widget_Label() override;

    void CalculateEntityBounds() override;

private:
    struct Quad {
        float height = 0.0f;
        std::uint32_t color = 0;
        SkRef<ISkTexture> texture;
        SkRect source;
        Placement placement = kInOrder;
        float width = 0.0f;
    };

    struct Batch {
        SkRef<CSkDynamicMesh> mesh;
        SkRef<CSkMaterial> material;
    };

    /// A quad where the layout put it, in label units.
    struct PlacedQuad {
        const Quad* quad;
        SkRect area; ///< Top above bottom: top is the larger y.
    };

    void Rebuild();
    std::vector<PlacedQuad> Layout();
    void AddBatch(std::span<const PlacedQuad> run);
    void AddEffect(const Batch& batch, std::span<const PlacedQuad> run, std::vector<Batch>& effects) const;
    void OnRender(const CSkCamera& camera);

    std::int32_t m_effectMode = kPlain;
    float m_effectOffset = 2.0f;
    float m_glyphScale = 1.0f / 1024.0f;
    float m_fadeDistance = 2000.0f;
    bool m_dirty = false;
    std::vector<std::vector<Quad>> m_lines;
    std::vector<Batch> m_batches;
};
