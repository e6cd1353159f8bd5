#include "game/shell/SkalDev.h"

#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/device/Engine.h"
#include "engine/device/Texture.h"
#include "engine/effects/PolyLine.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/pathfinding/PathNode.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Entity.h"
#include "engine/scene/EntityEnumeration.h"
#include "game/interface/InterfaceManager.h"
#include "game/sprites/SpriteSystem.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kMaxRootLength = 259;
constexpr float kMaxZoomDistance = 150.0f;
constexpr float kMinZoomDistance = 1.0f;
constexpr float kCloseCameraDistance = 10.0f;
constexpr float kPickReach = 1200.0f;
constexpr float kPathMargin = 500.0f;
constexpr float kMaxPathDiagonal = 9600.0f;
constexpr std::uint32_t kCursorSize = 32;

constexpr const char* kForbiddenMarkerModel = "model\\item\\ui_object\\target_marker\\act_forbid.ros";
constexpr const char* kAreaMarkerModel = "model\\fx\\ae_range\\act_ae_range_t_freeze_down.ros";
constexpr const char* kTargetMarkerModel = "model\\item\\ui_object\\target_marker\\act_target_marker.ros";
constexpr const char* kTargetCircleModel = "model\\item\\ui_object\\target_circle\\act_nor_target_circle.ros";
constexpr const char* kDottedLineModel = "model\\item\\ui_object\\act_dotted_line.ros";

/// A model that plays its idle motion from the start, or null when it is not there.
SkRef<CSkEntity> LoadMarkerModel(const char* name)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    SkRef<CSkEntity> model = resources ? resources->InstantiateEntity(name) : nullptr;
    if (model)
        SkEntity_PlayMotion(*model, "idle");
    return model;
}

/// The 32 x 32 level of a texture in 32-bit colour with alpha, or none.
std::optional<std::uint32_t> CursorLevel(const ISkTexture& texture)
{
    if (texture.GetSurfaceFormat() != SkSurfaceFormat::A8R8G8B8)
        return std::nullopt;
    for (std::uint32_t level = 0; level < texture.GetLevelCount(); ++level)
        if (texture.GetLevelWidth(level) == kCursorSize && texture.GetLevelHeight(level) == kCursorSize)
            return level;
    return std::nullopt;
}

/// The nearest hit of a segment against what the sprite system collides with.
std::optional<CSkVector3> NearestHit(const CSkVector3& from, const CSkVector3& direction)
{
    CSkContainer_Collision* container = GetSpriteCollisionContainer();
    if (!container)
        return std::nullopt;
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3{from, direction});
    container->QueryCollision(query);
    if (!query.hit)
        return std::nullopt;
    return query.point;
}

} // namespace

void CSkalDev::SetResourceRoot(std::string_view folder)
{
    std::string root(folder.substr(0, std::min(folder.size(), kMaxRootLength)));
    if (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    m_interface.resourceRoot = std::move(root);
    ApplyResourceRoot();
}

void CSkalDev::ApplyResourceRoot()
{
    if (m_interface.manager)
        m_interface.manager->SetRootPath(m_interface.resourceRoot.empty() ? nullptr : m_interface.resourceRoot.c_str());
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        resources->SetRootPath(m_interface.resourceRoot);
}

std::string CSkalDev::GetResourcePath(std::string_view name) const
{
    if (m_interface.resourceRoot.empty())
        return std::string(name);
    return m_interface.resourceRoot + "\\" + std::string(name);
}

void CSkalDev::SetCameraPosition(const CSkVector3& point)
{
    if (m_camera.camera)
        m_camera.camera->SetPosition(point);
}

void CSkalDev::SetCameraTarget(const CSkVector3& point)
{
    if (m_camera.camera)
        m_camera.camera->SetTarget(point);
}

void CSkalDev::SetCameraUpVector(const CSkVector3& up)
{
    if (m_camera.camera)
        m_camera.camera->SetUp(up);
}

void CSkalDev::MoveCameraTo(const CSkVector3& point, float seconds)
{
    if (!m_camera.camera)
        return;
    if (seconds < 0.000001f) {
        m_camera.camera->SetPosition(point);
        m_camera.moveTimeLeft = 0.0f;
        return;
    }
    m_camera.moveVelocity = (point - m_camera.camera->GetPosition()) / seconds;
    m_camera.moveTimeLeft = seconds;
}

void CSkalDev::MoveCameraBy(const CSkVector3& offset)
{
    if (m_camera.camera)
        m_camera.camera->SetPosition(m_camera.camera->GetPosition() + offset);
}

void CSkalDev::ZoomCamera(float step)
{
    if (!m_camera.camera)
        return;
    CSkCamera& camera = *m_camera.camera;
    const float distance = (camera.GetTarget() - camera.GetPosition()).Magnitude();
    if (m_switches.zoomLimits) {
        if (distance - step > kMaxZoomDistance)
            step = distance - kMaxZoomDistance;
        if (distance - step < kMinZoomDistance)
            step = distance - kMinZoomDistance;
    }
    camera.MovePosition({0.0f, 0.0f, step}, true);
    if (m_camera.controller)
        m_camera.controller->SyncDistance();
    const float moved = (camera.GetTarget() - camera.GetPosition()).Magnitude();
    if (std::fabs(moved - distance) > 1.0f)
        m_camera.distance = moved;
    m_camera.close = m_camera.distance - step < kCloseCameraDistance;
}

void CSkalDev::SetCursorImage(std::string_view file)
{
    m_cursor.layers[0].image = file;
    ComposeCursorLayer(0);
}

void CSkalDev::SetCursorOverlay(std::string_view file)
{
    m_cursor.layers[1].image = file;
    ComposeCursorLayer(1);
}

void CSkalDev::ClearCursorOverlay()
{
    m_cursor.layers[1] = {};
}

void CSkalDev::ComposeCursorLayer(std::size_t index)
{
    CursorLayer& layer = m_cursor.layers[index];
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    SkRef<ISkTexture> texture = resources ? resources->LoadTexture(layer.image) : nullptr;
    if (!texture) {
        layer.texture.Reset();
        layer.revision = 0;
        return;
    }
    const auto revision = static_cast<std::int32_t>(texture->GetChangeCounter());
    if (texture == layer.texture && revision == layer.revision)
        return;
    layer.texture = texture;
    layer.revision = revision;

    ISkTexture* cursor = m_cursor.texture.Get();
    const auto from = CursorLevel(*texture);
    const auto to = cursor ? CursorLevel(*cursor) : std::nullopt;
    if (!from || !to)
        return;
    const SkLockedLevel source = texture->Lock(*from);
    const SkLockedLevel target = cursor->Lock(*to);
    if (source.bits && target.bits) {
        for (std::uint32_t y = 0; y < kCursorSize; ++y) {
            const auto* in = static_cast<const std::uint8_t*>(source.bits) + y * source.rowPitch;
            auto* out = static_cast<std::uint8_t*>(target.bits) + y * target.rowPitch;
            if (index == 0) {
                std::memcpy(out, in, kCursorSize * 4);
                continue;
            }
            for (std::uint32_t x = 0; x < kCursorSize; ++x) {
                const std::uint8_t* over = in + x * 4;
                std::uint8_t* under = out + x * 4;
                const std::uint32_t alpha = over[3];
                for (int channel = 0; channel < 3; ++channel)
                    under[channel] =
                        static_cast<std::uint8_t>((over[channel] * alpha + under[channel] * (255 - alpha)) / 255);
                under[3] = std::max(under[3], over[3]);
            }
        }
    }
    if (target.bits)
        cursor->Unlock(*to);
    if (source.bits)
        texture->Unlock(*from);
    cursor->Lock(0);
    cursor->Unlock(0);
}

void CSkalDev::SetCursorPosition(std::int32_t x, std::int32_t y)
{
    m_input.mouseX = x;
    m_input.mouseY = y;
    if (!m_window.window)
        return;
    const platform::Rect bounds = m_window.window->Bounds();
    if (ISkEngine* engine = ISkEngine::GetInstance())
        engine->SetCursorPosition(bounds.left + x, bounds.top + y);
}

void CSkalDev::ShowAreaMarker(float radius, float scale)
{
    HideAreaMarker();
    m_markers.forbidden = LoadMarkerModel(kForbiddenMarkerModel);
    m_markers.area = LoadMarkerModel(kAreaMarkerModel);
    for (CSkEntity* marker : {m_markers.forbidden.Get(), m_markers.area.Get()}) {
        if (!marker)
            continue;
        marker->ResetLocalTransform();
        marker->Scale(scale, SkTransformMode::OwnAxes);
    }
    m_markers.areaRadius = radius;
}

bool CSkalDev::GetAreaMarkerPosition(CSkVector3& point) const
{
    if (!m_markers.area)
        return false;
    point = m_markers.area->GetTranslation(SkSpace::World);
    return true;
}

void CSkalDev::HideAreaMarker()
{
    m_markers.area.Reset();
    m_markers.forbidden.Reset();
}

void CSkalDev::ShowTargetMarker(const CSkVector3& point)
{
    if (!m_markers.target)
        m_markers.target = LoadMarkerModel(kTargetMarkerModel);
    if (m_markers.target)
        m_markers.target->SetTranslation(point);
}

void CSkalDev::HideTargetMarker()
{
    m_markers.target.Reset();
}

bool CSkalDev::GetTargetMarkerPosition(CSkVector3& point) const
{
    if (!m_markers.target)
        return false;
    point = m_markers.target->GetTranslation(SkSpace::Local);
    return true;
}

bool CSkalDev::PlaceEntityAtCursor(CSkEntity& entity, std::int32_t x, std::int32_t y, CSkVector3* point)
{
    if (!m_camera.camera || m_window.clientWidth == 0 || m_window.clientHeight == 0)
        return false;
    const CSkCamera& camera = *m_camera.camera;
    const CSkVector3 clip{2.0f * static_cast<float>(x) / static_cast<float>(m_window.clientWidth) - 1.0f,
                          1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(m_window.clientHeight), 0.5f};
    const CSkVector3 world = camera.GetInverseViewProjection().TransformPointProjective(clip);
    const CSkVector3 direction = (world - camera.GetPosition()).NormalizedOr(CSkVector3::UnitZ()) * kPickReach;
    const auto hit = NearestHit(camera.GetPosition(), direction);
    if (!hit)
        return false;
    if (point)
        *point = *hit;
    entity.SetTranslation(*hit);
    return true;
}

void CSkalDev::PlaceAtCursor(const PlacementTarget& target, std::int32_t x, std::int32_t y)
{
    if (!target)
        return;
    const SkRef<CSkEntity> probe = SkNew<CSkEntity>();
    CSkVector3 point;
    if (PlaceEntityAtCursor(*probe, x, y, &point))
        target(point, 1);
}

bool CSkalDev::CreateTargetModels()
{
    ReleaseTargetModels();
    m_markers.targetCircle = LoadMarkerModel(kTargetCircleModel);
    m_markers.targetLine = LoadMarkerModel(kDottedLineModel);
    return m_markers.targetCircle && m_markers.targetLine;
}

void CSkalDev::ReleaseTargetModels()
{
    for (SkRef<CSkEntity>* model : {&m_markers.targetCircle, &m_markers.targetLine}) {
        if (*model)
            (*model)->DetachFromParent();
        model->Reset();
    }
    m_markers.lineAnchor = nullptr;
    m_markers.lineAnchorPoint.clear();
}

void CSkalDev::AttachTargetLine(CSkEntity* entity, std::string_view pointName)
{
    if (!m_markers.targetCircle || !m_markers.targetLine || !entity)
        return;
    CSkEntity& line = *m_markers.targetLine;
    CSkEntity& circle = *m_markers.targetCircle;
    circle.DetachFromParent();
    line.DetachFromParent();
    m_markers.lineAnchorPoint = pointName;
    m_markers.lineAnchor = entity;
    SkEntity_AttachToLinkFrame(*entity, line, pointName);
    const float scale = entity->GetScale(SkSpace::World);
    if (scale != 1.0f && scale != 0.0f)
        line.Scale(1.0f / scale, SkTransformMode::OwnAxes);
    CSkEntity* end = SkEntity_FindLinkFrame(circle, "p_down");
    SkEntity_ForEach<CSkEntity_PolyLine>(
        line, [&](CSkEntity_PolyLine& polyLine) { polyLine.SetTarget(end ? end : &circle); });
}

void CSkalDev::ShowTargetLine(bool on)
{
    if (m_markers.showTargetLine == on)
        return;
    m_markers.showTargetLine = on;
    if (!m_markers.targetLine)
        return;
    if (on && m_markers.lineAnchor)
        SkEntity_AttachToLinkFrame(*m_markers.lineAnchor, *m_markers.targetLine, m_markers.lineAnchorPoint);
    else if (!on)
        m_markers.targetLine->DetachFromParent();
}

CSkalDev::PathResult CSkalDev::FindPath(const CSkVector3& from, const CSkVector3& to)
{
    const CSkAABB box{CSkVector3{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)} -
                          CSkVector3{kPathMargin, kPathMargin, kPathMargin},
                      CSkVector3{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)} +
                          CSkVector3{kPathMargin, kPathMargin, kPathMargin}};
    const float width = box.max.x - box.min.x;
    const float depth = box.max.z - box.min.z;
    if (std::sqrt(width * width + depth * depth) > kMaxPathDiagonal)
        return PathResult::TooFar;
    if (!m_world.pathHierarchy)
        return PathResult::NotFound;
    m_world.pathHierarchy->LoadGraphs(box);
    m_world.pathResult.clear();
    return m_world.pathHierarchy->FindPathPoints(from, to, m_world.pathResult) ? PathResult::Found
                                                                               : PathResult::NotFound;
}

bool CSkalDev::FindNearestPathNode(CSkVector3& point)
{
    if (!m_world.pathHierarchy)
        return false;
    constexpr CSkVector3 kReach{200.0f, 2000.0f, 200.0f};
    m_world.pathHierarchy->LoadGraphs(CSkAABB{point - kReach, point + kReach});
    SkPathNodeList nodes;
    m_world.pathHierarchy->EnumerateNodesOnSegment(
        CSkSegment3::Between(point + CSkVector3{0.0f, 2000.0f, 0.0f}, point - CSkVector3{0.0f, 2000.0f, 0.0f}), nodes);
    constexpr float kMaxDistance = 5000.0f;
    const SkPathNode* nearest = nullptr;
    float nearestDistance = kMaxDistance;
    for (const SkPathNode* node : nodes) {
        const float distance = (node->box.Center() - point).Magnitude();
        if (distance < nearestDistance) {
            nearest = node;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return false;
    point = nearest->box.Center();
    return true;
}

CSkEntity* CSkalDev::GetTargetCircle() const
{
    return m_markers.targetCircle.Get();
}

CSkEntity* CSkalDev::GetTargetLine() const
{
    return m_markers.targetLine.Get();
}
