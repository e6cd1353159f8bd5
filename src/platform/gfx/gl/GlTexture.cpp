#include "platform/gfx/gl/GlTexture.h"

#include "platform/gfx/PixelLayout.h"

#include <algorithm>
#include <bit>

namespace platform::gfx {

namespace {

/// Sizes come from files, so there is a limit to what level 0 may claim.
constexpr std::uint64_t kMaxTexels = std::uint64_t(1) << 27;

std::uint32_t FullChain(const TextureDesc& desc)
{
    return std::bit_width(std::max({desc.width, desc.height, desc.depth}));
}

bool HasValidSize(const TextureDesc& desc, const AdapterInfo& adapter)
{
    const std::uint32_t limit = desc.depth != 0 ? adapter.maxVolumeSize : adapter.maxTextureSize;
    return desc.width != 0 && desc.height != 0 && std::max({desc.width, desc.height, desc.depth}) <= limit &&
           std::uint64_t(desc.width) * desc.height * std::max(desc.depth, 1u) <= kMaxTexels &&
           desc.levels <= FullChain(desc);
}

bool HasValidUsage(const TextureDesc& desc)
{
    const bool attachable = desc.pool == Pool::Default && desc.depth == 0;
    switch (desc.usage) {
    case Usage::Plain: return desc.pool <= Pool::Scratch && IsTextureFormat(desc.format);
    case Usage::RenderTarget: return attachable && IsRenderTargetFormat(desc.format);
    case Usage::DepthStencil: return attachable && IsDepthFormat(desc.format);
    }
    return false;
}

/// Mixes the slices of a volume down to fewer, by treating each as one row of an image.
std::vector<Image> MixSlices(std::vector<Image> slices, std::uint32_t count)
{
    if (slices.size() == count)
        return slices;

    const auto sliceSize = std::uint32_t(slices.front().pixels.size());
    Image stack(sliceSize, std::uint32_t(slices.size()));
    for (std::uint32_t slice = 0; slice < stack.height; ++slice)
        std::copy_n(slices[slice].pixels.begin(), sliceSize, &stack.At(0, slice));

    stack = Resize(stack, sliceSize, count, ResizeFilter::Box);
    slices.resize(count);
    for (std::uint32_t slice = 0; slice < count; ++slice)
        std::copy_n(&stack.At(0, slice), sliceSize, slices[slice].pixels.begin());
    return slices;
}

} // namespace

TextureDesc GlSurface::Desc() const
{
    return m_texture.LevelDesc(m_level);
}

LockedLevel GlSurface::Lock()
{
    return m_texture.Lock(m_level);
}

bool GlSurface::Unlock()
{
    return m_texture.Unlock(m_level);
}

Image GlSurface::Read()
{
    return m_texture.ReadSlice(m_level, 0);
}

bool GlSurface::Write(const Image& image)
{
    return m_texture.WriteSlice(m_level, 0, image);
}

std::shared_ptr<GlSurface> GlSurface::Share()
{
    return {m_texture.shared_from_this(), this};
}

Handle GlSurface::Framebuffer()
{
    if (!m_framebuffer) {
        GLuint name = 0;
        glCreateFramebuffers(1, &name);
        m_framebuffer = Object(m_texture.OwningContext(), ObjectKind::Framebuffer, name);
        glNamedFramebufferTexture(name, GL_COLOR_ATTACHMENT0, m_texture.Resident().name, GLint(m_level));
    }
    return m_framebuffer.Get();
}

void GlSurface::AttachDepthStencil(GlSurface* surface)
{
    const Handle texture = surface ? surface->m_texture.Resident() : Handle{};
    if (m_texture.OwningContext().Driver().Update(m_attachedDepthStencil, texture))
        glNamedFramebufferTexture(Framebuffer().name, GL_DEPTH_STENCIL_ATTACHMENT, texture.name, 0);
}

std::shared_ptr<GlTexture> GlTexture::Create(std::shared_ptr<Context> context, TextureDesc desc)
{
    if (desc.levels == 0)
        desc.levels = FullChain(desc);
    if (!HasValidSize(desc, context->Adapter()) || !HasValidUsage(desc) ||
        (desc.usage == Usage::DepthStencil && desc.levels != 1))
        return nullptr;
    return std::make_shared<GlTexture>(std::move(context), desc);
}

GlTexture::GlTexture(std::shared_ptr<Context> context, const TextureDesc& desc)
    : Resource(std::move(context)), m_desc(desc), m_stale(InSystemMemory())
{
    m_levels.reserve(desc.levels);
    for (std::uint32_t index = 0; index < desc.levels; ++index) {
        const TextureDesc shape = LevelDesc(index);
        const auto rowPitch = std::uint32_t(RowBytes(desc.format, shape.width));
        Level& level =
            m_levels.emplace_back(GlSurface(*this, index), shape.width, shape.height, std::max(shape.depth, 1u),
                                  rowPitch, rowPitch * RowCount(desc.format, shape.height));
        if (InSystemMemory())
            level.bytes.resize(level.Size());
    }
    if (!InSystemMemory())
        CreateObject();
}

TextureDesc GlTexture::LevelDesc(std::uint32_t level) const
{
    TextureDesc desc = m_desc;
    desc.width = LevelExtent(desc.width, level);
    desc.height = LevelExtent(desc.height, level);
    desc.depth = IsVolume() ? LevelExtent(desc.depth, level) : 0;
    desc.levels = 1;
    return desc;
}

std::shared_ptr<Surface> GlTexture::LevelSurface(std::uint32_t level)
{
    return level < m_levels.size() && !IsVolume() ? SurfaceAt(level).Share() : nullptr;
}

LockedLevel GlTexture::Lock(std::uint32_t index)
{
    if (index >= m_levels.size() || m_levels[index].locked)
        return {};

    Level& level = m_levels[index];
    if (!InSystemMemory()) {
        const Image image = ReadSlice(index, 0);
        if (image.Empty())
            return {};
        level.bytes.resize(level.Size());
        EncodePixels(image, m_desc.format, level.bytes.data(), level.rowPitch);
    }
    level.locked = true;
    return {level.bytes.data(), level.rowPitch, level.slicePitch};
}

bool GlTexture::Unlock(std::uint32_t index)
{
    if (index >= m_levels.size() || !m_levels[index].locked)
        return false;

    Level& level = m_levels[index];
    level.locked = false;
    if (InSystemMemory()) {
        NoteChange(index);
        return true;
    }
    const std::vector<std::uint8_t> copy = std::move(level.bytes);
    return WriteSlice(index, 0, DecodePixels(m_desc.format, copy.data(), level.rowPitch, level.width, level.height));
}

std::uint32_t GlTexture::SetLod(std::uint32_t level)
{
    const std::uint32_t before = m_lod;
    if (m_desc.pool == Pool::Managed) {
        m_lod = std::min(level, m_desc.levels - 1);
        m_stale |= m_lod != before;
    }
    return before;
}

bool GlTexture::GenerateMips()
{
    const bool locked = std::any_of(m_levels.begin(), m_levels.end(), [](const Level& level) { return level.locked; });
    if (locked || m_desc.usage == Usage::DepthStencil)
        return false;

    if (InSystemMemory())
        FilterMips();
    else if (m_context->IsOpen())
        glGenerateTextureMipmap(m_object.Name());
    else
        return false;
    return true;
}

void GlTexture::FilterMips()
{
    // Each level is made from the unencoded one before it, so that the format's losses do not add up.
    std::vector<Image> slices;
    for (std::uint32_t slice = 0; slice < m_levels.front().slices; ++slice)
        slices.push_back(ReadSlice(0, slice));

    for (std::uint32_t index = 1; index < m_levels.size(); ++index) {
        const Level& level = m_levels[index];
        for (Image& slice : slices)
            slice = Resize(slice, level.width, level.height, ResizeFilter::Box);
        slices = MixSlices(std::move(slices), level.slices);
        for (std::uint32_t slice = 0; slice < level.slices; ++slice)
            WriteSlice(index, slice, slices[slice]);
    }
}

Image GlTexture::ReadSlice(std::uint32_t index, std::uint32_t slice)
{
    const Level& level = m_levels[index];
    if (InSystemMemory()) {
        return DecodePixels(m_desc.format, &level.bytes[std::size_t(slice) * level.slicePitch], level.rowPitch,
                            level.width, level.height);
    }
    if (m_desc.usage == Usage::DepthStencil || !m_context->IsOpen())
        return {};

    Image image(level.width, level.height);
    glGetTextureImage(m_object.Name(), GLint(index), GL_BGRA, GL_UNSIGNED_BYTE,
                      GLsizei(image.pixels.size() * sizeof(Color)), image.pixels.data());
    return image;
}

bool GlTexture::WriteSlice(std::uint32_t index, std::uint32_t slice, const Image& image)
{
    Level& level = m_levels[index];
    if (level.locked || image.width != level.width || image.height != level.height)
        return false;

    if (InSystemMemory()) {
        NoteChange(index);
        return EncodePixels(image, m_desc.format, &level.bytes[std::size_t(slice) * level.slicePitch], level.rowPitch);
    }
    if (m_desc.usage == Usage::DepthStencil || !m_context->IsOpen())
        return false;
    SendPixels(index, slice, image.pixels.data());
    ++m_context->Counters().textureUploads;
    return true;
}

bool GlTexture::CopyLevel(std::uint32_t index, GlTexture& source, std::uint32_t sourceIndex)
{
    Level& level = m_levels[index];
    const Level& original = source.m_levels[sourceIndex];
    if (level.locked || original.locked)
        return false;
    if (!InSystemMemory() || !source.InSystemMemory())
        return WriteSlice(index, 0, source.ReadSlice(sourceIndex, 0));

    level.bytes = original.bytes;
    NoteChange(index);
    return true;
}

void GlTexture::NoteChange(std::uint32_t level)
{
    m_levels[level].changed = m_stale = true;
}

bool GlTexture::StaysCompressed() const
{
    return IsBlockCompressed(m_desc.format) && !IsVolume() && m_context->KeepsBlocksCompressed();
}

GLenum GlTexture::InternalFormat() const
{
    if (m_desc.usage == Usage::DepthStencil)
        return GL_DEPTH24_STENCIL8;
    if (m_desc.usage == Usage::RenderTarget)
        return FindPixelLayout(m_desc.format)->alpha != 0 ? GL_RGBA8 : GL_RGB8;
    // One format for the rest, because a software rasteriser compiles each program again for every other.
    if (!StaysCompressed())
        return GL_RGBA8;

    switch (m_desc.format) {
    case Format::DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case Format::DXT2:
    case Format::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

void GlTexture::CreateObject()
{
    GLuint name = 0;
    glCreateTextures(IsVolume() ? GL_TEXTURE_3D : GL_TEXTURE_2D, 1, &name);
    m_object = Object(*m_context, ObjectKind::Texture, name);

    const auto levels = GLsizei(m_desc.levels);
    const auto width = GLsizei(m_desc.width);
    const auto height = GLsizei(m_desc.height);
    if (IsVolume())
        glTextureStorage3D(name, levels, InternalFormat(), width, height, GLsizei(m_desc.depth));
    else
        glTextureStorage2D(name, levels, InternalFormat(), width, height);

    if (m_desc.usage == Usage::DepthStencil) {
        constexpr std::uint32_t kFarthestWithoutStencil = 0xFFFFFF00;
        glClearTexImage(name, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &kFarthestWithoutStencil);
    } else if (m_desc.usage == Usage::RenderTarget) {
        for (GLint level = 0; level < levels; ++level)
            glClearTexImage(name, level, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
}

void GlTexture::Refresh()
{
    if (!m_object)
        CreateObject();
    if (m_context->Driver().Update(m_residentLod, m_lod))
        glTextureParameteri(m_object.Name(), GL_TEXTURE_BASE_LEVEL, GLint(m_lod));

    for (std::uint32_t index = m_lod; index < m_levels.size(); ++index) {
        if (m_levels[index].changed)
            Upload(index);
    }
    m_stale = false;
}

void GlTexture::Upload(std::uint32_t index)
{
    Level& level = m_levels[index];
    level.changed = false;
    ++m_context->Counters().textureUploads;

    if (StaysCompressed()) {
        glCompressedTextureSubImage2D(m_object.Name(), GLint(index), 0, 0, GLsizei(level.width), GLsizei(level.height),
                                      InternalFormat(), GLsizei(level.Size()), level.bytes.data());
        return;
    }
    for (std::uint32_t slice = 0; slice < level.slices; ++slice) {
        if (m_desc.format == Format::A8R8G8B8)
            SendPixels(index, slice, &level.bytes[std::size_t(slice) * level.slicePitch]);
        else
            SendPixels(index, slice, ReadSlice(index, slice).pixels.data());
    }
}

void GlTexture::SendPixels(std::uint32_t level, std::uint32_t slice, const void* colors)
{
    const auto width = GLsizei(m_levels[level].width);
    const auto height = GLsizei(m_levels[level].height);
    if (IsVolume()) {
        glTextureSubImage3D(m_object.Name(), GLint(level), 0, 0, GLint(slice), width, height, 1, GL_BGRA,
                            GL_UNSIGNED_BYTE, colors);
    } else {
        glTextureSubImage2D(m_object.Name(), GLint(level), 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, colors);
    }
}

} // namespace platform::gfx
