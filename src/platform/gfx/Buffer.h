#pragma once

#include <cstdint>

namespace platform::gfx {

/// Indices are always 16 bits wide.
enum class BufferKind { Vertex, Index };

inline constexpr std::uint32_t kLockReadOnly = 0x10;
/// Has no effect here.
inline constexpr std::uint32_t kLockNoSystemLock = 0x800;
/// The caller promises not to touch what earlier draws use, so the lock does not wait for them.
inline constexpr std::uint32_t kLockNoOverwrite = 0x1000;
/// The contents of the whole buffer may be thrown away. Gives way to kLockNoOverwrite and kLockReadOnly.
inline constexpr std::uint32_t kLockDiscard = 0x2000;

/// Vertices or indices in device memory, all zero at first. Main thread only.
class Buffer {
public:
    virtual ~Buffer() = default;

    virtual BufferKind Kind() const = 0;
    virtual std::uint32_t Size() const = 0;

    /// A size of 0 reaches to the end. Null for a range outside the buffer and while it is locked.
    /// Draws from a locked buffer are refused.
    virtual void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t flags) = 0;
    virtual bool Unlock() = 0;
};

} // namespace platform::gfx
