#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace platform {

/// In network byte order: the first number of the dotted form is the lowest byte.
using Ipv4Address = std::uint32_t;

constexpr Ipv4Address kAnyAddress = 0;
constexpr Ipv4Address kLoopbackAddress = 0x0100007F;

struct SocketAddress {
    Ipv4Address address = kAnyAddress;
    std::uint16_t port = 0; ///< In host byte order.

    bool operator==(const SocketAddress&) const = default;
};

/// The numbers appear in log lines and reach the users of the exported socket functions.
enum class SocketError : std::int32_t {
    None = 0,
    /// A pending operation whose socket was closed.
    Cancelled = 995,
    Interrupted = 10004,
    AccessDenied = 10013,
    BadAddress = 10014,
    InvalidArgument = 10022,
    TooManySockets = 10024,
    WouldBlock = 10035,
    AlreadyInProgress = 10037,
    NotASocket = 10038,
    DestinationRequired = 10039,
    MessageTooLong = 10040,
    WrongProtocolType = 10041,
    BadProtocolOption = 10042,
    ProtocolNotSupported = 10043,
    SocketTypeNotSupported = 10044,
    OperationNotSupported = 10045,
    ProtocolFamilyNotSupported = 10046,
    AddressFamilyNotSupported = 10047,
    AddressInUse = 10048,
    AddressNotAvailable = 10049,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    NetworkReset = 10052,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NoBufferSpace = 10055,
    AlreadyConnected = 10056,
    NotConnected = 10057,
    ShutDown = 10058,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostDown = 10064,
    HostUnreachable = 10065,
    /// Any failure that has no number of its own.
    SystemCallFailed = 10107,
    HostNotFound = 11001,
    TryAgain = 11002,
    NoRecovery = 11003,
    NoData = 11004,
};

/// Why the calling thread's most recent failed socket call or host lookup failed.
SocketError LastSocketError();

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

/// Owns one IPv4 socket, which blocks unless told otherwise. A call that fails leaves its reason in
/// LastSocketError(); none raises a signal, and no socket is passed on to a child process.
class Socket {
public:
    Socket() = default;
    explicit Socket(SocketHandle handle) : m_handle(handle) {}
    Socket(Socket&& other) noexcept : m_handle(std::exchange(other.m_handle, kInvalidSocket)) {}
    Socket& operator=(Socket&& other) noexcept;
    ~Socket() { Close(); }

    static Socket OpenTcp();
    static Socket OpenUdp();

    bool IsOpen() const { return m_handle != kInvalidSocket; }
    SocketHandle Handle() const { return m_handle; }
    void Close();
    /// Gives the socket up without closing it.
    SocketHandle Release() { return std::exchange(m_handle, kInvalidSocket); }

    /// Binds and listens. With port 0 the system picks one: see LocalAddress().
    bool Listen(SocketAddress address, int backlog);
    /// The next waiting connection, in blocking mode; not open on failure.
    Socket Accept(SocketAddress* peer = nullptr);
    /// A non-blocking socket fails with WouldBlock while the connect goes on. kAnyAddress, which is what a failed
    /// lookup gives, is refused and never taken for this machine.
    bool Connect(SocketAddress address);

    /// How many of the bytes the system took.
    std::optional<std::size_t> Send(std::span<const std::uint8_t> bytes);
    /// For a blocking socket.
    bool SendAll(std::span<const std::uint8_t> bytes);
    /// How many bytes arrived; 0 once the peer has finished sending.
    std::optional<std::size_t> Receive(std::span<std::uint8_t> buffer);

    bool ShutDownSending();
    bool ShutDownBoth();

    bool SetNonBlocking(bool on);
    bool SetNoDelay(bool on);
    bool SetKeepAlive(bool on);

    std::optional<SocketAddress> LocalAddress() const;
    std::optional<SocketAddress> PeerAddress() const;
    /// The error that waits on the socket, such as the outcome of a non-blocking connect. Reading clears it.
    SocketError TakePendingError();

private:
    SocketHandle m_handle = kInvalidSocket;
};

/// One socket's question to WaitForSockets, and the answer. A socket that has failed or ended counts as ready for
/// whatever was asked, because the call would not block.
struct SocketWait {
    SocketHandle socket = kInvalidSocket;
    bool wantRead = false;
    bool wantWrite = false;

    bool readable = false;
    bool writable = false;
    bool hasUrgentData = false;
};

/// Waits in real time until a socket is ready or the time is over. False on an error.
bool WaitForSockets(std::span<SocketWait> sockets, std::uint32_t timeoutMs);

} // namespace platform
