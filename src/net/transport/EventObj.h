#pragma once

#include "engine/core/ByteReader.h"

#include <cstdint>

/// Names one connection of one bridge. A freed id is used again, but only after all that were free before it.
using NetId = std::int32_t;
constexpr NetId kNoNetId = -1;

/// The listener of a connection. Every call is made by the thread that flushes the bridge, with no lock held: a
/// listener may call the bridge and even run the pump, but must not delete the bridge that is calling it.
class CEventObj {
public:
    /// The reason that OnConnectFail is given: the transport does not tell failures apart.
    static constexpr int kConnectFailed = -1;

    virtual ~CEventObj() = default;

    /// `data` is valid during the call only. Nothing arrives after CNetBridge::Close, but all that the peer sent
    /// before it ended the connection does.
    virtual void OnPacket(NetId id, ByteView data) = 0;

    /// The last call for this connection.
    virtual void OnConnectFail(NetId id, int reason) = 0;

    /// The connection is usable: the key packet has arrived, a raw connect has completed, or OnAccept has returned.
    virtual void OnConnect(NetId id) = 0;

    /// The last call for a connection that reached its peer, one to three seconds after either side closed it. It also
    /// comes without an OnConnect, when no key packet arrived; CNetBridge::GetUserData still answers during the call
    /// and tells which connect it was.
    virtual void OnDisconnected(NetId id) = 0;

    /// Asked of a listening connection's listener. Answers the new connection's listener, or null to refuse it.
    virtual CEventObj* OnAccept(NetId) { return nullptr; }
};
