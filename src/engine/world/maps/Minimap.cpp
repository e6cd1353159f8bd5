#include "engine/world/maps/Minimap.h"

#include "engine/device/Texture.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/ResourceManager.h"

#include <cmath>

namespace {

constexpr std::uint32_t kBackground = 0xFF000000;

SkRect WholeOf(ISkTexture& texture)
{
    return {0.0f, 0.0f, static_cast<float>(texture.GetLevelWidth(0)), static_cast<float>(texture.GetLevelHeight(0))};
}

} // namespace

CSkFusion_Minimap::CSkFusion_Minimap() = default;
CSkFusion_Minimap::~CSkFusion_Minimap() = default;

void CSkFusion_Minimap::SetWorld(std::string_view worldPath, const CSkAABB& worldBox)
{
    const std::size_t separator = worldPath.find_last_of("/\\");
    std::string_view name = separator == std::string_view::npos ? worldPath : worldPath.substr(separator + 1);
    if (const std::size_t extension = name.find(".wdb"); extension != std::string_view::npos)
        m_worldName = std::string(name.substr(0, extension)) + std::string(name.substr(extension + 4));
    else
        m_worldName = name;
    m_worldBox = worldBox;
}

void CSkFusion_Minimap::SetMaskTexture(ISkTexture* texture)
{
    if (texture)
        m_mask = texture;
}

CSkVector3 CSkFusion_Minimap::WorldToMap(const CSkVector3& point) const
{
    const float k = kTilePixels * m_zoom / kTileUnits;
    return {(point.x - m_centre.x) * k, -(point.z - m_centre.z) * k, 0.0f};
}

CSkVector3 CSkFusion_Minimap::MapToWorld(const CSkVector3& point) const
{
    const float d = kTileUnits / (kTilePixels * m_zoom);
    return {point.x * d + m_centre.x, 0.0f, -point.y * d + m_centre.z};
}

float CSkFusion_Minimap::MapToWorldDistance(float pixels) const
{
    return pixels * kTileUnits / (kTilePixels * m_zoom);
}

std::string CSkFusion_Minimap::GetTileName(std::int32_t column, std::int32_t row) const
{
    return "texture\\minimap\\" + m_worldName + "\\" + std::to_string(m_layer) + "\\minimap_" + std::to_string(column) +
           "_" + std::to_string(row);
}

std::vector<CSkFusion_Minimap::Tile> CSkFusion_Minimap::GetVisibleTiles() const
{
    std::vector<Tile> tiles;
    // A zoom of nothing would stretch the window over endless tiles.
    if (!(m_zoom > 0.0f) || !std::isfinite(m_zoom))
        return tiles;
    const float onScreen = m_tilePixels * m_zoom;
    const auto units = [&](float pixels) { return pixels / m_zoom / m_tilePixels * m_tileUnits; };
    const float left = m_centre.x - units(m_centreOffset.x);
    const float right = left + units(m_window.Width());
    const float upper = m_centre.z + units(m_centreOffset.y);
    const float lower = upper - units(m_window.Height());

    const auto first = [&](float edge, float minimum) {
        return static_cast<std::int32_t>(std::floor((edge - minimum) / m_tileUnits));
    };
    const auto last = [&](float edge, float minimum) {
        return static_cast<std::int32_t>(std::ceil((edge - minimum) / m_tileUnits));
    };
    for (std::int32_t row = first(lower, m_worldBox.min.z); row <= last(upper, m_worldBox.min.z); ++row) {
        for (std::int32_t column = first(left, m_worldBox.min.x); column <= last(right, m_worldBox.min.x); ++column) {
            const float tileX = m_worldBox.min.x + m_tileUnits * static_cast<float>(column);
            const float tileZ = m_worldBox.min.z + m_tileUnits * static_cast<float>(row);
            const float x = std::floor(m_window.left + onScreen * (tileX - left) / m_tileUnits);
            const float y = std::floor(m_window.top - onScreen - onScreen * (tileZ - upper) / m_tileUnits);
            tiles.push_back({column, row, {x, y, x + onScreen + 1.0f, y + onScreen + 1.0f}});
        }
    }
    return tiles;
}

void CSkFusion_Minimap::Draw()
{
    CSkRendererNode_UI* ui = CSkRendererNode_UI::GetInstance();
    if (!ui)
        return;
    m_tilePixels = kTilePixels;
    m_tileUnits = kTileUnits;
    const bool masked = m_mask != nullptr;
    if (masked) {
        ui->SetEffectType(sk2DFXTYPE_BLIT_MASK);
        ui->SetTexture(m_mask.Get(), false, 1);
        ui->Blit(WholeOf(*m_mask), m_window);
    }
    ui->SetEffectType(masked ? sk2DFXTYPE_FLAT_MASKED : sk2DFXTYPE_FLAT);
    ui->Blit({}, m_window, kBackground);

    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!resources)
        return;
    for (const Tile& tile : GetVisibleTiles()) {
        // The dictionary keeps the tiles loaded between frames; a missing one is not drawn.
        const SkRef<ISkTexture> texture = resources->LoadTexture(GetTileName(tile.column, tile.row));
        if (!texture)
            continue;
        ui->SetEffectType(masked ? sk2DFXTYPE_BLIT_MASKED : sk2DFXTYPE_BLIT_FILTER);
        ui->SetTexture(texture.Get(), false);
        ui->Blit(WholeOf(*texture), tile.destination);
    }
}
