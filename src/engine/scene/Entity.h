#pragma once

#include "engine/core/Object.h"
#include "engine/core/ParameterBlock.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Sphere.h"
#include "engine/scene/EntityEvents.h"
#include "engine/scene/EntityOptions.h"

#include <memory>

class CSkCollisionQuery;
class ISkCollisionObject;

enum class SkSpace {
    Local, ///< Relative to the parent.
    World,
};

/// How a change combines with an entity's local transform.
enum class SkTransformMode : std::int32_t {
    Replace = 0,
    OwnAxes = 1,     ///< Applied before it.
    ParentSpace = 2, ///< Applied after it.
};

/// A node of the scene graph, and the base of everything that lives in a scene. It owns its children, and has a
/// uniform scale, a rotation and a translation; world transforms and bounds are worked out when they are asked for.
///
/// A tree belongs to one thread: the worker while it loads, the main thread from then on.
class CSkEntity : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkEntity, ISkObject);
    /// Copies the transform, the options, the own sphere and the children, whose order it reverses, and shares the
    /// collision object. Not the update interval, the parameters or any handler.
    SK_CLONEABLE();

    class ChildRange;

    /// The children's spheres are gathered at most this often, in seconds of Update.
    static constexpr float kBoundsInterval = 0.25f;

    CSkEntity();

    /// The entity's own fields. Only containers stream their children.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Whether its container writes it.
    virtual bool IsStreamed() const { return !HasOption(SkEntityOption::NotStreamed); }
    /// Covers the subtree.
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    /// Takes the child from its former parent and makes it the FIRST child. A present child keeps its place. False for
    /// this entity itself and its ancestors.
    virtual bool AddChild(CSkEntity& child);
    /// Looks through the whole subtree. False when the entity is not in it.
    virtual bool RemoveChild(CSkEntity& child);
    virtual void RemoveAllChildren();
    /// Destroys this entity when the parent held its last reference. False without a parent.
    virtual bool DetachFromParent();

    CSkEntity* GetParent() const { return m_parent; }
    CSkEntity* GetFirstChild() const { return m_firstChild; }
    CSkEntity* GetNextSibling() const { return m_nextSibling; }
    CSkEntity* GetPreviousSibling() const { return m_previousSibling; }
    /// `for (CSkEntity& child : entity.Children())`. The body may remove the child in hand, but no other.
    ChildRange Children() const;

    /// Has the processor fetch what an update of this entity reads, ahead of the update. For the owner of an array of
    /// entities, which knows where they are before the links are walked to them.
    void PrefetchForUpdate() const;
    /// The same for the entity that may stand at `address`, which is never read: it may be gone.
    static void PrefetchForUpdate(const void* address);

    /// Rewinds whatever moves with time in the subtree.
    virtual void ResetStates();
    /// Once the update interval has gathered, raises the update event and updates the children with all the time
    /// gathered. A child may remove itself or any other, and stays alive until its Update returns.
    virtual bool Update(float seconds);
    float GetUpdateInterval() const { return m_updateInterval; }
    void SetUpdateInterval(float seconds) { m_updateInterval = seconds; }

    /// Both modes but Replace multiply.
    void Scale(float scale, SkTransformMode mode);
    /// Mind that OwnAxes also swings the translation about the parent's origin, and ParentSpace does not.
    void Rotate(const CSkQuaternion& rotation, SkTransformMode mode);
    void Translate(const CSkVector3& offset, SkTransformMode mode);
    /// Takes the matrix's largest scale, its rotation and its translation.
    void Transform(const CSkMatrix4x4& matrix, SkTransformMode mode);
    void SetTransformFromMatrix(const CSkMatrix4x4& matrix) { Transform(matrix, SkTransformMode::Replace); }
    void SetTranslation(const CSkVector3& translation) { Translate(translation, SkTransformMode::Replace); }
    /// Multiplies the scale by the largest of the three.
    void ScaleUniformByMax(const CSkVector3& scale);
    /// All three at the price of one invalidation.
    void SetLocalTransform(float scale, const CSkQuaternion& rotation, const CSkVector3& translation);
    void ResetLocalTransform() { SetLocalTransform(1.0f, {}, {}); }

    float GetScale(SkSpace space) const { return PlacementIn(space).scale; }
    const CSkQuaternion& GetRotation(SkSpace space) const { return PlacementIn(space).rotation; }
    const CSkVector3& GetTranslation(SkSpace space) const { return PlacementIn(space).translation; }

    // The matrices keep their addresses for the entity's life.
    const CSkMatrix4x4& GetLocalTransformMatrix() const;
    const CSkMatrix4x4& GetWorldTransformMatrix() const;
    const CSkMatrix4x4& GetInverseWorldTransform() const;

    /// The getters do this themselves.
    void UpdateWorldTransform() const;
    /// The setters do this themselves. Answers whether the entity has its bounds from its parent.
    bool InvalidateTransform(bool includeLocal);

    /// The entity's own sphere, without its children, in its own space.
    const CSkSphere& GetEntityBounds();
    /// The subtree's sphere in the entity's own space. It may lag behind moves of the children by kBoundsInterval.
    const CSkSphere& GetLocalBounds();
    /// The same sphere in world space. It follows moves of this entity and its ancestors at once.
    const CSkSphere& GetWorldBounds();
    /// Sets the entity's OWN sphere.
    void SetLocalBounds(const CSkSphere& sphere);
    /// Has CalculateEntityBounds run, and the subtree gathered, by the next query.
    void InvalidateBounds();
    /// The getters do this themselves.
    void UpdateBounds();

    /// Hands the query to the collision object or, without one, to the children. False tells the caller to ask no
    /// further entity.
    virtual bool QueryCollision(CSkCollisionQuery& query);
    ISkCollisionObject* GetCollisionObject() const { return m_collisionObject.Get(); }
    void SetCollisionObject(ISkCollisionObject* object);

    /// 0 for a number that names no option.
    std::int32_t GetOption(SkEntityOption option) const;
    bool HasOption(SkEntityOption option) const { return GetOption(option) != 0; }
    /// Keeps the bits that the option has room for, and raises the option-changed event even when they were the same.
    /// Answers the value, or 0 for a number that names no option.
    std::int32_t SetOption(SkEntityOption option, std::int32_t value, bool recursive = false);

    /// Whether it was in view when a render context last met it in a primary pass. Skeletons and particle systems rest
    /// while it is not. Starts false, and is neither cloned nor streamed.
    bool WasRendered() const { return m_rendered; }
    void SetRendered(bool rendered) { m_rendered = rendered; }

    /// The renderer merges these into every draw of the subtree.
    CSkParameterBlock& GetParameterBlock() { return m_parameters; }
    const CSkParameterBlock& GetParameterBlock() const { return m_parameters; }

    /// Raised by Update, before the children are updated.
    CSkEvent<SkEntityTimeEventArgs>& GetUpdateEvent() { return m_updateEvent; }
    /// Raised by a particle emitter for each step of its simulation.
    CSkEvent<SkEntityTimeEventArgs>& GetEmitterEvent() { return m_emitterEvent; }
    /// Raised by a render context once the entity has passed culling.
    CSkEvent<SkCameraEventArgs>& GetCameraEvent() { return m_cameraEvent; }
    /// Raised by a render context as it batches the entity's first mesh.
    CSkEvent<SkRenderEventArgs>& GetRenderEvent() { return m_renderEvent; }
    /// Raised by a render context as it sets up the matrices of the entity's first batch.
    CSkEvent<SkVisualizerEventArgs>& GetVisualizerEvent() { return m_visualizerEvent; }
    /// Raised right after the render event.
    CSkEvent<SkDecalEventArgs>& GetDecalEvent() { return m_decalEvent; }
    /// Motion events. They climb to the root: a handler of priority -1 passes each on to the parent.
    CSkEvent<SkTriggerEventArgs>& GetTriggerEvent();
    CSkEvent<SkEntityEventArgs>& GetOptionChangedEvent() { return m_optionChangedEvent; }

protected:
    ~CSkEntity() override;

    /// Runs when the own sphere is wanted after InvalidateBounds, and the first time. An entity with an extent calls
    /// SetLocalBounds from here.
    virtual void CalculateEntityBounds() {}

    /// Replaces the first option word without an event, for old chunks that hold nothing else of the entity.
    void SetOptionWord(std::uint32_t word);

    /// Whether the collision option is on or the query insists.
    bool AcceptsQuery(const CSkCollisionQuery& query) const;

    /// Points a query's two transforms at an entity's for as long as it lives.
    class QueryScope {
    public:
        QueryScope(CSkCollisionQuery& query, const CSkEntity& entity);
        ~QueryScope();
        QueryScope(const QueryScope&) = delete;
        QueryScope& operator=(const QueryScope&) = delete;

    private:
        CSkCollisionQuery& m_query;
        const CSkMatrix4x4* m_outerWorld;
        const CSkMatrix4x4* m_outerInverseWorld;
    };

private:
    struct Placement {
        float scale = 1.0f;
        CSkQuaternion rotation;
        CSkVector3 translation;

        bool operator==(const Placement&) const = default;
        CSkMatrix4x4 Matrix() const;
        /// This placement, then `outer`.
        Placement Within(const Placement& outer) const;
    };

    const Placement& PlacementIn(SkSpace space) const;
    void RecomputeWorldTransform() const;
    void RecomputeLocalMatrix() const;
    bool MarkWorldDirty();
    void MarkSubtreeBoundsDirty();
    CSkEntity& BoundsOwner();
    void GatherSubtreeBounds();
    CSkSphere BoundsOfChild(CSkEntity& child) const;
    void UpdateChildren(float seconds);

    class WalkOrder;
    /// Enters this entity in the walk of the update under way, or starts one from it.
    class WalkStep;
    /// The other walks of a frame take the tree in the order of an update. Each asks memory for the lines that it
    /// reads of the entity that stood a few places after this one in the last recorded update.
    void PrefetchAheadForMove() const;
    void PrefetchAheadForBounds() const;
    /// Hands over the reference that this entity held.
    SkRef<CSkEntity> Unlink(CSkEntity& child);

    // What the walks of a frame read comes first, in the order of the walks, so that each touches as few cache lines
    // as it can: an update reads the object's own part and the next line (the reference count, the links, the update
    // event and the clock), marking a subtree moved reads that second line alone, and the questions for the bounds read
    // it and the three after it (the placements, the world matrix and the spheres).
    float m_accumulatedTime = 0.0f; ///< In the base's last four bytes.
    CSkEntity* m_parent = nullptr;
    CSkEntity* m_firstChild = nullptr; ///< Each entity of this list has one reference from its parent.
    CSkEntity* m_nextSibling = nullptr;
    CSkEvent<SkEntityTimeEventArgs> m_updateEvent;
    float m_updateInterval = 0.0f;
    float m_boundsCountdown = 0.0f;
    std::array<std::uint32_t, 2> m_optionWords = {SkOptionField::Of(SkEntityOption::Collision).Mask(), 0};
    /// Where the last recorded update walk reached this entity; only a hint, checked against the walk's order.
    std::uint32_t m_walkPosition = 0;
    mutable bool m_localDirty = true;
    mutable bool m_worldDirty = true;
    mutable bool m_inverseWorldDirty = true;
    bool m_subtreeBoundsDirty = true;

    bool m_entityBoundsDirty = true;
    bool m_rendered = false;
    bool m_forwardsTriggers = false;
    Placement m_local;
    mutable Placement m_world;
    mutable CSkMatrix4x4 m_worldMatrix = CSkMatrix4x4::Identity();
    CSkSphere m_entityBounds;
    CSkSphere m_subtreeBounds;
    CSkSphere m_worldBounds;

    CSkEntity* m_previousSibling = nullptr;
    /// Made when it is asked for: the world transform needs it only where the entity inherits nothing.
    mutable CSkMatrix4x4 m_localMatrix = CSkMatrix4x4::Identity();
    mutable CSkMatrix4x4 m_inverseWorldMatrix = CSkMatrix4x4::Identity();

    SkRef<ISkCollisionObject> m_collisionObject;
    CSkParameterBlock m_parameters;

    CSkEvent<SkEntityTimeEventArgs> m_emitterEvent;
    CSkEvent<SkCameraEventArgs> m_cameraEvent;
    CSkEvent<SkRenderEventArgs> m_renderEvent;
    CSkEvent<SkVisualizerEventArgs> m_visualizerEvent;
    CSkEvent<SkDecalEventArgs> m_decalEvent;
    CSkEvent<SkTriggerEventArgs> m_triggerEvent;
    CSkEvent<SkEntityEventArgs> m_optionChangedEvent;

    /// Made when an update starts here rather than from a parent.
    std::unique_ptr<WalkOrder> m_walkOrder;
};

/// The calls of CSkEntity::Update since the last reset, for the frame statistics.
std::uint32_t SkEntity_GetUpdateCount();
void SkEntity_ResetUpdateCount();

/// For the engine's start-up, once there is a profiler: registers the probes of transform and bounds updates.
void SkEntity_RegisterProbes();

/// Its own iterator. It knows the next child before it hands out the current one.
class CSkEntity::ChildRange {
public:
    explicit ChildRange(CSkEntity* first) : m_current(first), m_next(first ? first->m_nextSibling : nullptr) {}

    ChildRange begin() const { return *this; }
    std::nullptr_t end() const { return nullptr; }

    CSkEntity& operator*() const { return *m_current; }
    ChildRange& operator++() { return *this = ChildRange(m_next); }
    bool operator==(std::nullptr_t) const { return m_current == nullptr; }

private:
    CSkEntity* m_current;
    CSkEntity* m_next;
};

inline void CSkEntity::PrefetchForUpdate() const
{
    PrefetchForUpdate(this);
}

inline void CSkEntity::PrefetchForUpdate(const void* address)
{
    // What an update reads lies in the first two lines (see the members).
    constexpr std::size_t kLine = 64;
    __builtin_prefetch(address);
    __builtin_prefetch(static_cast<const char*>(address) + kLine);
}

inline CSkEntity::ChildRange CSkEntity::Children() const
{
    return ChildRange(m_firstChild);
}

inline std::int32_t CSkEntity::GetOption(SkEntityOption option) const
{
    const SkOptionField field = SkOptionField::Of(option);
    return static_cast<std::int32_t>((m_optionWords[field.word] & field.Mask()) >> field.shift);
}

inline void CSkEntity::UpdateWorldTransform() const
{
    if (m_worldDirty)
        RecomputeWorldTransform();
}

inline const CSkEntity::Placement& CSkEntity::PlacementIn(SkSpace space) const
{
    if (space == SkSpace::Local)
        return m_local;
    UpdateWorldTransform();
    return m_world;
}

inline const CSkMatrix4x4& CSkEntity::GetLocalTransformMatrix() const
{
    if (m_localDirty)
        RecomputeLocalMatrix();
    return m_localMatrix;
}

inline const CSkMatrix4x4& CSkEntity::GetWorldTransformMatrix() const
{
    UpdateWorldTransform();
    return m_worldMatrix;
}
