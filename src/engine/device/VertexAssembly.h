#pragma once

#include "engine/device/DeviceBuffer.h"

#include <array>

/// Vertex buffers that are bound together, one for each stream.
class ISkVertexAssembly : public ISkEngineResource {
public:
    SK_CLASS(ISkVertexAssembly, ISkEngineResource);

    /// Null empties the stream.
    virtual bool SetStream(std::uint32_t stream, ISkVertexBuffer* buffer, std::uint32_t stride) = 0;
    /// Binds the streams that have a buffer and leaves the others alone. False when one was refused.
    virtual bool Select() = 0;
};

class CSkVertexAssembly final : public ISkVertexAssembly {
public:
    SK_CLASS(CSkVertexAssembly, ISkVertexAssembly);
    SK_CLASS_GUID(0x6288cf1f, 0x22554187, 0x89ba5c06, 0x897f6208);

    bool SetStream(std::uint32_t stream, ISkVertexBuffer* buffer, std::uint32_t stride) override;
    bool Select() override;

    /// Drops the buffers. Only the assembly's holder can put new ones together.
    void Invalidate() override;
    bool IsInvalidated() const override { return m_invalidated; }
    bool Restore() override { return false; }

private:
    struct Stream {
        SkRef<ISkVertexBuffer> buffer;
        std::uint32_t stride = 0;
    };

    bool m_invalidated = false;
    std::array<Stream, kSkVertexStreams> m_streams;
};
