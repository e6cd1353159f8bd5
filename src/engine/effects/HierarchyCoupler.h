#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/scene/Entity.h"

#include <span>

class CSkHierarchy_GR2;
class ISkMesh;

/// Makes an entity, an attach point in practice, follow one bone of a skeleton, keeping the place that it had when it
/// was coupled as an offset from the bone. It keeps itself alive until the entity, the skeleton or itself goes.
/// Main thread only.
class CSkHierarchyCoupler : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkHierarchyCoupler, ISkObject);

    CSkHierarchyCoupler();

    /// Only a GR2 skeleton moves the entity; any other hierarchy is watched for its disposal alone.
    bool Couple(CSkEntity& entity, CSkEntity& hierarchy, std::int32_t bone);

    CSkEntity* GetEntity() const { return m_entity; }
    std::int32_t GetBone() const { return m_bone; }

protected:
    ~CSkHierarchyCoupler() override;

private:
    void OnPoseUpdated();
    void OnDispose();

    CSkEntity* m_entity = nullptr;
    CSkEntity* m_hierarchy = nullptr;
    std::int32_t m_bone = -1;
    CSkMatrix4x4 m_offset = CSkMatrix4x4::Identity();
    SkSubscription m_onPose;
    SkSubscription m_onEntityDisposed;
    SkSubscription m_onHierarchyDisposed;
    SkRef<CSkHierarchyCoupler> m_self;
};

/// The bone that the skin weights of the meshes favour most within `radius` of the point, nearer vertices counting
/// more; -1 when no bone has weight there. Influences of bones from 256 on are left out.
std::int32_t SkSkin_FindDominantBone(std::span<ISkMesh* const> meshes, const CSkVector3& point, float radius);
