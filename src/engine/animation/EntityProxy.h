#pragma once

#include "engine/scene/Entity.h"

/// Stands in for an entity that is still loading. When that arrives it becomes the only child, and takes over what was
/// hung on the proxy's link frames and set on its paperdoll.
class CSkEntity_Proxy : public CSkEntity {
public:
    SK_CLASS(CSkEntity_Proxy, CSkEntity);
    SK_CLASS_GUID("94FC6602-4F81-78C8-112C-55AC5EEA0064");
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Asks for the entity first.
    bool Update(float seconds) override;

    /// Drops the present entity and asks for this one, which may be there at once: listen to the load event before.
    void SetProxyName(std::string_view name);
    /// Null until it has arrived.
    CSkEntity* GetProxiedEntity() const { return m_entity.Get(); }
    /// Raised once when the entity has arrived, and by every update when it never will.
    CSkEvent<>& GetLoadEvent() { return m_loadEvent; }

private:
    void Resolve();
    void CopyPaperdollTo(CSkEntity& loaded);
    void MoveAttachmentsTo(CSkEntity& loaded);

    SkRef<CSkEntity> m_entity;
    CSkEvent<> m_loadEvent;
};
