#include "game/shell/GameMain.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GameSettingsRecordTest, NewRecordHoldsTheDefaultOptions)
{
    const GameSettingsRecord record;
    const std::uint8_t expected[16] = {0xD6, 0x7C, 0x55, 0x04};
    EXPECT_EQ(std::memcmp(&record, expected, sizeof(expected)), 0);
}
