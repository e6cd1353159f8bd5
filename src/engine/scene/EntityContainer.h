#pragma once

#include "engine/scene/Entity.h"

/// An entity that lists entities by index. By itself it lists none.
class ISkEntity_Container : public CSkEntity {
public:
    SK_STREAMED_CLASS(ISkEntity_Container, CSkEntity);

    virtual std::size_t GetNumEntities() const { return 0; }
    /// Null for an index beyond the count.
    virtual CSkEntity* GetEntity(std::size_t) const { return nullptr; }
};

/// A container whose list can be edited.
class ISkEntity_Container_Mutable : public ISkEntity_Container {
public:
    SK_CLASS(ISkEntity_Container_Mutable, ISkEntity_Container);

    virtual bool AddEntity(CSkEntity& entity) = 0;
    virtual bool RemoveEntity(CSkEntity& entity) = 0;
    /// False for an index beyond the count.
    virtual bool RemoveEntityAt(std::size_t index) = 0;
    virtual void ClearEntities() = 0;
};

/// The container whose list is its children, and the base of the entities that stream their children.
class CSkEntity_Container_Impl : public ISkEntity_Container_Mutable {
public:
    SK_CLASS(CSkEntity_Container_Impl, ISkEntity_Container_Mutable);
    SK_CLASS_GUID("2C284038-4A72-66F7-A49F-1B8743B5B4F0");
    SK_CLONEABLE();

    /// Adds the stored children to the present ones, which reverses their order. A damaged chunk adds none.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    // Both walk the list: to visit all, use Children.
    std::size_t GetNumEntities() const override;
    CSkEntity* GetEntity(std::size_t index) const override;

    bool AddEntity(CSkEntity& entity) override { return AddChild(entity); }
    bool RemoveEntity(CSkEntity& entity) override { return RemoveChild(entity); }
    bool RemoveEntityAt(std::size_t index) override;
    void ClearEntities() override { RemoveAllChildren(); }
};
