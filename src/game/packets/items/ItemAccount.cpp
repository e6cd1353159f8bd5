// The item module's handlers of the account bag, key items, titles, cards, the wardrobe and partners.

#include "game/packets/items/Item.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/items/ItemModuleSupport.h"
#include "game/windows/character/CardBook.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/skills/SkillBook.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "net/session/RequestTags.h"

#include <lua.hpp>

#include <algorithm>
#include <utility>

using namespace world_packets;
using namespace item_packets;

namespace {

constexpr std::uint32_t kTitleChanged = 0x10;
constexpr std::int32_t kWardrobeSize = 500;
constexpr std::int32_t kCoolSuitCount = 10;
constexpr std::int32_t kHeldLock = -1;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

/// A position or index that a request remembered, when it is there with its size and lies in 0..count-1.
bool RequestIndex(std::string_view name, std::int32_t count, std::int32_t& index)
{
    return NetGetRequestData(name, index) && index >= 0 && index < count;
}

/// "PLAYER_GET_TITLE" with a nil arg2 when the title has no icon.
void RaiseGotTitle(const GameObjDbStructEx& title)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    lua_State* lua = manager != nullptr ? manager->GetLuaState() : nullptr;
    if (lua == nullptr)
        return;
    const std::string name = GetDisplayName(&title);
    lua_pushlstring(lua, name.data(), name.size());
    lua_setglobal(lua, "arg1");
    if (const GameObjDbStructEx* image = CNetGlobal::GetObj(title.ImageID); IsImage(image)) {
        const std::string_view icon = image->Image.ActField.View();
        lua_pushlstring(lua, icon.data(), icon.size());
    } else {
        lua_pushnil(lua);
    }
    lua_setglobal(lua, "arg2");
    lua_pushnumber(lua, title.Rare);
    lua_setglobal(lua, "arg3");
    manager->SendWorldEvent("PLAYER_GET_TITLE");
}

enum class KeyItemType : std::int32_t { Quest = 1, SkillBook = 4, Recipe = 5, LifeSkill = 6 };
constexpr std::int32_t kLifeSkillValueBase = 15;

} // namespace

// ---- the account bag

void NetCli_ItemChild::ClearAccountBagList()
{
    ItemModuleState& state = State();
    state.accountBag.clear();
    state.accountBagObjectId = 0;
    state.accountBagItemCount = 0;
    // A take-out still waiting for its answer keeps the bag position it holds: the answer comes all the same and
    // frees it on a refusal.
}

NetCli_Item::AccountBagEntry* NetCli_ItemChild::GetAccountBagItem(int index)
{
    std::vector<AccountBagEntry>& list = State().accountBag;
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

int NetCli_ItemChild::GetAccountBagEntryCount()
{
    return static_cast<int>(State().accountBag.size());
}

std::int32_t NetCli_ItemChild::GetAccountBagObjectId()
{
    return State().accountBagObjectId;
}

std::int32_t NetCli_ItemChild::GetAccountBagItemCount()
{
    return State().accountBagItemCount;
}

void NetCli_ItemChild::R_AccountBagList(std::int32_t accountBagId, std::int32_t count,
                                        std::span<const std::int32_t> entryIds, std::span<const ItemFieldStruct> items)
{
    ItemModuleState& state = State();
    state.accountBagObjectId = accountBagId;
    state.accountBagItemCount = std::max(count, 0);
    const std::size_t listed =
        std::min({static_cast<std::size_t>(state.accountBagItemCount), items.size(), entryIds.size()});
    for (std::size_t i = 0; i < listed && state.accountBag.size() < ItemModuleState::kMaxAccountBagEntries; ++i) {
        AccountBagEntry entry{entryIds[i], items[i]};
        RegisterKnownItem(&entry.item);
        state.accountBag.push_back(entry);
    }
    WorldEvent("ACCOUNTBAG_UPDATE");
}

void NetCli_ItemChild::R_AccountBagGetItemResult(std::int32_t entryId, std::int32_t, std::int32_t result)
{
    ItemModuleState& state = State();
    // An entry id of 0 marks entries already taken out: no answer names one of those.
    auto entry = std::ranges::find(state.accountBag, entryId, &AccountBagEntry::entryId);
    const bool found = entryId > 0 && entry != state.accountBag.end();
    if (result == 0) {
        if (found) {
            entry->entryId = 0;
            entry->item = {};
            --state.accountBagItemCount;
        }
    } else {
        if (found)
            entry->item.PendingMark = 0;
        // The bag position that was held for the item is free again.
        if (auto held = state.accountBagTakeOuts.find(entryId); held != state.accountBagTakeOuts.end())
            if (ItemFieldStruct* slot = Role().GetBodyItem(held->second);
                slot != nullptr && slot->PendingMark == kHeldLock)
                slot->PendingMark = 0;
        static constexpr const char* kWarnings[] = {
            "SYS_ACCOUNTBAG_GETITEM_DB_ERROR", "SYS_ACCOUNTBAG_GETITEM_POSITION_ERROR",
            "SYS_ACCOUNTBAG_GETITEM_COUNT_ERROR", "SYS_ACCOUNTBAG_GETITEM_DBID_ERROR"};
        if (result >= 1 && result <= 4)
            Warning(Text(kWarnings[result - 1]));
    }
    state.accountBagTakeOuts.erase(entryId);
    WorldEvent("ACCOUNTBAG_UPDATE");
}

// ---- key items, titles and cards

void NetCli_ItemChild::R_KeyItem(std::int32_t keyItemId, bool added)
{
    RoleDataEx& role = Role();
    if (!added) {
        role.RemoveKeyItem(keyItemId);
        return;
    }
    role.AddKeyItem(keyItemId);
    if (const GameObjDbStructEx* record = CNetGlobal::GetObj(keyItemId); IsKeyItem(record)) {
        switch (static_cast<KeyItemType>(record->KeyItem.Type)) {
        case KeyItemType::Recipe:
            WorldEvent("CRAFT_LEARNRECIPE");
            UpdateSkillBookPages(0);
            break;
        case KeyItemType::LifeSkill:
            WorldEvent("CRAFT_UNLOCK", {std::int64_t{record->KeyItem.LifeSkillType} - kLifeSkillValueBase});
            break;
        case KeyItemType::Quest:
            WorldEvent("RESET_QUESTBOOK");
            WorldEvent("RESET_QUESTTRACK");
            if (CUI_QuestDetail* quests = CUI_QuestDetail::GetInstance())
                quests->OnQuestItem(keyItemId, 1);
            break;
        case KeyItemType::SkillBook: UpdateSkillBookPages(-1); break;
        default: break;
        }
    }
    if (keyItemId == GameData().GetSysKeyValue("MagicBoxOpenKeyItemID"))
        WorldEvent("MAGICBOX_ENABLE");
}

void NetCli_ItemChild::R_Title(std::int32_t titleId, bool added)
{
    RoleDataEx& role = Role();
    if (added) {
        role.AddTitle(titleId);
        const GameObjDbStructEx* record = CNetGlobal::GetObj(titleId);
        if (record == nullptr)
            return;
        RaiseGotTitle(*record);
        WorldEvent("PLAYER_TITLE_FLAG_CHANGED");
        return;
    }
    if (role.Base().TitleID == titleId) {
        role.Base().TitleID = 0;
        role.SetChanged(kTitleChanged);
    }
    role.RemoveTitle(titleId);
    WorldEvent("PLAYER_TITLE_FLAG_CHANGED");
}

void NetCli_ItemChild::R_Card(std::int32_t cardId, bool added)
{
    if (added)
        Role().AddCard(cardId);
    else
        Role().RemoveCard(cardId);
    if (CUI_CardBook* book = CUI_CardBook::GetInstance())
        book->RaiseUpdate();
}

void NetCli_ItemChild::R_TakeOutCardResult(std::int32_t cardId, bool success)
{
    const GameObjDbStructEx* record = CNetGlobal::GetObj(cardId);
    const std::string name = record != nullptr ? GetDisplayName(record) : std::string();
    ChatLine("CHAT_MSG_SYSTEM", FormatKey(success ? "SYS_ITEM_CARD_TAKEOUT" : "SYS_ITEM_CARD_TAKEOUT_FAILED", name));
}

// ---- the wardrobe and the cool suits

void NetCli_ItemChild::R_CoolClothBagPutResult(std::int32_t result)
{
    if (result != 0) {
        WorldEvent("COOLCLOTHBAG_UPDATE");
        return;
    }
    std::int32_t position = 0;
    std::int32_t objectId = 0;
    if (!RequestIndex("ClothPos", kWardrobeSize, position) || !NetGetRequestData("ObjID", objectId))
        return;
    Role().Store().Values10000[position] = objectId;
    WorldEvent("COOLCLOTHBAG_UPDATE");
}

void NetCli_ItemChild::R_CoolClothBagDeleteResult(std::int32_t result)
{
    std::int32_t position = 0;
    if (result == 0 || !RequestIndex("Pos", kWardrobeSize, position))
        return;
    Role().Store().Values10000[position] = 0;
    WorldEvent("COOLCLOTHBAG_UPDATE");
}

void NetCli_ItemChild::R_CoolClothBagSwapResult(std::int32_t result)
{
    std::int32_t first = 0;
    std::int32_t second = 0;
    if (result == 0 || !RequestIndex("Pos1", kWardrobeSize, first) || !RequestIndex("Pos2", kWardrobeSize, second))
        return;
    std::int32_t* wardrobe = Role().Store().Values10000;
    std::swap(wardrobe[first], wardrobe[second]);
    WorldEvent("COOLCLOTHBAG_UPDATE");
}

void NetCli_ItemChild::R_CoolSuitSetResult(std::int32_t result)
{
    std::int32_t index = 0;
    CoolSuitRecord suit{};
    if (result == 0 || !RequestIndex("SuitIndexID", kCoolSuitCount, index) || !NetGetRequestData("Info", suit))
        return;
    Role().Store().CoolSuits[index] = suit;
    WorldEvent("PLAYER_COOL_SUIT_CHANGED");
}

void NetCli_ItemChild::R_CoolSuitChooseResult(std::int32_t result)
{
    std::int32_t index = 0;
    if (result == 0 || !RequestIndex("CoolSuitIndexID", kCoolSuitCount, index))
        return;
    // The word before the suits holds the one that is worn.
    Role().Store().Value62 = index;
    WorldEvent("PLAYER_COOL_SUIT_CHANGED");
}

// ---- partners

void NetCli_ItemChild::R_AddPartnerResult(std::int32_t result)
{
    if (CUI_PartnerFrame* partners = CUI_PartnerFrame::GetInstance())
        partners->OnAddPartnerResult(result);
}

void NetCli_ItemChild::R_RemovePartnerResult(std::int32_t result)
{
    if (CUI_PartnerFrame* partners = CUI_PartnerFrame::GetInstance())
        partners->OnRemovePartnerResult(result);
}

void NetCli_ItemChild::R_CallPartnerResult(std::int32_t result)
{
    if (CUI_PartnerFrame* partners = CUI_PartnerFrame::GetInstance())
        partners->OnCallPartnerResult(result);
}
