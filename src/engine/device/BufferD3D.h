#pragma once

#include "engine/device/DeviceBuffer.h"

/// What the two kinds of device buffer share.
template <class Interface>
class SkBufferD3D : public Interface {
public:
    SkBufferD3D(std::shared_ptr<gfx::Buffer> buffer, bool dynamic)
        : m_buffer(std::move(buffer)), m_dynamic(dynamic), m_size(m_buffer->Size())
    {}

    /// Null once invalidated.
    gfx::Buffer* GetDeviceBuffer() const { return m_buffer.get(); }

    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override
    {
        constexpr std::uint32_t kPassedOn = gfx::kLockReadOnly | gfx::kLockDiscard | gfx::kLockNoOverwrite;
        const std::uint32_t added = gfx::kLockNoSystemLock | (m_dynamic ? gfx::kLockDiscard : 0);
        return m_buffer ? m_buffer->Lock(offset, size, (flags & kPassedOn) | added) : nullptr;
    }

    void Unlock() override
    {
        if (m_buffer)
            m_buffer->Unlock();
        this->CountChange();
    }

    std::uint32_t GetSize() const override { return m_size; }

    void Invalidate() override { m_buffer.reset(); }
    bool IsInvalidated() const override { return !m_buffer; }
    bool Restore() override { return false; }

private:
    std::shared_ptr<gfx::Buffer> m_buffer;
    bool m_dynamic;
    std::uint32_t m_size;
};

class CSkVertexBufferD3D final : public SkBufferD3D<ISkVertexBuffer> {
public:
    SK_CLASS(CSkVertexBufferD3D, ISkVertexBuffer);
    SK_CLASS_GUID(0xc5971a69, 0x12aa4c66, 0xbe304ea4, 0x7d0d3c60);

    using SkBufferD3D::SkBufferD3D;

    bool Select(std::uint32_t stream, std::uint32_t stride) override;
};

class CSkIndexBufferD3D final : public SkBufferD3D<ISkIndexBuffer> {
public:
    SK_CLASS(CSkIndexBufferD3D, ISkIndexBuffer);
    SK_CLASS_GUID(0x59c671f0, 0x31194b38, 0xb582f7b1, 0xccc18daa);

    using SkBufferD3D::SkBufferD3D;

    bool Select() override;
};
