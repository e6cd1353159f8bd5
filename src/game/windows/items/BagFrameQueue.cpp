#include "game/windows/items/BagFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/SysKeyValueStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <algorithm>

using namespace item_window;

namespace {

constexpr std::int32_t kDrawFrom = 51;
constexpr std::int32_t kDrawOffItem = 52;
constexpr std::int32_t kNoDrawMode = 0x2000000;
constexpr const char* kSexTexts[] = {"", "SYS_SEX_BOY", "SYS_SEX_GIRL"};

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

ItemFieldStruct* BodyItem(std::int32_t position)
{
    return Role().GetBodyItem(position);
}

std::int32_t QueueCount()
{
    return std::clamp(Role().Store().QueueCount, 0, static_cast<std::int32_t>(PlayerStore::kQueueCount));
}

bool HasMagicBoxKey()
{
    const std::int32_t key = GameData().GetSysKeyValueStruct().MagicBoxOpenKeyItemID;
    return key != 0 && Role().HasKeyItem(key);
}

std::int32_t MagicBoxEnergy()
{
    return Role().Store().Value42;
}

bool IsListed(const std::vector<std::int32_t>& list, std::int32_t position)
{
    return std::find(list.begin(), list.end(), position) != list.end();
}

/// The string-table text of a key made from a number; empty when the table has none.
std::string NumberedText(const char* format, std::int32_t number)
{
    return GameData().GetString(FormatText(format, number));
}

std::string Text(const char* key)
{
    return *key == '\0' ? std::string() : GameData().GetString(key);
}

const char* SexKey(std::int32_t sex)
{
    return sex == 1 || sex == 2 ? kSexTexts[sex] : "";
}

} // namespace

// The item queue

void CBagFrame::RaiseItemQueueInsert()
{
    SendWorldEvent("ITEMQUEUE_INSERT");
}

void CBagFrame::OnItemQueueUpdate(std::int32_t value)
{
    m_queueWait = false;
    m_queueTimer = 0.0f;
    m_queuePosition = -1;
    SetGlobalNumber(GetLuaState(), "arg1", value);
    SendWorldEvent("ITEMQUEUE_UPDATE");
}

const char* CBagFrame::ItemQueueAssignToBag()
{
    RoleDataEx& role = Role();
    if (QueueCount() == 0)
        return "empty";
    if (m_queueWait)
        return "wait";
    ItemFieldStruct& first = role.Store().Queue[0];
    const GameObjDbStructEx* record = RecordOf(&first);
    if (!record)
        return "dataER";
    const std::int32_t position = role.FindBodyBagSlot(&first, true, first.Count);
    ItemFieldStruct* place = BodyItem(position);
    if (!place)
        return "full";
    const std::int32_t present = ItemFieldIsEmpty(*place) ? 0 : place->Count;
    const std::int32_t count = std::max(0, std::min(first.Count, std::max(record->MaxHeap, 1) - present));
    m_queueWait = true;
    m_queueTimer = kQueueWaitSeconds;
    m_queuePosition = position;
    place->PendingMark = CItemClipboard::kLockHeld;
    if (!NetCli_Item::SL_ItemQueueToBag(first, position, count)) {
        // Nothing is on its way: the place and the queue are free again.
        place->PendingMark = 0;
        m_queueWait = false;
        m_queueTimer = 0.0f;
        m_queuePosition = -1;
    }
    return "empty";
}

int CBagFrame::LuaGetItemQueueInfo(lua_State* lua)
{
    std::int32_t index = 0;
    if (!IntArgument(lua, 1, index) || index < 1 || index > QueueCount())
        return 0;
    const ItemFieldStruct& item = Role().Store().Queue[index - 1];
    lua_pushstring(lua, NameOf(&item).c_str());
    lua_pushstring(lua, IconOf(&item).c_str());
    lua_pushnumber(lua, PieceCount(item));
    lua_pushnumber(lua, QualityOf(&item));
    return 4;
}

int CBagFrame::LuaItemQueueAssignToBag(lua_State* lua)
{
    CBagFrame* bag = GetInstance();
    if (!bag)
        return 0;
    lua_pushstring(lua, bag->ItemQueueAssignToBag());
    return 1;
}

// The junk list

void CBagFrame::InsertGarbageItem(std::int32_t position, bool fromCursor)
{
    if (IsListed(m_junk, position))
        return;
    if (m_junk.size() >= kMaxJunkEntries) {
        Warn("SYS_GARBAGE_FULL");
        return;
    }
    ItemFieldStruct* item = NonEmpty(BodyItem(position));
    if (!item)
        return;
    if (const GameObjDbStructEx* record = RecordOf(item);
        IsItem(record) && record->Item.ItemType == ItemKind::QuestItem) {
        Warn("SYS_GARBAGE_ERROR_QUESTITEM");
        return;
    }
    if (item->PendingMark != 0) {
        CItemClipboard* cursor = CItemClipboard::GetInstance();
        CursorItemInfo held;
        if (cursor)
            cursor->GetItemInfo(held);
        if (!fromCursor || !cursor || cursor->GetKind() != CursorKind::Bag || held.position != position)
            return;
        m_pickedPosition = -1;
        cursor->Clear();
    }
    item->PendingMark = CItemClipboard::kLockHeld;
    m_junk.push_back(position);
    SendWorldEvent("GARBAGE_UPDATE");
}

void CBagFrame::RemoveGarbageItem(std::int32_t position)
{
    const auto found = std::find(m_junk.begin(), m_junk.end(), position);
    if (found == m_junk.end())
        return;
    m_junk.erase(found);
    if (ItemFieldStruct* item = NonEmpty(BodyItem(position)))
        item->PendingMark = 0;
    SendWorldEvent("GARBAGE_UPDATE");
}

void CBagFrame::DeleteGarbageItems()
{
    if (m_junk.empty())
        return;
    // The items stay held until the server takes them away.
    for (const std::int32_t position : m_junk)
        if (const ItemFieldStruct* item = BodyItem(position))
            NetCli_Item::SL_DestroyBodyItem(*item, position);
    m_junk.clear();
}

void CBagFrame::CloseGarbageItems()
{
    for (const std::int32_t position : m_junk)
        if (ItemFieldStruct* item = NonEmpty(BodyItem(position)))
            item->PendingMark = 0;
    m_junk.clear();
}

int CBagFrame::LuaCloseGarbageItems(lua_State* /*lua*/)
{
    if (CBagFrame* bag = GetInstance())
        bag->CloseGarbageItems();
    return 0;
}

int CBagFrame::LuaGetGarbageMaxItems(lua_State* lua)
{
    CBagFrame* bag = GetInstance();
    lua_pushnumber(lua, bag ? static_cast<lua_Number>(bag->m_junk.size()) : 0);
    return 1;
}

int CBagFrame::LuaGetGarbageItemInfo(lua_State* lua)
{
    CBagFrame* bag = GetInstance();
    const std::int32_t index = ZeroBasedArgument(lua, 1);
    if (!bag || index < 0 || static_cast<std::size_t>(index) >= bag->m_junk.size())
        return 0;
    const std::int32_t position = bag->m_junk[static_cast<std::size_t>(index)];
    const ItemFieldStruct* item = NonEmpty(BodyItem(position));
    if (!item)
        return 0;
    lua_pushnumber(lua, position + 1);
    lua_pushstring(lua, IconOf(item).c_str());
    lua_pushnumber(lua, PieceCount(*item));
    lua_pushnumber(lua, QualityOf(item));
    lua_pushstring(lua, NameOf(item).c_str());
    return 5;
}

int CBagFrame::LuaInsertGarbageItem(lua_State* lua)
{
    if (std::int32_t position = 0; IntArgument(lua, 1, position))
        if (CBagFrame* bag = GetInstance())
            bag->InsertGarbageItem(position - 1, lua_toboolean(lua, 2) != 0);
    return 0;
}

int CBagFrame::LuaRemoveGarbageItem(lua_State* lua)
{
    if (std::int32_t position = 0; IntArgument(lua, 1, position))
        if (CBagFrame* bag = GetInstance())
            bag->RemoveGarbageItem(position - 1);
    return 0;
}

int CBagFrame::LuaDeleteGarbageItems(lua_State* /*lua*/)
{
    if (CBagFrame* bag = GetInstance())
        bag->DeleteGarbageItems();
    return 0;
}

// The magic box

void CBagFrame::MagicBoxRequest()
{
    ItemFieldStruct preview{};
    if (!Role().PredictBoxResult(preview)) {
        Warn("SYS_MAGICBOX_ERROR");
        return;
    }
    if (MagicBoxEnergy() == 0) {
        SendWorldEvent("MAGICBOX_NOT_ENOUGH_ENERGY");
        return;
    }
    if (!HasMagicBoxKey())
        return;
    for (std::int32_t position = kMagicBoxFirst; position < kMagicBoxEnd; ++position) {
        if (const ItemFieldStruct* item = BodyItem(position); item && item->PendingMark != 0) {
            Warn("SYS_MAGICBOX_ITEM_LOCKED");
            return;
        }
    }
    NetCli_Item::SL_MagicBoxRequest();
}

bool CBagFrame::MagicBoxCanDrawStone() const
{
    if (MagicBoxEnergy() < 1 || !HasMagicBoxKey())
        return false;
    if (NonEmpty(BodyItem(kMagicBoxFirst)))
        return false;
    const ItemFieldStruct* from = NonEmpty(BodyItem(kDrawFrom));
    const ItemFieldStruct* drawOff = NonEmpty(BodyItem(kDrawOffItem));
    const GameObjDbStructEx* record = RecordOf(from);
    if (!from || !drawOff || (!IsWeapon(record) && !IsArmor(record)) || (record->Mode & kNoDrawMode) != 0)
        return false;
    bool hasAbility = false;
    for (int slot = 0; slot < 6 && !hasAbility; ++slot)
        hasAbility = from->GetInherentId(slot) != 0 && GameData().GetObj(from->GetInherentId(slot)) != nullptr;
    const std::int32_t drawOffId = GameData().GetSysKeyValue("AttributeDrawOffItemID");
    return hasAbility && drawOffId != 0 && drawOff->ObjID == drawOffId && from->PendingMark == 0 &&
           drawOff->PendingMark == 0;
}

int CBagFrame::LuaIsMagicBoxEnable(lua_State* lua)
{
    lua_pushboolean(lua, HasMagicBoxKey());
    return 1;
}

int CBagFrame::LuaGetMagicBoxEnergy(lua_State* lua)
{
    lua_pushnumber(lua, MagicBoxEnergy());
    return 1;
}

int CBagFrame::LuaGetMagicBoxPreviewResult(lua_State* lua)
{
    ItemFieldStruct result{};
    if (!Role().PredictBoxResult(result) || result.ObjID == 0)
        return 0;
    std::string link;
    BuildItemLink(&result, link, false);
    lua_pushstring(lua, IconOf(&result).c_str());
    lua_pushstring(lua, NameOf(&result).c_str());
    lua_pushnumber(lua, PieceCount(result));
    lua_pushstring(lua, link.c_str());
    return 4;
}

int CBagFrame::LuaMagicBoxRequest(lua_State* /*lua*/)
{
    if (CBagFrame* bag = GetInstance())
        bag->MagicBoxRequest();
    return 0;
}

int CBagFrame::LuaMagicBoxCanDrawStone(lua_State* lua)
{
    const CBagFrame* bag = GetInstance();
    lua_pushboolean(lua, bag != nullptr && bag->MagicBoxCanDrawStone());
    return 1;
}

int CBagFrame::LuaMagicBoxDrawStone(lua_State* /*lua*/)
{
    if (HasMagicBoxKey())
        NetCli_Item::SL_MagicBoxDrawStone();
    return 0;
}

// The merge window

void CBagFrame::OpenItemMerge(std::int32_t position, std::int32_t value)
{
    SetGlobalNumber(GetLuaState(), "arg1", value);
    SendWorldEvent("ITEMMARGE_OPEN");
    ItemFieldStruct* item = BodyItem(position);
    if (!item)
        return;
    m_mergePosition = position;
    if (position == m_pickedPosition)
        m_pickedPosition = -1;
    if (item->PendingMark == 0)
        item->PendingMark = CItemClipboard::kLockHeld;
}

void CBagFrame::CloseItemMerge()
{
    SendWorldEvent("ITEMMARGE_CLOSE");
    ReleaseMergeItem();
}

void CBagFrame::OnItemMergeResult(bool success)
{
    const char* text = GameData().GetString(success ? "SYS_ITEM_MARGE_SUCCEED" : "SYS_ITEM_MARGE_FAIL");
    if (g_pGameMain) {
        g_pGameMain->SendChatSystemMessage(text);
        g_pGameMain->SendWarningMessage(text);
    }
    NetCli_Item::SL_ItemMergeClose();
    CloseItemMerge();
}

void CBagFrame::ReleaseMergeItem()
{
    UnlockItem(m_mergePosition);
    m_mergePosition = -1;
}

int CBagFrame::LuaIMF_GetCursorItem(lua_State* lua)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    CBagFrame* bag = GetInstance();
    CursorItemInfo held;
    if (cursor)
        cursor->GetItemInfo(held);
    if (!cursor || !bag || held.id <= 0 || cursor->IsEmpty()) {
        lua_pushnumber(lua, 0);
        return 1;
    }
    if (cursor->GetKind() != CursorKind::Bag) {
        Warn("SYS_ITEM_MARGE_ERRORMSG");
        lua_pushnumber(lua, 0);
        return 1;
    }
    cursor->Clear();
    bag->m_pickedPosition = -1;
    lua_pushnumber(lua, held.position + 1);
    return 1;
}

int CBagFrame::LuaIMF_GetMargeItem(lua_State* lua)
{
    ItemFieldStruct* item = NonEmpty(BodyItem(ZeroBasedArgument(lua, 1)));
    const GameObjDbStructEx* record = RecordOf(item);
    if (!IsItem(record) && !IsImage(record)) {
        Warn("MSG_ITEMMARGE_WRONGTHING");
        return 0;
    }
    item->PendingMark = kUseLock;
    const bool special = (record->Mode & GameObjDbStructEx::kModeSpecialSuit) != 0;
    std::int32_t kind = 0;
    std::int32_t type = 0;
    std::int32_t place = 0;
    std::int32_t itemSex = 0;
    std::int32_t imageSex = 0;
    std::string typeText;
    std::string placeText;
    std::string sexText;
    if (IsImage(record)) {
        kind = 3;
        place = static_cast<std::int32_t>(record->Image.ArmorPos);
        imageSex = record->LimitSex;
        // An image has no armor type of its own to name.
        typeText = special ? Text("SYS_SPECIALSUIT") : "";
        placeText = NumberedText("SYS_ARMORPOS_%02d", place);
        sexText = Text(SexKey(imageSex));
    } else if ((IsWeapon(record) || IsArmor(record)) && record->Item.ItemType == ItemKind::Ordinary) {
        const bool weapon = IsWeapon(record);
        kind = weapon ? 2 : 3;
        type = weapon ? static_cast<std::int32_t>(record->Item.WeaponType)
                      : static_cast<std::int32_t>(record->Item.ArmorType);
        place = weapon ? static_cast<std::int32_t>(record->Item.weaponPos)
                       : static_cast<std::int32_t>(record->Item.ArmorPos);
        itemSex = record->LimitSex;
        typeText = special ? Text("SYS_SPECIALSUIT")
                           : NumberedText(weapon ? "SYS_WEAPON_TYPE%02d" : "SYS_ARMORTYPE_%02d", type);
        placeText = NumberedText(weapon ? "SYS_WEAPON_POS%02d" : "SYS_ARMORPOS_%02d", place);
        sexText = Text(SexKey(itemSex));
    }
    lua_pushstring(lua, IconOf(item).c_str());
    lua_pushstring(lua, NameOf(item).c_str());
    lua_pushnumber(lua, kind);
    lua_pushnumber(lua, type);
    lua_pushnumber(lua, place);
    lua_pushnumber(lua, itemSex);
    lua_pushnumber(lua, imageSex);
    lua_pushboolean(lua, special);
    lua_pushstring(lua, typeText.c_str());
    lua_pushstring(lua, placeText.c_str());
    lua_pushstring(lua, sexText.c_str());
    return 11;
}

int CBagFrame::LuaIMF_RemoveMargeItem(lua_State* lua)
{
    const std::int32_t position = ZeroBasedArgument(lua, 1);
    ItemFieldStruct* item = BodyItem(position);
    CBagFrame* bag = GetInstance();
    if (!item || !bag)
        return 0;
    item->PendingMark = 0;
    SetGlobalNumber(lua, "arg1", position);
    bag->SendWorldEvent("BAG_ITEM_UPDATE");
    return 0;
}

int CBagFrame::LuaIMF_MargeItemClose(lua_State* /*lua*/)
{
    if (CBagFrame* bag = GetInstance())
        bag->ReleaseMergeItem();
    // The server expects to hear it twice.
    NetCli_Item::SL_ItemMergeClose();
    NetCli_Item::SL_ItemMergeClose();
    return 0;
}

int CBagFrame::LuaIMF_MargeItemApply(lua_State* lua)
{
    CBagFrame* bag = GetInstance();
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (!bag || !IntArgument(lua, 1, first) || !IntArgument(lua, 2, second))
        return 0;
    NetCli_Item::SL_ItemMergeApply(second - 1, first - 1, bag->m_mergePosition);
    bag->ReleaseMergeItem();
    return 0;
}
