#pragma once

#include "engine/device/VertexStreamLayout.h"

/// What a vertex is made of over all its streams. The engine shares equal declarations. Survives the device's loss.
class ISkVertexDeclaration : public ISkEngineResource {
public:
    SK_CLASS(ISkVertexDeclaration, ISkEngineResource);

    virtual bool Select() = 0;

    /// One more than the highest stream that has a layout.
    virtual std::uint32_t GetNumStreams() const = 0;
    /// 0 for a stream without a layout.
    virtual std::uint32_t GetStreamStride(std::uint32_t stream) const = 0;
    virtual bool SetStreamLayout(std::uint32_t stream, ISkVertexStreamLayout* layout) = 0;
    /// Null for a stream without elements.
    virtual ISkVertexStreamLayout* GetStreamLayout(std::uint32_t stream) const = 0;
    virtual bool IsEqual(const ISkObject* other) const = 0;
};
