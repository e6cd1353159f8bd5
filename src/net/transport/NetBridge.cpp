#include "net/transport/NetBridge.h"

#include "net/transport/NetBridgeIocp.h"
#include "net/transport/WakeEvent.h"
#include "platform/os/Clock.h"
#include "platform/sockets/Hosts.h"

namespace {

constexpr std::uint32_t kPumpIdleFlushMs = 20;
constexpr std::uint32_t kOwnIdleFlushMs = 300;

struct Pump {
    WakeEvent wake;
    std::vector<CNetBridge*> bridges;
};

/// Never destroyed: static objects own bridges, and delete them while the program ends.
Pump& ThePump()
{
    static Pump* const pump = new Pump;
    return *pump;
}

NetWaitResult WaitForWork(std::uint32_t timeoutMs)
{
    return ThePump().wake.Wait(timeoutMs) ? NetWaitResult::Signalled : NetWaitResult::TimedOut;
}

} // namespace

CNetBridge::CNetBridge() : m_lastFlushMs(platform::TickMs()) {}

void CNetBridge::RequestFlush()
{
    m_posted = true;
    ThePump().wake.Signal();
}

NetWaitResult CNetBridge::WaitAndFlush(std::uint32_t timeoutMs)
{
    const NetWaitResult result = WaitForWork(timeoutMs);
    const std::uint32_t now = platform::TickMs();
    if (m_posted.exchange(false) || result == NetWaitResult::Signalled || now - m_lastFlushMs > kOwnIdleFlushMs) {
        m_lastFlushMs = now;
        Flush();
    }
    return result;
}

NetBridgePtr NetBridge_Create()
{
    NetBridgePtr bridge(new CNetBridge_IOCP);
    ThePump().bridges.push_back(bridge.get());
    // A bridge that could not start refuses to connect or listen.
    bridge->Init();
    return bridge;
}

void NetBridge_Delete(CNetBridge* bridge)
{
    if (!bridge)
        return;
    // What was sent goes out, but no listener hears from this or any other bridge: a bridge is deleted by its owner's
    // destructor, also while the program ends, when the packet handlers behind the listeners may be gone.
    bridge->PostPendingSends();
    std::erase(ThePump().bridges, bridge);
    bridge->Shutdown();
    delete bridge;
}

NetWaitResult NetBridge_Process(std::uint32_t timeoutMs)
{
    const NetWaitResult result = WaitForWork(timeoutMs);

    // By index, because a listener may create or delete other bridges.
    const std::vector<CNetBridge*>& bridges = ThePump().bridges;
    for (std::size_t i = 0; i < bridges.size(); ++i) {
        CNetBridge& bridge = *bridges[i];
        const std::uint32_t now = platform::TickMs();
        if (bridge.m_posted.exchange(false) || now - bridge.m_lastFlushMs >= kPumpIdleFlushMs) {
            bridge.m_lastFlushMs = now;
            bridge.Flush();
        }
    }
    return result;
}

platform::Ipv4Address NetBridge_ResolveHost(std::string_view host)
{
    if (host.empty())
        return platform::kAnyAddress;
    if (const auto address = platform::ParseAddress(host))
        return *address;
    const std::vector<platform::Ipv4Address> addresses = platform::LookUpHost(host);
    return addresses.empty() ? platform::kAnyAddress : addresses.front();
}

std::string NetBridge_FormatAddress(platform::Ipv4Address address)
{
    return platform::FormatAddress(address);
}
