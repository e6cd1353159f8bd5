#include "game/windows/social/BillboardFrame.h"

#include "game/packets/social/Billboard.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/ChatEdit.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <charconv>
#include <string>

namespace {

CBillboardFrame* g_instance = nullptr;

std::int32_t IntArgument(lua_State* lua, int index)
{
    return UiLuaIntegerOr(lua, index, 0);
}

int LuaOnShow(lua_State*)
{
    NetCli_Billboard::SL_BillboardRankList(0, 1);
    return 0;
}

int LuaOnClose(lua_State*)
{
    NetCli_Billboard::SL_BillboardClose();
    return 0;
}

int LuaSearch(lua_State* lua)
{
    const std::int64_t first = static_cast<std::int64_t>(NetCli_Billboard::kPageSize) * IntArgument(lua, 2) -
                               (NetCli_Billboard::kPageSize - 1);
    NetCli_Billboard::SL_BillboardRankList(IntArgument(lua, 1),
                                           first <= 0 || first > INT32_MAX ? -1 : static_cast<std::int32_t>(first));
    return 0;
}

int LuaAnonymous(lua_State* lua)
{
    const bool anonymous = lua_toboolean(lua, 1) != 0 || UiLuaIntegerOr(lua, 1, 0) != 0;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (anonymous == role.IsBillboardAnonymous())
        return 0;
    role.SetBillboardAnonymous(anonymous);
    NetCli_Billboard::SL_BillboardAnonymous(anonymous);
    return 0;
}

int LuaIsAnonymous(lua_State* lua)
{
    lua_pushboolean(lua, CNetGlobal::GetPlayerRole().IsBillboardAnonymous());
    return 1;
}

int LuaReadBaseInfo(lua_State* lua)
{
    const NetCli_Billboard::Page& page = NetCli_Billboard::GetPage();
    lua_pushboolean(lua, page.answer == 1);
    lua_pushnumber(lua, page.kind);
    lua_pushnumber(lua, page.firstRank);
    lua_pushnumber(lua, page.lastRank);
    // Truncated as the server counts: a board of no entries still has its one empty page.
    lua_pushnumber(lua,
                   static_cast<double>((static_cast<std::int64_t>(page.total) - 1) / NetCli_Billboard::kPageSize + 1));
    return 5;
}

const char* ClassName(std::int32_t classId)
{
    const char* name = GameData().GetClassName(classId);
    return name ? name : "";
}

int LuaReadItemList(lua_State* lua)
{
    const BillboardRankRecord* record = NetCli_Billboard::GetRankRecord(UiLuaZeroBased(lua, 1));
    if (!record)
        return 0;
    const std::string name(FieldText(record->name));
    lua_pushboolean(lua, g_pGameMain && name == g_pGameMain->GetPlayerName());
    lua_pushstring(lua, name.c_str());
    lua_pushnumber(lua, record->first);
    lua_pushnumber(lua, record->second);
    lua_pushstring(lua, ClassName(record->mainClass));
    lua_pushstring(lua, record->subClass <= 0 || record->subLevel <= 0 ? "" : ClassName(record->subClass));
    lua_pushnumber(lua, record->mainLevel);
    lua_pushnumber(lua, record->subLevel);
    lua_pushnumber(lua, record->third);
    lua_pushnumber(lua, record->fourth);
    lua_pushnumber(lua, record->fifth);
    return 11;
}

constexpr luaL_Reg kFunctions[] = {
    {"LuaFunc_BillboardFrameOnShow", LuaOnShow},        {"LuaFunc_BillboardFrameOnClose", LuaOnClose},
    {"LuaFunc_BillboardFrameSearch", LuaSearch},        {"LuaFunc_BillboardFrameAnonymous", LuaAnonymous},
    {"LuaFunc_BillboardIsAnonymous", LuaIsAnonymous},   {"LuaFunc_BillboardReadBaseInfo", LuaReadBaseInfo},
    {"LuaFunc_BillboardReadItemList", LuaReadItemList},
};

/// The numbers of a chat command's arguments, 0 for each that is missing or not a number.
std::int32_t NumberAt(std::string_view arguments, int position)
{
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        at = arguments.find_first_not_of(' ', at);
        if (at == std::string_view::npos)
            return 0;
        const std::size_t end = std::min(arguments.find(' ', at), arguments.size());
        if (i == position) {
            std::int32_t value = 0;
            std::from_chars(arguments.data() + at, arguments.data() + end, value);
            return value;
        }
        at = end;
    }
}

} // namespace

CBillboardFrame::CBillboardFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CBillboardFrame::~CBillboardFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBillboardFrame* CBillboardFrame::GetInstance()
{
    return g_instance;
}

void CBillboardFrame::Open(std::int32_t objectId)
{
    m_objectId = objectId;
    m_sinceCheck = 0.0f;
    SendWorldEvent("BILLBOARD_OPEN");
}

void CBillboardFrame::Close()
{
    m_objectId = -1;
    SendWorldEvent("BILLBOARD_CLOSE");
}

void CBillboardFrame::Update()
{
    SendWorldEvent("BILLBOARD_UPDATE");
}

void CBillboardFrame::Update(float seconds)
{
    if (m_objectId == -1)
        return;
    m_sinceCheck += seconds;
    if (m_sinceCheck < kCheckSeconds)
        return;
    m_sinceCheck = 0.0f;
    if (g_pGameMain && g_pGameMain->GetDistanceToSprite(m_objectId) > kMaxDistance)
        Close();
}

void CBillboardFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
    CChatEdit* edit = CChatEdit::GetInstance();
    if (!edit)
        return;
    edit->AddCommand("BillboardClose", "", [](CChatEdit&, std::string_view) { NetCli_Billboard::SL_BillboardClose(); });
    edit->AddCommand("BillboardRankList", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_Billboard::SL_BillboardRankList(NumberAt(arguments, 0), NumberAt(arguments, 1));
    });
    edit->AddCommand("BillboardIsAnonymous", "", [](CChatEdit&, std::string_view arguments) {
        const bool anonymous = NumberAt(arguments, 0) != 0;
        CNetGlobal::GetPlayerRole().SetBillboardAnonymous(anonymous);
        NetCli_Billboard::SL_BillboardAnonymous(anonymous);
    });
}
