#pragma once
// The player's social data as the zone server keeps it: the self-introduction, the friend, hate and family lists, the
// blocked names, the group names and the group settings. The client and the sample server both read and write it
// through this one layout; the server sends it whole, packed, at login.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

/// One entry of the friend, hate or family list. An entry is used while its role id is above 0.
struct FriendEntry {
    static constexpr std::size_t kValueCount = 8;

    std::int32_t DBID;
    char Name[32];
    std::int32_t Group; ///< The group number it is shown under; 0 for none.
    std::int32_t Top;   ///< Nonzero while it is pinned to the top of its list.
    /// What the last online note carried, in the order in which the social window is handed them.
    std::int32_t Values[kValueCount];
    std::uint32_t OnlineTime; ///< The system tick of the last online note; 0 while offline.
    std::int32_t Count;       ///< On the hate list: how often this role killed the player.
    char Note[24];
};
static_assert(sizeof(FriendEntry) == 108 && offsetof(FriendEntry, Values) == 44 &&
              offsetof(FriendEntry, OnlineTime) == 76 && offsetof(FriendEntry, Note) == 84);

/// The 10 bytes of group settings that are sent on their own.
struct SocialGroupInfo {
    std::int32_t ShownGroup; ///< The group that the friends list shows, counted from 1; 0 while it shows them all.
    std::int32_t Second;
    std::int16_t Third;
};
static_assert(sizeof(SocialGroupInfo) == 12, "sent as its first 10 bytes");

struct SocialBlock {
    static constexpr std::size_t kSize = 20592;
    static constexpr std::size_t kIntroductionSize = 300;
    static constexpr std::size_t kFriendCount = 100;
    static constexpr std::size_t kHateCount = 50;
    static constexpr std::size_t kFamilyCount = 20;
    static constexpr std::size_t kBadFriendCount = 50;
    static constexpr std::size_t kGroupCount = 10;
    static constexpr std::size_t kGroupInfoSize = 10;

    /// The list kinds of the friend packets.
    enum ListKind : std::int32_t { kFriends = 0, kHate = 1, kFamily = 2 };

    char Introduction[kIntroductionSize]; ///< "null" or empty for none.
    FriendEntry Friends[kFriendCount];
    FriendEntry Hate[kHateCount];
    FriendEntry Family[kFamilyCount];
    char BadFriends[kBadFriendCount][32]; ///< The blocked names; an empty name is a free place.
    char GroupNames[kGroupCount][32];
    std::uint8_t GroupInfo[kGroupInfoSize]; ///< A `SocialGroupInfo` without its padding.
    std::uint8_t reserved[2];

    /// The entries of a list kind; none for another kind.
    std::span<FriendEntry> List(std::int32_t kind)
    {
        switch (kind) {
        case kFriends: return Friends;
        case kHate: return Hate;
        case kFamily: return Family;
        default: return {};
        }
    }
    std::span<const FriendEntry> List(std::int32_t kind) const { return const_cast<SocialBlock*>(this)->List(kind); }

    /// A blocked name read up to its zero, or to the end of its place.
    static std::string_view NameText(const char (&field)[32])
    {
        const void* zero = std::memchr(field, 0, sizeof field);
        return {field, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : sizeof field};
    }

    SocialGroupInfo GetGroupInfo() const
    {
        SocialGroupInfo info{};
        std::memcpy(&info, GroupInfo, kGroupInfoSize);
        return info;
    }
    void SetGroupInfo(const SocialGroupInfo& info) { std::memcpy(GroupInfo, &info, kGroupInfoSize); }
};
static_assert(sizeof(SocialBlock) == SocialBlock::kSize && offsetof(SocialBlock, Friends) == 300 &&
              offsetof(SocialBlock, Hate) == 11100 && offsetof(SocialBlock, Family) == 16500 &&
              offsetof(SocialBlock, BadFriends) == 18660 && offsetof(SocialBlock, GroupNames) == 20260 &&
              offsetof(SocialBlock, GroupInfo) == 20580);
