#include "net/transport/BridgeStatistics.h"
#include "net/transport/ConnectionTable.h"
#include "platform/os/Clock.h"
#include "support/Hex.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(BufferPool, RequestsAreServedFromTheSmallestClassThatFits)
{
    CBufferManger pool;
    const std::uint8_t* small = pool.Apply(496).Bytes().data();
    EXPECT_NE(pool.Apply(497).Bytes().data(), small);
    EXPECT_EQ(pool.Apply(0).Bytes().data(), small);
    EXPECT_EQ(pool.SpareBlocks(1008), 1u);
    EXPECT_EQ(pool.SpareBlocks(1009), 0u);

    EXPECT_EQ(pool.Apply(1048560).Bytes().size(), 1048560u);
    EXPECT_FALSE(pool.Apply(1048561));
    EXPECT_EQ(pool.BuffersOnLoan(), 0u);
}

TEST(BufferPool, TrimmingKeepsFourFifthsAndAtLeastSixteen)
{
    platform::ManualClock clock;
    CBufferManger pool;
    for (const auto& [size, count] : {std::pair{100, 100}, {1000, 10}, {2000, 18}}) {
        std::vector<PoolBuffer> taken;
        for (int i = 0; i < count; ++i)
            taken.push_back(pool.Apply(size));
    }
    const auto spareAfter = [&](std::uint32_t milliseconds) {
        clock.AdvanceMs(milliseconds);
        pool.Flush();
        return std::vector{pool.SpareBlocks(100), pool.SpareBlocks(1000), pool.SpareBlocks(2000)};
    };
    EXPECT_THAT(spareAfter(5000), ElementsAre(100, 10, 18));
    EXPECT_THAT(spareAfter(1), ElementsAre(80, 10, 16));
    EXPECT_THAT(spareAfter(1), ElementsAre(80, 10, 16));
}

TEST(ConnectionTable, AFreedIdWaitsItsTurnAndAFullTableGrows)
{
    CBufferManger pool;
    ConnectionTable table(pool);
    const auto create = [&] { return table.CreateSocket(nullptr, {})->id; };
    EXPECT_EQ(create(), 0);
    table.DeleteSocket(0);
    table.DeleteSocket(0);
    for (NetId id = 1; id < 4096; ++id)
        ASSERT_EQ(create(), id);
    EXPECT_EQ(create(), 0);
    EXPECT_EQ(create(), 4096);
    EXPECT_EQ(table.All().size(), 4097u);
    EXPECT_FALSE(table.GetSocket(-1) || table.GetSocket(4097) || table.GetSocket(8192));
}

TEST(SendFrameQueue, PacketsShareFramesAndAShortWriteLosesNothing)
{
    CBufferManger pool;
    SendFrameQueue queue(pool);
    ByteBuffer bytes(2100);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);

    ByteBuffer written;
    const auto write = [&](std::size_t taken, ByteView addedMeanwhile = {}) {
        ByteView storage[4];
        std::vector<std::size_t> sizes;
        const std::size_t end = written.size() + taken;
        for (const ByteView piece : queue.BeginWrite(storage)) {
            sizes.push_back(piece.size());
            written.insert(written.end(), piece.begin(), piece.end());
        }
        written.resize(end);
        queue.AddDataToSendFrame(addedMeanwhile);
        EXPECT_EQ(queue.QueuedBytes(), addedMeanwhile.size());
        queue.EndWrite(taken);
        return sizes;
    };

    queue.AddDataToSendFrame(ByteView(bytes).first(12));
    queue.AddDataToSendFrame(ByteView(bytes).subspan(12, 2000));
    EXPECT_THAT(write(1010), ElementsAre(1008, 1004));
    EXPECT_EQ(queue.QueuedBytes(), 1002u);
    EXPECT_THAT(write(1002, ByteView(bytes).subspan(2012)), ElementsAre(1002));
    EXPECT_THAT(write(88), ElementsAre(4, 84));
    EXPECT_EQ(written, bytes);
    EXPECT_EQ(pool.BuffersOnLoan(), 0u);
}

TEST(PacketAssembler, PacketsComeOutWholeHoweverTheStreamIsCut)
{
    const std::string first = "0F000000 00 02 12 00 0100 0000 'hi!'";
    const std::string second = "0C000000 00 00 0C 00 0000 0000";
    const ByteBuffer stream = Hex(first + second + first);

    CBufferManger pool;
    for (std::size_t step = 1; step <= stream.size(); ++step) {
        PacketAssembler assembler(pool);
        std::vector<ByteBuffer> packets;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            for (ByteView input = ByteView(stream).subspan(at, std::min(step, stream.size() - at)); !input.empty();) {
                const PacketAssembler::Result result = assembler.Feed(input);
                if (result == PacketAssembler::Result::NeedsMore)
                    continue;
                ASSERT_EQ(result, PacketAssembler::Result::PacketReady);
                const PoolBuffer packet = assembler.TakePacket();
                packets.emplace_back(packet.Bytes().begin(), packet.Bytes().end());
            }
        }
        EXPECT_THAT(packets, ElementsAre(Hex(first), Hex(second), Hex(first))) << step;
    }
}

TEST(PacketAssembler, AHeaderWithoutALengthFailsWithTheNextArrival)
{
    CBufferManger pool;
    PacketAssembler assembler(pool);
    const ByteBuffer zeros(20);
    for (const auto expected : {PacketAssembler::Result::NeedsMore, PacketAssembler::Result::Stalled}) {
        ByteView input = zeros;
        EXPECT_EQ(assembler.Feed(input), expected);
    }
}

TEST(PacketFormat, LongRunsAreScrambledAndSummedLikeSingleBytes)
{
    ByteBuffer plain(37, 0x68);
    plain[20] = 0x03;
    ByteBuffer expected(37, 0xD8);
    expected[20] = 0xFF;

    ByteBuffer bytes(37);
    Scramble(plain, 0x5A, bytes.data());
    EXPECT_EQ(bytes, expected);
    Unscramble(bytes, 0x5A);
    EXPECT_EQ(bytes, plain);
    EXPECT_EQ(ByteSum(plain), (36 * 0x68 + 3) % 256);
}

TEST(BridgeStatistics, TextsShowWhatHappenedSinceTheyWereLastRead)
{
    platform::ManualClock clock(0);
    BridgeStatistics statistics;
    for (const std::uint32_t second : {1, 2, 3}) {
        for (std::uint32_t i = 0; i < second; ++i)
            statistics.CountSend(512);
        statistics.CountReceive(2048);
        statistics.CountForHistory(2, second * 10);
        statistics.NoteFlush(second + 4, second * 2);
        clock.AdvanceMs(1001);
        statistics.Roll();
    }
    EXPECT_EQ(statistics.TakeText(), "MinFlushTime[ 5 ], MaxFlushTime[ 7 ]\n"
                                     "MinEvent[ 0 ], MaxEvent[ 6 ]\n"
                                     "minSendCountPerSec[ 1 ], maxSendCountPerSec[ 3 ]\n"
                                     "minSendBytesPerSec[ 0.50 ], maxSendBytesPerSec[ 1.50 ]\n"
                                     "minRecvCountPerSec[ 1 ], maxRecvCountPerSec[ 1 ]\n"
                                     "minRecvBytesPerSec[ 2.00 ], maxRecvBytesPerSec[ 2.00 ]");
    EXPECT_EQ(statistics.TakeText().find_first_of("123456789"), std::string::npos);

    EXPECT_EQ(statistics.HistorySum(2, 2), 50u);
    EXPECT_EQ(statistics.HistorySum(1, 9), 0u);
    clock.AdvanceMs(3599'000);
    statistics.Roll();
    EXPECT_EQ(statistics.HistorySum(2, 9999), 30u);

    for (const std::uint32_t milliseconds : {99u, 100u, 900u, UINT32_MAX})
        statistics.CountResponseTime(milliseconds);
    EXPECT_EQ(statistics.TakeHistogramText(),
              "0-100[ 25.00 ], 100-200[ 25.00 ], 200-300[ 0.00 ], 300-400[ 0.00 ], 400-500[ 0.00 ]\n"
              "500-600[ 0.00 ], 600-700[ 0.00 ], 700-800[ 0.00 ], 800-900[ 0.00 ], above 900[ 50.00 ]");
    EXPECT_THAT(statistics.TakeHistogramText(), HasSubstr("above 900[ 0.00 ]"));
}

} // namespace
