#include "game/windows/system/GMConfig.h"

#include "engine/core/Settings.h"
#include "game/interface/InterfaceManager.h"
#include "game/sprites/SettingValues.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

namespace {

CGM_Config* g_gmConfig = nullptr;

int LuaOnLoad(lua_State*)
{
    if (g_gmConfig)
        g_gmConfig->OnLoad();
    return 0;
}

int LuaOnUpdate(lua_State*)
{
    if (g_gmConfig)
        g_gmConfig->OnUpdate();
    return 0;
}

int LuaOnApply(lua_State*)
{
    if (g_gmConfig)
        g_gmConfig->OnApply();
    return 0;
}

int LuaClose(lua_State*)
{
    if (g_gmConfig)
        g_gmConfig->Close();
    return 0;
}

} // namespace

CGM_Config::CGM_Config(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_gmConfig = this;
}

CGM_Config::~CGM_Config()
{
    if (g_gmConfig == this)
        g_gmConfig = nullptr;
}

CGM_Config* CGM_Config::GetInstance()
{
    return g_gmConfig;
}

void CGM_Config::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "GM_Config_OnLoad", LuaOnLoad);
    lua_register(lua, "GM_Config_OnUpdate", LuaOnUpdate);
    lua_register(lua, "GM_Config_OnApply", LuaOnApply);
    lua_register(lua, "GM_Config_Close", LuaClose);
}

bool CGM_Config::IsShown() const
{
    return m_frame != nullptr && m_frame->IsVisible();
}

void CGM_Config::OnLoad()
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    CUi* ui = manager ? manager->GetActiveUi() : nullptr;
    m_frame = ui ? ui->FindObject("GM_Config_Frame") : nullptr;
    m_showHidden = ui ? dynamic_cast<CUiCheckButton*>(ui->FindObject("GM_Config_ShowHiddenCheckButton")) : nullptr;
    m_wasShown = false;
}

void CGM_Config::OnLeaveWorld()
{
    m_frame = nullptr;
    m_showHidden = nullptr;
    m_wasShown = false;
}

bool CGM_Config::OnUpdate()
{
    const bool shown = IsShown();
    if (shown && !m_wasShown && m_showHidden != nullptr) {
        if (const auto value = ReadNumberSetting(kShowHiddenSetting))
            m_showHidden->SetChecked(*value != 0.0f);
    }
    m_wasShown = shown;
    return m_wasShown;
}

void CGM_Config::OnApply()
{
    CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (settings == nullptr || m_showHidden == nullptr)
        return;
    // Settings hold their truths as whole numbers, 1 and 0.
    const bool checked = m_showHidden->IsChecked();
    if (const auto value = ReadNumberSetting(kShowHiddenSetting); value && (*value != 0.0f) == checked)
        return;
    settings->SetSetting(kShowHiddenSetting, std::int32_t{checked ? 1 : 0});
}

void CGM_Config::Close() {}
