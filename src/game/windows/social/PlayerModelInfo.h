#pragma once
// The model block that one client sends another so that it can dress a figure of its player: the body, the face and
// hair with their colours and body scales, and the worn equipment with its looks. The social window fills it for the
// player and keeps the blocks of others; both ends read it through this one layout.
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/sprites/RoleSprite.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct PlayerModelInfo {
    std::int32_t objectId; ///< The figure's object, the body of its race and sex.
    std::int32_t race;
    std::int32_t sex;
    RoleLook look; ///< Face and hair with their colours, and the body scales.
    /// The worn armour by its looks (the item whose looks it shows, else the item), with each part's two colours, and
    /// the weapons in hand with their values, as the equipment record of another player carries them. No guild flag.
    EquipmentLook equipment;
    std::uint32_t shownParts; ///< The armour parts that are worn, as `LookParts` bits.
    std::uint8_t reserved[192];
};
static_assert(std::is_trivially_copyable_v<PlayerModelInfo>);
static_assert(sizeof(PlayerModelInfo) == kPlayerModelBlockSize && offsetof(PlayerModelInfo, look) == 12 &&
              offsetof(PlayerModelInfo, equipment) == 44 && offsetof(PlayerModelInfo, shownParts) == 252);
