#include "net/objnet/ObjNet.h"

#include "platform/sockets/Hosts.h"

#include <atomic>

using platform::Socket;
using platform::SocketError;

namespace {

constexpr int kListenBacklog = 20;

/// 192.0.2.1, which is set aside for examples. Nothing is sent there: it only has to lie beyond this machine.
constexpr platform::SocketAddress kFarAway = {0x010200C0, 7};

struct ErrorText {
    int code;
    const char* text;
};

constexpr int kNoErrorCode = 10000;
constexpr ErrorText kErrorTexts[] = {
    {10000, "[0] No Error"},
    {10004, "WSAEINTR: Interrupted system call"},
    {10009, "WSAEBADF: Bad file number"},
    {10013, "WSACCESS: Permission denied"},
    {10014, "WSAEFAULT: Bad address"},
    {10022, "WSAEINVAL: Invalid argument"},
    {10024, "WSAEMFILE: Too many open files"},
    {10035, "WSAEWOULDBLOCK: Operation would block"},
    {10036, "WSAEINPROGRESS: Operation now in progress"},
    {10037, "WSAEALREADY: Operation already in progress"},
    {10038, "WSAENOTSOCK: Socket operation on non-socket"},
    {10039, "WSAEDESTADDRREQ: Destination address required"},
    {10040, "WSAEMSGSIZE: Message too long"},
    {10041, "WSAEPROTOTYPE: Protocol wrong type for socket"},
    {10042, "WSAENOPROTOOPT: Bad protocol option"},
    {10043, "WSAEPROTONOSUPPORT: Protocol not supported"},
    {10044, "WSAESOCKTNOSUPPORT: Socket type not supported"},
    {10045, "WSAEOPNOTSUPP: Operation not supported on socket"},
    {10046, "WSAEPFNNOSUPPORT: Protocol family not supported"},
    {10047, "WSAEAFNNOSUPPORT: Address family not supported by p}rotocol family"},
    {10048, "WSAEADDRINUSE: Address already in use"},
    {10049, "WSAEADDRNOTAVAIL: Can't assign requested address"},
    {10050, "WSAENETDOWN: Network is down"},
    {10051, "WSAENETUNREACH: Network is unreachable"},
    {10052, "WSAENETRESET: Net dropped connection or reset"},
    {10053, "WSAECONNABORTED: Software caused connection abort"},
    {10054, "WSAECONNRESET: Connection reset by peer"},
    {10055, "WSAENOBUFS: No buffer space available"},
    {10056, "WSAEISCONN: Socket is already connected"},
    {10057, "WSAENOTCONN: Socket is not connected"},
    {10058, "WSAESHUTDOWN: Can't send after socket shutdown"},
    {10059, "WSAETOOMANYREFS: Too many references, can't splice"},
    {10060, "WSAETIMEDOUT: Connection timed out"},
    {10061, "WSAECONNREFUSED: Connection refused"},
    {10062, "WSAELOOP: Too many levels of symbolic links"},
    {10063, "WSAENAMETOOLONG: File name too long"},
    {10064, "WSAEHOSTDOWN: Host is down"},
    {10065, "WSAEHOSTUNREACH: No Route to Host"},
    {10066, "WSAENOTEMPTY: Directory not empty"},
    {10067, "WSAEPROCLIM: Too many processes"},
    {10068, "WSAEUSERS: Too many users"},
    {10069, "WSAEDQUOT: Disc Quota Exceeded"},
    {10070, "WSAESTALE: Stale NFS file handle"},
    {10071, "WSAEREMOTE: Too many levels of remote in path"},
    {10091, "WSASYSNOTREADY: Network SubSystem is unavailable"},
    {10092, "WSAVERNOTSUPPORTED: WINSOCK DLL Version out of range"},
    {10093, "WSANOTINITIALISED: Successful WSASTARTUP not yet performed"},
    {11001, "WSAHOST_NOT_FOUND: Host not found"},
    {11002, "WSATRY_AGAIN: Non-Authoritative Host not found"},
    {11003, "WSANO_RECOVERY: Non-Recoverable errors: FORMERR, REFUSED, NOTIMP"},
    {11004, "WSANO_DATA: Valid name, no data record of requested type"},
};

const char* TextOf(SocketError error)
{
    const int code = error == SocketError::None ? kNoErrorCode : static_cast<int>(error);
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

} // namespace

const char* LSockException::Text() const
{
    return TextOf(m_error);
}

const char* LSockException::what() const noexcept
{
    const char* text = Text();
    return text ? text : "Socket error";
}

void InitSock() {}

void UninitSock() {}

bool IsTCP_IPAvailable()
{
    return Socket::OpenTcp().IsOpen();
}

bool IsIPXAvailable()
{
    return false;
}

bool SetSocketNonBlock(Socket& socket, bool on)
{
    return socket.SetNonBlocking(on);
}

Socket CreateServerSocket(platform::SocketAddress address)
{
    Socket socket = Socket::OpenTcp();
    if (socket.IsOpen() && !socket.Listen(address, kListenBacklog))
        socket.Close();
    return socket;
}

Socket GetNewSocket(Socket& listening, platform::SocketAddress* peer)
{
    Socket socket = listening.Accept(peer);
    if (socket.IsOpen())
        socket.SetKeepAlive(true);
    return socket;
}

Socket TCPConnect(platform::SocketAddress address)
{
    Socket socket = Socket::OpenTcp();
    if (!socket.IsOpen() || !socket.Connect(address))
        throw LSockException(platform::LastSocketError());
    return socket;
}

Socket NonBlock_TCPConnect(platform::SocketAddress address)
{
    Socket socket = Socket::OpenTcp();
    if (!socket.IsOpen() || !socket.SetNonBlocking(true))
        throw LSockException(platform::LastSocketError());
    if (!socket.Connect(address) && platform::LastSocketError() != SocketError::WouldBlock)
        throw LSockException(platform::LastSocketError());
    return socket;
}

platform::Ipv4Address GetHostIDByName(std::string_view name)
{
    // Callers on several threads each get a number of their own.
    static std::atomic<std::size_t> calls = 0;
    const std::size_t call = ++calls;
    const std::vector<platform::Ipv4Address> addresses = platform::LookUpHost(name);
    return addresses.empty() ? platform::kAnyAddress : addresses[call % addresses.size()];
}

platform::Ipv4Address GetHostID()
{
    if (const auto addresses = platform::LookUpHost(platform::LocalHostName()); !addresses.empty())
        return addresses.front();

    Socket probe = Socket::OpenUdp();
    if (!probe.Connect(kFarAway))
        return platform::kAnyAddress;
    return probe.LocalAddress().value_or(platform::SocketAddress{}).address;
}

const char* GetSockErrString()
{
    return TextOf(platform::LastSocketError());
}

const char* GetSockErrString(Socket& socket)
{
    return TextOf(socket.TakePendingError());
}
