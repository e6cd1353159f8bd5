#include "engine/collision/CollisionContainer.h"

#include "engine/collision/CollisionObject.h"

#include <algorithm>

bool CSkContainer_Collision::InsertEntity(ISkObject* object, const CSkSphere& sphere, bool temporary)
{
    if (!object)
        return false;

    const Life life = temporary ? Life::Fresh : Life::Permanent;
    if (const auto entry = Find(object); entry == m_entries.end()) {
        m_entries.push_back({object, sphere, life});
    } else {
        entry->life = life;
        if ((entry->sphere.center - sphere.center).Magnitude() <= kMathEpsilon && entry->sphere.radius == sphere.radius)
            return true;
        entry->sphere = sphere;
    }
    ReportChange(sphere);
    return true;
}

bool CSkContainer_Collision::RemoveEntity(const ISkObject* object)
{
    const auto entry = Find(object);
    if (entry == m_entries.end())
        return false;
    Remove(entry - m_entries.begin());
    return true;
}

bool CSkContainer_Collision::RemoveAllEntities()
{
    ++m_changeCount;
    std::exchange(m_entries, {});
    return true;
}

bool CSkContainer_Collision::Update(float)
{
    for (std::size_t i = 0; i < m_entries.size();) {
        if (m_entries[i].life == Life::LastUpdate)
            Remove(i);
        else if (Life& life = m_entries[i++].life; life == Life::Fresh)
            life = Life::LastUpdate;
    }
    return true;
}

bool CSkContainer_Collision::QueryCollision(CSkCollisionQuery& query)
{
    return std::ranges::all_of(m_entries, [&](const Entry& entry) {
        if (auto* const entity = SkCast<CSkEntity>(entry.object.Get()))
            return entity->QueryCollision(query);
        auto* const object = SkCast<ISkCollisionObject>(entry.object.Get());
        return !object || object->QueryCollision(query);
    });
}

std::vector<CSkContainer_Collision::Entry>::iterator CSkContainer_Collision::Find(const ISkObject* object)
{
    return std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.object.Get() == object; });
}

void CSkContainer_Collision::Remove(std::size_t index)
{
    // Out of the list first: a listener, or the object as it dies, may change the list.
    const Entry entry = std::move(m_entries[index]);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    ReportChange(entry.sphere);
}

void CSkContainer_Collision::ReportChange(const CSkSphere& sphere)
{
    ++m_changeCount;
    m_dirtyEvent.Trigger({{}, sphere});
}
