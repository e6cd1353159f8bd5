#include "game/windows/system/MouseLight.h"

#include "game/windows/social/ChatFrame.h"
#include "platform/os/Clock.h"
#include "platform/services/MouseLighting.h"
#include "platform/window/Message.h"

#include <lua.hpp>

#include <algorithm>

namespace {

CMouseLight* g_instance = nullptr;

std::int32_t IntegerArgument(lua_State* lua, int index)
{
    if (!lua_isnumber(lua, index))
        return 0;
    const lua_Number value = lua_tonumber(lua, index);
    // Numbers beyond 32 bits saturate, and NaN is 0.
    if (!(value == value))
        return 0;
    return static_cast<std::int32_t>(std::clamp<lua_Number>(value, -2147483648.0, 2147483647.0));
}

int LuaUpdateMouseLight(lua_State* lua)
{
    if (g_instance)
        g_instance->SetLight(IntegerArgument(lua, 1), IntegerArgument(lua, 2), IntegerArgument(lua, 3),
                             IntegerArgument(lua, 4), IntegerArgument(lua, 5));
    return 0;
}

} // namespace

CMouseLight::CMouseLight(InterfaceManager* manager) : CInterfaceBase(manager)
{
    platform::MouseLighting& link = platform::GetMouseLighting();
    m_discoverId = link.RegisterMessage(kDiscoverMessage);
    m_attachId = link.RegisterMessage(kAttachMessage);
    m_lightId = link.RegisterMessage(kLightMessage);
    g_instance = this;
}

CMouseLight::~CMouseLight()
{
    ResetLighting();
    if (g_instance == this)
        g_instance = nullptr;
}

CMouseLight* CMouseLight::GetInstance()
{
    return g_instance;
}

void CMouseLight::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        lua_register(lua, "UpdateMouseLight", LuaUpdateMouseLight);
}

void CMouseLight::HandleMessage(const platform::Message& message)
{
    if (!m_discovering)
        Announce(platform::GetMouseLighting().HandleOf(message.window));
    if (!m_attached)
        OnAttachMessage(static_cast<std::uint32_t>(message.id), message.first, message.second);
}

void CMouseLight::Announce(std::uintptr_t window)
{
    m_announcedWindow = window;
    m_discovering = true;
    m_lastAnnounceMs = platform::TickMs();
    if (m_discoverId != 0)
        platform::GetMouseLighting().Broadcast(m_discoverId, window, 0);
}

void CMouseLight::OnAttachMessage(std::uint32_t message, std::uintptr_t first, std::intptr_t second)
{
    if (m_attachId == 0 || message != m_attachId)
        return;
    if (second == kAttach) {
        // Only a window of the program that heard the announcement becomes the tool.
        if (!platform::GetMouseLighting().IsAnsweringWindow(first))
            return;
        m_tool = first;
        m_attached = true;
        Send(kLightBase, 0);
    } else if (second == kAnnounceAgain && platform::TickMs() - m_lastAnnounceMs >= kAnnounceIntervalMs) {
        Announce(m_announcedWindow);
    }
}

void CMouseLight::SetLight(std::int32_t mode, std::int32_t variant, std::int32_t red, std::int32_t green,
                           std::int32_t blue)
{
    const std::uintptr_t m = mode >= 1 && mode <= 4 ? static_cast<std::uintptr_t>(mode) : 0;
    const std::uintptr_t v = variant >= 1 && variant <= 3 ? static_cast<std::uintptr_t>(variant) : 0;
    const auto channel = [](std::int32_t value) { return static_cast<std::intptr_t>(std::clamp(value, 0, 255)); };
    Send(kLightBase + m * 256 + v, channel(red) * 65536 + channel(green) * 256 + channel(blue));
}

void CMouseLight::ResetLighting()
{
    Send(kLightBase, 0);
}

void CMouseLight::Send(std::uintptr_t first, std::intptr_t second)
{
    // Before a tool has attached there is nobody to light.
    if (m_attached && m_lightId != 0)
        platform::GetMouseLighting().Post(m_tool, m_lightId, first, second);
}

void CMouseLight::Update(float seconds)
{
    if (!m_discovering)
        return;
    m_sinceEvent += seconds;
    if (m_sinceEvent < kEventSeconds)
        return;
    m_sinceEvent = 0.0f;
    if (m_attached && !m_announced) {
        m_announced = true;
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendSystemMessage("ROCCAT Talk Connected");
    }
    SendWorldEvent("UPDATE_MOUSE_LIGHT");
}
