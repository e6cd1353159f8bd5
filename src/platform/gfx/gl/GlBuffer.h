#pragma once

#include "platform/gfx/gl/Context.h"

namespace platform::gfx {

class GlBuffer final : public Buffer, public Resource<GlBuffer> {
public:
    GlBuffer(std::shared_ptr<Context> context, BufferKind kind, std::uint32_t size, bool dynamic);

    BufferKind Kind() const override { return m_kind; }
    std::uint32_t Size() const override { return m_size; }
    void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) override;
    bool Unlock() override;

    Handle Get() const { return m_object.Get(); }
    bool IsLocked() const { return m_locked; }

private:
    Object m_object;
    BufferKind m_kind;
    std::uint32_t m_size;
    bool m_locked = false;
};

} // namespace platform::gfx
