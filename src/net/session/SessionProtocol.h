#pragma once

#include <cstddef>
#include <cstdint>

/// The first field of every message to or from the login switch and the proxy.
enum class SessionMessage : std::uint32_t {
    SwitchHello = 118,
    SwitchLogin = 119,
    SwitchLoginResult = 120,
    ProxyHello = 121,
    ProxyEnter = 122,
    ServerConnected = 127,
    ServerDisconnected = 129,
    ClientData = 130,
    ServerData = 135,
    ProxyNotice = 142,
    ProxyLoginDone = 157,
    LogoutRequest = 158,
    SwitchLoginFailedData = 161,
};

/// Why a login failed. These are the client's own reasons; the switch sends others, which the login window knows.
enum class SYSLogFailedENUM : std::int32_t {
    SwitchConnectFailed = 2,
    /// The switch connection ended before the proxy connection was up.
    SwitchLost = 6,
    ProxyConnectFailed = 7,
};

/// The bytes that come with a login failure, from the switch and the server list alike.
constexpr std::size_t kLoginFailureDetailSize = 12;

constexpr std::size_t kMaxGamePacketSize = 0x20000;

/// The request tag of a packet that has no request data.
constexpr std::int16_t kNoRequestTag = -1;

/// Stands in front of a game packet, in both directions. From the proxy, one with no payload is a tag marker: the
/// packets that follow answer the request with that tag.
struct NetTavikDataHeader {
    SessionMessage id{};
    std::int16_t serverId = 0;
    std::int16_t requestTag = kNoRequestTag;
    std::uint32_t payloadLength = 0;
};
static_assert(sizeof(NetTavikDataHeader) == 12);

/// A text that fills its field has no terminator.
struct SwitchLogin {
    SessionMessage id = SessionMessage::SwitchLogin;
    std::uint32_t sessionKey = 0;
    char account[64]{};
    char credential[2100]{};
    char identification[256]{};
    std::uint8_t credentialIsMd5 = 0;
    std::uint8_t reserved[3]{};
};
static_assert(sizeof(SwitchLogin) == 2432);
static_assert(offsetof(SwitchLogin, identification) == 2172 && offsetof(SwitchLogin, credentialIsMd5) == 2428);
