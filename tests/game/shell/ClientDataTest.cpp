#include "game/shell/GameMain.h"

#include "support/Mutation.h"

#include <gtest/gtest.h>

namespace {

// "abc" packed by hand: a literal run of three (17 + 3), the bytes, the end
// marker; then the unpacked size 3 and the tag 0x1011, both little-endian.
const ByteBuffer kAbcBlob{0x14, 'a', 'b', 'c', 0x11, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x11, 0x10, 0x00, 0x00};

ByteBuffer Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::uint32_t Word(const ByteBuffer& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

TEST(ClientDataTest, BlobIsThePackedDataWithItsSizeAndTag)
{
    EXPECT_EQ(PackClientDataBlob(Bytes("abc")), kAbcBlob);
    EXPECT_EQ(UnpackClientDataBlob(kAbcBlob), Bytes("abc"));
    EXPECT_TRUE(PackClientDataBlob({}).empty());
}

TEST(ClientDataTest, LargerBlocksComeBackWhole)
{
    ByteBuffer data(5000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 % 13);
    const ByteBuffer blob = PackClientDataBlob(data);
    EXPECT_EQ(Word(blob, blob.size() - 8), 5000u);
    EXPECT_EQ(Word(blob, blob.size() - 4), 0x1011u);
    EXPECT_EQ(UnpackClientDataBlob(blob), data);
}

TEST(ClientDataTest, RefusedBlobs)
{
    for (std::size_t size = 0; size < 8; ++size)
        EXPECT_FALSE(UnpackClientDataBlob(ByteView(kAbcBlob).last(size)))
            << "a blob shorter than its trailer: " << size;

    ByteBuffer wrongTag = kAbcBlob;
    wrongTag[11] = 0x12;
    EXPECT_FALSE(UnpackClientDataBlob(wrongTag));

    ByteBuffer noSize = kAbcBlob;
    noSize[7] = 0;
    EXPECT_FALSE(UnpackClientDataBlob(noSize));

    ByteBuffer huge = kAbcBlob;
    huge[7] = 0x01;
    huge[8] = 0x00;
    huge[9] = 0x10; // 0x100001 bytes
    EXPECT_FALSE(UnpackClientDataBlob(huge));

    ByteBuffer broken = kAbcBlob;
    broken[0] = 0x30; // a literal run longer than the blob
    EXPECT_FALSE(UnpackClientDataBlob(broken)) << "a block that does not unpack is refused, not passed on";

    ForEachDamagedCopy(PackClientDataBlob(Bytes("the action bars of a character, twice: the action bars")),
                       [](ByteView copy) { (void)UnpackClientDataBlob(copy); });
}

TEST(ClientDataTest, UploadPacketsCarryAtMost1024BytesEach)
{
    const ByteBuffer blob(1025, 0xAB);
    const std::vector<ByteBuffer> packets = MakeClientDataPackets(4, blob);
    ASSERT_EQ(packets.size(), 2u);
    for (const ByteBuffer& packet : packets) {
        ASSERT_EQ(packet.size(), 1040u);
        EXPECT_EQ(Word(packet, 0), 936u);
        EXPECT_EQ(Word(packet, 4), 4u);
    }
    EXPECT_EQ(Word(packets[0], 8), 0u);
    EXPECT_EQ(Word(packets[0], 12), 1024u);
    EXPECT_EQ(Word(packets[1], 8), 1u);
    EXPECT_EQ(Word(packets[1], 12), 1u);
    EXPECT_EQ(packets[1][16], 0xAB);
    EXPECT_EQ(packets[1][17], 0x00);

    EXPECT_EQ(MakeClientDataPackets(1, ByteBuffer(65536)).size(), 64u);
    EXPECT_TRUE(MakeClientDataPackets(1, ByteBuffer(65537)).empty());
    EXPECT_TRUE(MakeClientDataPackets(1, {}).empty());
}
