#include "engine/world/objects/ObjectCell.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_SkWorld_ObjectCell, CSkWorld_ObjectCell);
SK_OBJECT_MODULE(CSkObjectModule_SkWorld_CellLink, CSkWorld_CellLink);

bool CSkWorld_ObjectCell::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid); // every version so far has the same fields
    in.BaseChunk(*this);
    const std::int32_t key = in.Read<std::int32_t>();
    const CSkAABB box = in.Read<CSkAABB>();
    const std::vector<SkGuidBytes> ids = in.Array<SkGuidBytes>();
    if (!in.Ok())
        return false;
    m_key = key;
    m_box = box;
    for (const SkGuidBytes& id : ids)
        m_descriptors.emplace_back(id);
    return true;
}

bool CSkWorld_ObjectCell::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_key).Write(m_box).Count(m_descriptors.size());
    for (const CSkGUID& id : m_descriptors)
        out.Guid(id);
    return out.Ok();
}

bool CSkWorld_CellLink::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    in.BaseChunk(*this);
    const std::vector<std::int32_t> keys = in.Array<std::int32_t>();
    if (!in.Ok())
        return false;
    m_keys.insert(m_keys.end(), keys.begin(), keys.end());
    return true;
}

bool CSkWorld_CellLink::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Array(m_keys).Ok();
}
