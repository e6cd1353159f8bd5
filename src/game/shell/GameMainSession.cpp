#include "game/shell/GameMain.h"

#include "engine/core/LuaChunk.h"
#include "engine/device/SwapChain.h"
#include "engine/files/FileObj.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/quests/Instance.h"
#include "game/packets/world/Other.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/SystemInfo.h"
#include "ui/widgets/Ui.h"
#include "util/TextLog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <lua.hpp>

namespace {

constexpr float kInstanceConfirmSeconds = 60.0f;
constexpr int kClientScriptCount = 1000;
constexpr std::uint32_t kRoleBaseSize = sizeof(RoleBaseBlock);
constexpr std::uint32_t kRoleDataSize = sizeof(PlayerStore);
constexpr std::size_t kRoleFileSize = 8 + kRoleBaseSize + kRoleDataSize;
constexpr std::int32_t kTombIconList = 0x7F000000;

std::string Localised(std::string_view key)
{
    const ObjectDataClass* data = ObjectDataClass::GetInstance();
    const char* text = data != nullptr ? data->GetString(key) : nullptr;
    return text != nullptr ? text : "";
}

void RaiseWorldEvent(const InterfaceManager* manager, std::string_view event)
{
    if (manager != nullptr)
        manager->SendWorldEvent(event);
}

/// A role's name names a file of its own only when it cannot reach another folder.
bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::uint32_t ReadWord(const std::uint8_t* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

} // namespace

// ---- logout, parallel zones, passwords and the loading progress
// ------------------------------------------------------

float CGameMain::GetTerrainProgress()
{
    if (m_zone.worldLoadDelay > 0.001f)
        return 0.0f;
    if (m_world.justLoaded)
        if (CSkOptimalTerrain* terrain = GetTerrain(); terrain != nullptr && terrain->GetLoadingProgress() < 1.0f)
            return terrain->GetLoadingProgress();
    return 1.0f;
}

void CGameMain::SetLogoutRequested(bool requested)
{
    if (m_session.logoutRequested == requested)
        return;
    m_session.logoutRequested = requested;
    m_session.logoutWait = 0.0f;
    if (requested) {
        NetCli_RoleValue::SL_CampStart();
        return;
    }
    NetCli_RoleValue::SL_CampEnd();
    RaiseWorldEvent(GetInterfaceManager(), "FORCE_DIALOG_HIDE");
}

void CGameMain::ChangeParallelID(std::int32_t parallelId)
{
    if (m_session.requestedParallelId == parallelId)
        return;
    m_session.requestedParallelId = parallelId;
    if (parallelId >= 0) {
        NetCli_RoleValue::SL_ParallelZoneRequest(parallelId);
        return;
    }
    NetCli_RoleValue::SL_ParallelZoneCancel();
    RaiseWorldEvent(GetInterfaceManager(), "FORCE_DIALOG_HIDE");
}

void CGameMain::ResetFrameStatistics()
{
    m_inWorld.fpsSum = 0.0f;
    m_inWorld.pingSum = 0.0f;
    m_inWorld.sampleCount = 0;
}

bool CGameMain::CheckPasswordState()
{
    if (!m_session.secondPassword.empty())
        return true;
    if (m_session.passwordAwaitingAnswer)
        SendWarningMessage(Localised("SYS_PASSWORD_WAIT_CONFIRM").c_str());
    else
        RaiseWorldEvent(InterfaceManager::GetInstance(), "PASSWORD_CONFIRM");
    return false;
}

void CGameMain::PasswordConfirm(std::string_view text)
{
    m_session.passwordAwaitingAnswer = true;
    char field[32] = {};
    std::memcpy(field, text.data(), std::min(text.size(), sizeof(field) - 1));
    NetCli_Other::SL_PasswordCheck(field);
    WipeBytes({reinterpret_cast<std::uint8_t*>(field), sizeof(field)});
}

void CGameMain::SetPassword(std::string_view text)
{
    m_session.secondPassword = text;
    m_session.passwordAwaitingAnswer = false;
    const InterfaceManager* manager = GetInterfaceManager();
    lua_State* lua = manager != nullptr ? manager->GetLuaState() : nullptr;
    if (m_session.secondPassword.empty() || lua == nullptr)
        return;
    lua_getglobal(lua, "__uiLuaPassword_Callback__");
    if (!lua_isfunction(lua, -1)) {
        lua_pop(lua, 1);
        return;
    }
    if (SkLua_ProtectedCall(lua, 0, 0) != 0) {
        const char* message = lua_tostring(lua, -1);
        UiReportScriptError(message != nullptr ? message : "password callback failed");
        lua_pop(lua, 1);
    }
}

void CGameMain::ClearPassword()
{
    m_session.secondPassword.clear();
    m_session.passwordAwaitingAnswer = false;
}

void CGameMain::SetNetworkQuality(std::int32_t level)
{
    if (m_inWorld.networkQuality == level)
        return;
    m_inWorld.networkQuality = level;
    if (level < 0 || level > 3)
        return;
    static constexpr std::int32_t kReported[] = {0, 1, 3, 7};
    NetCli_Other::SL_ClientFlags(kReported[level]);
}

void CGameMain::ShowInstanceConfirm()
{
    m_inWorld.instanceConfirmPending = true;
    InterfaceManager* manager = InterfaceManager::GetInstance();
    if (manager == nullptr || manager->IsLoadingFiles())
        return; // the in-world update asks once the interface is ready
    m_inWorld.instanceConfirmTimer = kInstanceConfirmSeconds;
    manager->SendWorldEvent("INSTANCE_CONFIRM_SHOW");
    m_inWorld.instanceConfirmPending = false;
}

void CGameMain::AcceptInstanceRecord()
{
    if (m_inWorld.instanceConfirmTimer <= 0.0f)
        return;
    m_inWorld.instanceConfirmTimer = 0.0f;
    Net_Instance::SL_InstanceConfirm(true);
}

void CGameMain::DeclineInstanceRecord()
{
    if (m_inWorld.instanceConfirmTimer <= 0.0f)
        return;
    m_inWorld.instanceConfirmTimer = 0.0f;
    Net_Instance::SL_InstanceConfirm(false);
}

// ---- screenshots, client scripts, role data files and the system's description --------------------------------------

std::string ScreenshotFileName(std::string_view folder, const platform::LocalTime& local)
{
    return FormatText("%s\\CorthScrnShot_%02d%02d%02d_%02d%02d%02d.bmp", folder, local.year, local.month, local.day,
                      local.hour, local.minute, local.second);
}

void CGameMain::TakeScreenshot()
{
    ISkSwapChain* swapChain = GetMainSwapChain();
    if (swapChain == nullptr)
        return;
    const ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const std::string folder = (resources != nullptr ? resources->GetRootPath() : std::string()) + "screenshots";
    platform::CreateFolders(folder);

    const std::string fileName = ScreenshotFileName(folder, platform::ToLocalTime(platform::UnixTime()));

    // A picture that could not be written is not announced as saved.
    if (!swapChain->SaveToFile(fileName, platform::gfx::ImageFileFormat::Bmp)) {
        platform::DebugOutput(FormatText("The screenshot %s could not be written\n", fileName));
        return;
    }
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", fileName.c_str(), "");
    SendSystemMessage(Localised("TAKE_SCREEN_SHOT").c_str());
}

void CGameMain::LoadClientScripts()
{
    const InterfaceManager* manager = GetInterfaceManager();
    CUi* ui = manager != nullptr ? manager->GetActiveUi() : nullptr;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (ui == nullptr || resources == nullptr)
        return;
    for (int number = 0; number < kClientScriptCount; ++number) {
        const std::string name = FormatText("CliLuaScript\\%05d.lua", number);
        std::unique_ptr<cFileObj> stream = resources->LoadStream(name, true);
        if (stream == nullptr || !stream->IsOpen())
            continue;
        const ByteView bytes = stream->View();
        // An error is reported with the chunk's name, and the next number still runs.
        ui->ExecuteLua(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
    }
    if (CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance())
        detail->RunColorInitScript();
}

void CGameMain::RunScriptFolder(std::string_view folder)
{
    if (folder.empty())
        return;
    InterfaceManager* manager = GetInterfaceManager();
    const bool endsWithSeparator = folder.back() == '\\' || folder.back() == '/';
    for (const platform::FileInfo& entry : platform::ListFolder(folder)) {
        if (entry.isFolder)
            continue;
        const std::string path = std::string(folder) + (endsWithSeparator ? "" : "\\") + entry.name;
        if (manager != nullptr)
            manager->RunScriptFile(path.c_str());
    }
}

void CGameMain::MovePartition(bool on)
{
    if (m_movement.lockPartition == on)
        return;
    m_movement.lockPartition = on;
    if (CChatEdit* edit = CChatEdit::GetInstance())
        edit->ParseCommand(on ? "? setvalue lockpartition 1" : "? setvalue lockpartition 0");
}

std::string CGameMain::RoleDataPath(std::string_view name) const
{
    const InterfaceManager* manager = GetInterfaceManager();
    if (manager == nullptr || !IsPlainFileName(name))
        return {};
    return manager->GetRootPath() + std::string(name) + ".rda";
}

bool CGameMain::SaveRoleData(std::string_view name)
{
    const std::string path = RoleDataPath(name);
    if (path.empty())
        return false;
    const RoleDataEx& role = CNetGlobal::GetPlayerRole();
    std::vector<std::uint8_t> bytes(kRoleFileSize);
    std::memcpy(bytes.data(), &kRoleBaseSize, 4);
    std::memcpy(bytes.data() + 4, &kRoleDataSize, 4);
    std::memcpy(bytes.data() + 8, &role.Base(), kRoleBaseSize);
    std::memcpy(bytes.data() + 8 + kRoleBaseSize, &role.Store(), kRoleDataSize);
    return platform::ReplaceFile(path, bytes);
}

bool CGameMain::LoadRoleData(std::string_view name)
{
    const std::string path = RoleDataPath(name);
    if (path.empty())
        return false;
    // The whole file is read and checked before anything in memory changes: a cut-off file changes nothing.
    const std::optional<std::vector<std::uint8_t>> bytes = platform::ReadWholeFile(path, kRoleFileSize + 1);
    if (!bytes || bytes->size() != kRoleFileSize || ReadWord(bytes->data()) != kRoleBaseSize ||
        ReadWord(bytes->data() + 4) != kRoleDataSize)
        return false;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    std::memcpy(&role.Base(), bytes->data() + 8, kRoleBaseSize);
    std::memcpy(&role.Store(), bytes->data() + 8 + kRoleBaseSize, kRoleDataSize);
    // The server takes the loaded role as the character's; whether the send went through does not change the result.
    NetCli_Other::SL_UploadRoleSnapshot(ByteView(bytes->data() + 8, kRoleBaseSize),
                                        ByteView(bytes->data() + 8 + kRoleBaseSize, kRoleDataSize));
    return true;
}

bool CGameMain::GetOSDescription(std::string& text)
{
    std::optional<std::string> description = platform::DescribeOperatingSystem();
    if (!description)
        return false;
    text = std::move(*description);
    return true;
}

// ---- tutorial flags, pet bar modes, the tomb mark and role names
// -----------------------------------------------------

void CGameMain::SendTutorialFlags()
{
    const auto& flags = CNetGlobal::GetPlayerRole().Store().Flags256;
    static_assert(sizeof(flags.bytes) == 32);
    NetCli_RoleValue::SL_SaveClientRecord(flags.bytes);
}

void CGameMain::SetTutorialFlag(std::int32_t index, bool on)
{
    CNetGlobal::GetPlayerRole().Store().Flags256.SetFlag(index, on);
    SendTutorialFlags(); // also for an index that names no flag
}

bool CGameMain::CheckTutorialFlag(std::int32_t index) const
{
    return CNetGlobal::GetPlayerRole().Store().Flags256.GetFlag(index);
}

void CGameMain::ResetTutorialTrigger()
{
    auto& flags = CNetGlobal::GetPlayerRole().Store().Flags256;
    std::memset(flags.bytes, 0, sizeof(flags.bytes));
    SendTutorialFlags();
}

void CGameMain::StorePetBarModes()
{
    CNetGlobal::GetPlayerRole().Store().ClientData[PlayerStore::kPetBarFlags] =
        static_cast<std::uint8_t>(m_units.petBarModes);
    RaiseWorldEvent(InterfaceManager::GetInstance(), "PET_ACTIONBAR_UPDATE");
}

void CGameMain::SetPetFollowing(bool following)
{
    m_units.petBarModes = following ? m_units.petBarModes & ~1 : m_units.petBarModes | 1;
    StorePetBarModes();
}

void CGameMain::SetPetProtecting(bool protecting)
{
    m_units.petBarModes = protecting ? m_units.petBarModes & ~2 : m_units.petBarModes | 2;
    StorePetBarModes();
}

void CGameMain::ClearTombMark()
{
    LogFilePrintf("[MapIcon TOMB] Clear Tomb");
    m_combat.tombMark = {};
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->RemoveMapIcon(kTombIconList, -1);
}

void CGameMain::SetTombMark(const TombMark& tomb)
{
    ClearTombMark();
    LogFilePrintf("[MapIcon TOMB] ZoneID:%d Position:(%.2f, %.2f, %.2f)", tomb.zoneId, tomb.x, tomb.y, tomb.z);
    m_combat.tombMark = tomb;
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->SetMapIcon(kTombIconList, tomb.zoneId, tomb.x, tomb.z, Localised("SYS_YOUR_TOMB"), 60, 1.0f, 1.0f, 1.0f,
                        false, -1);
}

bool CGameMain::IsValidRoleName(std::string_view name) const
{
    if (name.size() < 4)
        return false;
    int width = 0;
    for (std::size_t at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        if (lead >= 1 && lead <= 126) {
            const char lower = static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + 0x20 : lead);
            if (!((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'z')))
                return false;
            width += 1;
            at += 1;
        } else {
            std::size_t length = 0;
            if (lead >= 0xC2 && lead <= 0xDF)
                length = 2;
            else if (lead >= 0xE0 && lead <= 0xEF)
                length = 3;
            else if (lead >= 0xF0 && lead <= 0xF4)
                length = 4;
            // A four-byte sequence needs two UTF-16 units, so it never passes.
            if (length < 2 || length > 3 || at + length > name.size())
                return false;
            char32_t code = lead & (length == 2 ? 0x1F : 0x0F);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(name[at + k]);
                if ((next & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (next & 0x3F);
            }
            const bool overlong = length == 3 && code < 0x800;
            if (overlong || (code >= 0xD800 && code <= 0xDFFF))
                return false;
            if (!(code <= 0x80 || (code >= 0x4E00 && code <= 0x9FA5)))
                return false;
            width += 2;
            at += length;
        }
        if (width > 16)
            return false;
    }
    return true;
}
