#include "platform/os/VirtualMemory.h"

#include <cstdint>

#include <sys/mman.h>

namespace platform {
namespace {

constexpr std::uintptr_t kAddressLimit = std::uintptr_t{1} << kAddressBits;

std::byte* MapAnywhere(std::size_t size)
{
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return nullptr;
    if (reinterpret_cast<std::uintptr_t>(address) + size > kAddressLimit) {
        munmap(address, size);
        return nullptr;
    }
    return static_cast<std::byte*>(address);
}

std::size_t Misalignment(const void* address, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(address) & (alignment - 1);
}

} // namespace

void* MapMemory(std::size_t size, std::size_t alignment) noexcept
{
    if (size >= kAddressLimit || alignment >= kAddressLimit)
        return nullptr;

    // The kernel tends to put a mapping right below the previous one, so after one aligned mapping most are.
    std::byte* exact = MapAnywhere(size);
    if (!exact || Misalignment(exact, alignment) == 0)
        return exact;
    munmap(exact, size);

    std::byte* wide = MapAnywhere(size + alignment);
    if (!wide)
        return nullptr;
    const std::size_t above = Misalignment(wide, alignment);
    std::byte* aligned = wide + (alignment - above);
    munmap(wide, alignment - above);
    if (above != 0)
        munmap(aligned + size, above);
    return aligned;
}

void UnmapMemory(void* address, std::size_t size) noexcept
{
    munmap(address, size);
}

} // namespace platform
