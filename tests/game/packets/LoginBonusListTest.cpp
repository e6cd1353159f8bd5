#include "game/packets/login/Login.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Put32(ByteBuffer& bytes, std::int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
}

/// Packet 4160 (0x1040): values 1 to 4, no text, one entry with values 5, 6, 7, amount 8, two items of 20 bytes
/// (0xA1, 0xA2), one of 24 bytes (0xB1) and last values 9 and 10: 28 + 32 + 40 + 24 bytes.
ByteBuffer OneEntryPage()
{
    ByteBuffer bytes{0x40, 0x10, 0x00, 0x00};
    for (const std::int32_t value : {1, 2, 3, 4, 0, 1})
        Put32(bytes, value);
    for (const std::int32_t value : {5, 6, 7, 8, 2, 1, 9, 10})
        Put32(bytes, value);
    bytes.insert(bytes.end(), 20, 0xA1);
    bytes.insert(bytes.end(), 20, 0xA2);
    bytes.insert(bytes.end(), 24, 0xB1);
    return bytes;
}

TEST(LoginBonusListTest, ReadsTheTextThenEachEntryWithItsItems)
{
    const ByteBuffer bytes = OneEntryPage();
    ASSERT_EQ(bytes.size(), 124u);
    const std::optional<LoginBonusPage> page = CNetCli_Login::ReadLoginBonusList(bytes);
    ASSERT_TRUE(page);
    EXPECT_EQ(std::vector<std::int32_t>(page->values, page->values + 4), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(page->text.empty());
    ASSERT_EQ(page->entries.size(), 1u);
    const LoginBonusEntry& entry = page->entries[0];
    EXPECT_EQ(entry.values[2], 7);
    EXPECT_EQ(entry.amount, 8.0f);
    ASSERT_EQ(entry.firstItems.size(), 2u);
    EXPECT_EQ(entry.firstItems[0].bytes[19], 0xA1);
    EXPECT_EQ(entry.firstItems[1].bytes[0], 0xA2);
    ASSERT_EQ(entry.secondItems.size(), 1u);
    EXPECT_EQ(entry.secondItems[0].bytes[23], 0xB1);
    EXPECT_EQ(entry.lastValues[0], 9);
    EXPECT_EQ(entry.lastValues[1], 10);

    // A text of six bytes, "Hi" and its zero, moves the entries six bytes on.
    ByteBuffer texted = bytes;
    texted[20] = 6;
    const std::uint8_t text[] = {'H', 0, 'i', 0, 0, 0};
    texted.insert(texted.begin() + 28, std::begin(text), std::end(text));
    const std::optional<LoginBonusPage> withText = CNetCli_Login::ReadLoginBonusList(texted);
    ASSERT_TRUE(withText);
    EXPECT_EQ(withText->text, u"Hi");
    ASSERT_EQ(withText->entries.size(), 1u);
    EXPECT_EQ(withText->entries[0].lastValues[1], 10);
}

TEST(LoginBonusListTest, ALengthOrCountBeyondThePacketDropsIt)
{
    LogCapture log;
    struct Case {
        const char* what;
        std::size_t cut; ///< the size the packet is cut to; 0 keeps it whole
        std::size_t at;  ///< where `value` replaces a 32-bit field
        std::int32_t value;
    };
    const Case cases[] = {
        {"cut inside the last item", 123, 0, 0}, {"a text longer than the packet", 0, 20, 200},
        {"a negative text length", 0, 20, -2},   {"more entries than the packet holds", 0, 24, 4},
        {"a negative entry count", 0, 24, -1},   {"more items than the entry holds", 0, 44, 3},
        {"a negative item count", 0, 48, -5},
    };
    for (const Case& test : cases) {
        ByteBuffer bytes = OneEntryPage();
        if (test.cut != 0)
            bytes.resize(test.cut);
        else
            std::memcpy(bytes.data() + test.at, &test.value, sizeof(test.value));
        EXPECT_FALSE(CNetCli_Login::ReadLoginBonusList(bytes)) << test.what;
    }
    EXPECT_TRUE(log.Contains("A packet of id 4160"));
}

} // namespace
