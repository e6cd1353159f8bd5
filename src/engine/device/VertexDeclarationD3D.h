#pragma once

#include "engine/device/VertexDeclaration.h"

#include <array>

class CSkVertexDeclarationD3D final : public ISkVertexDeclaration {
public:
    SK_CLASS(CSkVertexDeclarationD3D, ISkVertexDeclaration);
    SK_CLASS_GUID(0x7f1172c4, 0x06a043b8, 0x8c0efce5, 0x31f150f0);

    explicit CSkVertexDeclarationD3D(std::shared_ptr<gfx::VertexDeclaration> declaration);

    bool Select() override;
    std::uint32_t GetNumStreams() const override { return m_streamCount; }
    std::uint32_t GetStreamStride(std::uint32_t stream) const override;
    bool SetStreamLayout(std::uint32_t stream, ISkVertexStreamLayout* layout) override;
    ISkVertexStreamLayout* GetStreamLayout(std::uint32_t stream) const override;
    bool IsEqual(const ISkObject* other) const override;

    void Invalidate() override {}
    bool IsInvalidated() const override { return false; }
    bool Restore() override { return true; }

private:
    std::shared_ptr<gfx::VertexDeclaration> m_declaration;
    std::uint32_t m_streamCount = 0;
    std::array<SkRef<ISkVertexStreamLayout>, kSkVertexStreams> m_layouts;
};
