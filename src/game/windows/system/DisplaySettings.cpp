#include "game/windows/system/DisplaySettings.h"

#include "engine/core/Numeric.h"
#include "engine/core/Settings.h"
#include "engine/device/Engine.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/shell/SkalDev.h"
#include "game/sprites/SettingValues.h"
#include "game/windows/system/SettingsLua.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

CSYS_DisplaySettings* g_displaySettings = nullptr;

constexpr const char* kQualitySetting = "display:quality";
constexpr const char* kPaperdollMipSetting = "paperdoll:max mip level";
constexpr const char* kTextureDetailSetting = "texture:max detail level";
constexpr float kViewDistanceOffset = 500.0f;
constexpr std::int32_t kPaperdollLevels = 6;

/// How an option keeps its value.
enum class OptionKind {
    Check,        ///< a truth kept as the whole number 1 or 0
    Integer,      ///< a whole number, stored when it differs
    Float,        ///< stored when it differs by more than the tolerance
    Ignored,      ///< the setter reads its argument and stores nothing
    Paperdoll,    ///< the slider is 6 - the mip level, held by the game main object
    ViewDistance, ///< the slider is the setting - 500
    Texture,      ///< the level held by the game main object, stored always
    DeviceFlag1,  ///< the device base's first flag, stored always
    DeviceFlag2,  ///< the device base's second flag, stored always
};

struct Option {
    const char* name;
    const char* key;
    OptionKind kind;
    float tolerance;
};

const Option kOptions[] = {
    {"UIScaleCheckButton", "uiscale:enable", OptionKind::Check, 0.0f},
    {"UIScaleSlider", "ui:scale", OptionKind::Float, 0.01f},
    {"RTLightMapCheckBox", "RTLightMap:enable", OptionKind::Ignored, 0.0f},
    {"TerrainShaderDetailSlider", "terrain:splat technique", OptionKind::Integer, 0.0f},
    {"LightMapResSlider", "RTLightMap:texture size", OptionKind::Integer, 0.0f},
    {"ShadowDetailSlider", "shadow:detail level", OptionKind::Integer, 0.0f},
    {"WaterReflectionCheckButton", "gfx:water reflection", OptionKind::Check, 0.0f},
    {"WaterRefractionCheckButton", "gfx:water refraction", OptionKind::Check, 0.0f},
    {"WaterQualitySlider", "gfx:water quality", OptionKind::Integer, 0.0f},
    {"BloomCheckButton", "glowFX:enable", OptionKind::Check, 0.0f},
    {"GlowCheckButton", "glow:enable", OptionKind::Check, 0.0f},
    {"BloomQualitySlider", "glow:quality", OptionKind::Integer, 0.0f},
    {"PaperdollDetailSlider", kPaperdollMipSetting, OptionKind::Paperdoll, 0.0f},
    {"ViewDistanceSlider", "world:view distance", OptionKind::ViewDistance, 1.0f},
    {"WorldDetailSlider", "terrain:detail class", OptionKind::Integer, 0.0f},
    {"SkyDetailSlider", "gfx:sky detail", OptionKind::Integer, 0.0f},
    {"TextureDetailSlider", kTextureDetailSetting, OptionKind::Texture, 0.0f},
    {"TerrainTextureDetailSlider", "terrain:splat detail", OptionKind::Integer, 0.0f},
    {"SmoothBlendCheckButton", "smoothblend:enable", OptionKind::Check, 0.0f},
    {"DistortFXCheckButton", "distortFX:enable", OptionKind::Check, 0.0f},
    {"DebaseTextureCheckButton", nullptr, OptionKind::DeviceFlag1, 0.0f},
    {"SpecularHighlightCheckButton", "gfx:specular highlight", OptionKind::Check, 0.0f},
    {"DisableMemoryWarningCheckButton", nullptr, OptionKind::DeviceFlag2, 0.0f},
};

bool IsCheck(OptionKind kind)
{
    return kind == OptionKind::Check || kind == OptionKind::Ignored || kind == OptionKind::DeviceFlag1 ||
           kind == OptionKind::DeviceFlag2;
}

void StoreInt(const char* key, std::int32_t value)
{
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->SetSetting(key, value);
}

void StoreFloat(const char* key, float value)
{
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->SetSetting(key, value);
}

std::int32_t ReadInt(const char* key)
{
    const auto value = ReadNumberSetting(key);
    // Settings keep floats: a large whole number comes back rounded, possibly beyond the int's range.
    return value ? FloatToInt(*value) : 0;
}

std::int32_t PaperdollLevel()
{
    return g_pGameMain ? g_pGameMain->GetPaperdollMipLevel() : ReadInt(kPaperdollMipSetting);
}

std::int32_t TextureLevel()
{
    return g_pGameMain ? g_pGameMain->GetTextureDetailLevel() : ReadInt(kTextureDetailSetting);
}

/// The option's value as its getter answers it.
double OptionValue(const Option& option)
{
    switch (option.kind) {
    case OptionKind::Check:
    case OptionKind::Ignored:
    case OptionKind::Integer: return ReadInt(option.key);
    case OptionKind::Float: return ReadNumberSetting(option.key).value_or(0.0f);
    case OptionKind::Paperdoll: return std::max(1, kPaperdollLevels - PaperdollLevel());
    case OptionKind::ViewDistance: {
        const auto distance = ReadNumberSetting(option.key);
        return distance ? *distance - kViewDistanceOffset : 0.0f;
    }
    case OptionKind::Texture: return TextureLevel();
    case OptionKind::DeviceFlag1: return g_pSkalDev ? g_pSkalDev->GetDebaseTexture() : 0;
    case OptionKind::DeviceFlag2: return g_pSkalDev ? g_pSkalDev->GetDisableMemoryWarning() : 0;
    }
    return 0.0;
}

void SetOption(const Option& option, lua_State* lua)
{
    const bool truth = lua_toboolean(lua, 1) != 0;
    switch (option.kind) {
    case OptionKind::Check:
        if (!ReadNumberSetting(option.key) || (ReadInt(option.key) != 0) != truth)
            StoreInt(option.key, truth ? 1 : 0);
        return;
    case OptionKind::Ignored: return;
    case OptionKind::Integer: {
        const std::int32_t value = SettingsLuaInt(lua, 1);
        if (!ReadNumberSetting(option.key) || ReadInt(option.key) != value)
            StoreInt(option.key, value);
        return;
    }
    case OptionKind::Float: {
        bool finite = false;
        const float value = SettingsLuaFloat(lua, 1, finite);
        const auto current = ReadNumberSetting(option.key);
        if (finite && (!current || std::fabs(*current - value) > option.tolerance))
            StoreFloat(option.key, value);
        return;
    }
    case OptionKind::Paperdoll: {
        // A slider outside 1..6 would give a mip level the paperdolls don't have.
        const std::int32_t slider = std::clamp(SettingsLuaInt(lua, 1), 1, kPaperdollLevels);
        if (g_pGameMain)
            g_pGameMain->SetPaperdollMipLevel(kPaperdollLevels - slider);
        else
            StoreInt(option.key, kPaperdollLevels - slider);
        return;
    }
    case OptionKind::ViewDistance: {
        bool finite = false;
        const float value = SettingsLuaFloat(lua, 1, finite) + kViewDistanceOffset;
        const auto current = ReadNumberSetting(option.key);
        if (finite && (!current || std::fabs(*current - value) > option.tolerance))
            StoreFloat(option.key, value);
        return;
    }
    case OptionKind::Texture:
        if (g_pGameMain)
            g_pGameMain->SetTextureDetailLevel(SettingsLuaInt(lua, 1));
        else
            StoreInt(option.key, SettingsLuaInt(lua, 1));
        return;
    case OptionKind::DeviceFlag1:
        if (g_pSkalDev)
            g_pSkalDev->SetDebaseTexture(truth ? 1 : 0);
        return;
    case OptionKind::DeviceFlag2:
        if (g_pSkalDev)
            g_pSkalDev->SetDisableMemoryWarning(truth ? 1 : 0);
        return;
    }
}

int LuaGetOption(lua_State* lua)
{
    const auto* option = static_cast<const Option*>(lua_touserdata(lua, lua_upvalueindex(1)));
    const double value = OptionValue(*option);
    if (IsCheck(option->kind))
        lua_pushboolean(lua, value != 0.0);
    else
        lua_pushnumber(lua, value);
    return 1;
}

int LuaSetOption(lua_State* lua)
{
    SetOption(*static_cast<const Option*>(lua_touserdata(lua, lua_upvalueindex(1))), lua);
    return 0;
}

int LuaOnShow(lua_State*)
{
    if (g_displaySettings)
        g_displaySettings->OnShow();
    return 0;
}

int LuaOnApply(lua_State*)
{
    if (g_displaySettings)
        g_displaySettings->OnApply();
    return 0;
}

int LuaGetNumDispModes(lua_State* lua)
{
    lua_pushnumber(lua, g_displaySettings ? g_displaySettings->GetModeCount() : 0);
    return 1;
}

/// A listed mode's field; an index outside the list answers 0.
template <std::uint32_t SkDisplayMode::*Field>
int LuaModeField(lua_State* lua)
{
    const SkDisplayMode* mode = g_displaySettings ? g_displaySettings->GetMode(SettingsLuaInt(lua, 1)) : nullptr;
    lua_pushnumber(lua, mode ? mode->*Field : 0);
    return 1;
}

int LuaSetResolutionNeedChange(lua_State* lua)
{
    if (g_displaySettings)
        g_displaySettings->SetResolutionNeedChange(lua_toboolean(lua, 1) != 0);
    return 0;
}

int LuaSetNeedToBeWindowed(lua_State* lua)
{
    if (g_displaySettings)
        g_displaySettings->SetNeedToBeWindowed(lua_toboolean(lua, 1) != 0);
    return 0;
}

int LuaIsFullscreen(lua_State* lua)
{
    lua_pushboolean(lua, g_pSkalDev != nullptr && !g_pSkalDev->IsWindowed());
    return 1;
}

int LuaGetDisplayQuality(lua_State* lua)
{
    lua_pushnumber(lua, ReadInt(kQualitySetting));
    return 1;
}

int LuaSetDisplayQuality(lua_State* lua)
{
    const std::int32_t value = SettingsLuaInt(lua, 1);
    if (!ReadNumberSetting(kQualitySetting) || ReadInt(kQualitySetting) != value)
        StoreInt(kQualitySetting, value);
    return 0;
}

/// The drop-down of the interface in use: its script functions and globals.
struct DropDown {
    const char* initialize;
    const char* setSelected;
    const char* getSelected;
    const char* widget;
    const char* showFunction;
};

const DropDown* CurrentDropDown()
{
    static constexpr DropDown kLogin{"LoginDropDownList_Initialize", "LoginDropDownList_SetSelectedID",
                                     "LoginDropDownList_GetSelectedID", "LSF_ResolutionDropDown",
                                     "LSF_ResolutionDropDown_Show"};
    static constexpr DropDown kWorld{"UIDropDownMenu_Initialize", "UIDropDownMenu_SetSelectedID",
                                     "UIDropDownMenu_GetSelectedID", "SYS_DisplaySettings_ResolutionDropDown",
                                     "SYS_DisplaySettings_ResolutionDropDown_Show"};
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (manager == nullptr)
        return nullptr;
    switch (manager->GetMode()) {
    case InterfaceManager::Mode::Login: return &kLogin;
    case InterfaceManager::Mode::World: return &kWorld;
    case InterfaceManager::Mode::None: break;
    }
    return nullptr;
}

} // namespace

CSYS_DisplaySettings::CSYS_DisplaySettings(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_displaySettings = this;
}

CSYS_DisplaySettings::~CSYS_DisplaySettings()
{
    if (g_displaySettings == this)
        g_displaySettings = nullptr;
}

CSYS_DisplaySettings* CSYS_DisplaySettings::GetInstance()
{
    return g_displaySettings;
}

void CSYS_DisplaySettings::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "SYS_DisplaySettings_OnShow", LuaOnShow);
    lua_register(lua, "SYS_DisplaySettings_OnApply", LuaOnApply);
    lua_register(lua, "SYS_DispSet_GetNumDispModes", LuaGetNumDispModes);
    lua_register(lua, "SYS_DispSet_GetDispWidth", LuaModeField<&SkDisplayMode::width>);
    lua_register(lua, "SYS_DispSet_GetDispHeight", LuaModeField<&SkDisplayMode::height>);
    lua_register(lua, "SYS_DispSet_GetDispRefreshRate", LuaModeField<&SkDisplayMode::refreshRate>);
    lua_register(lua, "SYS_DispSet_SetResolutionNeedChange", LuaSetResolutionNeedChange);
    lua_register(lua, "SYS_DispSet_SetNeedToBeWindowed", LuaSetNeedToBeWindowed);
    lua_register(lua, "IsFullscreen", LuaIsFullscreen);
    lua_register(lua, "GetDisplayQuality", LuaGetDisplayQuality);
    lua_register(lua, "SetDisplayQuality", LuaSetDisplayQuality);
    for (const Option& option : kOptions) {
        const std::string name = option.name;
        const bool check = IsCheck(option.kind);
        lua_pushlightuserdata(lua, const_cast<Option*>(&option));
        lua_pushcclosure(lua, LuaGetOption, 1);
        lua_setglobal(lua, (name + (check ? "_IsChecked" : "_GetValue")).c_str());
        lua_pushlightuserdata(lua, const_cast<Option*>(&option));
        lua_pushcclosure(lua, LuaSetOption, 1);
        lua_setglobal(lua, (name + (check ? "_SetChecked" : "_SetValue")).c_str());
    }
}

std::int32_t CSYS_DisplaySettings::BuildModeList(const std::vector<SkDisplayMode>& modes, std::int32_t currentWidth,
                                                 std::int32_t currentHeight)
{
    m_modes.clear();
    m_modeCount = 0;
    std::int32_t current = 0;
    for (const SkDisplayMode& mode : modes) {
        if (mode.format != kListedFormat)
            continue;
        const bool listed = std::any_of(m_modes.begin(), m_modes.end(), [&](const SkDisplayMode& other) {
            return other.width == mode.width && other.height == mode.height;
        });
        if (listed)
            continue;
        m_modes.push_back(mode);
        if (static_cast<std::int64_t>(mode.width) == currentWidth &&
            static_cast<std::int64_t>(mode.height) == currentHeight)
            current = static_cast<std::int32_t>(m_modes.size());
    }
    m_modeCount = static_cast<std::int32_t>(m_modes.size());
    return current;
}

const SkDisplayMode* CSYS_DisplaySettings::GetMode(std::int32_t index) const
{
    return index >= 0 && index < m_modeCount ? &m_modes[static_cast<std::size_t>(index)] : nullptr;
}

void CSYS_DisplaySettings::OnShow()
{
    std::vector<SkDisplayMode> modes;
    if (const ISkEngine* engine = ISkEngine::GetInstance()) {
        const std::uint32_t count = engine->GetNumDisplayModes();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (const auto mode = engine->GetDisplayMode(i))
                modes.push_back(*mode);
        }
    }
    const platform::Size size = g_pSkalDev ? g_pSkalDev->GetModeSize() : platform::Size{};
    const std::int32_t found = BuildModeList(modes, size.width, size.height);
    // The selection starts at the first entry when the current size is not listed.
    const double selection = found > 0 ? found : 1;

    const DropDown* dropDown = CurrentDropDown();
    if (dropDown == nullptr)
        return;
    lua_State* lua = GetLuaState();
    SettingsCallScript(lua, dropDown->initialize, dropDown->widget, dropDown->showFunction, nullptr, nullptr);
    SettingsCallScript(lua, dropDown->setSelected, dropDown->widget, nullptr, &selection, nullptr);
}

void CSYS_DisplaySettings::OnApply()
{
    if (m_resolutionChangePending) {
        std::int32_t selected = 0;
        if (const DropDown* dropDown = CurrentDropDown())
            SettingsCallScript(GetLuaState(), dropDown->getSelected, dropDown->widget, nullptr, nullptr, &selected);
        // A selection outside the list changes nothing; the configuration is still saved.
        if (const SkDisplayMode* mode = GetMode(selected - 1); mode && g_pSkalDev)
            g_pSkalDev->ResizeDevice(static_cast<std::int32_t>(mode->width), static_cast<std::int32_t>(mode->height),
                                     m_windowedRequested, true);
        m_resolutionChangePending = false;
    }
    if (g_pSkalDev)
        g_pSkalDev->WriteClientConfig();
}
