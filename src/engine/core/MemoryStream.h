#pragma once

#include "engine/core/ByteReader.h"
#include "engine/core/Stream.h"

/// A stream over a buffer of its own. The buffer grows only by what a write needs, so reserve a size that is known.
class CSkMemoryStream : public ISkStream {
public:
    CSkMemoryStream();
    /// Holds a copy of the bytes, and stands at the first.
    explicit CSkMemoryStream(ByteView bytes);
    ~CSkMemoryStream() override;

    /// Makes the capacity exactly this. Unsupported below the length.
    SkStreamResult Reserve(std::size_t capacity);
    std::size_t GetCapacity() const { return m_capacity; }

    /// The content, to be filled in place after SetStreamSize.
    std::uint8_t* GetBuffer() { return m_buffer; }
    ByteView View() const { return {m_buffer, m_length}; }

    bool IsOpen() const override { return m_buffer != nullptr; }
    bool IsEndOfStream() const override { return m_position >= m_length; }
    /// Frees the buffer. A later write opens the stream again.
    void Close() override;
    std::size_t Read(void* buffer, std::size_t count) override;
    SkStreamResult Write(const void* buffer, std::size_t count) override;
    /// Only within the content, its end included.
    SkStreamResult Seek(std::int64_t offset, SkSeekOrigin origin) override;
    /// New bytes are zero.
    SkStreamResult SetStreamSize(std::size_t size) override;
    std::size_t GetStreamSize() const override { return m_length; }
    std::size_t GetPosition() const override { return m_position; }
    const void* Map() override { return m_buffer; }
    void Unmap() override {}
    SkStreamResult Lock(std::size_t, std::size_t, bool) override { return SkStreamResult::Ok; }
    SkStreamResult Unlock(std::size_t, std::size_t) override { return SkStreamResult::Ok; }
    SkStreamResult CopyFrom(ISkStream& source) override;

private:
    static constexpr std::size_t kInitialCapacity = 256;

    void Reallocate(std::size_t capacity);

    std::uint8_t* m_buffer = nullptr;
    std::size_t m_length = 0;
    std::size_t m_capacity = 0;
    std::size_t m_position = 0;
};
