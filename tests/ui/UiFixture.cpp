#include "UiFixture.h"

#include "platform/window/Window.h"
#include "ui/lua/Bindings.h"

#include <lua.hpp>

UiFixture::UiFixture() : lua(luaL_newstate())
{
    UiLuaRegisterWidgetTypes(lua);
    luaL_openlibs(lua);
    m_previousReporter = SetUiScriptErrorReporter([this](std::string_view message) {
        errors.emplace_back(message);
        return true;
    });
    ui = std::make_unique<CUi>(lua, nullptr);
    ui->GetRootFrame()->SetSize(800, 600);
}

UiFixture::~UiFixture()
{
    ui.reset();
    lua_close(lua);
    SetUiScriptErrorReporter(std::move(m_previousReporter));
}

CUiFrame& UiFixture::MakeFrame(std::string_view name, CUiLayout* parent)
{
    return *CUiFrame::From(ui->CreateObject(UiKind::Frame, name, parent));
}

void UiFixture::Run(std::string_view text)
{
    const auto error = UiLuaRun(lua, text, "test");
    ASSERT_FALSE(error) << *error;
}

double UiFixture::Number(const char* global)
{
    lua_getglobal(lua, global);
    const double value = lua_tonumber(lua, -1);
    lua_pop(lua, 1);
    return value;
}

std::string UiFixture::Text(const char* global)
{
    lua_getglobal(lua, global);
    const char* value = lua_tostring(lua, -1);
    std::string text = value ? value : "";
    lua_pop(lua, 1);
    return text;
}

bool UiFixture::IsNil(const char* global)
{
    lua_getglobal(lua, global);
    const bool nil = lua_isnil(lua, -1);
    lua_pop(lua, 1);
    return nil;
}

void Place(CUiLayout& widget, float x, float y, float width, float height)
{
    widget.SetBaseSize(width, height);
    widget.ClearAllAnchors();
    widget.SetAnchor({nullptr, x, y, UiPoint::TopLeft, UiPoint::TopLeft});
}

void UiFixture::DefineLog()
{
    Run("log = '' function Log(...) for i = 1, select('#', ...) do log = log .. tostring(select(i, ...)) .. ' ' end"
        " log = log .. ';' end");
}

std::string UiFixture::TakeLog()
{
    std::string text = Text("log");
    Run("log = ''");
    return text;
}

void UiFixture::RouteMessages(platform::Window& window)
{
    window.SetProcedure([this](const platform::Message& message) -> std::intptr_t {
        return ui->HandleMessage(message.id, message.first, message.second) ? 1 : 0;
    });
}

UiInputSnapshot UiFixture::MouseSnapshot(platform::Window& window)
{
    UiInputSnapshot snapshot;
    if (const auto mouse = window.ReadMouse()) {
        snapshot.buttons = mouse->buttons;
        snapshot.movement = {static_cast<float>(mouse->motion.x), static_cast<float>(mouse->motion.y)};
        snapshot.wheel = static_cast<float>(mouse->wheel);
    }
    snapshot.position = window.CursorPosition();
    return snapshot;
}
