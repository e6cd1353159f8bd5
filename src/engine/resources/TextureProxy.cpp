#include "engine/resources/TextureProxy.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/TextureData.h"

SK_OBJECT_MODULE(CSkObjectModule_Texture_Proxy, CSkTexture_Proxy);
SK_OBJECT_MODULE(CSkObjectModule_VolumeTexture_Proxy, CSkVolumeTexture_Proxy);

namespace {

/// Of a chunk with any other version only the object's own part is read.
constexpr std::int32_t kVersion = 1;

const char* NameOf(const ISkObject& object)
{
    const char* name = object.GetObjectName();
    return name ? name : "";
}

} // namespace

bool CSkSurface::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    if (!in.BaseChunk(*this) || version != kVersion)
        return in.Ok();

    SkLevelShape shape;
    shape.width = in.Read<std::uint32_t>();
    shape.height = in.Read<std::uint32_t>();
    shape.format = in.Read<SkSurfaceFormat>();
    SkTexelChain texels = SkTexelChain::Read(in, SkTexelChain::Kind::Flat, shape, 1);
    if (in.Ok())
        m_texels = std::move(texels);
    return in.Ok();
}

bool CSkSurface::SerializeTo(ISkStream& stream) const
{
    const SkLevelShape shape = m_texels.GetShape();
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(shape.width).Write(shape.height).Write(shape.format);
    if (const SkLockedLevel texels = m_texels.GetTexels(0))
        out.Bytes(texels.bits, shape.GetPackedBytes());
    return out.Ok();
}

void CSkTexture_Proxy::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t levels, SkSurfaceFormat format)
{
    const std::scoped_lock lock(m_lock);
    SetTexels({SkTexelChain::Kind::Flat, {width, height, 1, format}, levels});
    // A device copy of what was here before is out of date now.
    CountChange();
}

void CSkTexture_Proxy::SetTexels(SkTexelChain texels)
{
    m_bound.Reset();
    m_texels = std::move(texels);
    m_lod = 0;
    m_surfaces.clear();
    for (std::uint32_t level = 0; level < m_texels.GetLevelCount(); ++level)
        m_surfaces.push_back(SkNew<CSkSurface>(m_texels.ShareLevel(level)));
}

bool CSkTexture_Proxy::Bind(ISkTexture* deviceTexture)
{
    if (!deviceTexture || deviceTexture == this)
        return false;
    const std::scoped_lock lock(m_lock);
    SkRef<ISkTexture> bound = deviceTexture;
    SetTexels({});
    m_bound = std::move(bound);
    return true;
}

ISkTexture* CSkTexture_Proxy::GetBoundTexture() const
{
    const std::scoped_lock lock(m_lock);
    return m_bound.Get();
}

void CSkTexture_Proxy::Invalidate()
{
    if (m_bound)
        m_bound->Invalidate();
    else
        m_invalidated = true;
}

bool CSkTexture_Proxy::IsInvalidated() const
{
    return m_bound ? m_bound->IsInvalidated() : m_invalidated.load();
}

bool CSkTexture_Proxy::Restore()
{
    if (m_bound)
        return m_bound->Restore();
    m_invalidated = false;
    return true;
}

const char* CSkTexture_Proxy::GetTextureName() const
{
    const std::scoped_lock lock(m_lock);
    return NameOf(*this);
}

void CSkTexture_Proxy::SetTextureName(std::string_view name)
{
    const std::scoped_lock lock(m_lock);
    SetObjectName(name);
}

bool CSkTexture_Proxy::Select(std::uint32_t stage)
{
    return m_bound && m_bound->Select(stage);
}

std::uint32_t CSkTexture_Proxy::GetLevelCount() const
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->GetLevelCount() : m_texels.GetLevelCount();
}

std::uint32_t CSkTexture_Proxy::GetLOD() const
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->GetLOD() : m_lod;
}

std::uint32_t CSkTexture_Proxy::SetLOD(std::uint32_t level)
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->SetLOD(level) : m_lod = level;
}

SkResourcePool CSkTexture_Proxy::GetPool() const
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->GetPool() : SkResourcePool::SystemMemory;
}

SkSurfaceFormat CSkTexture_Proxy::GetSurfaceFormat() const
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->GetSurfaceFormat() : m_texels.GetShape().format;
}

std::uint32_t CSkTexture_Proxy::GetLevelWidth(std::uint32_t level) const
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->GetLevelWidth(level) : m_texels.GetShape(level).width;
}

std::uint32_t CSkTexture_Proxy::GetLevelHeight(std::uint32_t level) const
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->GetLevelHeight(level) : m_texels.GetShape(level).height;
}

ISkSurface* CSkTexture_Proxy::GetLevelSurface(std::uint32_t level) const
{
    const std::scoped_lock lock(m_lock);
    if (m_bound)
        return m_bound->GetLevelSurface(level);
    return level < m_surfaces.size() ? m_surfaces[level].Get() : nullptr;
}

SkLockedLevel CSkTexture_Proxy::Lock(std::uint32_t level)
{
    const std::scoped_lock lock(m_lock);
    return m_bound ? m_bound->Lock(level) : m_texels.GetTexels(level);
}

bool CSkTexture_Proxy::Unlock(std::uint32_t level)
{
    const std::scoped_lock lock(m_lock);
    if (m_bound)
        return m_bound->Unlock(level);
    CountChange();
    return true;
}

bool CSkTexture_Proxy::SerializeFrom(ISkStream& stream)
{
    const std::scoped_lock lock(m_lock);
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    if (!in.BaseChunk(*this) || version != kVersion)
        return in.Ok();

    SkLevelShape top;
    top.width = in.Read<std::uint32_t>();
    top.height = in.Read<std::uint32_t>();
    const auto levels = in.Read<std::uint32_t>();
    top.format = in.Read<SkSurfaceFormat>();
    const auto lod = in.Read<std::uint32_t>();
    SkTexelChain texels = SkTexelChain::Read(in, SkTexelChain::Kind::Flat, top, levels);
    if (!in.Ok())
        return false;
    SetTexels(std::move(texels));
    m_lod = lod;
    CountChange();
    return true;
}

bool CSkTexture_Proxy::SerializeTo(ISkStream& stream) const
{
    const std::scoped_lock lock(m_lock);
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    out.Write(GetLevelWidth(0)).Write(GetLevelHeight(0)).Write(GetLevelCount());
    out.Write(GetSurfaceFormat()).Write(GetLOD());
    for (std::uint32_t level = 0; level < GetLevelCount() && out.Ok(); ++level) {
        if (!m_bound)
            out.Bytes(m_texels.GetTexels(level).bits, m_texels.GetShape(level).GetPackedBytes());
        else if (!SkTexture_WriteLevel(*m_bound, level, stream))
            out.Fail();
    }
    return out.Ok();
}

CSkVolumeTexture_Proxy::CSkVolumeTexture_Proxy(std::uint32_t width, std::uint32_t height)
{
    constexpr std::uint32_t kSlices = 4;
    Allocate(width, height, kSlices, 1, SkSurfaceFormat::A8R8G8B8);
}

void CSkVolumeTexture_Proxy::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                      std::uint32_t levels, SkSurfaceFormat format)
{
    SetTexels({SkTexelChain::Kind::Volume, {width, height, depth, format}, levels});
    CountChange();
}

void CSkVolumeTexture_Proxy::SetTexels(SkTexelChain texels)
{
    m_bound.Reset();
    m_texels = std::move(texels);
    m_lod = 0;
}

bool CSkVolumeTexture_Proxy::Bind(ISkVolumeTexture* deviceTexture)
{
    if (!deviceTexture || deviceTexture == this)
        return false;
    SkRef<ISkVolumeTexture> bound = deviceTexture;
    SetTexels({});
    m_bound = std::move(bound);
    return true;
}

void CSkVolumeTexture_Proxy::Invalidate()
{
    if (m_bound)
        m_bound->Invalidate();
}

bool CSkVolumeTexture_Proxy::IsInvalidated() const
{
    return m_bound && m_bound->IsInvalidated();
}

bool CSkVolumeTexture_Proxy::Restore()
{
    return !m_bound || m_bound->Restore();
}

const char* CSkVolumeTexture_Proxy::GetTextureName() const
{
    return NameOf(*this);
}

bool CSkVolumeTexture_Proxy::Select(std::uint32_t stage)
{
    return m_bound && m_bound->Select(stage);
}

std::uint32_t CSkVolumeTexture_Proxy::GetLevelCount() const
{
    return m_bound ? m_bound->GetLevelCount() : m_texels.GetLevelCount();
}

std::uint32_t CSkVolumeTexture_Proxy::GetLOD() const
{
    return m_bound ? m_bound->GetLOD() : m_lod;
}

std::uint32_t CSkVolumeTexture_Proxy::SetLOD(std::uint32_t level)
{
    return m_bound ? m_bound->SetLOD(level) : m_lod = level;
}

SkResourcePool CSkVolumeTexture_Proxy::GetPool() const
{
    return m_bound ? m_bound->GetPool() : SkResourcePool::SystemMemory;
}

SkSurfaceFormat CSkVolumeTexture_Proxy::GetSurfaceFormat() const
{
    return m_bound ? m_bound->GetSurfaceFormat() : m_texels.GetShape().format;
}

std::uint32_t CSkVolumeTexture_Proxy::GetWidth(std::uint32_t level) const
{
    return m_bound ? m_bound->GetWidth(level) : m_texels.GetShape(level).width;
}

std::uint32_t CSkVolumeTexture_Proxy::GetHeight(std::uint32_t level) const
{
    return m_bound ? m_bound->GetHeight(level) : m_texels.GetShape(level).height;
}

std::uint32_t CSkVolumeTexture_Proxy::GetDepth(std::uint32_t level) const
{
    return m_bound ? m_bound->GetDepth(level) : m_texels.GetShape(level).depth;
}

SkLockedLevel CSkVolumeTexture_Proxy::Lock(std::uint32_t level)
{
    return m_bound ? m_bound->Lock(level) : m_texels.GetTexels(level);
}

bool CSkVolumeTexture_Proxy::Unlock(std::uint32_t level)
{
    if (m_bound)
        return m_bound->Unlock(level);
    CountChange();
    return true;
}

bool CSkVolumeTexture_Proxy::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    if (!in.BaseChunk(*this) || version != kVersion)
        return in.Ok();

    SkLevelShape top;
    top.width = in.Read<std::uint32_t>();
    top.height = in.Read<std::uint32_t>();
    top.depth = in.Read<std::uint32_t>();
    const auto levels = in.Read<std::uint32_t>();
    top.format = in.Read<SkSurfaceFormat>();
    const auto lod = in.Read<std::uint32_t>();
    SkTexelChain texels = SkTexelChain::Read(in, SkTexelChain::Kind::Volume, top, levels);
    if (!in.Ok())
        return false;
    SetTexels(std::move(texels));
    m_lod = lod;
    CountChange();
    return true;
}

bool CSkVolumeTexture_Proxy::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    out.Write(GetWidth(0)).Write(GetHeight(0)).Write(GetDepth(0)).Write(GetLevelCount());
    out.Write(GetSurfaceFormat()).Write(GetLOD());
    for (std::uint32_t level = 0; level < GetLevelCount() && out.Ok(); ++level) {
        if (!m_bound)
            out.Bytes(m_texels.GetTexels(level).bits, m_texels.GetShape(level).GetPackedBytes());
        else if (!SkVolumeTexture_WriteLevel(*m_bound, level, stream))
            out.Fail();
    }
    return out.Ok();
}
