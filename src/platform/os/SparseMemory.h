#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

/// A large range of zeros in which only the pages that have been written take memory.
class SparseMemory {
public:
    static constexpr std::size_t kPageSize = 4096;

    explicit SparseMemory(std::size_t size);
    ~SparseMemory();

    SparseMemory(const SparseMemory&) = delete;
    SparseMemory& operator=(const SparseMemory&) = delete;

    /// Null for a size of 0, or when the system has refused.
    std::uint8_t* Data() const { return m_data; }

    /// Makes a part zero again. When it is made of whole pages, their memory goes back to the system.
    void Discard(void* start, std::size_t size);

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_size;
};

} // namespace platform
