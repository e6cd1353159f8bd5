#pragma once

#include "engine/device/EngineResource.h"
#include "platform/gfx/Buffer.h"

/// Vertices or indices in device memory. Lost for good with the device: its holder asks the engine for a new one.
class ISkDeviceBuffer : public ISkEngineResource {
public:
    SK_CLASS(ISkDeviceBuffer, ISkEngineResource);

    /// A size of 0 reaches to the end; the flags are gfx::kLockDiscard and its kin. Null when refused.
    /// A dynamic buffer is always locked with gfx::kLockDiscard.
    virtual void* Lock(std::uint32_t offset = 0, std::uint32_t size = 0, std::uint32_t flags = 0) = 0;
    virtual void Unlock() = 0;

    /// In bytes, and possibly more than was asked for.
    virtual std::uint32_t GetSize() const = 0;
};

class ISkVertexBuffer : public ISkDeviceBuffer {
public:
    SK_CLASS(ISkVertexBuffer, ISkDeviceBuffer);

    virtual bool Select(std::uint32_t stream, std::uint32_t stride) = 0;
};

/// Indices are 16 bits wide.
class ISkIndexBuffer : public ISkDeviceBuffer {
public:
    SK_CLASS(ISkIndexBuffer, ISkDeviceBuffer);

    virtual bool Select() = 0;
};
