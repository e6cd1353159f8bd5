#include "platform/services/TicketPlatform.h"

#include <array>

namespace platform {
namespace {

class AbsentTicketPlatform final : public TicketPlatform {
public:
    bool Init() override { return false; }
    void Shutdown() override {}
};

std::array<TicketPlatform*, 2> installedPlatforms{};

std::size_t IndexOf(TicketPlatformKind kind)
{
    return kind == TicketPlatformKind::Store ? 0 : 1;
}

} // namespace

TicketPlatform& GetTicketPlatform(TicketPlatformKind kind)
{
    static AbsentTicketPlatform absent;
    TicketPlatform* platform = installedPlatforms[IndexOf(kind)];
    return platform ? *platform : absent;
}

void SetTicketPlatform(TicketPlatformKind kind, TicketPlatform* platform)
{
    installedPlatforms[IndexOf(kind)] = platform;
}

} // namespace platform
