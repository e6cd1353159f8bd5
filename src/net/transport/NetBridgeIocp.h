#pragma once

#include "net/transport/NetBridgeBase.h"

#include <thread>

/// The bridge: one completion port, served by two worker threads. A worker holds a connection's lock for the whole
/// of each completion. The private operations that take a connection expect its lock to be held, except SendKey
/// and Post_Send, which take it.
///
/// Made directly, and not by NetBridge_Create, it is unknown to the pump: its owner calls Init and Flush.
class CNetBridge_IOCP final : public CNetBridge_Base {
public:
    ~CNetBridge_IOCP() override;

    NetInitResult Init() override;
    bool Shutdown() override;

    NetId Listen(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                 const ListenOptions& options = {}) override;
    bool Connect(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                 void* userData = nullptr) override;
    bool ConnectNoKey(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                      void* userData = nullptr) override;

    void Send(NetId id, ByteView data) override { SendWithBuff(id, data, {}); }
    void SendWithBuff(NetId id, ByteView first, ByteView second) override;
    void SendToAll(ByteView data) override { SendToAllWithBuff(data, {}); }
    void SendToAllWithBuff(ByteView first, ByteView second) override;

    void SetCompressFunc(CodecFunction compress) override { m_compress = compress; }
    void SetDecompressFunc(CodecFunction decompress) override { m_decompress = decompress; }

    /// Queues a checksum error report, for a peer that knows the type.
    void SendChecksumError(NetConnection& connection, std::uint16_t value, std::uint8_t first, std::uint8_t second);
    /// Tells the peer of `target` whether `subject` is keyed, and its option value: a block with a length in front and
    /// no packet header, which a worker writes without waiting for a flush.
    void SendKeyInfo(NetConnection& subject, NetConnection& target);

private:
    static constexpr std::size_t kWorkerCount = 2;

    /// A record that owns `socket`, attached to the port. Null on failure.
    NetConnectionPtr CreateAttached(platform::Socket socket, CEventObj* listener, const ListenOptions& options);
    bool Attach(NetConnection& connection, platform::Socket socket);
    bool ConnectAsync(platform::SocketAddress address, CEventObj* listener, const ListenOptions& options);

    void Thread_Completion(platform::Completion& completion);
    void Handle_Connect(NetConnection& connection, platform::SocketError error);
    void Post_Accept(NetConnection& listening);
    void Handle_Accept(NetConnection& listening, platform::Completion& completion);
    bool Establish(NetConnection& accepted, platform::Socket socket);

    void Post_Recv(NetConnection& connection);
    void Handle_Recv(NetConnection& connection, platform::SocketError error, std::size_t size);
    void Handle_Disconnect(NetConnection& connection);
    // These answer false when the peer has broken the protocol.
    bool ReadStream(NetConnection& connection, ByteView input);
    bool ProcessBuffer(NetConnection& connection, PoolBuffer packet);
    bool HandlePacket(NetConnection& connection, PoolBuffer packet, int bundleDepth);
    bool HandleKey(NetConnection& connection, const Struct_PacketHeader& header, std::span<std::uint8_t> payload);
    bool HandleAliveRequest(NetConnection& connection, ByteView payload);
    bool HandleBundle(NetConnection& connection, ByteView payload, int bundleDepth);
    void LogBadPacket(int code, const char* text);
    PoolBuffer CopyToPool(ByteView bytes);

    void QueueData(NetConnection& connection, ByteView first, ByteView second);
    void QueueSystemPacket(NetConnection& connection, PacketType type, ByteView payload, std::uint8_t key = 0);
    void SendKey(NetConnection& connection) override;
    void SendAliveRequest(NetConnection& connection) override;
    void SendAliveAnswer(NetConnection& connection, std::uint32_t value);
    void Post_Send(NetConnection& connection) override;
    void StartWrite(NetConnection& connection, bool chained);
    void Handle_Send(NetConnection& connection, platform::SocketError error, std::size_t size);

    PoolBuffer CreateSendBuffer(ByteView source);
    void Post_Compress(NetConnection& connection, PoolBuffer block);
    void Handle_Compress(NetConnection& connection);

    std::unique_ptr<platform::CompletionPort> m_port;
    std::vector<std::thread> m_workers;
    CodecFunction m_compress = nullptr;
    std::atomic<CodecFunction> m_decompress = nullptr;
};
