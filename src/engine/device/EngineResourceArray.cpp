#include "engine/device/EngineResourceArray.h"

#include "engine/device/Engine.h"

#include <algorithm>

void CSkEngine_EngineResourceArray::BindEngine(ISkEngine& engine)
{
    m_engineEvents.clear();
    m_engineEvents.push_back(engine.GetDeviceLostEvent().Subscribe([this] { InvalidateAll(); }));
    m_engineEvents.push_back(engine.GetDeviceResetEvent().Subscribe([this] { RestoreAll(); }));
    m_engineEvents.push_back(engine.GetShutdownEvent().Subscribe([this] { Shutdown(); }));
}

std::int32_t CSkEngine_EngineResourceArray::AddResource(ISkEngineResource& resource)
{
    if (IndexOf(&resource) != kNoIndex)
        return kNoIndex;
    auto leave = [this, &resource] { RemoveResource(resource); };
    m_members.push_back({&resource, resource.GetDisposeEvent().Subscribe(leave)});
    return static_cast<std::int32_t>(m_members.size()) - 1;
}

std::int32_t CSkEngine_EngineResourceArray::RemoveResource(const ISkEngineResource& resource)
{
    const std::int32_t index = IndexOf(&resource);
    if (index != kNoIndex)
        m_members.erase(m_members.begin() + index);
    return index;
}

std::int32_t CSkEngine_EngineResourceArray::IndexOf(const ISkEngineResource* resource) const
{
    const auto member = std::ranges::find(m_members, resource, &Member::resource);
    return member != m_members.end() ? static_cast<std::int32_t>(member - m_members.begin()) : kNoIndex;
}

void CSkEngine_EngineResourceArray::InvalidateAll()
{
    for (const Member& member : m_members)
        member.resource->Invalidate();
}

void CSkEngine_EngineResourceArray::RestoreAll()
{
    for (const Member& member : m_members)
        member.resource->Restore();
}

void CSkEngine_EngineResourceArray::Shutdown()
{
    InvalidateAll();
    m_members.clear();
    m_engineEvents.clear();
}
