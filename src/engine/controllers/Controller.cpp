#include "engine/controllers/Controller.h"

#include "engine/core/ChunkWriter.h"

namespace {

constexpr std::int32_t kVersion = 1;

struct StoredTiming {
    float lifetime;
    float startTime;
    float duration;
    float loopTime;
    std::int32_t flags;
};
static_assert(sizeof(StoredTiming) == 20);

} // namespace

SkRef<ISkObject> ISkEntity_Controller::Clone(ISkObject* target)
{
    if (!target)
        return nullptr;
    Super::Clone(target);
    if (auto* copy = SkCast<ISkEntity_Controller>(target)) {
        copy->m_lifetime = m_lifetime;
        copy->m_startTime = m_startTime;
        copy->m_duration = m_duration;
        copy->m_loopTime = m_loopTime;
        copy->m_flags = m_flags;
    }
    return target;
}

bool ISkEntity_Controller::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    const auto stored = in.Read<StoredTiming>();
    if (!in.Ok())
        return false;

    m_lifetime = stored.lifetime;
    m_startTime = stored.startTime;
    m_duration = stored.duration;
    m_loopTime = stored.loopTime;
    m_flags = stored.flags;
    return true;
}

bool ISkEntity_Controller::SerializeTo(ISkStream& stream) const
{
    const StoredTiming stored{m_lifetime, m_startTime, m_duration, m_loopTime, m_flags};
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).Write(stored).Ok();
}

bool ISkEntity_Controller::Update(float seconds)
{
    if (!m_paused)
        m_age += seconds;
    if (IsLifetimeOver())
        DetachFromParent();
    return true;
}
