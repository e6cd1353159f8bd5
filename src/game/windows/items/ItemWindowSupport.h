#pragma once

// What the bag, bank and account-bag windows share: script arguments, the player's messages, sounds and the facts
// of one item that they all report.

#include "engine/core/Numeric.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace item_window {

inline constexpr std::uint8_t kSinglePieceFlag = 0x80;
inline constexpr const char* kDropSound = "sound\\interface\\ui_icon_drop.mp3";

/// A script argument that is a number, as a 32-bit integer; false for anything else, and for a number that is not
/// finite or lies beyond the 32-bit range.
inline bool IntArgument(lua_State* lua, int index, std::int32_t& value)
{
    if (lua_type(lua, index) != LUA_TNUMBER)
        return false;
    const std::optional<std::int32_t> number = UiLuaInteger(lua, index);
    if (number)
        value = *number;
    return number.has_value();
}

/// A 1-based script argument made 0-based; -1 for one that is not a number.
inline std::int32_t ZeroBasedArgument(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TNUMBER ? UiLuaZeroBased(lua, index) : -1;
}

inline void SetGlobalNumber(lua_State* lua, const char* name, lua_Number value)
{
    if (!lua)
        return;
    lua_pushnumber(lua, value);
    lua_setglobal(lua, name);
}

/// Shows the string-table text of `key` as a warning.
inline void Warn(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

inline void PlayInterfaceSound(const char* name)
{
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
        events->PlaySound(name, false, 0.0f, kChannel_Interface, 0);
}

/// Null for an empty place (clearing an item of count 0) or a null one.
inline ItemFieldStruct* NonEmpty(ItemFieldStruct* item)
{
    return item != nullptr && !ItemFieldIsEmpty(*item) ? item : nullptr;
}

inline const GameObjDbStructEx* RecordOf(const ItemFieldStruct* item)
{
    return item != nullptr && item->ObjID != 0 ? GameData().GetObj(item->ObjID) : nullptr;
}

/// How many pieces the stack counts as: one for an item marked single, whatever its count says.
inline std::int32_t PieceCount(const ItemFieldStruct& item)
{
    return (item.ItemFlags & kSinglePieceFlag) != 0 ? 1 : item.Count;
}

/// Whether the item may stand in the goods area or the account bank: an item without record may.
inline bool MayEnterAccountPlace(const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = RecordOf(item);
    return record == nullptr || (record->Mode & GameObjDbStructEx::kModeAccountShareable) != 0;
}

/// The icon of the item's looks, or of its own record (given, so that it is not looked up again); empty without an
/// image. The text lives as long as the game data.
inline std::string_view IconFileOf(const ItemFieldStruct& item, const GameObjDbStructEx* record)
{
    const ObjectDataClass& data = GameData();
    const GameObjDbStructEx* look = item.ImageObjID != 0 ? data.GetObj(item.ImageObjID) : record;
    const GameObjDbStructEx* image = look ? data.GetObj(look->ImageID) : nullptr;
    if (!IsImage(image))
        return {};
    const std::string_view file = image->Image.ActField.View();
    return file.empty() ? std::string_view(kDefaultIconFile) : file;
}

inline std::string IconOf(const ItemFieldStruct* item)
{
    return item ? std::string(IconFileOf(*item, RecordOf(item))) : std::string();
}

inline std::string NameOf(const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = RecordOf(item);
    return record ? GetDisplayName(record) : std::string();
}

inline void PushView(lua_State* lua, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
}

inline std::int32_t QualityOf(const ItemFieldStruct* item)
{
    return GameData().GetItemQuality(RecordOf(item), item);
}

/// Icon file, name, count and locked of an item that has a record, as the item windows report it.
inline void PushIconNameCountLocked(lua_State* lua, const ItemFieldStruct& item)
{
    const GameObjDbStructEx* record = RecordOf(&item);
    PushView(lua, IconFileOf(item, record));
    PushView(lua, record ? GetDisplayName(record) : std::string());
    lua_pushnumber(lua, PieceCount(item));
    lua_pushboolean(lua, item.PendingMark != 0);
}

} // namespace item_window
