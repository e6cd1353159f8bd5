#include "platform/os/Entropy.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace platform {

std::uint64_t RandomSeed()
{
    std::uint64_t seed = 0;
    if (getentropy(&seed, sizeof seed) != 0)
        throw std::system_error(errno, std::generic_category(), "getentropy");
    return seed;
}

} // namespace platform
