#include "game/windows/hud/KeyBinding.h"

#include "engine/core/LuaChunk.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Input.h"
#include "util/Format.h"

#include <lua.hpp>

#include <array>

namespace {

CKeyBinding* g_instance = nullptr;

constexpr std::size_t kMaxLineLength = 255;

/// The keys that a new user starts with, in the order in which they are bound: a later row takes a key from an
/// earlier one.
struct DefaultBinding {
    const char* name;
    const char* key1;
    const char* key2;
};

// clang-format off
constexpr DefaultBinding kDefaultBindings[] = {
    {"MOVEFORWARD", "W", "UP"}, {"MOVEBACKWARD", "S", "DOWN"}, {"STRAFERIGHT", "D", "RIGHT"},
    {"STRAFELEFT", "A", "LEFT"}, {"TURNRIGHT", "E", nullptr}, {"TURNLEFT", "Q", nullptr}, {"JUMP", "SPACE", nullptr},
    {"TOGGLEAUTORUN", "INSERT", nullptr}, {"TOGGLERUN", "MULTIPLY", nullptr}, {"TOGGLESHEATH", "Z", nullptr},
    {"SITORSTAND", "X", nullptr}, {"FOLLOWTARGET", "\\", nullptr}, {"SCREENSHOT", "PRTSCR", nullptr},
    {"TOGGLEGAMEMENU", "ESCAPE", nullptr}, {"TOGGLECHARACTER0", "C", nullptr}, {"TOGGLECHARACTER1", "V", nullptr},
    {"TOGGLECHARACTER2", "Y", nullptr}, {"TOGGLECHARACTER3", "T", nullptr}, {"TOGGLECHARACTER4", "H", nullptr},
    {"TOGGLEBACKPACK", "B", nullptr}, {"TOGGLESPELLBOOK", "K", nullptr}, {"TOGGLEQUESTBOOK", "L", nullptr},
    {"TOGGLEWORLDMAP", "M", nullptr}, {"TOGGLEAREAMAP", "SHIFT+M", nullptr}, {"TOGGLESOCIALFRAME", "O", nullptr},
    {"TOGGLEHATEFRIEND", "MULTIPLY", nullptr}, {"TOGGLEBEAUTYSTUDIO", ".", nullptr},
    {"TOGGLEBULLETINBOARD", ",", nullptr}, {"TOGGLENPCTRACK", "BACKSPACE", nullptr},
    {"TOGGLESORTSCOREBOARD", "NUMPAD9", nullptr}, {"TOGGLEDRAWOUTRUNE", nullptr, nullptr},
    {"TOGGLEGUILD", "G", nullptr}, {"TOGGLEBLACKLISTFRAME", "N", nullptr}, {"TOGGLESEARCHGROUP", "U", nullptr},
    {"TOGGLEINFO", "I", nullptr}, {"TOGGLECHARTBOOK", "P", nullptr}, {"TOGGLEPARTERFRAME", nullptr, nullptr},
    {"TOGGLEITEMMALL", "/", nullptr}, {"TOGGLETEACHING", "F10", nullptr}, {"TOGGLEGAMEHELP", "F11", nullptr},
    {"TOGGLETUTORIALEXPLAIN", "F12", nullptr}, {"TOGGLENPCNAME", "F7", nullptr}, {"TOGGLEHEALTH", "F8", nullptr},
    {"TOGGLEPLATES", "F9", nullptr}, {"OPENCHAT", "ENTER", nullptr}, {"REPLY", "R", nullptr},
    {"REPEAT", "SHIFT+R", nullptr}, {"CHATPAGEUP", "PAGEUP", nullptr}, {"CHATPAGEDOWN", "PAGEDOWN", nullptr},
    {"CHATTOP", "HOME", nullptr}, {"CHATBOTTOM", "END", nullptr}, {"CHAT_PARTY", "CTRL+P", nullptr},
    {"CHAT_GUILD", "CTRL+G", nullptr}, {"CHAT_SAY", "CTRL+S", nullptr}, {"CHAT_YELL", "CTRL+Y", nullptr},
    {"CHAT_RAID", "CTRL+A", nullptr}, {"CHAT_ZONE", "CTRL+Z", nullptr}, {"TOGGLEUI", "CTRL+Z", nullptr},
    {"TOGGLEFPSTEXT", "CTRL+X", nullptr}, {"MINIMAPZOOMIN", "SUBTRACT", nullptr},
    {"MINIMAPZOOMOUT", "ADD", nullptr}, {"TARGETNEARESTENEMY", "TAB", nullptr},
    {"TARGETPREVIOUSENEMY", "SHIFT+TAB", nullptr}, {"TARGETNEARESTFRIEND", "CTRL+TAB", nullptr},
    {"TARGETSELF", "F1", nullptr}, {"TARGETPARTY1", "F2", nullptr}, {"TARGETPARTY2", "F3", nullptr},
    {"TARGETPARTY3", "F4", nullptr}, {"TARGETPARTY4", "F5", nullptr}, {"TARGETPARTY5", "F6", nullptr},
    {"TARGETPLAYERPET", "SHIFT+F1", nullptr}, {"TARGETPARTY1PET", "SHIFT+F2", nullptr},
    {"TARGETPARTY2PET", "SHIFT+F3", nullptr}, {"TARGETPARTY3PET", "SHIFT+F4", nullptr},
    {"TARGETPARTY4PET", "SHIFT+F5", nullptr}, {"TARGETPARTY5PET", "SHIFT+F6", nullptr},
    {"ASSISTTARGET", "F", nullptr},
    {"RAIDTARGET1", "NUMPAD1", nullptr}, {"RAIDTARGET2", "NUMPAD2", nullptr}, {"RAIDTARGET3", "NUMPAD3", nullptr},
    {"RAIDTARGET4", "NUMPAD4", nullptr}, {"RAIDTARGET5", "NUMPAD5", nullptr}, {"RAIDTARGET6", "NUMPAD6", nullptr},
    {"RAIDTARGET7", "NUMPAD7", nullptr}, {"RAIDTARGET8", "NUMPAD8", nullptr},
    {"ACTIONBAR1BUTTON1", "1", nullptr}, {"ACTIONBAR1BUTTON2", "2", nullptr}, {"ACTIONBAR1BUTTON3", "3", nullptr},
    {"ACTIONBAR1BUTTON4", "4", nullptr}, {"ACTIONBAR1BUTTON5", "5", nullptr}, {"ACTIONBAR1BUTTON6", "6", nullptr},
    {"ACTIONBAR1BUTTON7", "7", nullptr}, {"ACTIONBAR1BUTTON8", "8", nullptr}, {"ACTIONBAR1BUTTON9", "9", nullptr},
    {"ACTIONBAR1BUTTON10", "0", nullptr}, {"ACTIONBAR1BUTTON11", "-", nullptr}, {"ACTIONBAR1BUTTON12", "=", nullptr},
    {"PETACTIONBARBUTTON1", "CTRL+1", nullptr}, {"PETACTIONBARBUTTON2", "CTRL+2", nullptr},
    {"PETACTIONBARBUTTON3", "CTRL+3", nullptr}, {"PETACTIONBARBUTTON4", "CTRL+4", nullptr},
    {"PETACTIONBARBUTTON5", "CTRL+5", nullptr}, {"PETACTIONBARBUTTON6", "CTRL+6", nullptr},
    {"PETACTIONBARBUTTON7", "CTRL+7", nullptr}, {"PETACTIONBARBUTTON8", "CTRL+8", nullptr},
    {"PETACTIONBARBUTTON9", "CTRL+9", nullptr}, {"PETACTIONBARBUTTON10", "CTRL+0", nullptr},
    {"EXTRAACTIONBUTTON1", "ALT+1", nullptr}, {"EXTRAACTIONBUTTON2", "ALT+2", nullptr},
    {"EXTRAACTIONBUTTON3", "ALT+3", nullptr}, {"EXTRAACTIONBUTTON4", "ALT+4", nullptr},
    {"EXTRAACTIONBUTTON5", "ALT+5", nullptr}, {"EXTRAACTIONBUTTON6", "ALT+6", nullptr},
    {"EXTRAACTIONBUTTON7", "ALT+7", nullptr}, {"EXTRAACTIONBUTTON8", "ALT+8", nullptr},
    {"EXTRAACTIONBUTTON9", "ALT+9", nullptr}, {"EXTRAACTIONBUTTON10", "ALT+0", nullptr},
};
// clang-format on

constexpr std::uint32_t kBaseMask = 0xFF00FFFF; ///< all but the modifier bits
constexpr std::uint32_t kF1 = 0x70;

std::string OptionalText(const char* text)
{
    return text ? std::string(text) : std::string();
}

/// Old files gave the pet targets Alt where they now have Shift.
std::uint32_t UpgradeOldPetKey(std::string_view name, std::uint32_t key)
{
    using namespace keycode;
    if (name == "TARGETPLAYERPET" && key == (kAlt | kF1))
        return kShift | kF1;
    if (name.size() == 15 && name.starts_with("TARGETPARTY") && name.ends_with("PET") && name[11] >= '1' &&
        name[11] <= '5' && key == (kAlt | (kF1 + 1 + static_cast<std::uint32_t>(name[11] - '1'))))
        return kShift | (key & 0xFF);
    return key;
}

CKeyBinding* Window()
{
    return g_instance;
}

} // namespace

CKeyBinding::CKeyBinding(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CKeyBinding::~CKeyBinding()
{
    ClearActions();
    if (g_instance == this)
        g_instance = nullptr;
}

CKeyBinding* CKeyBinding::GetInstance()
{
    return g_instance;
}

// Actions

void CKeyBinding::ClearActions()
{
    m_byKey.clear();
    m_byName.clear();
    m_actions.clear();
}

BindingAction* CKeyBinding::AddAction(std::string_view name, std::string_view body, bool runOnUp,
                                      std::string_view header)
{
    if (name.empty() || m_byName.contains(name))
        return nullptr;
    auto action = std::make_unique<BindingAction>();
    action->name = name;
    action->body = body;
    action->runOnUp = runOnUp;
    action->header = header;
    BindingAction* added = action.get();
    m_actions.push_back(std::move(action));
    m_byName.emplace(added->name, added);
    return added;
}

BindingAction* CKeyBinding::FindAction(std::string_view name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

BindingAction* CKeyBinding::GetActionByIndex(std::size_t index) const
{
    return index < m_actions.size() ? m_actions[index].get() : nullptr;
}

BindingAction* CKeyBinding::FindActionByKey(std::uint32_t code) const
{
    using namespace keycode;
    const std::uint32_t base = code & kBaseMask;
    const auto lookUp = [this](std::uint32_t key) -> BindingAction* {
        const auto found = m_byKey.find(key);
        return found == m_byKey.end() ? nullptr : found->second;
    };
    for (const std::uint32_t modifier : {kShift, kCtrl, kAlt})
        if ((code & modifier) != 0)
            if (BindingAction* action = lookUp(base | modifier))
                return action;
    return lookUp(base);
}

std::uint32_t CKeyBinding::NormaliseKey(std::uint32_t code) const
{
    using namespace keycode;
    const std::uint32_t base = code & kBaseMask;
    if ((code & kShift) != 0)
        return base | kShift;
    if ((code & kCtrl) != 0)
        return base | kCtrl;
    return base | (code & kAlt);
}

void CKeyBinding::SetBinding(std::string_view name, std::uint32_t key1, std::uint32_t key2)
{
    BindingAction* action = FindAction(name);
    if (!action)
        return;
    for (std::uint32_t* key : {&action->key1, &action->key2}) {
        if (*key != 0) {
            const auto found = m_byKey.find(*key);
            if (found != m_byKey.end() && found->second == action)
                m_byKey.erase(found);
        }
        *key = 0;
    }
    if (key1 == key2)
        key2 = 0;
    std::uint32_t* slot = &action->key1;
    bool bound = false;
    for (const std::uint32_t key : {key1, key2}) {
        if ((key & 0xFF) == 0)
            continue;
        const std::uint32_t code = NormaliseKey(key);
        BindingAction*& holder = m_byKey[code];
        if (holder && holder != action) {
            if (holder->key1 == code)
                holder->key1 = 0;
            if (holder->key2 == code)
                holder->key2 = 0;
        }
        holder = action;
        *slot = code;
        slot = &action->key2;
        bound = true;
    }
    if (bound)
        SendWorldEvent("UPDATE_BINDINGS");
}

void CKeyBinding::SetDefaultBindings()
{
    for (const DefaultBinding& binding : kDefaultBindings)
        SetBinding(binding.name, binding.key1 ? TextToKey(binding.key1) : 0,
                   binding.key2 ? TextToKey(binding.key2) : 0);
    if (g_pGameMain && g_pGameMain->GetCountry() == "AE")
        SetBinding("CHAT_ZONE", TextToKey("CTRL+."), 0);
}

// Running

void CKeyBinding::RunLuaText(std::string_view text, std::string_view chunkName)
{
    lua_State* lua = GetLuaState();
    if (!lua || text.empty())
        return;
    const int top = lua_gettop(lua);
    // Named as no file: a binding's body is text from a layout, which may be an add-on's.
    if (SkLua_LoadText(lua, text, ("=" + std::string(chunkName)).c_str()) == 0)
        SkLua_ProtectedCall(lua, 0, 0);
    // Errors in a binding's body are the script's own business.
    lua_settop(lua, top);
}

void CKeyBinding::RunAction(const BindingAction& action)
{
    if (!action.body.empty())
        RunLuaText(action.body, action.name);
}

void CKeyBinding::OnKeyState(std::uint32_t code, bool up)
{
    const std::uint32_t key = code & 0xFF;
    const bool plainDigit = (code & keycode::kModifiers) == 0 && key >= '0' && key <= '9';
    if (plainDigit && g_pGameMain) {
        if (const CRoleSprite* player = g_pGameMain->GetPlayerSprite(); player && player->GetVehicle()) {
            if (up)
                RunLuaText(FormatText("UseImplementAction(%c)", static_cast<int>(key)), "UseImplementAction");
            return;
        }
    }
    BindingAction* action = FindActionByKey(code);
    if (!action || (up && !action->runOnUp))
        return;
    if (lua_State* lua = GetLuaState()) {
        lua_pushstring(lua, up ? "up" : "down");
        lua_setglobal(lua, "keystate");
    }
    RunAction(*action);
}

// Key texts

const char* CKeyBinding::KeyToText(std::uint32_t code)
{
    using namespace keycode;
    const char* name = KeyNameFromCode(code & 0xFF);
    if (!name)
        return nullptr;
    if ((code & kShift) != 0)
        m_keyText = std::string("shift+") + name;
    else if ((code & kCtrl) != 0)
        m_keyText = std::string("ctrl+") + name;
    else if ((code & kAlt) != 0)
        m_keyText = std::string("alt+") + name;
    else
        m_keyText = name;
    return m_keyText.c_str();
}

std::uint32_t CKeyBinding::TextToKey(std::string_view text) const
{
    using namespace keycode;
    const std::size_t plus = text.find('+');
    if (plus == std::string_view::npos || plus == 0)
        return KeyCodeFromName(text);
    const std::string_view prefix = text.substr(0, plus);
    std::uint32_t code = KeyCodeFromName(text.substr(plus + 1));
    // Only the prefix's own length is compared, so "S" is Shift and "C" is Ctrl.
    if (platform::StartsWithIgnoreCase("SHIFT", prefix))
        code |= kShift;
    else if (platform::StartsWithIgnoreCase("CTRL", prefix))
        code |= kCtrl;
    else if (platform::StartsWithIgnoreCase("ALT", prefix))
        code |= kAlt;
    return code;
}

// The file

std::string CKeyBinding::BindingsFilePath() const
{
    std::array<char, 1024> path{};
    if (!GetUserFilePath(kFileName, path.data(), path.size()))
        return kFileName;
    return path.data();
}

bool CKeyBinding::WriteBindingsFile()
{
    std::string text(platform::kUtf8ByteOrderMark);
    for (const auto& action : m_actions) {
        // KeyToText reuses one buffer, so each text is copied before the next.
        const std::string first = OptionalText(KeyToText(action->key1));
        const std::string second = OptionalText(KeyToText(action->key2));
        text += platform::AsciiUpper(action->name + " " + first + " " + second);
        text += "\r\n";
    }
    return platform::ReplaceFile(BindingsFilePath(), text);
}

void CKeyBinding::SaveLocalSettings()
{
    WriteBindingsFile();
}

void CKeyBinding::LoadLocalSettings()
{
    SetDefaultBindings();
    ReadBindingsFile();
}

void CKeyBinding::ReadBindingsFile()
{
    const auto bytes = platform::ReadWholeFile(BindingsFilePath(), 16u << 20);
    if (!bytes)
        return;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (text.starts_with(platform::kUtf8ByteOrderMark))
        text.remove_prefix(platform::kUtf8ByteOrderMark.size());
    constexpr std::string_view kSeparators = " \t\r\n";
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.size() > kMaxLineLength)
            line = line.substr(0, kMaxLineLength);
        std::array<std::string_view, 3> tokens;
        std::size_t count = 0;
        while (count < tokens.size()) {
            const std::size_t start = line.find_first_not_of(kSeparators);
            if (start == std::string_view::npos)
                break;
            line.remove_prefix(start);
            const std::size_t stop = std::min(line.find_first_of(kSeparators), line.size());
            tokens[count++] = line.substr(0, stop);
            line.remove_prefix(stop);
        }
        if (count == 0)
            continue;
        const std::string_view name = tokens[0];
        const std::uint32_t key1 = count > 1 ? UpgradeOldPetKey(name, TextToKey(tokens[1])) : 0;
        const std::uint32_t key2 = count > 2 ? TextToKey(tokens[2]) : 0;
        SetBinding(name, key1, key2);
    }
}

// Lua

void CKeyBinding::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    lua_register(lua, "SetBindingKey", LuaSetBindingKey);
    lua_register(lua, "GetBindingKey", LuaGetBindingKey);
    lua_register(lua, "GetNumBindings", LuaGetNumBindings);
    lua_register(lua, "GetBindings", LuaGetBindings);
    lua_register(lua, "DefaultBindingKey", LuaDefaultBindingKey);
    lua_register(lua, "SaveBindingKey", LuaSaveBindingKey);
}

int CKeyBinding::LuaSetBindingKey(lua_State* lua)
{
    CKeyBinding* window = Window();
    const char* name = lua_tostring(lua, 1);
    if (!window || !name)
        return 0;
    const auto keyAt = [&](int index) -> std::uint32_t {
        return lua_type(lua, index) == LUA_TSTRING ? window->TextToKey(lua_tostring(lua, index)) : 0;
    };
    const std::uint32_t key1 = keyAt(2);
    const std::uint32_t key2 = keyAt(3);
    window->SetBinding(name, key1, key2);
    return 0;
}

int CKeyBinding::LuaGetBindingKey(lua_State* lua)
{
    CKeyBinding* window = Window();
    const char* name = lua_tostring(lua, 1);
    const BindingAction* action = window && name ? window->FindAction(name) : nullptr;
    if (!action)
        return 0;
    for (const std::uint32_t key : {action->key1, action->key2}) {
        if (const char* text = key ? window->KeyToText(key) : nullptr)
            lua_pushstring(lua, text);
        else
            lua_pushnil(lua);
    }
    return 2;
}

int CKeyBinding::LuaGetNumBindings(lua_State* lua)
{
    CKeyBinding* window = Window();
    lua_pushnumber(lua, window ? static_cast<lua_Number>(window->GetActionCount()) : 0);
    return 1;
}

int CKeyBinding::LuaGetBindings(lua_State* lua)
{
    CKeyBinding* window = Window();
    if (!window || lua_type(lua, 1) != LUA_TNUMBER)
        return 0;
    const lua_Number index = lua_tonumber(lua, 1);
    if (!(index >= 1.0) || index > static_cast<lua_Number>(window->GetActionCount()))
        return 0;
    const BindingAction* action = window->GetActionByIndex(static_cast<std::size_t>(index) - 1);
    if (!action)
        return 0;
    lua_pushstring(lua, action->header.c_str());
    lua_pushstring(lua, action->name.c_str());
    for (const std::uint32_t key : {action->key1, action->key2}) {
        if (const char* text = key ? window->KeyToText(key) : nullptr)
            lua_pushstring(lua, text);
        else
            lua_pushnil(lua);
    }
    return 4;
}

int CKeyBinding::LuaDefaultBindingKey(lua_State* /*lua*/)
{
    if (CKeyBinding* window = Window())
        window->SetDefaultBindings();
    return 0;
}

int CKeyBinding::LuaSaveBindingKey(lua_State* /*lua*/)
{
    if (CKeyBinding* window = Window())
        window->WriteBindingsFile();
    return 0;
}
