#include "engine/renderer/plugins/PortalContainer.h"

#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/EntitySearch.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Settings.h"
#include "engine/math/Distance.h"
#include "engine/renderer/Camera.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Container_Portal, CSkContainer_Portal);

namespace {

using Cell = CSkContainer_Portal::Cell;
using Portal = CSkContainer_Portal::Portal;

static_assert(sizeof(Portal) == 64 && offsetof(Portal, targetCell) == 60);

constexpr std::int32_t kVersionWithGuids = 2;
constexpr std::int32_t kVersionWithFlags = 3;
constexpr std::int32_t kVersion = kVersionWithFlags;
/// A kind, an object's class and a count of portals.
constexpr std::size_t kMinCellSize = 24;

/// How far above and below the camera a cell is looked for.
constexpr float kProbeReach = 5000.0f;
/// Nearer than this the camera may pass through a portal before the next update, so its back counts too.
constexpr float kTwoSidedDistance = CSkContainer_Portal::kUpdateDistance;
constexpr SkRect kWholeView{-1.0f, -1.0f, 1.0f, 1.0f};

/// Asked for at every use: containers are made on the loading thread, which must not listen to the settings.
bool ArePortalsEnabled()
{
    SkPropertyValue value;
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    return !settings || !settings->GetSetting("portal:enable", value) || value.TryGet<std::int32_t>() != 0;
}

CSkACTTemplate* TemplateOf(const CSkEntity& entity)
{
    const auto* actor = SkCast<CSkACTEntity>(&entity);
    return actor ? actor->GetTemplate() : nullptr;
}

Cell ReadCell(SkChunkReader& in, std::int32_t version)
{
    Cell cell;
    if (version >= kVersionWithGuids)
        cell.guid = in.Guid();
    cell.kind = CSkContainer_Portal::CellKind(in.Read<std::int32_t>());
    if (version >= kVersionWithFlags)
        cell.flag = in.Read<std::int32_t>();

    const SkRef<ISkObject> object = in.Object();
    if (const auto actor = SkCast<CSkACTTemplate>(object))
        cell.entity = actor->Instantiate();
    else
        cell.entity = SkCast<CSkEntity>(object);
    cell.portals = in.Array<Portal>();
    return cell;
}

bool FacesAway(const std::array<CSkVector3, 4>& corners, const CSkVector3& normal, const CSkVector3& eye)
{
    const float squaredDistance =
        std::min(SkMath_DistanceSquaredPointTriangle(eye, corners[2], corners[1], corners[0]),
                 SkMath_DistanceSquaredPointTriangle(eye, corners[0], corners[3], corners[2]));
    const CSkVector3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0f;
    return squaredDistance > kTwoSidedDistance * kTwoSidedDistance && normal.Dot(eye - centre) < 0.0f;
}

/// The part of the window that the portal takes up, if any.
std::optional<SkRect> ViewThrough(const Portal& portal, const CSkMatrix4x4& toWorld, const CSkCamera& camera,
                                  const SkRect& window)
{
    std::array<CSkVector3, 4> corners;
    CSkVector3 lowest = CSkVector3::All(FLT_MAX);
    CSkVector3 highest = -lowest;
    bool ahead = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        corners[i] = toWorld.TransformPoint(portal.corners[i]);
        const CSkVector4 clip = camera.GetViewProjection().TransformPoint4(corners[i]);
        const CSkVector3 projected = clip.XYZ() / std::max(std::abs(clip.w), kMathEpsilon);
        lowest = SkMath_Min(lowest, projected);
        highest = SkMath_Max(highest, projected);
        ahead = ahead || clip.w >= 0.0f;
    }
    if (!ahead || FacesAway(corners, toWorld.TransformVector(portal.normal), camera.GetPosition()))
        return std::nullopt;

    const SkRect view{std::max(window.left, lowest.x), std::max(window.top, lowest.y),
                      std::min(window.right, highest.x), std::min(window.bottom, highest.y)};
    return view.left < view.right && view.top < view.bottom ? std::optional(view) : std::nullopt;
}

} // namespace

void CSkContainer_Portal::SetCells(std::vector<Cell> cells)
{
    m_attachments.clear();
    for (const Cell& cell : m_cells)
        RemoveChild(*cell.entity);
    m_cells = std::move(cells);
    m_lastEye.reset();

    for (Cell& cell : m_cells) {
        std::erase_if(cell.portals,
                      [this](const Portal& portal) { return std::size_t(portal.targetCell) >= m_cells.size(); });
        if (!cell.entity)
            cell.entity = SkNew<CSkEntity>();
        AddChild(*cell.entity);
        cell.entity->SetOption(SkEntityOption::NotCloned, true);
        cell.entity->SetOption(SkEntityOption::NotStreamed, true);
    }
}

void CSkContainer_Portal::CopyTo(CSkContainer_Portal& copy)
{
    std::vector<Cell> cells = m_cells;
    for (Cell& cell : cells) {
        CSkACTTemplate* actor = TemplateOf(*cell.entity);
        cell.entity = actor ? SkRef<CSkEntity>(actor->Instantiate()) : SkClone(*cell.entity);
    }
    copy.SetCells(std::move(cells));
}

bool CSkContainer_Portal::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    const std::size_t count = in.Count(kMinCellSize);

    std::vector<Cell> cells;
    while (in.Ok() && cells.size() < count)
        cells.push_back(ReadCell(in, version));
    if (in.Ok())
        SetCells(std::move(cells));
    return in.Ok();
}

bool CSkContainer_Portal::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).Count(m_cells.size());
    for (const Cell& cell : m_cells) {
        const ISkObject* actor = TemplateOf(*cell.entity);
        out.Guid(cell.guid).Write(std::int32_t(cell.kind)).Write(cell.flag);
        out.Object(actor ? *actor : *cell.entity).Array(cell.portals);
    }
    return out.Ok();
}

bool CSkContainer_Portal::Update(float seconds)
{
    UpdateBounds();
    return ISkEntity_Container::Update(seconds);
}

bool CSkContainer_Portal::QueryCollision(CSkCollisionQuery& query)
{
    if (!AcceptsQuery(query) || (GetCollisionObject() && !query.childrenOnly))
        return ISkEntity_Container::QueryCollision(query);

    const QueryScope scope(query, *this);
    return std::ranges::all_of(m_cells, [&](const Cell& cell) { return cell.entity->QueryCollision(query); });
}

bool CSkContainer_Portal::AttachEntity(const CSkGUID& cell, CSkEntity& entity)
{
    const auto isThisEntity = [key = &entity](const Attachment& attachment) { return attachment.entity == key; };
    const auto found = std::ranges::find(m_cells, cell, &Cell::guid);
    if (found == m_cells.end() || std::ranges::any_of(m_attachments, isThisEntity))
        return false;

    const auto detach = [this, isThisEntity] { std::erase_if(m_attachments, isThisEntity); };
    m_attachments.push_back(
        {std::size_t(found - m_cells.begin()), &entity, entity.GetDisposeEvent().Subscribe(detach)});
    return true;
}

void CSkContainer_Portal::UpdateVisibility(const CSkCamera& camera)
{
    if (!ArePortalsEnabled()) {
        m_lastEye.reset();
        m_marks.assign(m_cells.size(), {.visible = true});
        ApplyVisibility();
        return;
    }

    const CSkVector3& eye = camera.GetPosition();
    if (m_lastEye && (eye - *m_lastEye).Magnitude() < kUpdateDistance)
        return;
    m_lastEye = eye;

    m_marks.assign(m_cells.size(), {});
    FindStartCells(eye);
    for (const std::size_t cell : m_startCells)
        FloodPortals(cell, camera, kWholeView);
    ApplyVisibility();
}

void CSkContainer_Portal::FindStartCells(const CSkVector3& eye)
{
    const auto addCells = [this](CellKind kind, auto qualifies) {
        for (std::size_t index = 0; index < m_cells.size(); ++index) {
            if (m_cells[index].kind == kind && qualifies(m_cells[index]))
                m_startCells.push_back(index);
        }
    };
    const auto any = [](const Cell&) { return true; };

    m_startCells.clear();
    m_insideFlag = false;
    addCells(CellKind::Interior, [&](const Cell& cell) {
        const CSkVector3 reach = CSkVector3::UnitY() * kProbeReach;
        CSkCollisionQuery_Segment_HitTest probe(CSkSegment3::Between(eye + reach, eye - reach));
        cell.entity->QueryCollision(probe);
        m_insideFlag = m_insideFlag || (probe.hit && cell.flag != 0);
        return probe.hit;
    });
    m_cameraState = m_startCells.empty() ? CameraState::Outside : CameraState::Inside;
    if (m_cameraState == CameraState::Outside)
        addCells(CellKind::Exterior, any);
    addCells(CellKind::Always, any);
}

void CSkContainer_Portal::FloodPortals(std::size_t cell, const CSkCamera& camera, const SkRect& window)
{
    const SkNestingGuard nesting;
    m_marks[cell].visible = true;
    if (m_marks[cell].flooded || nesting.IsTooDeep())
        return;
    m_marks[cell].flooded = true;

    const CSkMatrix4x4& toWorld = m_cells[cell].entity->GetWorldTransformMatrix();
    for (const Portal& portal : m_cells[cell].portals) {
        if (const std::optional<SkRect> view = ViewThrough(portal, toWorld, camera, window))
            FloodPortals(std::size_t(portal.targetCell), camera, *view);
    }
}

void CSkContainer_Portal::ApplyVisibility()
{
    for (std::size_t index = 0; index < m_cells.size(); ++index)
        m_cells[index].entity->SetOption(SkEntityOption::Hidden, !m_marks[index].visible);
    // By index: a listener to the option may dispose of an entity, which shortens the list.
    for (std::size_t index = 0; index < m_attachments.size(); ++index)
        m_attachments[index].entity->SetOption(SkEntityOption::Hidden, !m_marks[m_attachments[index].cell].visible);
}

CSkContainer_Portal* SkEntity_FindPortalContainer(CSkEntity& root)
{
    return SkEntity_FindBreadthFirst<CSkContainer_Portal>(root);
}
