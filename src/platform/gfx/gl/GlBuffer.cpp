#include "platform/gfx/gl/GlBuffer.h"

#include <utility>

namespace platform::gfx {

namespace {

GLbitfield MapAccess(std::uint32_t lockFlags)
{
    if (lockFlags & kLockReadOnly)
        return GL_MAP_READ_BIT;
    if (lockFlags & kLockNoOverwrite)
        return GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    if (lockFlags & kLockDiscard)
        return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    return GL_MAP_WRITE_BIT | GL_MAP_READ_BIT;
}

} // namespace

GlBuffer::GlBuffer(std::shared_ptr<Context> context, BufferKind kind, std::uint32_t size, bool dynamic)
    : Resource(std::move(context)), m_kind(kind), m_size(size)
{
    GLuint name = 0;
    glCreateBuffers(1, &name);
    m_object = Object(*m_context, ObjectKind::Buffer, name);
    glNamedBufferData(name, size, std::vector<std::uint8_t>(size).data(), dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

void* GlBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags)
{
    if (m_locked || !m_context->IsOpen() || offset >= m_size || size > m_size - offset)
        return nullptr;

    void* memory = glMapNamedBufferRange(m_object.Name(), offset, size != 0 ? size : m_size - offset, MapAccess(flags));
    m_locked = memory != nullptr;
    return memory;
}

bool GlBuffer::Unlock()
{
    return std::exchange(m_locked, false) && m_context->IsOpen() && glUnmapNamedBuffer(m_object.Name());
}

} // namespace platform::gfx
