#include "engine/collision/CollisionHierarchy.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_CollisionHierarchy_Simple, CSkCollisionHierarchy_Simple);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

bool CSkCollisionHierarchy_Simple::QueryCollision(CSkCollisionQuery& query)
{
    return std::ranges::all_of(m_children, [&](const auto& child) { return child->QueryCollision(query); });
}

bool CSkCollisionHierarchy_Simple::AddCollisionObject(ISkCollisionObject& object)
{
    if (FindCollisionObject(object.GetCollisionKey()))
        return false;
    m_children.emplace_back(&object);
    UpdateBounds();
    return true;
}

ISkCollisionObject* CSkCollisionHierarchy_Simple::FindCollisionObject(std::int32_t key) const
{
    const auto found =
        std::ranges::find_if(m_children, [&](const auto& child) { return child->GetCollisionKey() == key; });
    return found != m_children.end() ? found->Get() : nullptr;
}

bool CSkCollisionHierarchy_Simple::RemoveCollisionObject(std::int32_t key)
{
    const ISkCollisionObject* const object = FindCollisionObject(key);
    if (!object)
        return false;
    std::erase_if(m_children, [&](const auto& child) { return child.Get() == object; });
    UpdateBounds();
    return true;
}

void CSkCollisionHierarchy_Simple::UpdateBounds()
{
    if (!m_children.empty())
        m_bounds = m_children.front()->GetBounds();
    for (const auto& child : m_children)
        m_bounds.Merge(child->GetBounds());
}

bool CSkCollisionHierarchy_Simple::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    if (!in.BaseChunk(*this))
        return false;

    m_bounds = in.Read<CSkAABB>();
    for (std::size_t left = in.Count(sizeof(SkGuidBytes)); left > 0 && in.Ok(); --left) {
        if (auto child = in.RequiredObject<ISkCollisionObject>())
            m_children.push_back(std::move(child));
    }
    return in.Ok();
}

bool CSkCollisionHierarchy_Simple::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_bounds).Count(m_children.size());
    for (const auto& child : m_children)
        out.Object(*child);
    return out.Ok();
}
