#include "InterfaceFixture.h"

#include "ui/lua/Scripts.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <cstdlib>

std::vector<std::string> RecordingWindow::log;

namespace {

int g_windowCount = 0;

const InterfaceWindowTable& RecordingWindows()
{
    static const InterfaceWindowTable table{
        {}, {MakeInterfaceWindow<RecordingWindow>, MakeInterfaceWindow<RecordingWindow>}};
    return table;
}

} // namespace

RecordingWindow::RecordingWindow(InterfaceManager* manager) : CInterfaceBase(manager), m_number(++g_windowCount) {}

void RecordingWindow::Update(float /*seconds*/)
{
    Note("update");
}

void RecordingWindow::LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    Note("data " + std::to_string(type) + " " + std::string(reinterpret_cast<const char*>(data), size));
}

InterfaceFixture::InterfaceFixture()
{
    if (const char* home = std::getenv("XDG_DATA_HOME"))
        previousDataHome = home;
    setenv("XDG_DATA_HOME", documents.Path().c_str(), 1);
    Start();
}

InterfaceFixture::~InterfaceFixture()
{
    manager.reset();
    if (previousDataHome.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    RecordingWindow::log.clear();
}

void InterfaceFixture::Start()
{
    manager.reset();
    g_windowCount = 0;
    RecordingWindow::log.clear();
    manager = std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, RecordingWindows());
    manager->SetUserFolder("ENUS", "ENUS", "US", "");
    manager->OnScreenResize(800, 600);
    Run("function CollectError() table.insert(collected, arg1) end collected = {}");
}

void InterfaceFixture::EnterWorld(const char* character)
{
    manager->SetCharacterFolder(character);
    ASSERT_TRUE(manager->LoadWorldUi());
    manager->SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 1000 && manager->LoadNextFiles() < 1.0f; ++step) {
    }
    ASSERT_TRUE(manager->LoadVariables());
}

void InterfaceFixture::Update(float seconds)
{
    manager->Update(seconds, UiInputSnapshot{});
}

void InterfaceFixture::Run(std::string_view text)
{
    const auto error = UiLuaRun(manager->GetLuaState(), text, "test");
    ASSERT_FALSE(error) << *error;
}

std::string InterfaceFixture::Text(const char* global)
{
    lua_State* lua = manager->GetLuaState();
    lua_getglobal(lua, global);
    const char* value = lua_tostring(lua, -1);
    std::string text = value ? value : "<nil>";
    lua_pop(lua, 1);
    return text;
}

double InterfaceFixture::Number(const char* global)
{
    lua_State* lua = manager->GetLuaState();
    lua_getglobal(lua, global);
    const double value = lua_tonumber(lua, -1);
    lua_pop(lua, 1);
    return value;
}
