#pragma once

#include <string_view>

namespace platform {

/// A store or publisher platform that vouches for the player, so that the login needs no password of its own. Main
/// thread only.
class TicketPlatform {
public:
    virtual ~TicketPlatform() = default;

    /// False when the platform is not there or refuses this program.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
};

enum class TicketPlatformKind { Store, Publisher };

/// The platform that was installed for the kind, or one that is never there.
TicketPlatform& GetTicketPlatform(TicketPlatformKind kind);
/// Installs a platform, which stays the caller's; null removes it.
void SetTicketPlatform(TicketPlatformKind kind, TicketPlatform* platform);

} // namespace platform
