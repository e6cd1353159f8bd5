#include "ui/lua/BindingsDetail.h"
#include "ui/web/UiWebbrowser.h"

namespace {

int SetHomeURL(lua_State* lua)
{
    auto& browser = UiLuaSelf<CUiWebbrowser>(lua, UiIsKind<UiKind::Webbrowser>);
    std::size_t length = 0;
    const char* url = luaL_checklstring(lua, 2, &length);
    browser.SetHomeURL(std::string_view(url, length));
    return 0;
}

} // namespace

const luaL_Reg kUiLuaWebbrowserMethods[] = {
    {"SetHomeURL", SetHomeURL},
    {nullptr, nullptr},
};
