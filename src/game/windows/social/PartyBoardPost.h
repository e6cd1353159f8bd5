#pragma once
// The party board's posts and raid lists as the board writes and reads them. The chat server passes posts through
// whole; the client and the sample server both read them through this one layout.
#include <cstddef>
#include <cstdint>

/// The head of a party board post as this window writes it: its kind, then the body. The body begins with the
/// poster's name and whether the post lets the party become a raid.
struct PartyBoardPostHead {
    std::int32_t kind; ///< 1 or 2
    char posterName[32];
    std::uint8_t autoRaid;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PartyBoardPostHead) == 40);

/// A whole post as the board writes it: the head, the poster's classes and levels, how many the poster's party
/// holds, and the text that it asks with. The rest of the body up to the kind's size is zero.
struct PartyBoardPostText {
    PartyBoardPostHead head;
    std::int32_t job;
    std::int32_t level;
    std::int32_t subJob;
    std::int32_t subLevel;
    std::int32_t members;
    char text[256];
};
static_assert(sizeof(PartyBoardPostText) == 316);

/// Body sizes of the two kinds of post, the kind not counted.
inline constexpr std::size_t kPartyPostBody = 656;
inline constexpr std::size_t kRaidPostBody = 804;

/// What the board reads of a member of a post's raid: the member's name lies in its eight values, its place in the
/// raid in the value, its class and level in the first two of the further values.
struct PartyBoardRaidMember {
    char name[32];
    std::int32_t place;
    std::int32_t ownerKey;
    std::int32_t job;
    std::int32_t level;
};
