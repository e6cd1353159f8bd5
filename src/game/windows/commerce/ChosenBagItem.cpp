#include "game/windows/commerce/ChosenBagItem.h"

#include "game/interface/InterfaceBase.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/skills/SkillDescription.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <lua.hpp>

using namespace item_window;

namespace {

constexpr std::uint32_t kGainColor = 0x00ff00;
constexpr std::uint32_t kLossColor = 0xff0000;

const AbilityBlock& AbilitiesOf(const GameObjDbStructEx& record)
{
    return IsAddPower(&record) ? record.AddPower.Ability : record.Item.Ability;
}

} // namespace

ItemFieldStruct* ChosenBagItem::Test(std::int32_t position, bool reportLock) const
{
    if (position < 0 || position >= CBagFrame::kPositionCount)
        return nullptr;
    ItemFieldStruct* item = NonEmpty(CNetGlobal::GetPlayerRole().GetBodyItem(position));
    const bool locked = item && (item->ItemFlags & ItemFieldStruct::kLocked) != 0;
    if (position == m_position)
        m_lockReported = locked && (m_lockReported || reportLock);
    if (!item)
        return nullptr;
    if (locked) {
        if (!reportLock)
            return nullptr;
        if (lua_State* lua = m_window.GetLuaState()) {
            lua_pushstring(lua, GameData().GetString("SYS_GAMEMSGEVENT_421"));
            lua_setglobal(lua, "arg1");
        }
        m_window.SendWorldEvent(m_errorEvent);
        return nullptr;
    }
    return m_test(RecordOf(item)) ? item : nullptr;
}

bool ChosenBagItem::Choose(std::int32_t position)
{
    const ItemFieldStruct* item = Accept(position);
    Forget();
    if (!item)
        return false;
    CBagFrame* bag = CBagFrame::GetInstance();
    if (bag && bag->GetPickedPosition() != -1)
        return false;
    CursorItemInfo held;
    const CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (cursor && cursor->GetKind() == CursorKind::Bag)
        cursor->GetItemInfo(held);
    else
        held.position = -1;
    if (item->PendingMark != 0 && held.position != position)
        return false;
    if (bag)
        bag->LockItem(position);
    m_position = position;
    return true;
}

void ChosenBagItem::Forget()
{
    if (m_position != -1)
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->UnlockItem(m_position);
    m_position = -1;
    m_lockReported = false;
}

void ChosenBagItem::Relock() const
{
    if (m_position != -1)
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->LockItem(m_position);
}

int ChosenBagItem::PushInfo(lua_State* lua) const
{
    const ItemFieldStruct* item = Get();
    lua_pushstring(lua, item ? GetItemIconFile(item).value_or(std::string()).c_str() : "");
    lua_pushstring(lua, NameOf(item).c_str());
    lua_pushnumber(lua, m_position);
    return 3;
}

namespace {

/// The icon and the text of the record, and true; two empty texts and false without one.
bool PushRecordInfo(lua_State* lua, const GameObjDbStructEx* record)
{
    if (!record) {
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        return false;
    }
    lua_pushstring(lua, GetObjectIconFile(record, true).value_or(std::string()).c_str());
    lua_pushstring(lua, ChosenBagItem::AbilityText(*record).c_str());
    return true;
}

} // namespace

int ChosenBagItem::PushSlotInfo(lua_State* lua, const GameObjDbStructEx* record, bool extra, bool none)
{
    lua_pushboolean(lua, PushRecordInfo(lua, record) ? extra : none);
    return 3;
}

int ChosenBagItem::PushSlotInfo(lua_State* lua, const GameObjDbStructEx* record, std::int32_t extra, std::int32_t none)
{
    lua_pushnumber(lua, PushRecordInfo(lua, record) ? extra : none);
    return 3;
}

std::string ChosenBagItem::AbilityText(const GameObjDbStructEx& record)
{
    std::string text = GetDisplayName(&record);
    const AbilityBlock& abilities = AbilitiesOf(record);
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        const std::int32_t type = abilities.EqType[i];
        const std::int32_t value = abilities.EqTypeValue[i];
        if (type == 0 || value == 0)
            continue;
        const std::uint32_t color = value < 0 ? kLossColor : kGainColor;
        text += FormatText(" |cff%02x%02x%02x%s|r", color >> 16, (color >> 8) & 0xff, color & 0xff,
                           FormatWearEqTypeText(type, static_cast<float>(value)));
    }
    if (!record.ShortNote.IsEmpty())
        text += ExpandItemDescription(&record);
    return text;
}
