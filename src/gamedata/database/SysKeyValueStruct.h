#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// The named constants that the client uses often, each under its own name. An absent one is 0.
struct SysKeyValueStruct {
    /// By kind, then by level in steps of ten from 10.
    using DissolutionTable = std::array<std::array<std::int32_t, 20>, 10>;

    std::vector<std::int32_t> GlobalItemDrop;
    std::vector<std::int32_t> GlobalItemDrop_BigMonster;
    std::vector<std::int32_t> GlobalItemDrop_King;
    std::vector<std::int32_t> GlobalItemDrop_WorldKing;
    std::vector<std::int32_t> GlobalItemDrop_DepartmentStore;
    std::int32_t Money_GoldObjID = 0;
    std::int32_t Money_AccountObjID = 0;
    std::int32_t Money_BonusObjID = 0;
    std::int32_t TreasureBaseObjID = 0;
    std::int32_t PK_Revive_ZoneID = 0;
    float PK_Revive_X = 0;
    float PK_Revive_Y = 0;
    float PK_Revive_Z = 0;
    std::int32_t PK_ProtectEq_ItemID = 0;
    std::int32_t MagicStoneCount = 0;
    std::int32_t MagicStoneStart = 0;
    std::int32_t Teleport_PointObjID = 0;
    std::int32_t MagicBoxOpenKeyItemID = 0;
    std::array<std::int32_t, 9> SYS_GoodEvil_Buf{};
    std::int32_t GamebleItemState_LockItemID = 0;
    DissolutionTable Dissolution_Item_Weapon{};
    DissolutionTable Dissolution_Item_Armor{};
    std::array<std::int32_t, 5> Dissolution_DLv{};    ///< Clothes, other, one-handed, two-handed, other.
    std::array<std::uint32_t, 3> SYS_QUEST_COLORID{}; ///< Opaque colours for an NPC, an item and a zone.
    std::int32_t TombObjID = 0;
    std::int32_t HouseBuff = 0;
    std::int32_t Pet_PopItemID = 0;
    std::int32_t Pet_ReTrainItemID = 0;
    std::array<std::int32_t, 6> PowerMagicID{}; ///< Earth, water, fire, wind, light, dark.
    std::int32_t PlantExp_Fruits = 0;
    std::int32_t Plant_FeedPointDec = 0;
    std::vector<std::int32_t> MagicStoneExchange_Ability;
    std::int32_t MagicStoneExchange_MoneyType1 = 0;
    std::int32_t MagicStoneExchange_MoneyType2 = 0;
    float TitleSys_FamouseDesc_Day = 0; ///< The constant divided by the minutes of a day.
};
