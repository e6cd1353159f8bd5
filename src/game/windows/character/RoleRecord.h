#pragma once

#include "gamedata/role/ItemFieldStruct.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// Slots of a role record's equipment that the login screens dress a model with.
enum class RoleEquipSlot : std::int32_t {
    Helmet = 0,
    Hand = 1,
    Foot = 2,
    Torso = 3,
    Leg = 4,
    Back = 5,
    Belt = 6,
    Shoulder = 7,
    MainHand = 15,
    OffHand = 16,
    GuildFlag = 21,
};

/// One character of an account as the character list carries it, and as a new character is sent: 1636 bytes,
/// little-endian, byte for byte as the servers keep it.
struct RoleRecord {
    static constexpr std::size_t kBodyScaleCount = 11;
    static constexpr std::size_t kEquipmentCount = 22;
    /// The character may take a new name.
    static constexpr std::int32_t kFlagRenameAllowed = 4;

    /// The text of a fixed field, up to its first zero.
    static std::string_view TextOf(const char* field, std::size_t size);
    std::string_view GetName() const { return TextOf(Name, sizeof Name); }
    std::string_view GetZone() const { return TextOf(Zone, sizeof Zone); }
    const ItemFieldStruct& GetEquipment(RoleEquipSlot slot) const { return Equipment[static_cast<std::size_t>(slot)]; }
    /// The flag item carried for the guild.
    std::int32_t GetGuildFlagItem() const { return GetEquipment(RoleEquipSlot::GuildFlag).ObjID; }

    std::int32_t RoleID;
    char Name[32];
    char Zone[32]; ///< the zone id in decimal
    std::int32_t ModelObjID;
    std::int32_t Level;
    std::int32_t SecondLevel;
    std::int32_t Sex;
    std::int32_t Race;
    std::int32_t Job;
    std::int32_t SecondJob;
    /// Percent, in the order "Head", "Breasts", "Body", "Chest", "Pelvis", "Arms", "Forearm", "Hand", "Legs",
    /// "Calf", "Foot".
    std::uint8_t BodyScales[kBodyScaleCount];
    std::uint8_t MoreScales[4]; ///< 100 each in a new record
    std::uint8_t reserved0;
    std::uint32_t HairColor; ///< 0xAARRGGBB
    std::uint32_t SkinColor;
    std::int32_t FaceItem;
    std::int32_t HairItem;
    ItemFieldStruct Equipment[kEquipmentCount];
    std::int32_t DeleteCountdown; ///< seconds until the character goes; 0 or less when none
    std::int32_t Flags;
    std::int32_t reserved1;
};
static_assert(sizeof(RoleRecord) == 1636);
static_assert(offsetof(RoleRecord, Name) == 4 && offsetof(RoleRecord, Zone) == 36 &&
              offsetof(RoleRecord, ModelObjID) == 68 && offsetof(RoleRecord, BodyScales) == 96 &&
              offsetof(RoleRecord, MoreScales) == 107 && offsetof(RoleRecord, HairColor) == 112 &&
              offsetof(RoleRecord, FaceItem) == 120 && offsetof(RoleRecord, Equipment) == 128 &&
              offsetof(RoleRecord, DeleteCountdown) == 1624 && offsetof(RoleRecord, Flags) == 1628);

/// A name that the server keeps for the account: 80 bytes.
struct ReservedRoleRecord {
    std::string_view GetName() const { return RoleRecord::TextOf(Name, sizeof Name); }

    std::uint8_t reserved0;
    char Name[35];
    std::int32_t Values[3]; ///< at bytes 36, 40 and 44; what they mean is the server's
    std::uint8_t reserved1[32];
};
static_assert(sizeof(ReservedRoleRecord) == 80 && offsetof(ReservedRoleRecord, Values) == 36);

inline std::string_view RoleRecord::TextOf(const char* field, std::size_t size)
{
    std::size_t length = 0;
    while (length < size && field[length] != '\0')
        ++length;
    return {field, length};
}
