#pragma once

#include "engine/device/EngineResource.h"

#include <span>
#include <vector>

/// The elements before a list's end marker.
std::span<const SkVertexElement> SkVertexElements(const SkVertexElement* list);

/// What a vertex of one stream is made of. The engine shares equal layouts, so theirs can be compared by address.
class ISkVertexStreamLayout : public ISkEngineResource {
public:
    SK_CLASS(ISkVertexStreamLayout, ISkEngineResource);

    /// In bytes.
    virtual std::uint32_t GetStride() const = 0;
    virtual bool IsEqual(const ISkObject* other) const = 0;
};

class CSkVertexStreamLayout final : public ISkVertexStreamLayout {
public:
    SK_CLASS(CSkVertexStreamLayout, ISkVertexStreamLayout);
    SK_CLASS_GUID(0xe3d183c0, 0x67804a49, 0xb64a7c4d, 0x57762d61);

    /// Takes the elements of one stream out of a list.
    CSkVertexStreamLayout(const SkVertexElement* list, std::uint32_t stream);

    /// A list with its end marker, in which every element is in stream 0.
    const SkVertexElement* GetElements() const { return m_elements.data(); }

    std::uint32_t GetStride() const override { return m_stride; }
    bool IsEqual(const ISkObject* other) const override;

    void Invalidate() override {}
    bool IsInvalidated() const override { return false; }
    bool Restore() override { return true; }

private:
    std::vector<SkVertexElement> m_elements;
    std::uint32_t m_stride = 0;
};
