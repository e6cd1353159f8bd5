#include "engine/device/BufferD3D.h"

#include "engine/device/Engine.h"

bool CSkVertexBufferD3D::Select(std::uint32_t stream, std::uint32_t stride)
{
    return GetOwner() && GetOwner()->SetStreamSource(stream, this, stride);
}

bool CSkIndexBufferD3D::Select()
{
    return GetOwner() && GetOwner()->SetIndices(this);
}
