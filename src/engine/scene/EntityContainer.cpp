#include "engine/scene/EntityContainer.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_Container, ISkEntity_Container);
SK_OBJECT_MODULE(CSkObjectModule_Entity_Container_Impl, CSkEntity_Container_Impl);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

void CSkEntity_Container_Impl::CopyTo(CSkEntity_Container_Impl&) {}

bool CSkEntity_Container_Impl::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);

    std::vector<SkRef<CSkEntity>> children;
    for (std::size_t left = in.Count(sizeof(SkGuidBytes)); left > 0 && in.Ok(); --left) {
        const std::size_t before = in.Remaining();
        if (SkRef<CSkEntity> child = in.Object<CSkEntity>())
            children.push_back(std::move(child));
        in.Require(in.Remaining() < before); // a class that has no chunk would be met again and again
    }
    if (!in.Ok())
        return false;

    for (const SkRef<CSkEntity>& child : children)
        AddChild(*child);
    return true;
}

bool CSkEntity_Container_Impl::SerializeTo(ISkStream& stream) const
{
    std::vector<const CSkEntity*> children;
    for (const CSkEntity& child : Children()) {
        if (child.IsStreamed())
            children.push_back(&child);
    }

    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Count(children.size());
    for (const CSkEntity* child : children)
        out.Object(*child);
    return out.Ok();
}

std::size_t CSkEntity_Container_Impl::GetNumEntities() const
{
    std::size_t count = 0;
    for (const CSkEntity* child = GetFirstChild(); child; child = child->GetNextSibling())
        ++count;
    return count;
}

CSkEntity* CSkEntity_Container_Impl::GetEntity(std::size_t index) const
{
    CSkEntity* child = GetFirstChild();
    for (; child && index > 0; --index)
        child = child->GetNextSibling();
    return child;
}

bool CSkEntity_Container_Impl::RemoveEntityAt(std::size_t index)
{
    CSkEntity* child = CSkEntity_Container_Impl::GetEntity(index);
    return child && RemoveChild(*child);
}
