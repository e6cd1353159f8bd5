#include "engine/device/VertexDeclarationD3D.h"

#include "engine/device/Ownership.h"

#include <algorithm>

CSkVertexDeclarationD3D::CSkVertexDeclarationD3D(std::shared_ptr<gfx::VertexDeclaration> declaration)
    : m_declaration(std::move(declaration))
{}

bool CSkVertexDeclarationD3D::Select()
{
    CSkEngineD3D* engine = SkOwnerD3D(*this);
    return engine && m_declaration && engine->SetVertexDeclaration(m_declaration.get()) == SkDeviceResult::Ok;
}

std::uint32_t CSkVertexDeclarationD3D::GetStreamStride(std::uint32_t stream) const
{
    const ISkVertexStreamLayout* layout = GetStreamLayout(stream);
    return layout ? layout->GetStride() : 0;
}

bool CSkVertexDeclarationD3D::SetStreamLayout(std::uint32_t stream, ISkVertexStreamLayout* layout)
{
    if (stream >= kSkVertexStreams)
        return false;
    m_layouts[stream] = layout;
    m_streamCount = kSkVertexStreams;
    while (m_streamCount > 0 && !m_layouts[m_streamCount - 1])
        --m_streamCount;
    return true;
}

ISkVertexStreamLayout* CSkVertexDeclarationD3D::GetStreamLayout(std::uint32_t stream) const
{
    return stream < kSkVertexStreams ? m_layouts[stream].Get() : nullptr;
}

bool CSkVertexDeclarationD3D::IsEqual(const ISkObject* other) const
{
    const auto* declaration = SkCast<CSkVertexDeclarationD3D>(other);
    const auto alike = [](const auto& ours, const auto& theirs) {
        return ours ? ours->IsEqual(theirs.Get()) : !theirs;
    };
    return declaration && std::ranges::equal(m_layouts, declaration->m_layouts, alike);
}
