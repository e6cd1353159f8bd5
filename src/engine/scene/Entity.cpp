#include "engine/scene/Entity.h"

#include "engine/collision/CollisionObject.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <vector>

SK_OBJECT_MODULE(CSkObjectModule_Entity, CSkEntity);

namespace {

constexpr std::int32_t kVersionWithSecondOptionWord = 2;
constexpr std::int64_t kEntityFootprint = 368;
/// After every handler of the default priority, any of which can keep the trigger from climbing.
constexpr std::int32_t kForwardingPriority = -1;

std::uint32_t g_updateCount = 0;

/// How many entities ahead of itself an update asks for. Memory that is not in the cache takes as long to answer as
/// the update of a few dozen entities that are: 100,000 entities took 8.3 ms with no requests, 5.5 ms asking 6
/// ahead, 3.9 ms asking 24 and 3.6 ms asking 48.
constexpr std::size_t kWalkLookahead = 32;
/// The same for the other walks of a frame. Marking a moved entity takes a few nanoseconds, so that walk asks further
/// ahead; the bounds take longer an entity and ask for more of it.
constexpr std::size_t kMoveLookahead = 48;
constexpr std::size_t kBoundsLookahead = 32;
/// A thousand entities (640 KB) mostly stay in a core's own cache from one frame to the next, and the requests only
/// cost there. From a few thousand on the tree is read from the shared cache or from memory, which takes long enough
/// for the requests to pay: a frame of 10,000 entities took 8 to 10% less with them.
constexpr std::size_t kWalkRecordedFrom = 4096;

constexpr std::size_t kCacheLine = 64;

/// Asks for `count` lines from the `first` of the entity that may stand at `address`, which is never read. Inlined by
/// force, here and in the walk order: the compiler takes a call of a function that does nothing but prefetch for one
/// without effect, and drops it.
[[gnu::always_inline]] inline void PrefetchLines(const void* address, std::size_t first, std::size_t count)
{
    const auto* bytes = static_cast<const char*>(address) + first * kCacheLine;
    for (std::size_t line = 0; line < count; ++line)
        __builtin_prefetch(bytes + line * kCacheLine);
}

} // namespace

/// The entities that the last update from one root reached, in the order it reached them. The next update from there
/// asks for the entity that stood a few places further on while it updates the one in hand, so that the memory of an
/// entity is on its way before the links of the tree name it; a tree that changed since makes only a wasted request.
/// Each entity keeps its place, so that the other walks of a frame, which take the tree in the same order (marking a
/// moved subtree, asking for the bounds), can do the same from wherever they are. The addresses are never read, as
/// their entities may have gone. A root gets one only once a walk from it has reached more entities than the cache
/// keeps; a smaller tree is only counted, and its update allocates nothing.
class CSkEntity::WalkOrder {
public:
    void Reach(CSkEntity& entity)
    {
        const std::size_t position = m_position++;
        if (!m_recording)
            return;
        if (position + kWalkLookahead < m_entities.size())
            PrefetchForUpdate(m_entities[position + kWalkLookahead]);
        if (position < m_entities.size())
            m_entities[position] = &entity;
        else
            m_entities.push_back(&entity);
        entity.m_walkPosition = static_cast<std::uint32_t>(position);
    }

    void StartRecording() { m_recording = true; }

    /// Forgets what lay beyond this walk's end, and decides whether the next is recorded.
    void Finish()
    {
        m_recording = m_position >= kWalkRecordedFrom && m_position <= UINT32_MAX;
        m_entities.resize(m_recording ? m_position : 0);
        m_position = 0;
    }

    /// Asks for lines of the entity that stood `distance` places after `entity`, if `entity` stood where it says.
    [[gnu::always_inline]] void PrefetchAfter(const CSkEntity& entity, std::size_t distance, std::size_t firstLine,
                                              std::size_t lines) const
    {
        const std::size_t position = entity.m_walkPosition;
        if (position + distance < m_entities.size() && m_entities[position] == &entity)
            PrefetchLines(m_entities[position + distance], firstLine, lines);
    }

    /// The order whose places the entities keep: the one last recorded on this thread.
    static constinit thread_local const WalkOrder* s_latest;

private:
    std::vector<const void*> m_entities;
    std::size_t m_position = 0;
    bool m_recording = false;
};

constinit thread_local const CSkEntity::WalkOrder* CSkEntity::WalkOrder::s_latest = nullptr;

void CSkEntity::PrefetchAheadForMove() const
{
    // Marking a subtree reads the links, the options and the dirty flags, all in the second line.
    if (const WalkOrder* order = WalkOrder::s_latest)
        order->PrefetchAfter(*this, kMoveLookahead, 1, 1);
}

void CSkEntity::PrefetchAheadForBounds() const
{
    // The second line to the fifth: the flags, the placements, the world matrix and the spheres.
    if (const WalkOrder* order = WalkOrder::s_latest)
        order->PrefetchAfter(*this, kBoundsLookahead, 1, 4);
}

class CSkEntity::WalkStep {
public:
    explicit WalkStep(CSkEntity& entity)
    {
        if (s_inWalk) {
            if (s_walk)
                s_walk->Reach(entity);
            else
                ++s_counted;
            return;
        }
        m_isRoot = true;
        s_inWalk = true;
        s_root = &entity;
        // Held here while it runs, since game code in the update may let the root go.
        m_order = std::move(entity.m_walkOrder);
        s_walk = m_order.get();
        if (s_walk)
            s_walk->Reach(entity);
        else
            s_counted = 1;
    }

    ~WalkStep()
    {
        if (!m_isRoot)
            return;
        if (m_order) {
            m_order->Finish();
            if (s_root) {
                WalkOrder::s_latest = m_order.get();
                s_root->m_walkOrder = std::move(m_order);
            } else if (WalkOrder::s_latest == m_order.get()) {
                WalkOrder::s_latest = nullptr;
            }
        } else if (s_counted >= kWalkRecordedFrom && s_root) {
            s_root->m_walkOrder = std::make_unique<WalkOrder>();
            s_root->m_walkOrder->StartRecording();
        }
        s_walk = nullptr;
        s_root = nullptr;
        s_counted = 0;
        s_inWalk = false;
    }

    WalkStep(const WalkStep&) = delete;
    WalkStep& operator=(const WalkStep&) = delete;

    /// For an entity that goes: the walk that started from it keeps its order to itself.
    static void Forget(const CSkEntity& entity)
    {
        if (s_root == &entity)
            s_root = nullptr;
    }

private:
    static constinit thread_local bool s_inWalk;
    static constinit thread_local WalkOrder* s_walk;
    static constinit thread_local CSkEntity* s_root;
    /// The entities that a walk from a root without an order has reached.
    static constinit thread_local std::size_t s_counted;
    std::unique_ptr<WalkOrder> m_order;
    bool m_isRoot = false;
};

constinit thread_local bool CSkEntity::WalkStep::s_inWalk = false;
constinit thread_local CSkEntity::WalkOrder* CSkEntity::WalkStep::s_walk = nullptr;
constinit thread_local CSkEntity* CSkEntity::WalkStep::s_root = nullptr;
constinit thread_local std::size_t CSkEntity::WalkStep::s_counted = 0;

std::uint32_t SkEntity_GetUpdateCount()
{
    return g_updateCount;
}

void SkEntity_ResetUpdateCount()
{
    g_updateCount = 0;
}

CSkEntity::CSkEntity() = default;

CSkEntity::~CSkEntity()
{
    WalkStep::Forget(*this);
    if (m_walkOrder && WalkOrder::s_latest == m_walkOrder.get())
        WalkOrder::s_latest = nullptr;
    while (m_firstChild) {
        const SkRef<CSkEntity> child = Unlink(*m_firstChild);
        if (child->GetRefCount() > 1)
            child->InvalidateTransform(true);
    }
}

void CSkEntity::CopyTo(CSkEntity& copy)
{
    copy.m_local = m_local;
    copy.m_entityBounds = m_entityBounds;
    copy.m_collisionObject = m_collisionObject;
    copy.m_optionWords = m_optionWords;
    copy.InvalidateTransform(true);

    for (CSkEntity& child : Children()) {
        if (child.HasOption(SkEntityOption::NotCloned))
            continue;
        if (const SkRef<CSkEntity> clone = SkClone(child))
            copy.AddChild(*clone);
    }
}

bool CSkEntity::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    in.BaseChunk(*this);
    const auto scale = in.Read<CSkVector3>();
    const auto rotation = in.Read<CSkQuaternion>();
    const auto translation = in.Read<CSkVector3>();
    auto optionWords = m_optionWords;
    optionWords[0] = in.Read<std::uint32_t>();
    if (version >= kVersionWithSecondOptionWord)
        optionWords[1] = in.Read<std::uint32_t>();
    SkRef<ISkCollisionObject> collisionObject = in.Flag() ? in.Object<ISkCollisionObject>() : nullptr;
    if (!in.Ok())
        return false;

    m_optionWords = optionWords;
    SetLocalTransform(SkMath_MaxComponent(scale), rotation, translation);
    if (collisionObject)
        m_collisionObject = std::move(collisionObject);
    return true;
}

bool CSkEntity::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersionWithSecondOptionWord).BaseChunk(*this);
    out.Write(CSkVector3::All(m_local.scale)).Write(m_local.rotation).Write(m_local.translation);
    out.Elements(m_optionWords).Flag(m_collisionObject != nullptr);
    if (m_collisionObject)
        out.Object(*m_collisionObject);
    return out.Ok();
}

std::int64_t CSkEntity::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes < 0)
        return kAlreadyCounted;
    for (const CSkEntity& child : Children())
        bytes += SkFootprintOf(&child, visited);
    return bytes + kEntityFootprint + SkFootprintOf(m_collisionObject.Get(), visited);
}

bool CSkEntity::AddChild(CSkEntity& child)
{
    if (child.m_parent == this)
        return true;
    for (const CSkEntity* ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == &child)
            return false;
    }

    child.AddRef();
    child.DetachFromParent();
    child.m_parent = this;
    child.m_nextSibling = m_firstChild;
    if (m_firstChild)
        m_firstChild->m_previousSibling = &child;
    m_firstChild = &child;

    child.InvalidateTransform(true);
    m_boundsCountdown = 0.0f;
    return true;
}

bool CSkEntity::RemoveChild(CSkEntity& child)
{
    if (child.m_parent == this) {
        child.InvalidateTransform(true);
        Unlink(child);
        return true;
    }
    for (CSkEntity& branch : Children()) {
        if (branch.RemoveChild(child))
            return true;
    }
    return false;
}

void CSkEntity::RemoveAllChildren()
{
    while (m_firstChild)
        CSkEntity::RemoveChild(*m_firstChild);
}

bool CSkEntity::DetachFromParent()
{
    if (!m_parent)
        return false;
    InvalidateTransform(true);
    m_parent->m_boundsCountdown = 0.0f;
    m_parent->Unlink(*this);
    return true;
}

SkRef<CSkEntity> CSkEntity::Unlink(CSkEntity& child)
{
    (child.m_previousSibling ? child.m_previousSibling->m_nextSibling : m_firstChild) = child.m_nextSibling;
    if (child.m_nextSibling)
        child.m_nextSibling->m_previousSibling = child.m_previousSibling;
    child.m_parent = child.m_nextSibling = child.m_previousSibling = nullptr;
    return SkRef<CSkEntity>::Adopt(&child);
}

void CSkEntity::ResetStates()
{
    for (CSkEntity& child : Children())
        child.ResetStates();
}

bool CSkEntity::Update(float seconds)
{
    const WalkStep step(*this);
    ++g_updateCount;
    m_accumulatedTime += seconds;
    m_boundsCountdown -= seconds;
    if (m_accumulatedTime >= m_updateInterval) {
        m_updateEvent.Trigger({{}, this, seconds});
        UpdateChildren(m_accumulatedTime);
        m_accumulatedTime = 0.0f;
    }
    return true;
}

void CSkEntity::UpdateChildren(float seconds)
{
    // Game code runs from inside an update, and may remove the child in hand or the next one. Should both go, the rest
    // miss this one update.
    SkRef<CSkEntity> child = m_firstChild;
    while (child) {
        SkRef<CSkEntity> next = child->m_nextSibling;
        child->Update(seconds);
        if (next && next->m_parent != this)
            next = child->m_parent == this ? child->m_nextSibling : nullptr;
        child = std::move(next);
    }
}

std::int32_t CSkEntity::SetOption(SkEntityOption option, std::int32_t value, bool recursive)
{
    const SkOptionField field = SkOptionField::Of(option);
    if (field.width == 0)
        return 0;

    std::uint32_t& word = m_optionWords[field.word];
    const std::uint32_t before = word;
    word = (word & ~field.Mask()) | (static_cast<std::uint32_t>(value) << field.shift & field.Mask());
    if (word != before && (option == SkEntityOption::Inheritance || option == SkEntityOption::BoundsFromParent))
        InvalidateTransform(false);
    m_optionChangedEvent.Trigger({{}, this});

    if (recursive) {
        for (CSkEntity& child : Children())
            child.SetOption(option, value, true);
    }
    return value;
}

void CSkEntity::SetOptionWord(std::uint32_t word)
{
    m_optionWords[0] = word;
    InvalidateTransform(false);
}

CSkEvent<SkTriggerEventArgs>& CSkEntity::GetTriggerEvent()
{
    // Registered on first use, which nobody can tell from at birth: most entities never see a trigger.
    if (!std::exchange(m_forwardsTriggers, true)) {
        m_triggerEvent.RegisterHandlerEx(GetGUID(), kForwardingPriority, [this](SkTriggerEventArgs& args) {
            if (m_parent)
                m_parent->GetTriggerEvent().Trigger(args);
        });
    }
    return m_triggerEvent;
}

void CSkEntity::SetCollisionObject(ISkCollisionObject* object)
{
    m_collisionObject = object;
}

bool CSkEntity::AcceptsQuery(const CSkCollisionQuery& query) const
{
    return query.force || HasOption(SkEntityOption::Collision);
}

bool CSkEntity::QueryCollision(CSkCollisionQuery& query)
{
    if (!AcceptsQuery(query))
        return true;

    const QueryScope scope(query, *this);
    if (m_collisionObject && !query.childrenOnly) {
        m_collisionObject->QueryCollision(query);
        return true;
    }
    for (CSkEntity& child : Children()) {
        if (!child.QueryCollision(query))
            return false;
    }
    return true;
}

CSkEntity::QueryScope::QueryScope(CSkCollisionQuery& query, const CSkEntity& entity)
    : m_query(query), m_outerWorld(std::exchange(query.worldTransform, &entity.GetWorldTransformMatrix())),
      m_outerInverseWorld(std::exchange(query.inverseWorldTransform, &entity.GetInverseWorldTransform()))
{}

CSkEntity::QueryScope::~QueryScope()
{
    m_query.worldTransform = m_outerWorld;
    m_query.inverseWorldTransform = m_outerInverseWorld;
}
