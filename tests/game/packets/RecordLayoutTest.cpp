#include "game/packets/login/GSrvConnectPackets.h"
#include "game/packets/login/LoginPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/TalkPackets.h"
#include "game/packets/world/OtherPackets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class Record>
std::vector<std::uint8_t> Bytes(const Record& record)
{
    const ByteView view = PacketBytes(record);
    return {view.begin(), view.end()};
}

TEST(RecordLayoutTest, SelectCharacterCarriesKeyValueAndAccount)
{
    auto packet = NewPacket<PG_Login_CtoL_SelectCharacter>();
    packet.key = 0x01020304;
    packet.value = 7;
    CopyNameField64(packet.account, "ann");
    // 215 = 0xD7; the account begins at byte 12.
    std::vector<std::uint8_t> expected{0xD7, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 7, 0, 0, 0, 'a', 'n', 'n'};
    expected.resize(76, 0);
    EXPECT_EQ(Bytes(packet), expected);

    auto retry = NewPacket<PG_Login_CtoL_SelectCharacterRetry>();
    EXPECT_EQ(Bytes(retry)[0], 244);
}

TEST(RecordLayoutTest, CharacterListRequestEndsWithTheSessionLoginId)
{
    auto packet = NewPacket<PG_Login_CtoL_CharacterListRequest>();
    CopyNameField64(packet.account, "bo");
    packet.sessionLoginId = 0x11223344;
    std::vector<std::uint8_t> expected{223, 0, 0, 0, 'b', 'o'};
    expected.resize(68, 0);
    expected.insert(expected.end(), {0x44, 0x33, 0x22, 0x11});
    EXPECT_EQ(Bytes(packet), expected);
}

TEST(RecordLayoutTest, ZoneInfoReadsItsFlagsAtByteSixteen)
{
    // 11, zone 1003 (0x03EB), relation mode 2, flags 0x0301.
    std::vector<std::uint8_t> bytes{11, 0, 0, 0, 0xEB, 0x03, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0, 0};
    bytes.resize(28, 0);
    const auto record = ReadPacket<PG_GSrvConnect_LtoC_ZoneInfo>(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->zoneId, 1003);
    EXPECT_EQ(record->relationMode, 2);
    EXPECT_EQ(record->flags, 0x0301);
}

TEST(RecordLayoutTest, WhisperTextStartsAfterTheClassAndLength)
{
    auto packet = NewPacket<PG_Talk_Whisper>();
    CopyNameField64(packet.targetName, "cy");
    packet.sender.mainClass = 3;
    packet.textLength = 3;
    CopyTextField(packet.text, "hi");
    const auto bytes = Bytes(packet);
    ASSERT_EQ(bytes.size(), 664u);
    EXPECT_EQ(bytes[0], 150);
    EXPECT_EQ(bytes[68], 'c');
    EXPECT_EQ(bytes[132], 3);
    EXPECT_EQ(bytes[148], 3);
    EXPECT_EQ(bytes[152], 'h');
    EXPECT_EQ(bytes[153], 'i');
}

TEST(RecordLayoutTest, ChannelTalkPutsTheSenderAtByteTwenty)
{
    auto packet = NewPacket<PG_Talk_ChannelTalk>();
    packet.talkKind = kTalkZone;
    packet.channelId = 12;
    CopyNameField64(packet.senderName, "dee");
    const auto bytes = Bytes(packet);
    EXPECT_EQ(bytes[0], 156);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[8], 12);
    EXPECT_EQ(bytes[20], 'd');
}

TEST(RecordLayoutTest, RoleDataPutsThePlayerBlockOnAMultipleOfEight)
{
    EXPECT_EQ(offsetof(PG_GSrvConnect_LtoC_RoleData, baseBlock), 4u);
    EXPECT_EQ(offsetof(PG_GSrvConnect_LtoC_RoleData, clientBlock), 100120u);
}

TEST(RecordLayoutTest, AHateListIsReadOnlyWithACountThatItsTableHolds)
{
    auto packet = NewPacket<PG_Other_LtoC_TargetHateList>();
    packet.targetGItemID = 9;
    for (const auto& [count, read] : {std::pair{0, true}, {50, true}, {51, false}, {-1, false}}) {
        packet.list.count = count;
        std::vector<std::uint8_t> bytes = Bytes(packet);
        // 879 = 0x36F; the count follows fifty entries of 24 bytes.
        EXPECT_EQ(bytes[0], 0x6F);
        EXPECT_EQ(bytes[1], 0x03);
        EXPECT_EQ(bytes[8 + 1200], static_cast<std::uint8_t>(count));
        EXPECT_EQ(ReadPacket<PG_Other_LtoC_TargetHateList>(bytes).has_value(), read) << count;
    }
}

} // namespace
