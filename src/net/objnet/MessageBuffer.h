#pragma once

#include "net/objnet/ObjNet.h"

/// One reference to a buffer of the pool that all managers share, or to none.
class MessageBuffer {
public:
    MessageBuffer() = default;
    explicit MessageBuffer(ByteBuffer bytes);
    MessageBuffer(const MessageBuffer& other);
    MessageBuffer& operator=(const MessageBuffer&) = delete;
    ~MessageBuffer();

    explicit operator bool() const { return m_handle != kObjNetNone; }
    ObjNetBufferHandle Handle() const { return m_handle; }
    ByteView Bytes() const { return ObjNetGetBuffer(m_handle); }

private:
    ObjNetBufferHandle m_handle = kObjNetNone;
};
