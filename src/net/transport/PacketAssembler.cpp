#include "net/transport/PacketAssembler.h"

#include <bit>

namespace {

/// Moves input into `target` behind its first `filled` bytes. True once the target is full.
bool Fill(std::span<std::uint8_t> target, std::size_t& filled, ByteView& input)
{
    const std::size_t count = std::min(input.size(), target.size() - filled);
    if (input.data() != target.data() + filled)
        std::copy_n(input.begin(), count, target.begin() + filled);
    input = input.subspan(count);
    filled += count;
    return filled == target.size();
}

} // namespace

PacketAssembler::Result PacketAssembler::Feed(ByteView& input)
{
    if (!m_packet) {
        if (m_filled == kPacketHeaderSize)
            return Result::Stalled;
        if (!Fill(m_header, m_filled, input))
            return Result::NeedsMore;

        const Struct_PacketHeader header = Header();
        if (!header.PassesHeaderTest())
            return Result::BadHeaderChecksum;
        if (header.totalLength > DF_NB_MAXPACKETSIZE)
            return Result::TooLong;
        if (header.totalLength == 0) {
            input = {};
            return Result::NeedsMore;
        }
        if (header.totalLength < kPacketHeaderSize)
            return Result::TooShort;

        m_packet = m_pool.Apply(header.totalLength);
        std::copy(m_header.begin(), m_header.end(), m_packet.Bytes().begin());
    }
    return Fill(m_packet.Bytes(), m_filled, input) ? Result::PacketReady : Result::NeedsMore;
}

PoolBuffer PacketAssembler::TakePacket()
{
    m_filled = 0;
    return std::move(m_packet);
}

Struct_PacketHeader PacketAssembler::Header() const
{
    return std::bit_cast<Struct_PacketHeader>(m_header);
}
