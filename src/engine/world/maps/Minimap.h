#pragma once

#include "engine/effects/UIElement.h"
#include "engine/math/AABB.h"
#include "engine/math/Rect.h"

#include <string>
#include <vector>

class ISkTexture;

/// The world seen from above, drawn from square picture tiles round a point, and the conversion between places of the
/// world and pixels of the map. North, larger z, is up. Main thread only.
class CSkFusion_Minimap final : public CSkFusion_UIElement {
public:
    SK_CLASS(CSkFusion_Minimap, CSkFusion_UIElement);
    SK_CLASS_GUID(0x17F75534, 0xAE1540EA, 0xBB660D81, 0x21BEF9AB);

    /// Of one tile, on the screen at a zoom of 1 and in the world.
    static constexpr float kTilePixels = 256.0f;
    static constexpr float kTileUnits = 3840.0f;

    /// A tile that a draw shows, and where.
    struct Tile {
        std::int32_t column = 0;
        std::int32_t row = 0;
        SkRect destination;
    };

    CSkFusion_Minimap();

    /// The name is the file's, without its folder and ".wdb".
    void SetWorld(std::string_view worldPath, const CSkAABB& worldBox);
    const std::string& GetWorldName() const { return m_worldName; }
    void SetLayer(std::int32_t layer) { m_layer = layer; }
    /// In screen pixels.
    void SetViewRect(float left, float top, float right, float bottom) { m_window = {left, top, right, bottom}; }
    /// The pixel of the window at which the position is drawn.
    void SetCentreOffset(float x, float y) { m_centreOffset = {x, y}; }
    void SetPosition(const CSkVector3& point) { m_centre = point; }
    /// At a zoom that is not above 0 no tile is drawn.
    void SetZoom(float zoom) { m_zoom = zoom; }
    /// Null is ignored.
    void SetMaskTexture(ISkTexture* texture);

    /// In pixels from the position, y downwards; z is 0.
    CSkVector3 WorldToMap(const CSkVector3& point) const;
    /// y is 0.
    CSkVector3 MapToWorld(const CSkVector3& point) const;
    float MapToWorldDistance(float pixels) const;

    /// The tiles in view, row by row, with one pixel of overlap against seams.
    std::vector<Tile> GetVisibleTiles() const;
    /// The texture name of a tile of the present layer.
    std::string GetTileName(std::int32_t column, std::int32_t row) const;
    void Draw() override;

private:
    ~CSkFusion_Minimap() override;

    std::string m_worldName;
    CSkAABB m_worldBox;
    std::int32_t m_layer = 0;
    SkRect m_window;
    CSkVector2 m_centreOffset;
    CSkVector3 m_centre;
    float m_zoom = 1.0f;
    float m_tilePixels = kTilePixels;
    float m_tileUnits = kTileUnits;
    SkRef<ISkTexture> m_mask;
};
