#include "game/interface/InterfaceManager.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/hud/LoadingFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/social/GuildFrame.h"

#include "engine/core/LuaChunk.h"
#include "game/interface/ErrorList.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/quests/TutorialFrame.h"
#include "game/windows/skills/ActionFrame.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/PartyFrame.h"
#include "game/windows/social/SocialFrame.h"
#include "game/windows/system/MouseLight.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kSaveVariablesFile = "SaveVariables.lua";
constexpr const char* kDefaultSaveFolder = "Talvenor";
constexpr float kReloadDelay = 0.5f;

// Writes one saved variable as Lua source, through __WriteFile alone. A table is written in full wherever it is
// reached, but not inside itself; an entry whose key is neither a number nor a text is left out, since it could not
// be read back.
constexpr const char* kSaveVariablesWriter = R"lua(
local function number(value)
    if value ~= value then return "(0/0)" end
    if value == 1/0 then return "(1/0)" end
    if value == -1/0 then return "(-1/0)" end
    return tostring(value)
end

function __SaveVariables(name, value, level, saved)
    saved = saved or {}
    local kind = type(value)
    if kind == "table" and saved[value] then
        return
    end
    local head
    if level == 1 then
        head = tostring(name) .. " = "
    elseif type(name) == "number" then
        head = "[" .. number(name) .. "] = "
    elseif type(name) == "string" then
        head = "[" .. string.format("%q", name) .. "] = "
    else
        return
    end
    local ending = ",\n"
    if level == 1 then
        ending = "\n"
    end
    local tabs = string.rep("\t", level - 1)
    __WriteFile(tabs)
    if kind == "number" then
        __WriteFile(head .. number(value) .. ending)
    elseif kind == "string" then
        __WriteFile(head .. string.format("%q", value) .. ending)
    elseif kind == "boolean" then
        __WriteFile(head .. tostring(value) .. ending)
    elseif kind == "table" then
        __WriteFile(head .. "{\n")
        saved[value] = true
        for key, item in pairs(value) do
            __SaveVariables(key, item, level + 1, saved)
        end
        saved[value] = nil
        __WriteFile(tabs .. "}" .. ending)
    end
end
)lua";

// What the world windows read from the saved variables before their own settings.
constexpr const char* kLocalSettingsChunk = R"lua(
if AGGROFRAME_ENABLE then SetAggroPrompt(AGGROFRAME_ENABLE) end
if BOOTYFRAME_AUTO_TAKE then SetAutoTakeLoot(BOOTYFRAME_AUTO_TAKE) end
if GOODSPACK_AUTOOPEN then SetAutoOpenGoodsPack(GOODSPACK_AUTOOPEN) end
)lua";

bool IsLuaKeyword(std::string_view name)
{
    static constexpr std::string_view kKeywords[] = {"and", "break",    "do",     "else", "elseif", "end",   "false",
                                                     "for", "function", "if",     "in",   "local",  "nil",   "not",
                                                     "or",  "repeat",   "return", "then", "true",   "until", "while"};
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords);
}

/// Only a name that reads back as a global can be saved.
bool IsSavableName(std::string_view name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return !IsLuaKeyword(name);
}

/// A character's name from the server becomes a folder, so it must stay one folder.
bool IsFolderName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string Join(std::string_view folder, std::string_view name)
{
    return folder.empty() ? std::string(name) : std::string(folder) + "\\" + std::string(name);
}

/// The file is text in the form other clients write and read it: each line ends in a carriage return and a line
/// feed. A line feed inside a quoted string, written after its backslash, reads back as the one line feed.
std::string WithCarriageReturns(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}

/// Deeper tables than this are not data that the writer made.
constexpr int kDeepestTable = 200;

bool IsPlainKey(lua_State* lua, int index)
{
    const int type = lua_type(lua, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER || type == LUA_TBOOLEAN;
}

/// Pushes a copy of the value at `from` made only of tables, texts, numbers and booleans, and answers whether there
/// was anything to copy. A table reached twice is copied once; `seen` maps the tables read to their copies. Entries
/// of other kinds are left out, so that the copy can hold nothing that runs.
bool PushPlainCopy(lua_State* lua, int from, int seen, int depth)
{
    switch (lua_type(lua, from)) {
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
    case LUA_TSTRING: lua_pushvalue(lua, from); return true;
    case LUA_TTABLE: break;
    default: return false;
    }
    if (depth > kDeepestTable || !lua_checkstack(lua, 8))
        return false;
    lua_pushvalue(lua, from);
    lua_rawget(lua, seen);
    if (!lua_isnil(lua, -1))
        return true;
    lua_pop(lua, 1);
    lua_newtable(lua);
    const int copy = lua_gettop(lua);
    lua_pushvalue(lua, from);
    lua_pushvalue(lua, copy);
    lua_rawset(lua, seen);
    lua_pushnil(lua);
    while (lua_next(lua, from) != 0) {
        const int key = lua_gettop(lua) - 1;
        if (IsPlainKey(lua, key) && PushPlainCopy(lua, key + 1, seen, depth + 1)) {
            lua_pushvalue(lua, key);
            lua_insert(lua, -2);
            lua_rawset(lua, copy);
        }
        lua_settop(lua, key);
    }
    return true;
}

/// A saved-variables file may come from anywhere, so it is run where it can call nothing: in an empty environment,
/// with the methods of texts out of reach. Of what it sets, only the `names` asked for are taken, as plain data.
void ReadSavedFile(lua_State* lua, const std::string& path, const std::set<std::string>& names)
{
    const auto bytes = platform::ReadWholeFile(path);
    if (!bytes)
        return;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const int top = lua_gettop(lua);
    // A broken file leaves the scripts with their defaults.
    if (SkLua_LoadText(lua, text, ("@" + path).c_str()) != 0) {
        ErrorListPrintList("%s", std::initializer_list<FormatArgument>{FormatArgument(UiLuaPopError(lua))});
        lua_settop(lua, top);
        return;
    }
    lua_newtable(lua);
    const int values = lua_gettop(lua);
    lua_pushvalue(lua, values);
    lua_setfenv(lua, values - 1);

    lua_pushliteral(lua, "");
    if (lua_getmetatable(lua, -1) == 0)
        lua_newtable(lua);
    const int textMethods = lua_gettop(lua);
    lua_getfield(lua, textMethods, "__index");
    lua_pushnil(lua);
    lua_setfield(lua, textMethods, "__index");
    lua_pushvalue(lua, values - 1);
    const bool ran = SkLua_ProtectedCall(lua, 0, 0) == 0;
    if (!ran)
        ErrorListPrintList("%s", std::initializer_list<FormatArgument>{FormatArgument(UiLuaPopError(lua))});
    lua_setfield(lua, textMethods, "__index");

    // What a file set before an error still counts, as it did when it ran as a script.
    lua_newtable(lua);
    const int seen = lua_gettop(lua);
    for (const std::string& name : names) {
        lua_getfield(lua, values, name.c_str());
        if (PushPlainCopy(lua, lua_gettop(lua), seen, 0))
            lua_setglobal(lua, name.c_str());
        lua_settop(lua, seen);
    }
    lua_settop(lua, top);
}

} // namespace

void InterfaceManager::DefineSaveVariablesWriter()
{
    static_cast<void>(UiLuaRun(m_lua, kSaveVariablesWriter, "SaveVariablesWriter"));
}

void InterfaceManager::AddSavedName(bool perCharacter, std::string name)
{
    (perCharacter ? m_characterSavedNames : m_savedNames).insert(std::move(name));
}

void InterfaceManager::SetUserFolder(const char* interfaceLanguage, const char* dataLanguage, const char* country,
                                     const char* saveFolderName)
{
    // The name comes from the installation's settings, which a download may replace: it names one folder inside the
    // documents folder, or that folder itself, and no other place.
    std::string_view folderName = saveFolderName && *saveFolderName ? saveFolderName : kDefaultSaveFolder;
    if (folderName != "." && !IsFolderName(folderName)) {
        ErrorListPrintList("refused the save folder %s",
                           std::initializer_list<FormatArgument>{FormatArgument(folderName)});
        folderName = kDefaultSaveFolder;
    }
    m_userFolder.clear();
    if (const auto documents = platform::DocumentsFolder()) {
        m_userFolder = *documents + "\\" + std::string(folderName);
    } else {
        // The shared temporary folder would give every user of the machine the player's files, so nothing is saved.
        platform::DebugOutput("Could not retrieve user documents directory.\n");
        ErrorListPrintList("no documents folder: settings and saved variables are not kept", {});
    }
    if (!m_userFolder.empty())
        platform::CreateFolders(m_userFolder);
    m_interfaceLanguage = interfaceLanguage ? interfaceLanguage : "";
    m_dataLanguage = dataLanguage ? dataLanguage : "";
    m_country = country ? country : "";
    if (CMacroFrame* macros = CMacroFrame::GetInstance())
        macros->BuildSkillIcons();
    if (CEmoteFrame* emotes = CEmoteFrame::GetInstance())
        emotes->BuildEmoteTable();
    if (g_pAccountLogin != nullptr)
        g_pAccountLogin->DownloadBoardText([](const std::string& text) {
            if (!text.empty() && g_pAccountLogin != nullptr)
                g_pAccountLogin->SendLoginEvent("SERVER_BOARD_UPDATE");
        });
}

void InterfaceManager::SetCharacterFolder(const char* characterName)
{
    m_characterFolderName.clear();
    if (!characterName || !*characterName)
        return;
    if (!IsFolderName(characterName)) {
        ErrorListPrintList("refused the character folder %s",
                           std::initializer_list<FormatArgument>{FormatArgument(characterName)});
        return;
    }
    m_characterFolderName = characterName;
    platform::CreateFolders(CharacterFolder());
}

std::string InterfaceManager::CharacterFolder() const
{
    return m_characterFolderName.empty() ? std::string() : Join(m_userFolder, m_characterFolderName);
}

// Without a user folder the joined path would name a file at the root of the disk, shared by every program.
std::u16string InterfaceManager::GetUserFilePathW(const char16_t* name) const
{
    if (!name || m_userFolder.empty())
        return {};
    return platform::Utf8ToUtf16(m_userFolder) + u"\\" + name;
}

std::u16string InterfaceManager::GetCharacterFilePathW(const char16_t* name) const
{
    if (!name || m_userFolder.empty())
        return {};
    return platform::Utf8ToUtf16(m_userFolder) + u"\\" + platform::Utf8ToUtf16(m_characterFolderName) + u"\\" + name;
}

void InterfaceManager::WriteSavedSet(const std::set<std::string>& names, const std::string& path)
{
    std::string text;
    m_saveFile = &text;
    for (const std::string& name : names) {
        if (!IsSavableName(name)) {
            ErrorListPrintList("%s cannot be saved", std::initializer_list<FormatArgument>{FormatArgument(name)});
            continue;
        }
        lua_getglobal(m_lua, name.c_str());
        if (lua_isnil(m_lua, -1)) {
            lua_pop(m_lua, 1);
            continue;
        }
        const std::size_t before = text.size();
        lua_getglobal(m_lua, "__SaveVariables");
        lua_pushstring(m_lua, name.c_str());
        lua_pushvalue(m_lua, -3);
        lua_pushinteger(m_lua, 1);
        if (SkLua_ProtectedCall(m_lua, 3, 0) != 0) {
            // What was written of it goes, and the other names are still saved.
            text.resize(before);
            ErrorListPrintList(
                "%s cannot be saved: %s",
                std::initializer_list<FormatArgument>{FormatArgument(name), FormatArgument(UiLuaPopError(m_lua))});
        }
        lua_pop(m_lua, 1);
    }
    m_saveFile = nullptr;
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFile(path, WithCarriageReturns(text));
}

void InterfaceManager::WriteSaveVariables(std::string_view fileName)
{
    // Without a user folder the bare name would be the working folder's, which need not be the player's.
    if (m_saveFile || m_userFolder.empty())
        return;
    WriteSavedSet(m_savedNames, Join(m_userFolder, fileName));
    // Without a character there is no folder of its own to write to.
    if (!m_characterFolderName.empty())
        WriteSavedSet(m_characterSavedNames, Join(CharacterFolder(), fileName));
}

void InterfaceManager::ReadSaveVariables(std::string_view fileName)
{
    // Nor is a file of the working folder run in its place.
    if (m_userFolder.empty())
        return;
    ReadSavedFile(m_lua, Join(m_userFolder, fileName), m_savedNames);
    if (!m_characterFolderName.empty())
        ReadSavedFile(m_lua, Join(CharacterFolder(), fileName), m_characterSavedNames);
}

bool InterfaceManager::LoadVariables()
{
    if (!m_worldUi || !m_worldUi->GetXmlLoader())
        return false;
    m_filesLoaded = 0;
    m_files.clear();
    m_worldUi->DestroyXmlLoader();
    if (m_reloadPending) {
        m_reloadPending = false;
        for (const auto& window : m_worldWindows)
            window->OnUiReloaded();
    }
    lua_getglobal(m_lua, "COMMA");
    if (lua_isstring(m_lua, -1)) {
        if (ObjectDataClass* const database = ObjectDataClass::GetInstance())
            database->SetThousandsSeparator(lua_tostring(m_lua, -1));
    }
    lua_pop(m_lua, 1);
    ReadSaveVariables(kSaveVariablesFile);
    BroadcastLoadLocalSettings();
    DeliverClientData();
    SendWorldEvent("UPDATE_CHAT_FRAMES");
    SendWorldEvent("VARIABLES_LOADED");
    if (CPartyFrame* party = CPartyFrame::GetInstance())
        party->BuildInstanceKeys(true);
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->ReplayOfflineWhispers();
    if (CTutorialFrame* tutorial = CTutorialFrame::GetInstance())
        tutorial->TriggerTutorial(CTutorialFrame::kWelcomeTutorial);
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->UpdateCurrencyCount();
    m_variablesLoaded = true;
    return true;
}

void InterfaceManager::ReloadUi()
{
    BroadcastSaveLocalSettings();
    SendWorldEvent("SAVE_VARIABLES");
    WriteSaveVariables(kSaveVariablesFile);
    m_variablesLoaded = false;
    m_reloadPending = true;
    m_reloadCountdown = kReloadDelay;
    if (CLoadingFrame* loading = CLoadingFrame::GetInstance())
        loading->BeginLoading(true);
}

void InterfaceManager::BroadcastSaveLocalSettings()
{
    for (const auto& window : m_worldWindows)
        window->SaveLocalSettings();
}

void InterfaceManager::BroadcastLoadLocalSettings()
{
    if (auto error = UiLuaRun(m_lua, kLocalSettingsChunk, "LocalSettings"))
        ErrorListPrintList("%s", std::initializer_list<FormatArgument>{FormatArgument(*error)});
    for (const auto& window : m_worldWindows)
        window->LoadLocalSettings();
}

void InterfaceManager::BroadcastLeaveWorld()
{
    if (!m_worldUi)
        return;
    for (const auto& window : m_worldWindows) {
        window->OnLeaveWorld();
        window->ScheduleClientDataSave(0.0f);
    }
    m_worldUi.reset();
}

void InterfaceManager::LeaveWorld()
{
    m_reloadPending = false;
    // A reload that was under way would otherwise build a world interface after the world is gone.
    m_reloadCountdown = 0.0f;
    FreeClientData();
    // The windows drop what they hold of this world:
    if (CPartyFrame* party = CPartyFrame::GetInstance()) {
        party->ClearInstanceKeys();
        CPartyFrame::ClearBGRaidList();
    }
    if (CHousesFrame* house = CHousesFrame::GetInstance())
        house->Hide();
    if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
        guildHouse->Hide();
    if (CGuildFrame* guild = CGuildFrame::GetInstance())
        guild->ClearGuildData();
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->ClearVoiceChannel();
    if (CUI_Socal* social = CUI_Socal::GetInstance())
        social->ClearState();
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->ClearImplementActions();
    if (CPetFrame* pets = CPetFrame::GetInstance())
        pets->ResetCrafting();
    if (CMerchantFrame* merchant = CMerchantFrame::GetInstance())
        merchant->ClearSlotMachineHistory();
    if (m_variablesLoaded) {
        BroadcastSaveLocalSettings();
        SendWorldEvent("SAVE_VARIABLES");
        WriteSaveVariables(kSaveVariablesFile);
        m_variablesLoaded = false;
    }
    m_createdFrames.clear();
    BroadcastLeaveWorld();
    m_characterFolderName.clear();
    if (CMouseLight* light = CMouseLight::GetInstance())
        light->ResetLighting();
}

void InterfaceManager::StoreClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    m_clientData.erase(type);
    if (data)
        m_clientData.emplace(type, std::vector<std::uint8_t>(data, data + size));
}

void InterfaceManager::DeliverClientData()
{
    for (const auto& [type, bytes] : m_clientData)
        for (const auto& window : m_worldWindows)
            window->LoadClientData(type, static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

void InterfaceManager::FreeClientData()
{
    m_clientData.clear();
}

void InterfaceManager::FlushClientDataSaves()
{
    for (const auto& window : m_worldWindows) {
        if (window->GetClientDataSaveDelay() > 0.0f) {
            window->SaveClientData();
            window->ScheduleClientDataSave(0.0f);
        }
    }
}

const std::vector<std::uint8_t>* InterfaceManager::GetClientData(std::uint32_t type) const
{
    const auto found = m_clientData.find(type);
    return found == m_clientData.end() ? nullptr : &found->second;
}
