#include "game/shell/SkalDev.h"

#include "engine/animation/EntityProbes.h"
#include "engine/core/ParameterBlock.h"
#include "engine/core/Settings.h"
#include "engine/effects/WidgetLabel.h"
#include "engine/effects/Widgets.h"
#include "engine/math/Quaternion.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/text/Fonts.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/Model.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"

#include <sstream>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kLabelSize = 20.0f;
constexpr std::uint32_t kLabelColor = 0xFFFFFFFF;

/// The parameter kinds of the renderer's block that carry the fog's near and far distance.
constexpr std::int32_t kFogNearParameter = 12;
constexpr std::int32_t kFogFarParameter = 13;

/// Up to `count` numbers from space-separated text; the missing ones stay as they are.
template <std::size_t N>
void ReadNumbers(std::string_view text, std::array<float, N>& values)
{
    std::size_t index = 0;
    while (index < N) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text = text.substr(start);
        const std::size_t end = text.find(' ');
        values[index++] = platform::ParseFloat(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text = text.substr(end);
    }
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = text.find_last_not_of(' ');
    return text.substr(start, end - start + 1);
}

} // namespace

std::int32_t CSkalDev::AddWaypointMarker(const CSkVector3& position, float degrees, std::int32_t number)
{
    auto marker = SkNew<CSkEntity>();
    marker->AddChild(*SkNew<CSkEntity_Widget_Tetrahedron>());
    auto large = SkNew<CSkEntity_Widget_Tetrahedron>();
    large->Scale(2.0f, SkTransformMode::Replace);
    large->Translate({0.0f, 5.0f, 0.0f}, SkTransformMode::Replace);
    marker->AddChild(*large);
    auto small = SkNew<CSkEntity_Widget_Tetrahedron>();
    small->Scale(0.5f, SkTransformMode::Replace);
    small->Translate({5.0f, 5.0f, 0.0f}, SkTransformMode::Replace);
    marker->AddChild(*small);
    auto label = SkNew<CSkEntity_Widget_Label>();
    label->Translate({0.0f, 10.0f, 0.0f}, SkTransformMode::Replace);
    const std::int32_t shown = number == -1 ? static_cast<std::int32_t>(m_editor.waypoints.size()) + 1 : number;
    if (m_interface.largeFont)
        SetLabelText(*label, *m_interface.largeFont, platform::Utf8ToUtf16(std::to_string(shown)), kLabelSize,
                     kLabelColor);
    label->Update(0.0f);
    marker->AddChild(*label);

    marker->ResetLocalTransform();
    marker->Rotate(CSkQuaternion::FromAngleAxis({0.0f, -1.0f, 0.0f}, degrees * kDegreesToRadians),
                   SkTransformMode::OwnAxes);
    marker->Translate(position, SkTransformMode::ParentSpace);
    m_editor.waypoints.push_back(std::move(marker));
    return static_cast<std::int32_t>(m_editor.waypoints.size()) - 1;
}

void CSkalDev::ClearWaypointMarkers()
{
    m_editor.waypoints.clear();
}

bool CSkalDev::PickWaypointMarker(std::int32_t x, std::int32_t y, std::int32_t& index, CSkEntity*& marker,
                                  float& distance) const
{
    if (!m_camera.camera)
        return false;
    bool found = false;
    for (std::size_t at = 0; at < m_editor.waypoints.size(); ++at) {
        const auto hit =
            SkEntity_PickRay(*m_editor.waypoints[at], *m_camera.camera, static_cast<int>(m_window.clientWidth),
                             static_cast<int>(m_window.clientHeight), x, y, false);
        if (hit && (!found || *hit < distance)) {
            found = true;
            index = static_cast<std::int32_t>(at);
            marker = m_editor.waypoints[at].Get();
            distance = *hit;
        }
    }
    return found;
}

CSkEntity* CSkalDev::GetWaypointMarker(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_editor.waypoints.size())
        return nullptr;
    return m_editor.waypoints[static_cast<std::size_t>(index)].Get();
}

void CSkalDev::UpdateWaypointMarkers()
{
    for (const SkRef<CSkEntity>& marker : m_editor.waypoints)
        marker->Update(m_frame.elapsed);
}

void CSkalDev::RenderWaypointMarkers()
{
    CSkRendererNode_RenderContext* context = CSkRendererNode_RenderContext::GetDefault();
    if (!context)
        return;
    for (const SkRef<CSkEntity>& marker : m_editor.waypoints)
        context->SubmitEntity(*marker);
}

void CSkalDev::SetLabelText(CSkEntity_Widget_Label& label, CSkFontType& font, std::u16string_view text, float size,
                            std::uint32_t color)
{
    std::vector<SkRect> sources;
    ISkTexture* texture = nullptr;
    for (std::size_t at = 0; at < text.size(); ++at) {
        CSkFontString* piece = font.GetFontString(text.substr(at, 1));
        const CSkFontTexture2* cells = piece ? piece->GetFontTexture() : nullptr;
        if (!cells)
            continue;
        sources.push_back(cells->source);
        texture = cells->texture;
    }
    if (!sources.empty())
        label.AppendQuads(label.GetLineCount(), sources, size, color, texture);
}

void CSkalDev::BeginEditMode()
{
    if (m_editor.editMode)
        return;
    m_editor.editMode = true;
    m_editor.capture = false;
    m_editor.value = 0;
}

void CSkalDev::EndEditMode()
{
    if (!m_editor.editMode)
        return;
    m_editor.editMode = false;
    m_editor.capture = false;
    m_editor.value = 0;
}

void CSkalDev::CreateGrid(const CSkVector3& anchor, bool followsPlayer, float size, float spacing)
{
    ReleaseGrid();
    m_grid.anchor = anchor;
    m_grid.followsPlayer = followsPlayer;
    m_grid.size = size;
    m_grid.spacing = spacing;
    m_grid.widget = SkNew<CSkEntity_Widget_Grid>();
    m_grid.widget->Setup({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {}, size, spacing);
}

void CSkalDev::ReleaseGrid()
{
    m_grid.widget.Reset();
}

void CSkalDev::SetFog(float nearDistance, float farDistance)
{
    m_camera.fogNear = nearDistance;
    m_camera.fogFar = farDistance;
    if (CSkRenderer* renderer = CSkRenderer::GetInstance()) {
        CSkParameterBlock& block = renderer->GetParameterBlock();
        block.SetParameter(static_cast<SkParameterType>(kFogNearParameter), nearDistance);
        block.SetParameter(static_cast<SkParameterType>(kFogFarParameter), farDistance);
    }
}

void CSkalDev::SetTerrainDetailLevel(std::int32_t level)
{
    if (!m_world.terrain)
        return;
    // The terrain takes its detail class from the settings whenever one changes.
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->SetSetting("terrain:detail class", level);
    m_world.terrain->ApplySettings();
}

bool CSkalDev::RunDeviceCommand(std::string_view command, std::string_view arguments)
{
    using platform::EqualsIgnoreCase;
    const std::string_view argument = Trimmed(arguments);
    if (command == "grid") {
        if (EqualsIgnoreCase(argument, "off")) {
            ReleaseGrid();
            return true;
        }
        std::array<float, 6> values{0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 5.0f};
        ReadNumbers(argument, values);
        CreateGrid({values[1], values[2], values[3]}, static_cast<std::int32_t>(values[0]) != 0, values[4], values[5]);
        return true;
    }
    if (command == "terrain_detail_level") {
        SetTerrainDetailLevel(platform::ParseInt(argument));
        return true;
    }
    if (command == "SetFog") {
        std::array<float, 2> values{m_camera.fogNear, m_camera.fogFar};
        ReadNumbers(argument, values);
        SetFog(values[0], values[1]);
        return true;
    }
    if (command == "fps") {
        m_switches.statistics = argument == "on";
        return true;
    }
    if (command == "blind") {
        m_interface.greyScreen = argument == "on";
        return true;
    }
    if (command == "paperdollcache_activatewrites") {
        if (EqualsIgnoreCase(argument, "on"))
            SetPaperdollCacheWrites(true);
        else if (EqualsIgnoreCase(argument, "off"))
            SetPaperdollCacheWrites(false);
        return true;
    }
    const std::string name(argument);
    if (command == "AddSpecialEventFilter") {
        AddActiveWorldEvent(name.c_str());
        return true;
    }
    if (command == "RemoveSpecialEventFilter") {
        RemoveActiveWorldEvent(name.c_str());
        return true;
    }
    if (command == "ClearSpecialEventFilter") {
        ClearActiveWorldEvents();
        return true;
    }
    return false;
}
