#pragma once

#include "net/transport/BufferManger.h"
#include "net/transport/PacketFormat.h"

/// Cuts the stream of a framed connection into packets, however it arrives in pieces.
class PacketAssembler {
public:
    /// After any result but the first two the stream cannot be read on.
    enum class Result {
        NeedsMore,
        PacketReady,
        BadHeaderChecksum,
        TooLong,
        /// The length does not cover the header.
        TooShort,
        /// More has arrived since a header that gave no length at all.
        Stalled,
    };

    explicit PacketAssembler(CBufferManger& pool) : m_pool(pool) {}

    /// Consumes `input` up to the end of the next packet. Call it until the input is used up.
    Result Feed(ByteView& input);

    /// Where the rest of the current packet belongs; empty until its header has passed. Bytes that are received
    /// straight into it are fed like any others, and are not copied.
    std::span<std::uint8_t> Gap() const { return m_packet.Bytes().subspan(m_packet ? m_filled : 0); }

    /// The whole packet, after PacketReady.
    PoolBuffer TakePacket();

    /// The header that was read last.
    Struct_PacketHeader Header() const;

private:
    CBufferManger& m_pool;
    std::array<std::uint8_t, kPacketHeaderSize> m_header{};
    /// Taken once the header has passed.
    PoolBuffer m_packet;
    /// How much of the current packet has arrived.
    std::size_t m_filled = 0;
};
