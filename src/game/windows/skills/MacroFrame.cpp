#include "game/windows/skills/MacroFrame.h"

#include "engine/core/ByteReader.h"
#include "engine/core/LuaChunk.h"
#include "engine/resources/ResourceManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Scripts.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

CMacroFrame* g_macroFrame = nullptr;

constexpr std::int32_t kRecordSize = static_cast<std::int32_t>(sizeof(MacroRecord));
constexpr std::int32_t kDataSize = CMacroFrame::kMacroCount * kRecordSize;

/// The older record: id, icon, a 64-byte name and a 256-byte text.
struct OldMacroRecord {
    std::int32_t id;
    std::int32_t icon;
    char name[64];
    char text[256];
};
static_assert(sizeof(OldMacroRecord) == 328);

constexpr const char* kIconPrefixes[] = {"war", "run", "ran", "aug", "mag", "dru", "kni", "thi"};
constexpr int kIconNumbers = 99;
constexpr const char* kIconFolder = "Interface\\Icons\\";

void Terminate(MacroRecord& record)
{
    record.name[sizeof record.name - 1] = '\0';
    record.text[sizeof record.text - 1] = '\0';
}

/// The seconds of a "/wait" line's rest: after blanks, digits and one point only, so that no "nan" or "inf" slips
/// in; 0 when the rest does not start with a number.
float WaitSeconds(std::string_view rest)
{
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    double value = 0.0;
    double scale = 0.0;
    bool any = false;
    for (const char c : rest) {
        if (c >= '0' && c <= '9') {
            any = true;
            if (scale == 0.0) {
                value = value * 10.0 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10.0;
            }
            if (value > CMacroFrame::kMaxWaitSeconds)
                break;
        } else if (c == '.' && scale == 0.0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    if (!any)
        return 0.0f;
    return static_cast<float>(std::clamp(value, 0.0, static_cast<double>(CMacroFrame::kMaxWaitSeconds)));
}

bool StartsWithWait(const std::string& line)
{
    if (line.size() < 5)
        return false;
    static constexpr char kWait[] = "/wait";
    for (std::size_t i = 0; i < 5; ++i) {
        const char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
        if (c != kWait[i])
            return false;
    }
    return true;
}

std::string FilePath(const CInterfaceBase& window)
{
    return platform::Utf16ToUtf8(window.GetCharacterFilePathW(u"Macro.bsd"));
}

} // namespace

CMacroFrame::CMacroFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_macroFrame = this;
    ResetRecords();
}

CMacroFrame::~CMacroFrame()
{
    if (g_macroFrame == this)
        g_macroFrame = nullptr;
}

CMacroFrame* CMacroFrame::GetInstance()
{
    return g_macroFrame;
}

void CMacroFrame::ResetRecords()
{
    for (std::int32_t i = 0; i < kMacroCount; ++i) {
        m_macros[static_cast<std::size_t>(i)] = MacroRecord{};
        m_macros[static_cast<std::size_t>(i)].id = i;
    }
}

const MacroRecord* CMacroFrame::GetMacroById(std::int32_t id) const
{
    const auto found =
        std::find_if(m_macros.begin(), m_macros.end(), [id](const MacroRecord& m) { return m.id == id; });
    return found != m_macros.end() ? &*found : nullptr;
}

const MacroRecord* CMacroFrame::GetMacro(std::int32_t index) const
{
    return index >= 0 && index < kMacroCount ? &m_macros[static_cast<std::size_t>(index)] : nullptr;
}

void CMacroFrame::BuildSkillIcons()
{
    if (m_iconsBuilt)
        return;
    const ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources == nullptr)
        return;
    m_iconsBuilt = true;
    // Most of the 78,408 names are missing: the loose icons are listed once, in place of a look at the disk for each.
    std::set<std::string> loose;
    for (const platform::FileInfo& file : platform::ListFolder(resources->GetRootPath() + kIconFolder))
        if (!file.isFolder)
            loose.insert(platform::AsciiUpper(file.name));
    const std::size_t folderLength = std::strlen(kIconFolder);
    char path[64];
    std::string upper;
    for (const char* prefix : kIconPrefixes) {
        for (int i = 1; i <= kIconNumbers; ++i) {
            for (int j = 1; j <= kIconNumbers; ++j) {
                const int length =
                    std::snprintf(path, sizeof path, "Interface\\Icons\\skill_%s%d-%d.dds", prefix, i, j);
                const std::string_view name(path, static_cast<std::size_t>(length));
                upper = platform::AsciiUpper(name.substr(folderLength));
                if (loose.contains(upper) || resources->IsPackageEntry(name))
                    m_icons.emplace_back(name);
            }
        }
    }
}

std::size_t CMacroFrame::GetIconCount()
{
    BuildSkillIcons();
    return m_icons.size();
}

std::string CMacroFrame::GetIconPath(std::int32_t icon)
{
    BuildSkillIcons();
    if (icon < 0 || static_cast<std::size_t>(icon) >= m_icons.size())
        return kDefaultIcon;
    return m_icons[static_cast<std::size_t>(icon)];
}

void CMacroFrame::Changed()
{
    SendWorldEvent("MACROFRAME_UPDATE");
}

void CMacroFrame::SetMacro(std::int32_t index, const char* name, std::int32_t icon, const char* text)
{
    if (index < 0 || index >= kMacroCount)
        return;
    MacroRecord& macro = m_macros[static_cast<std::size_t>(index)];
    std::memset(macro.name, 0, sizeof macro.name);
    std::memset(macro.text, 0, sizeof macro.text);
    if (name)
        std::strncpy(macro.name, name, sizeof macro.name - 1);
    if (text)
        std::strncpy(macro.text, text, kTextLimit);
    // The map of running macros is keyed by ids, so the edited record's own id names the one to stop.
    m_running.erase(macro.id);
    macro.icon = icon;
    Changed();
    SaveLocalSettings();
    ScheduleClientDataSave(kSaveDelaySeconds);
}

bool CMacroFrame::CreateMacro(const char* name, std::int32_t icon, const char* text)
{
    for (std::int32_t i = 0; i < kMacroCount; ++i) {
        if (m_macros[static_cast<std::size_t>(i)].icon == -1) {
            SetMacro(i, name, icon, text);
            return true;
        }
    }
    return false;
}

void CMacroFrame::PickupMacro(std::int32_t index)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (index < 0 || index >= kMacroCount || cursor == nullptr)
        return;
    MacroRecord& here = m_macros[static_cast<std::size_t>(index)];
    if (cursor->GetKind() == CursorKind::Macro) {
        CursorItemInfo info;
        cursor->GetItemInfo(info);
        const auto held =
            std::find_if(m_macros.begin(), m_macros.end(), [&info](const MacroRecord& m) { return m.id == info.id; });
        cursor->Clear();
        // The held macro may be gone meanwhile (a reload of the records): then the cursor is only emptied.
        if (held == m_macros.end())
            return;
        std::swap(*held, here);
        Changed();
        SaveLocalSettings();
        ScheduleClientDataSave(kSaveDelaySeconds);
        return;
    }
    cursor->Clear();
    const std::string icon = GetIconPath(here.icon);
    cursor->SetName(here.name);
    cursor->SetIconFile(icon.c_str());
    cursor->PickupMacro(here.id);
}

void CMacroFrame::RunMacro(std::int32_t id)
{
    if (m_updating || (g_pGameMain && g_pGameMain->IsInputTakenByUI()))
        return;
    const MacroRecord* macro = GetMacroById(id);
    if (macro == nullptr || macro->text[0] == '\0')
        return;
    std::vector<std::string> lines;
    const std::string_view text(macro->text, strnlen(macro->text, sizeof macro->text));
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty())
        lines.emplace_back(text);
    RunningMacro& running = m_running[id];
    running.wait = 0.0f;
    running.lines = std::move(lines);
    running.next = 0;
}

float CMacroFrame::GetRunningWait(std::int32_t id) const
{
    const auto found = m_running.find(id);
    return found != m_running.end() ? found->second.wait : -1.0f;
}

void CMacroFrame::ExecuteLine(const std::string& line)
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_getglobal(lua, "ExecuteMacroLine");
    if (!lua_isfunction(lua, -1)) {
        lua_pop(lua, 1);
        return;
    }
    lua_pushlstring(lua, line.data(), line.size());
    if (SkLua_ProtectedCall(lua, 1, 0) != 0)
        UiReportScriptError(UiLuaPopError(lua));
}

void CMacroFrame::Update(float seconds)
{
    m_updating = true;
    for (auto it = m_running.begin(); it != m_running.end();) {
        RunningMacro& running = it->second;
        if (running.wait - seconds > 0.0f) {
            running.wait -= seconds;
            ++it;
            continue;
        }
        while (running.next < running.lines.size()) {
            const std::string line = std::move(running.lines[running.next++]);
            if (StartsWithWait(line)) {
                running.wait = std::max(running.wait, 0.0f) + WaitSeconds(std::string_view(line).substr(5));
                break;
            }
            ExecuteLine(line);
        }
        if (running.next >= running.lines.size())
            it = m_running.erase(it);
        else
            ++it;
    }
    m_updating = false;
}

// ---- files and client data -------------------------------------------------------------------------------------

bool CMacroFrame::LoadRecords(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    const auto recordSize = in.Read<std::int32_t>();
    const auto count = in.Read<std::int32_t>();
    if (!in.Ok() || count < 0)
        return false;
    const std::int32_t used = std::min(count, kMacroCount);
    if (recordSize == kRecordSize) {
        if (!in.Expect(used, sizeof(MacroRecord)))
            return false;
        for (std::int32_t i = 0; i < used; ++i) {
            m_macros[static_cast<std::size_t>(i)] = in.Read<MacroRecord>();
            Terminate(m_macros[static_cast<std::size_t>(i)]);
        }
        return true;
    }
    if (recordSize == static_cast<std::int32_t>(sizeof(OldMacroRecord))) {
        if (!in.Expect(used, sizeof(OldMacroRecord)))
            return false;
        for (std::int32_t i = 0; i < used; ++i) {
            const auto old = in.Read<OldMacroRecord>();
            MacroRecord& macro = m_macros[static_cast<std::size_t>(i)];
            macro.id = old.id;
            macro.icon = old.icon;
            std::memcpy(macro.name, old.name, sizeof old.name);
            std::memcpy(macro.text, old.text, sizeof old.text);
            Terminate(macro);
        }
        return true;
    }
    return false;
}

void CMacroFrame::SaveLocalSettings()
{
    if (GetManager() == nullptr || GetManager()->GetWorldUi() == nullptr)
        return;
    const std::string path = FilePath(*this);
    if (path.empty())
        return;
    std::vector<std::uint8_t> bytes(8 + sizeof m_macros);
    std::memcpy(bytes.data(), &kRecordSize, 4);
    std::memcpy(bytes.data() + 4, &kMacroCount, 4);
    std::memcpy(bytes.data() + 8, m_macros.data(), sizeof m_macros);
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFile(path, bytes);
}

void CMacroFrame::LoadLocalSettings()
{
    if (const auto bytes = platform::ReadWholeFile(FilePath(*this)))
        LoadRecords(bytes->data(), bytes->size());
    ScheduleClientDataSave(kSaveDelaySeconds);
}

std::vector<std::uint8_t> CMacroFrame::PackClientData() const
{
    std::vector<std::uint8_t> data(8 + sizeof m_macros);
    std::memcpy(data.data(), &kDataVersion, 4);
    std::memcpy(data.data() + 4, &kDataSize, 4);
    std::memcpy(data.data() + 8, m_macros.data(), sizeof m_macros);
    return data;
}

void CMacroFrame::SaveClientData()
{
    SaveClientDataToServer(static_cast<std::int32_t>(kMacroDataType), PackClientData());
    ScheduleClientDataSave(0.0f);
}

void CMacroFrame::LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    if (type != kMacroDataType || data == nullptr)
        return;
    ByteReader in(data, size);
    const auto version = in.Read<std::int32_t>();
    const auto dataSize = in.Read<std::int32_t>();
    if (!in.Ok() || version != kDataVersion || dataSize != kDataSize || in.Remaining() < sizeof m_macros)
        return;
    std::memcpy(m_macros.data(), in.Bytes(sizeof m_macros).data(), sizeof m_macros);
    for (MacroRecord& macro : m_macros)
        Terminate(macro);
}

void CMacroFrame::OnLeaveWorld()
{
    m_running.clear();
    if (GetClientDataSaveDelay() > 0.0f)
        SaveClientData();
    SaveLocalSettings();
    ResetRecords();
}

// ---- Lua -------------------------------------------------------------------------------------------------------

void CMacroFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"HasMacro", LuaHasMacro},
        {"GetMacroInfo", LuaGetMacroInfo},
        {"GetNumMacroIcons", LuaGetNumMacroIcons},
        {"GetMacroIconInfo", LuaGetMacroIconInfo},
        {"EditMacro", LuaEditMacro},
        {"PickupMacroItem", LuaPickupMacroItem},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CMacroFrame::LuaHasMacro(lua_State* lua)
{
    CMacroFrame* frame = GetInstance();
    const MacroRecord* macro = frame ? frame->GetMacro(item_window::ZeroBasedArgument(lua, 1)) : nullptr;
    if (macro == nullptr)
        return 0;
    lua_pushboolean(lua, macro->icon != -1);
    return 1;
}

int CMacroFrame::LuaGetMacroInfo(lua_State* lua)
{
    CMacroFrame* frame = GetInstance();
    const MacroRecord* macro = frame ? frame->GetMacro(item_window::ZeroBasedArgument(lua, 1)) : nullptr;
    if (macro == nullptr || macro->icon == -1)
        return 0;
    lua_pushnumber(lua, macro->icon);
    lua_pushstring(lua, macro->name);
    lua_pushstring(lua, macro->text);
    return 3;
}

int CMacroFrame::LuaGetNumMacroIcons(lua_State* lua)
{
    CMacroFrame* frame = GetInstance();
    lua_pushnumber(lua, frame ? static_cast<lua_Number>(frame->GetIconCount()) : 0);
    return 1;
}

int CMacroFrame::LuaGetMacroIconInfo(lua_State* lua)
{
    CMacroFrame* frame = GetInstance();
    if (frame == nullptr)
        return 0;
    std::int32_t icon = -1;
    item_window::IntArgument(lua, 1, icon);
    item_window::PushView(lua, frame->GetIconPath(icon));
    return 1;
}

int CMacroFrame::LuaEditMacro(lua_State* lua)
{
    CMacroFrame* frame = GetInstance();
    if (frame == nullptr)
        return 0;
    const std::int32_t index = item_window::ZeroBasedArgument(lua, 1);
    std::int32_t icon = -1;
    if (!item_window::IntArgument(lua, 3, icon))
        icon = -1;
    const char* name = lua_type(lua, 2) == LUA_TSTRING ? lua_tostring(lua, 2) : nullptr;
    const char* text = lua_type(lua, 4) == LUA_TSTRING ? lua_tostring(lua, 4) : nullptr;
    frame->SetMacro(index, name, icon, text);
    return 0;
}

int CMacroFrame::LuaPickupMacroItem(lua_State* lua)
{
    if (CMacroFrame* frame = GetInstance())
        frame->PickupMacro(item_window::ZeroBasedArgument(lua, 1));
    return 0;
}
