#include "engine/world/objects/EntityDescriptor.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/Matrix4x4.h"

SK_OBJECT_MODULE(CSkObjectModule_SkWorld_EntityDescriptor, CSkWorld_EntityDescriptor);

namespace {

constexpr std::int64_t kFixedFootprint = 100;

} // namespace

CSkWorld_EntityDescriptor::CSkWorld_EntityDescriptor() = default;

void CSkWorld_EntityDescriptor::CopyTo(CSkWorld_EntityDescriptor& copy)
{
    copy.m_id = m_id;
    copy.m_resourceName = m_resourceName;
    copy.m_value1 = m_value1;
    copy.m_detailClass = m_detailClass;
    copy.m_value2 = m_value2;
    copy.m_portalObject = m_portalObject;
    copy.m_portalCell = m_portalCell;
    copy.m_scale = m_scale;
    copy.m_rotation = m_rotation;
    copy.m_translation = m_translation;
    copy.m_localBounds = m_localBounds;
    copy.m_worldBoundsDirty = true;
}

void CSkWorld_EntityDescriptor::SetPortal(const CSkGUID& object, const CSkGUID& cell)
{
    m_portalObject = object;
    m_portalCell = cell;
}

void CSkWorld_EntityDescriptor::SetPlacement(const CSkVector3& scale, const CSkQuaternion& rotation,
                                             const CSkVector3& translation)
{
    m_scale = scale;
    m_rotation = rotation;
    m_translation = translation;
    m_worldBoundsDirty = true;
}

void CSkWorld_EntityDescriptor::SetLocalBounds(const CSkSphere& sphere)
{
    m_localBounds = sphere;
    m_worldBoundsDirty = true;
}

const CSkSphere& CSkWorld_EntityDescriptor::GetWorldBounds()
{
    if (m_worldBoundsDirty) {
        CSkMatrix4x4 placement = CSkMatrix4x4::Identity();
        placement.PostScale(m_scale).RotateByQuaternion(m_rotation).Translate(m_translation);
        m_worldBounds.center = placement.TransformPoint(m_localBounds.center);
        m_worldBounds.radius = m_localBounds.radius * std::max({m_scale.x, m_scale.y, m_scale.z});
    }
    return m_worldBounds;
}

bool CSkWorld_EntityDescriptor::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    in.BaseChunk(*this);
    const CSkGUID id = in.Guid();
    std::string name = in.String();
    const std::int32_t value1 = in.Read<std::int32_t>();
    std::int32_t detailClass = 0;
    std::int32_t value2 = 0;
    if (version >= 3) {
        detailClass = in.Read<std::int32_t>();
        value2 = in.Read<std::int32_t>();
    }
    CSkGUID portalObject = CSkGUID::Null();
    CSkGUID portalCell = CSkGUID::Null();
    if (version >= 2) {
        portalObject = in.Guid();
        portalCell = in.Guid();
    }
    const CSkVector3 scale = in.Read<CSkVector3>();
    const CSkQuaternion rotation = in.Read<CSkQuaternion>();
    const CSkVector3 translation = in.Read<CSkVector3>();
    const CSkSphere localBounds = in.Read<CSkSphere>();
    std::vector<std::int32_t> values = in.Array<std::int32_t>();
    if (!in.Ok())
        return false;

    m_id = id;
    m_resourceName = std::move(name);
    m_value1 = value1;
    m_detailClass = detailClass;
    m_value2 = value2;
    m_portalObject = portalObject;
    m_portalCell = portalCell;
    m_scale = scale;
    m_rotation = rotation;
    m_translation = translation;
    m_localBounds = localBounds;
    m_values = std::move(values);
    m_worldBoundsDirty = true;
    return true;
}

bool CSkWorld_EntityDescriptor::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Guid(m_id).String(std::string_view(m_resourceName));
    out.Write(m_value1).Write(m_detailClass).Write(m_value2).Guid(m_portalObject).Guid(m_portalCell);
    out.Write(m_scale).Write(m_rotation).Write(m_translation).Write(m_localBounds).Array(m_values);
    return out.Ok();
}

std::int64_t CSkWorld_EntityDescriptor::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t base = Super::GetMemoryFootprint(visited);
    if (base == kAlreadyCounted)
        return base;
    const std::int64_t name = m_resourceName.empty() ? 0 : std::ssize(m_resourceName) + 1;
    return base + kFixedFootprint + name + 4 * static_cast<std::int64_t>(m_values.capacity());
}
