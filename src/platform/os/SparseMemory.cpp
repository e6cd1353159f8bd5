#include "platform/os/SparseMemory.h"

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

SparseMemory::SparseMemory(std::size_t size) : m_size(size)
{
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (address == MAP_FAILED)
        return;
    // With huge pages one written byte would cost two megabytes.
    madvise(address, size, MADV_NOHUGEPAGE);
    m_data = static_cast<std::uint8_t*>(address);
}

SparseMemory::~SparseMemory()
{
    if (m_data)
        munmap(m_data, m_size);
}

void SparseMemory::Discard(void* start, std::size_t size)
{
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const bool wholePages = reinterpret_cast<std::uintptr_t>(start) % pageSize == 0 && size % pageSize == 0;
    if (!wholePages || madvise(start, size, MADV_DONTNEED) != 0)
        std::memset(start, 0, size);
}

} // namespace platform
