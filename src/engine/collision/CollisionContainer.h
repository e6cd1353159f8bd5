#pragma once

#include "engine/math/Sphere.h"
#include "engine/scene/Entity.h"

#include <vector>

/// Where the set of a collision container has changed.
struct SkCollisionDirtyArgs : SkEventArgs {
    CSkSphere sphere;
};

/// The moving things that queries must see besides the static world. Its owner inserts them anew in every frame, and
/// what is not inserted again drops out. Main thread only.
class CSkContainer_Collision : public CSkEntity {
public:
    SK_CLASS(CSkContainer_Collision, CSkEntity);
    SK_CLASS_GUID(0x62D26E8A, 0x2E7B47ED, 0x9651017A, 0xD5407DEA);

    /// Adds an entity or a collision object, or moves it. The sphere only says where the set changes: every query goes
    /// to every entry. A temporary entry survives one Update and goes in the second. False for null.
    bool InsertEntity(ISkObject* object, const CSkSphere& sphere, bool temporary);
    /// Whether it was there.
    bool RemoveEntity(const ISkObject* object);
    /// Raises no event.
    bool RemoveAllEntities();

    std::uint32_t GetChangeCount() const { return m_changeCount; }
    /// For those who cache what they found.
    CSkEvent<SkCollisionDirtyArgs>& GetDirtyEvent() { return m_dirtyEvent; }

    /// Ages the temporary entries. The entities themselves are not updated.
    bool Update(float seconds) override;
    /// The container's own transform and collision option play no part.
    bool QueryCollision(CSkCollisionQuery& query) override;

private:
    enum class Life { Permanent, Fresh, LastUpdate };

    struct Entry {
        SkRef<ISkObject> object;
        CSkSphere sphere;
        Life life;
    };

    std::vector<Entry>::iterator Find(const ISkObject* object);
    void Remove(std::size_t index);
    void ReportChange(const CSkSphere& sphere);

    CSkEvent<SkCollisionDirtyArgs> m_dirtyEvent;
    std::vector<Entry> m_entries;
    std::uint32_t m_changeCount = 0;
};
