#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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
    /// Writes a session ticket into the buffer and its length into `length`. Answers the ticket's handle, 0 when
    /// there is none.
    virtual std::uint32_t RequestTicket(std::span<std::uint8_t> /*buffer*/, std::size_t& length)
    {
        length = 0;
        return 0;
    }
    /// The ticket of that handle is no longer good.
    virtual void CancelTicket(std::uint32_t /*handle*/) {}
    /// Whether the platform runs beside this program now.
    virtual bool IsRunning() const { return false; }
    /// Hands the platform's waiting answers to their listeners; once a frame.
    virtual void RunCallbacks() {}
    /// Whether the platform may show its overlay over this program.
    virtual bool IsOverlayEnabled() const { return false; }
    /// Shows an http or https page in the overlay; false when it cannot.
    virtual bool OpenOverlayWebPage(std::string_view /*address*/) { return false; }
};

enum class TicketPlatformKind { Store, Publisher };

/// The platform that was installed for the kind, or one that is never there.
TicketPlatform& GetTicketPlatform(TicketPlatformKind kind);
/// Installs a platform, which stays the caller's; null removes it.
void SetTicketPlatform(TicketPlatformKind kind, TicketPlatform* platform);

/// Hears, on the main thread, that the store platform's overlay was shown (true) or hidden (false). Empty removes it.
void SetOverlayListener(std::function<void(bool shown)> listener);
/// What a store platform calls from its RunCallbacks when its overlay is shown or hidden.
void NotifyOverlayShown(bool shown);

} // namespace platform
