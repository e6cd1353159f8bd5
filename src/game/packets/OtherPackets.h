#pragma once

// Records of the miscellaneous module's traffic with the zone server. Little-endian, fixed layout, the packet id
// first.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

/// Asks the zone server for one type of the client data that it keeps for the character.
struct PG_Other_CtoL_ClientDataRequest {
    GAME_PACKET_ID(933);
    std::int32_t type; ///< 0 to 13
};
static_assert(sizeof(PG_Other_CtoL_ClientDataRequest) == 8);

/// Followed by `size` bytes of the stored blob.
struct PG_Other_LtoC_ClientData {
    GAME_PACKET_ID(935);
    std::int32_t type;
    std::int32_t size;
};
static_assert(sizeof(PG_Other_LtoC_ClientData) == 12);

/// Carries a message for the players near the sender; the zone passes its payload on as it is.
struct PG_Other_CtoL_ZoneRelay {
    GAME_PACKET_ID(864);
    std::int32_t scope;       ///< kRelayScopeEmote or kRelayScopeTarget
    std::int32_t payloadSize; ///< the bytes of `payload` in use
    std::uint8_t payload[128];
};
static_assert(sizeof(PG_Other_CtoL_ZoneRelay) == 140);

inline constexpr std::int32_t kRelayScopeEmote = 200;
inline constexpr std::int32_t kRelayScopeTarget = 600;

/// The relayed record that tells nearby players whom a player now targets.
struct RelayTargetRecord {
    static constexpr std::int32_t kKind = 351;
    std::int32_t kind;
    std::int32_t GItemID;
    std::int32_t targetGItemID;
};
static_assert(sizeof(RelayTargetRecord) == 12);

/// The target whose hate list is asked for.
using PG_Other_CtoL_HateListRequest = PG_Object<878>;
static_assert(sizeof(PG_Other_CtoL_HateListRequest) == 8);

/// One attacker of a target, and how much the target hates it.
struct HateListEntry {
    std::int32_t DBID;
    std::int32_t reserved;
    float value;
    float hatePart1;
    float hatePart2;
    std::int32_t reserved2;
};
static_assert(sizeof(HateListEntry) == 24);

struct HateListData {
    static constexpr std::int32_t kMaxEntries = 50;
    HateListEntry entries[kMaxEntries];
    std::int32_t count;
    std::uint8_t reserved[16];
};
static_assert(sizeof(HateListData) == 1220 && offsetof(HateListData, count) == 1200);

struct PG_Other_LtoC_TargetHateList {
    GAME_PACKET_ID(879);
    std::int32_t targetGItemID;
    HateListData list;
    /// A count beyond the table would read past it.
    bool Check() const { return list.count >= 0 && list.count <= HateListData::kMaxEntries; }
};
static_assert(sizeof(PG_Other_LtoC_TargetHateList) == 1228);

struct PG_Other_CtoL_PasswordCheck {
    GAME_PACKET_ID(884);
    char password[32];
};
static_assert(sizeof(PG_Other_CtoL_PasswordCheck) == 36);

/// The answer to the password check: at least 37 bytes, so it is read field by field.
struct PG_Other_LtoC_PasswordResult {
    static constexpr std::int32_t kPGId = 885;
    static constexpr std::size_t kPasswordAt = 4;
    static constexpr std::size_t kResultAt = 36;
    static constexpr std::size_t kSize = 37;
};

/// The player's new target; 0 for none.
using PG_Other_CtoL_TargetChanged = PG_Object<905>;
static_assert(sizeof(PG_Other_CtoL_TargetChanged) == 8);

struct PG_Other_CtoL_ClientMode {
    GAME_PACKET_ID(906);
    std::int32_t a;
    std::int32_t b;
};
static_assert(sizeof(PG_Other_CtoL_ClientMode) == 12);

/// The client's mode bits.
using PG_Other_CtoL_ClientFlags = PG_Value<915>;
static_assert(sizeof(PG_Other_CtoL_ClientFlags) == 8);

/// The two blocks of the player's role data, as a saved role file holds them; 100128 bytes, built on the heap.
struct PG_Other_CtoL_UploadRoleSnapshot {
    static constexpr std::int32_t kPGId = 920;
    static constexpr std::int32_t kBaseSize = 9920;
    static constexpr std::int32_t kDataSize = 90192;
    static constexpr std::size_t kBaseAt = 12;
    static constexpr std::size_t kDataAt = kBaseAt + kBaseSize + 4;
    static constexpr std::size_t kSize = kDataAt + kDataSize;
};
static_assert(PG_Other_CtoL_UploadRoleSnapshot::kSize == 100128);

using PG_Other_CtoL_Roll = PG_Value<921>;
static_assert(sizeof(PG_Other_CtoL_Roll) == 8);

/// The language id of the client's language.
using PG_Other_CtoL_SetLanguage = PG_Value<992>;
static_assert(sizeof(PG_Other_CtoL_SetLanguage) == 8);
