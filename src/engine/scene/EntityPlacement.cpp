// The transforms and the bounds of CSkEntity, and the dirty flags that tie them together.

#include "engine/core/Profiler.h"
#include "engine/scene/Entity.h"

namespace {

struct Probes {
    SkProbe transformCount;
    SkProbe transformTime;
    SkProbe boundsCount;
    SkProbe boundsTime;
} g_probes;

} // namespace

void SkEntity_RegisterProbes()
{
    constexpr std::string_view kGroup = "default";
    g_probes.transformCount = SkProbe("Transform UpdCnt", kGroup, 2);
    g_probes.transformTime = SkProbe("Transform Updates", kGroup, 4);
    g_probes.boundsCount = SkProbe("Bounding UpdCnt", kGroup, 2);
    g_probes.boundsTime = SkProbe("Bounding Updates", kGroup, 3);
}

CSkMatrix4x4 CSkEntity::Placement::Matrix() const
{
    return SkMath_ComposeMatrixUniform(scale, rotation, translation);
}

CSkEntity::Placement CSkEntity::Placement::Within(const Placement& outer) const
{
    return {scale * outer.scale, rotation * outer.rotation,
            outer.rotation.TransformVector(translation * outer.scale) + outer.translation};
}

void CSkEntity::Scale(float scale, SkTransformMode mode)
{
    m_local.scale = mode == SkTransformMode::Replace ? scale : m_local.scale * scale;
    InvalidateTransform(true);
}

void CSkEntity::ScaleUniformByMax(const CSkVector3& scale)
{
    Scale(SkMath_MaxComponent(scale), SkTransformMode::OwnAxes);
}

void CSkEntity::Rotate(const CSkQuaternion& rotation, SkTransformMode mode)
{
    switch (mode) {
    case SkTransformMode::Replace: m_local.rotation = rotation; break;
    case SkTransformMode::OwnAxes:
        // The translation first: the argument may be this entity's own rotation.
        m_local.translation = rotation.TransformVector(m_local.translation);
        m_local.rotation = rotation * m_local.rotation;
        break;
    case SkTransformMode::ParentSpace: m_local.rotation *= rotation; break;
    }
    InvalidateTransform(true);
}

void CSkEntity::Translate(const CSkVector3& offset, SkTransformMode mode)
{
    switch (mode) {
    case SkTransformMode::Replace: m_local.translation = offset; break;
    case SkTransformMode::OwnAxes:
        m_local.translation += m_local.rotation.TransformVector(offset * m_local.scale);
        break;
    case SkTransformMode::ParentSpace: m_local.translation += offset; break;
    }
    InvalidateTransform(true);
}

void CSkEntity::Transform(const CSkMatrix4x4& matrix, SkTransformMode mode)
{
    Placement change;
    if (const auto parts = matrix.Decompose()) {
        change.scale = SkMath_MaxComponent(parts->scale);
        change.rotation.SetFromEulerAngles(parts->rotation.x, parts->rotation.y, parts->rotation.z);
        change.translation = parts->translation;
    } else {
        // A flattened matrix has no rotation to find, but still a size and a place.
        change.scale =
            SkMath_MaxComponent({matrix.Row(0).Magnitude(), matrix.Row(1).Magnitude(), matrix.Row(2).Magnitude()});
        change.translation = matrix.GetTranslation();
    }

    switch (mode) {
    case SkTransformMode::Replace: m_local = change; break;
    case SkTransformMode::OwnAxes: m_local = change.Within(m_local); break;
    case SkTransformMode::ParentSpace: m_local = m_local.Within(change); break;
    }
    InvalidateTransform(true);
}

void CSkEntity::SetLocalTransform(float scale, const CSkQuaternion& rotation, const CSkVector3& translation)
{
    m_local = {scale, rotation, translation};
    InvalidateTransform(true);
}

const CSkMatrix4x4& CSkEntity::GetInverseWorldTransform() const
{
    if (m_inverseWorldDirty) {
        m_inverseWorldMatrix = GetWorldTransformMatrix().GetInverse();
        m_inverseWorldDirty = false;
    }
    return m_inverseWorldMatrix;
}

void CSkEntity::RecomputeWorldTransform() const
{
    const std::int32_t inheritance = m_parent ? GetOption(SkEntityOption::Inheritance) : skINHERIT_NONE;
    if (inheritance != skINHERIT_NONE)
        m_parent->UpdateWorldTransform();

    const SkScopedSample sample(g_probes.transformTime);
    g_probes.transformCount.Add();
    if (inheritance == skINHERIT_NONE) {
        m_world = m_local;
        m_worldMatrix = GetLocalTransformMatrix();
    } else if (inheritance == skINHERIT_NO_ROTATION) {
        // Unlike in full inheritance the entity's own scale stretches its offset too. Effects are authored to that.
        const float scale = m_local.scale * m_parent->m_world.scale;
        m_world = {scale, m_local.rotation, m_parent->m_world.translation + m_local.translation * scale};
        m_worldMatrix = m_world.Matrix();
    } else if (m_local == Placement()) {
        m_world = m_parent->m_world;
        m_worldMatrix = m_parent->m_worldMatrix;
    } else {
        m_world = m_local.Within(m_parent->m_world);
        m_worldMatrix = m_world.Matrix();
    }
    m_worldDirty = false;
}

void CSkEntity::RecomputeLocalMatrix() const
{
    m_localMatrix = m_local.Matrix();
    m_localDirty = false;
}

bool CSkEntity::InvalidateTransform(bool includeLocal)
{
    m_localDirty = m_localDirty || includeLocal;
    if (MarkWorldDirty())
        MarkSubtreeBoundsDirty();
    return HasOption(SkEntityOption::BoundsFromParent);
}

/// Marks the subtree, and answers whether any entity in it has bounds of its own. Leaving the ancestors to the caller
/// keeps a move linear in the size of the subtree, however deep it is.
bool CSkEntity::MarkWorldDirty()
{
    PrefetchAheadForMove();
    m_worldDirty = m_inverseWorldDirty = true;
    bool movesBounds = !HasOption(SkEntityOption::BoundsFromParent);
    for (CSkEntity& child : Children())
        movesBounds = child.MarkWorldDirty() || movesBounds;
    m_subtreeBoundsDirty = m_subtreeBoundsDirty || movesBounds;
    return movesBounds;
}

void CSkEntity::MarkSubtreeBoundsDirty()
{
    for (CSkEntity* entity = this; entity; entity = entity->m_parent)
        entity->m_subtreeBoundsDirty = true;
}

void CSkEntity::SetLocalBounds(const CSkSphere& sphere)
{
    m_entityBounds = sphere;
    if (!HasOption(SkEntityOption::BoundsFromParent))
        MarkSubtreeBoundsDirty();
}

void CSkEntity::InvalidateBounds()
{
    m_entityBoundsDirty = true;
    m_boundsCountdown = 0.0f;
    if (!HasOption(SkEntityOption::BoundsFromParent))
        MarkSubtreeBoundsDirty();
}

CSkEntity& CSkEntity::BoundsOwner()
{
    CSkEntity* owner = this;
    while (owner->m_parent && owner->HasOption(SkEntityOption::BoundsFromParent))
        owner = owner->m_parent;
    return *owner;
}

const CSkSphere& CSkEntity::GetEntityBounds()
{
    CSkEntity& owner = BoundsOwner();
    if (owner.m_entityBoundsDirty) {
        owner.CalculateEntityBounds();
        owner.m_entityBoundsDirty = false;
    }
    return owner.m_entityBounds;
}

const CSkSphere& CSkEntity::GetLocalBounds()
{
    CSkEntity& owner = BoundsOwner();
    owner.UpdateBounds();
    return owner.m_subtreeBounds;
}

const CSkSphere& CSkEntity::GetWorldBounds()
{
    CSkEntity& owner = BoundsOwner();
    owner.UpdateBounds();
    return owner.m_worldBounds;
}

void CSkEntity::UpdateBounds()
{
    PrefetchAheadForBounds();
    if (!m_subtreeBoundsDirty && !m_entityBoundsDirty)
        return;

    const SkScopedSample sample(g_probes.boundsTime);
    g_probes.boundsCount.Add();
    if (m_boundsCountdown < kMathEpsilon)
        GatherSubtreeBounds();
    m_worldBounds.center = GetWorldTransformMatrix().TransformPoint(m_subtreeBounds.center);
    m_worldBounds.radius = m_subtreeBounds.radius * m_world.scale;
}

void CSkEntity::GatherSubtreeBounds()
{
    m_subtreeBoundsDirty = false;
    m_boundsCountdown = kBoundsInterval;
    m_subtreeBounds = GetEntityBounds();

    bool replace = HasOption(SkEntityOption::BoundsFromChildren);
    for (CSkEntity& child : Children()) {
        if (child.HasOption(SkEntityOption::BoundsFromParent))
            continue;
        if (std::exchange(replace, false))
            m_subtreeBounds = BoundsOfChild(child);
        else
            m_subtreeBounds.Merge(BoundsOfChild(child));
    }
}

/// The child's subtree sphere in this entity's space.
CSkSphere CSkEntity::BoundsOfChild(CSkEntity& child) const
{
    child.UpdateBounds();
    if (child.GetOption(SkEntityOption::Inheritance) != skINHERIT_NONE) {
        return {child.GetLocalTransformMatrix().TransformPoint(child.m_subtreeBounds.center),
                child.m_subtreeBounds.radius * child.m_local.scale};
    }

    const float worldScale = GetScale(SkSpace::World);
    if (worldScale == 0.0f)
        return {}; // there is no inverse, and its NaNs would spread to every ancestor
    return {GetInverseWorldTransform().TransformPoint(child.m_worldBounds.center),
            child.m_worldBounds.radius / worldScale};
}
