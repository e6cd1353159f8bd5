#include "net/objnet/MessageBuffer.h"

#include "net/objnet/HandleTable.h"

namespace {

struct PooledBuffer {
    ByteBuffer bytes;
    std::int32_t references = 1;
};

/// Never destroyed, because a static object may own a manager.
HandleTable<PooledBuffer>& Pool()
{
    static auto* const pool = new HandleTable<PooledBuffer>;
    return *pool;
}

} // namespace

std::int32_t ObjNetBufferAddRef(ObjNetBufferHandle handle)
{
    const auto buffer = Pool().Find(handle);
    return buffer ? ++buffer->references : kObjNetNone;
}

std::int32_t ObjNetBufferRelease(ObjNetBufferHandle handle)
{
    const auto buffer = Pool().Find(handle);
    if (!buffer)
        return kObjNetNone;
    if (--buffer->references == 0)
        Pool().Remove(handle);
    return buffer->references;
}

ByteView ObjNetGetBuffer(ObjNetBufferHandle handle)
{
    const auto buffer = Pool().Find(handle);
    return buffer ? ByteView(buffer->bytes) : ByteView();
}

MessageBuffer::MessageBuffer(ByteBuffer bytes)
    : m_handle(Pool().Add(std::make_shared<PooledBuffer>(PooledBuffer{std::move(bytes)})))
{}

MessageBuffer::MessageBuffer(const MessageBuffer& other) : m_handle(other.m_handle)
{
    ObjNetBufferAddRef(m_handle);
}

MessageBuffer::~MessageBuffer()
{
    ObjNetBufferRelease(m_handle);
}
