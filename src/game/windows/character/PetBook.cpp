#include "game/windows/character/PetBook.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/character/CardBook.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/DataTables.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>

namespace {

CUI_PetBook* g_instance = nullptr;

const std::vector<std::int32_t>& Entries()
{
    return GameData().GetTables().petBook;
}

/// The object that entry `index` shows; null out of range or for an unknown object.
const GameObjDbStructEx* EntryObject(std::int32_t index)
{
    if (index < 0 || index >= CUI_PetBook::GetEntryCount())
        return nullptr;
    return GameData().GetObj(Entries()[static_cast<std::size_t>(index)]);
}

std::int32_t IntArgument(lua_State* lua, int index)
{
    std::int32_t value = -1;
    item_window::IntArgument(lua, index, value);
    return value;
}

bool IsCategory(std::int32_t category)
{
    return category >= 0 && category < CUI_PetBook::kCategoryCount;
}

/// The level value of the shown object: an NPC's level, else 0.
std::int32_t LevelOf(const GameObjDbStructEx* record)
{
    return IsNPC(record) || IsQuestNPC(record) ? record->NPC.Level : 0;
}

int LuaInitPetBookInfo(lua_State*)
{
    if (CUI_PetBook* book = CUI_PetBook::GetInstance())
        book->InitPetBookInfo();
    return 0;
}

int LuaGetPetBookMaxCount(lua_State* lua)
{
    lua_pushnumber(lua, CUI_PetBook::GetEntryCount());
    return 1;
}

int LuaGetPetBookCount(lua_State* lua)
{
    if (!IsCategory(IntArgument(lua, 1)))
        return 0;
    lua_pushnumber(lua, CUI_PetBook::CountCollected());
    return 1;
}

int LuaGetPetBookInfo(lua_State* lua)
{
    const std::int32_t index = IntArgument(lua, 2);
    const GameObjDbStructEx* shown = IsCategory(IntArgument(lua, 1)) ? EntryObject(index) : nullptr;
    if (!shown)
        return 0;
    const bool collected = CUI_PetBook::IsCollected(index);
    lua_pushnumber(lua, index);
    lua_pushboolean(lua, collected);
    item_window::PushView(lua, collected ? GetDisplayName(shown) : std::string(CUI_CardBook::kUnknownName));
    lua_pushnumber(lua, LevelOf(shown));
    return 4;
}

int LuaShowPetBookImage(lua_State* lua)
{
    if (CUI_PetBook* book = CUI_PetBook::GetInstance())
        book->ShowPetBookImage(IntArgument(lua, 1));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"LuaFunc_InitPetBookInfo", LuaInitPetBookInfo},   {"LuaFunc_GetPetBookMaxCount", LuaGetPetBookMaxCount},
    {"LuaFunc_GetPetBookCount", LuaGetPetBookCount},   {"LuaFunc_GetPetBookInfo", LuaGetPetBookInfo},
    {"LuaFunc_ShowPetBookImage", LuaShowPetBookImage},
};

} // namespace

CUI_PetBook::CUI_PetBook(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_PetBook::~CUI_PetBook()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_PetBook* CUI_PetBook::GetInstance()
{
    return g_instance;
}

void CUI_PetBook::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CUI_PetBook::InitPetBookInfo()
{
    InterfaceManager* manager = GetManager();
    CUi* ui = manager ? manager->GetWorldUi() : nullptr;
    CUiLayout* view = ui ? ui->FindObject(kViewName) : nullptr;
    m_view = view && view->GetKind() == UiKind::Model ? static_cast<CUiModel*>(view) : nullptr;
}

std::int32_t CUI_PetBook::GetEntryCount()
{
    return static_cast<std::int32_t>(std::min<std::size_t>(Entries().size(), INT32_MAX));
}

bool CUI_PetBook::IsCollected(std::int32_t index)
{
    return index < kMaxCollected && CNetGlobal::GetPlayerRole().Store().PetBook.GetFlag(index);
}

std::int32_t CUI_PetBook::CountCollected()
{
    const std::int32_t entries = std::min(GetEntryCount(), kMaxCollected);
    std::int32_t collected = 0;
    for (std::int32_t index = 0; index < entries; ++index)
        collected += IsCollected(index) ? 1 : 0;
    return collected;
}

CUiModel* CUI_PetBook::GetView() const
{
    return m_view.Get();
}

void CUI_PetBook::ShowPetBookImage(std::int32_t index)
{
    ShowCollectionModel(m_view.Get(), EntryObject(index), IsCollected(index));
}
