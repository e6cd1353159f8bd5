#pragma once

// What the item tooltip's line builders share between their files. Main thread only.

#include "game/windows/items/GameTooltipBuilder.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class RoleDataEx;

/// What one build of an item carries from line to line.
struct ItemTooltipBuild {
    CUiTooltip& tooltip;
    ItemFieldStruct* item;          ///< Null without an instance.
    const ItemFieldStruct* quality; ///< The instance whose quality and rarity count: the crafting preview, or `item`.
    const GameObjDbStructEx& record;
    bool colouring;
    AttributeSum base;
    AttributeSum refine;
    float durabilityFactor = 1.0f;
    int powerQuality = 10;
};

/// The string table's text of the key; empty for a missing one.
std::string_view TooltipText(std::string_view key);
/// The player whose requirements and worn items the tooltip compares with.
RoleDataEx& TooltipPlayer();
/// An ARGB colour of the database as a line colour.
UiColor TooltipColorFromArgb(std::uint32_t argb);
/// Red below 0, else green.
UiColor TooltipSignColor(float value);
/// The value as the tooltip shows it: its sign reversed for the reversed types.
float TooltipShownValue(int type, float value);

/// The price line, or "SYS_CANT_SELL" for what may not be sold when `checkSellable`.
void AddPriceLine(ItemTooltipBuild& build, bool checkSellable);
/// The record's description in `color`, when it has one.
void AddDescriptionLine(CUiTooltip& tooltip, const GameObjDbStructEx& record, const UiColor& color, bool wrap);

/// Durability, power quality and refine: what the weapon and armour lines use, before the title line.
void PrepareEquipmentSums(ItemTooltipBuild& build);
void AddWeaponLines(ItemTooltipBuild& build);
void AddArmorLines(ItemTooltipBuild& build);
void AddRuneItemLines(ItemTooltipBuild& build);
void AddCardLines(ItemTooltipBuild& build);

/// The refine record of a refine level 1 to 40, or null.
const GameObjDbStructEx* GetRefineRecord(const GameObjDbStructEx& record, int level);

struct lua_State;
/// Adds the game's methods to the tooltip widget's Lua table.
void RegisterGameTooltipMethods(lua_State* lua);

/// The item that the fusion-stone window shows for a stone and three attribute ids: all zero but for the stone, the
/// three attributes and "not bound". False for an attribute id that an instance cannot hold.
bool MakeFusionStoneItem(std::int32_t stoneId, const std::array<std::int32_t, 3>& attributes, ItemFieldStruct& item);
