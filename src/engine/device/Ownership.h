#pragma once

#include "engine/device/EngineD3D.h"
#include "engine/device/EngineResource.h"

/// A new resource that belongs to an engine.
template <class Resource, class... Arguments>
SkRef<Resource> SkNewResource(ISkEngine& owner, Arguments&&... arguments)
{
    SkRef<Resource> resource = SkNew<Resource>(std::forward<Arguments>(arguments)...);
    resource->SetOwner(&owner);
    return resource;
}

/// The engine through whose state cache a device resource binds itself, or null.
inline CSkEngineD3D* SkOwnerD3D(const ISkEngineResource& resource)
{
    return SkCast<CSkEngineD3D>(resource.GetOwner());
}

/// The device on which a resource is restored, or null.
inline gfx::Device* SkOwnerDevice(const ISkEngineResource& resource)
{
    const CSkEngineD3D* engine = SkOwnerD3D(resource);
    return engine ? engine->GetDevice() : nullptr;
}
