#include "engine/world/objects/Trigger.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/GizmoBox.h"
#include "engine/math/AABB.h"
#include "engine/math/Matrix4x4.h"
#include "platform/text/Numbers.h"

#include <cstring>

SK_OBJECT_MODULE(CSkObjectModule_SkWorld_Trigger, CSkWorld_Trigger);

namespace {

constexpr std::int64_t kFixedFootprint = 21;
constexpr std::int64_t kTextFootprint = 5;

std::vector<std::string_view> Pieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const std::size_t end = std::min(text.find(' '), text.size());
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return pieces;
}

} // namespace

CSkWorld_Trigger::CSkWorld_Trigger() : m_gizmo(SkNew<CSkGizmo_Box>())
{
    // The clone's own gizmo takes the box; a copy of this one would be a second volume.
    m_gizmo->SetOption(SkEntityOption::NotCloned, 1);
    AddChild(*m_gizmo);
    SetOption(SkEntityOption::BoundsFromChildren, 1);
}

CSkWorld_Trigger::~CSkWorld_Trigger() = default;

SkRef<ISkObject> CSkWorld_Trigger::Clone(ISkObject* target)
{
    SkRef<ISkObject> made = target ? SkRef<ISkObject>(target) : SkRef<ISkObject>(SkNew<CSkWorld_Trigger>());
    made = CSkEntity::Clone(made.Get());
    if (auto* copy = SkCast<CSkWorld_Trigger>(made.Get())) {
        copy->m_id = m_id;
        copy->m_gizmo->SetBox(m_gizmo->GetBox());
        copy->m_gizmo->SetTransformFromMatrix(m_gizmo->GetLocalTransformMatrix());
        copy->m_type = m_type;
        copy->m_zoneId = m_zoneId;
        copy->m_value = m_value;
    }
    return made;
}

bool CSkWorld_Trigger::ReadPlaneBox(ISkStream& stream)
{
    // An old trigger kept a flat rectangle: its entity chunk says nothing of the volume.
    SkChunkReader in(stream);
    in.AnyHeader();
    const auto plane = SkNew<CSkEntity>();
    in.Require(plane->SerializeFrom(stream));
    const CSkAABB rectangle = in.Read<CSkAABB>();
    if (!in.Ok())
        return false;
    CSkOBB box;
    box.SetFromAABB(rectangle);
    box.halfExtents.y = kPlaneHalfHeight;
    m_gizmo->SetBox(box);
    return true;
}

bool CSkWorld_Trigger::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    in.BaseChunk(*this);
    const CSkGUID id = in.Guid();
    if (!in.Ok())
        return false;
    m_id = id;
    if (version < 1 || version > kVersion)
        return true;
    in.Require(version == 1 ? ReadPlaneBox(stream) : m_gizmo->SerializeFrom(stream));
    m_type = in.Read<std::int32_t>();
    m_zoneId = in.Read<std::int32_t>();
    if (version >= 4)
        m_value = in.Read<std::int32_t>();
    if (version >= 3)
        m_text = in.NullableString();
    InvalidateTransform(true);
    return in.Ok();
}

bool CSkWorld_Trigger::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Guid(m_id).Object(*m_gizmo);
    return out.Write(m_type).Write(m_zoneId).Write(m_value).String(m_text ? m_text->c_str() : nullptr).Ok();
}

std::int64_t CSkWorld_Trigger::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t base = Super::GetMemoryFootprint(visited);
    if (base == kAlreadyCounted)
        return base;
    return base + SkFootprintOf(m_gizmo.Get(), visited) + kFixedFootprint - (m_text ? 0 : kTextFootprint);
}

CSkOBB CSkWorld_Trigger::GetTriggerBox() const
{
    m_gizmo->UpdateWorldTransform();
    CSkOBB box = m_gizmo->GetBox();
    return box.Transform(m_gizmo->GetWorldTransformMatrix());
}

void CSkWorld_Trigger::SetTriggerBox(const CSkOBB& box)
{
    m_gizmo->SetBox(box);
    Transform(m_gizmo->GetLocalTransformMatrix(), SkTransformMode::OwnAxes);
    m_gizmo->ResetLocalTransform();
    InvalidateTransform(true);
}

std::int32_t CSkWorld_Trigger::GetPriority() const
{
    return FindProperty<std::int32_t>(kPriority).value_or(0);
}

bool CSkWorld_Trigger::GetLinkTarget(const CSkWorld_Trigger& trigger, char* name, std::size_t size, CSkVector3& point)
{
    if (trigger.GetTriggerType() != skTRIGGER_PATH_LINK)
        return false;
    const std::vector<std::string_view> pieces = Pieces(trigger.GetText());
    if (pieces.size() != 4 || size < pieces[0].size() + 1)
        return false;
    std::memcpy(name, pieces[0].data(), pieces[0].size());
    name[pieces[0].size()] = '\0';
    point = {platform::ParseFloat(pieces[1]), platform::ParseFloat(pieces[2]), platform::ParseFloat(pieces[3])};
    return true;
}
