#pragma once

#include "gamedata/role/ItemFieldStruct.h"

#include <array>
#include <cstddef>

struct GameObjDbStructEx;

// Questions about one item that need only its object record. A missing record answers no, zero or false.

/// Copies the item's display name, cut to `size` - 1 characters. False for a null item or buffer, or a missing record.
bool GetItemName(const ItemFieldStruct* item, char* buffer, std::size_t size);

/// The rune holes of the item and the volume of the runes in them, against which the tooltip shows its capacity.
int GetRuneVolumeUsed(const ItemFieldStruct* item);

/// Whether the item may be worn in equipment slot 0..21.
bool CanEquipAtSlot(int slot, const ItemFieldStruct* item);

/// The money that a full repair changes by, which is negative, or 0 when there is nothing to repair. `repaired`, when
/// given and there is something to repair, receives the item at its full durability.
std::int32_t GetRepairResult(const ItemFieldStruct* item, ItemFieldStruct* repaired = nullptr);

/// True when the item can not be dissolved ("SYS_DISSOLUTION_ERROR"). The tool is not looked at.
bool CheckItemDissolve(const ItemFieldStruct* tool, const ItemFieldStruct* item);

/// How the item's worn abilities are scaled by its wear: 1.2 while it is new, 1.0 above half its durability, 0.8 down
/// to a fifth and 0.2 below. The tooltip colours the durability green, white, yellow and red in the same four steps.
float GetDurabilityFactor(const ItemFieldStruct& item, const GameObjDbStructEx& record);

/// The ability values that power quality `quality` adds to equipment: for weapons the first two, for armor the last
/// two, each to the record's first and second ability value. Zeros for anything else.
void GetPowerQualityGrowth(const GameObjDbStructEx* record, int quality, std::array<float, 4>& growth);

// Checks of a tool used on an item, before the request goes to the server. 0 allows it; the other codes name the
// message that the bag window shows.

/// 1 target not an item, 2 the tool not a rune, 3 too few holes for it, 4 a weapon or 5 an armor that it does not fit,
/// 6 neither or stackable, 7 a rune of its group already in, 8 no empty rune slot.
int CheckAddRune(const ItemFieldStruct* rune, const ItemFieldStruct* target);

/// 1 a target that takes no holes, 2 not a drill for it, 3 not a weapon, 4 not body armor, 5 not an ornament, 6 no room
/// for another hole, 7 not jewellery, as the drill's kind asks.
int CheckDigHole(const ItemFieldStruct* drill, const ItemFieldStruct* target);

/// 1 data error or a tool that is not a refine stone, 2 at the highest level, 3 not a weapon, 4 not body armor, 5 not
/// jewellery, 6 below or 7 above the stone's levels, 8 not an ornament, 9 an item that may not be refined.
int CheckRefine(const ItemFieldStruct* stone, const ItemFieldStruct* target);

/// 1 when the dye may not colour the item.
int CheckColoring(const ItemFieldStruct* dye, const ItemFieldStruct* target);

/// What the bag window shows of a tool used on an item: the check that the tool chooses, and its message.
struct ItemUseCheck {
    bool checked = false;                ///< False for a tool of no check.
    int code = 0;                        ///< 0 allows the use; -1 refuses a target that is worn.
    const char* message = nullptr;       ///< Null for code 0.
    const char* secondMessage = nullptr; ///< Shown after the first.
    const char* confirm = nullptr;       ///< What the player is asked before a use that is allowed.
};

/// Runs the check of the tool: CheckAddRune for a rune, otherwise the one its use type names. `targetWorn` says that
/// the target is in an equipment slot.
ItemUseCheck CheckItemUse(const ItemFieldStruct* tool, ItemFieldStruct* target, bool targetWorn = false);

// The simpler tools. Most answer 1 for a target that is not equipment or that the tool's limits do not fit, and 2 for a
// tool that is not an item of their own use.

/// 2 a bound item, 1 anything else that is not equipment.
int CheckClearBinding(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// 2 bound, 0 bound on equipping, 3 neither.
int CheckClearBindingEquip(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// 1 no rune in the first slot.
int CheckClearRune(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// 1 also for a locked item, or a stackable one that may not be.
int CheckLockItem(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// 1 for an item that is not locked, which may be anything.
int CheckUnlockItem(const ItemFieldStruct* tool, const ItemFieldStruct* target);
int CheckProtectItem(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// 1 also when its durability may be raised no further.
int CheckRaiseDurableRate(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// 1 for a target of more than one in a stack.
int CheckSingleItemTool(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// 1 also for an item that is protected already or never dropped. The tool is not looked at.
int CheckPkProtect(const ItemFieldStruct* tool, const ItemFieldStruct* target);
/// Takes the protection off a protected item that the tool fits, and answers 0; else 1. The one check that changes
/// the item.
int RemovePkProtect(const ItemFieldStruct* tool, ItemFieldStruct* target);
/// 1 also for an item without an inherent ability. The tool is not looked at.
int CheckClearInherent(const ItemFieldStruct* tool, const ItemFieldStruct* target);
