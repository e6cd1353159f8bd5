#include "platform/services/TicketPlatform.h"

#include <array>
#include <utility>

namespace platform {
namespace {

class AbsentTicketPlatform final : public TicketPlatform {
public:
    bool Init() override { return false; }
    void Shutdown() override {}
};

std::array<TicketPlatform*, 2> installedPlatforms{};
std::function<void(bool)> overlayListener;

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

void SetOverlayListener(std::function<void(bool shown)> listener)
{
    overlayListener = std::move(listener);
}

void NotifyOverlayShown(bool shown)
{
    if (overlayListener)
        overlayListener(shown);
}

} // namespace platform
