#include "engine/device/VertexStreamLayout.h"

#include <algorithm>

std::span<const SkVertexElement> SkVertexElements(const SkVertexElement* list)
{
    std::size_t count = 0;
    while (list && list[count].stream != gfx::kEndOfElements.stream)
        ++count;
    return {list, count};
}

CSkVertexStreamLayout::CSkVertexStreamLayout(const SkVertexElement* list, std::uint32_t stream)
{
    for (SkVertexElement element : SkVertexElements(list)) {
        if (element.stream != stream)
            continue;
        element.stream = 0;
        m_elements.push_back(element);
        m_stride = std::max(m_stride, element.offset + gfx::ElementSize(element.type));
    }
    m_elements.push_back(gfx::kEndOfElements);
}

bool CSkVertexStreamLayout::IsEqual(const ISkObject* other) const
{
    const auto* layout = SkCast<CSkVertexStreamLayout>(other);
    return layout && layout->m_elements == m_elements;
}
