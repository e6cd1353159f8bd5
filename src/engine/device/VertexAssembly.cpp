#include "engine/device/VertexAssembly.h"

bool CSkVertexAssembly::SetStream(std::uint32_t stream, ISkVertexBuffer* buffer, std::uint32_t stride)
{
    if (stream >= m_streams.size())
        return false;
    m_streams[stream] = {buffer, stride};
    return true;
}

bool CSkVertexAssembly::Select()
{
    bool selected = true;
    for (std::uint32_t index = 0; index < m_streams.size(); ++index) {
        if (const Stream& stream = m_streams[index]; stream.buffer)
            selected &= stream.buffer->Select(index, stream.stride);
    }
    return selected;
}

void CSkVertexAssembly::Invalidate()
{
    m_streams = {};
    m_invalidated = true;
}
