#include "game/windows/system/Maintain.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/PacketModule.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

namespace {

CMaintain* g_maintain = nullptr;

constexpr const char* kNoRecordText = "無";
constexpr const char* kMacrosFullText = "巨集已滿,無法建立";

/// At most `limit` bytes of the text, never cutting a character in two.
std::string_view CutUtf8(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

template <std::size_t N>
void CopyRecordText(char (&field)[N], std::string_view text)
{
    const std::string_view cut = CutUtf8(text, N - 1);
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy(cut.begin(), cut.end(), field);
}

/// A whole number for a "%d" box: truncated, and 0 for what is not finite or lies beyond 32 bits.
std::int32_t TruncatedInt(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f)
        return 0;
    return static_cast<std::int32_t>(value);
}

std::string Format(const char* format, auto... arguments)
{
    char buffer[CMaintain::kLineLimit + 1];
    const int length = std::snprintf(buffer, sizeof buffer, format, arguments...);
    return length < 0 ? std::string() : std::string(CutUtf8(buffer, CMaintain::kLineLimit));
}

template <void (CMaintain::*Operation)()>
int LuaCall(lua_State*)
{
    if (g_maintain)
        (g_maintain->*Operation)();
    return 0;
}

int LuaAccept(lua_State*)
{
    if (g_maintain)
        g_maintain->Accept();
    return 0;
}

} // namespace

CMaintain::CMaintain(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_maintain = this;
}

CMaintain::~CMaintain()
{
    if (g_maintain == this)
        g_maintain = nullptr;
}

CMaintain* CMaintain::GetInstance()
{
    return g_maintain;
}

void CMaintain::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "OnLoadMaintainFrame", LuaCall<&CMaintain::OnLoad>);
    lua_register(lua, "OnAcceptClickMaintainFrame", LuaAccept);
    lua_register(lua, "OnResetPosMaintainFrame", LuaCall<&CMaintain::ResetPosition>);
    lua_register(lua, "OnUpdateMaintainFrame", LuaCall<&CMaintain::UpdateCommand>);
    lua_register(lua, "CreateMacroMaintainFrame", LuaCall<&CMaintain::CreateMacro>);
}

bool CMaintain::IsShown() const
{
    return m_frame != nullptr && m_frame->IsVisible();
}

void CMaintain::OnLoad()
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    CUi* ui = manager ? manager->GetActiveUi() : nullptr;
    const auto edit = [ui](const char* name) { return ui ? dynamic_cast<CUiEditBox*>(ui->FindObject(name)) : nullptr; };
    m_frame = ui ? ui->FindObject("MaintainInterface") : nullptr;
    m_orgObjId = edit("MT_OrgObjIDEdit");
    m_orgName = edit("MT_OrgNameEdit");
    m_gItemId = edit("MT_GItemIDEdit");
    m_name = edit("MT_NameEdit");
    m_plotType = edit("MT_PlotTypeEdit");
    m_pid = edit("MT_PIDEdit");
    m_plotName = edit("MT_PlotNameEdit");
    m_questId = edit("MT_QuestIDEdit");
    m_position[0] = edit("MT_PositionXEdit");
    m_position[1] = edit("MT_PositionYEdit");
    m_position[2] = edit("MT_PositionZEdit");
    m_position[3] = edit("MT_PositionDirEdit");
    m_macroName = edit("MT_MacroNameEdit");
    m_macroText = edit("MT_MacroStr");
    for (std::int32_t i = 0; i < kModeButtons; ++i) {
        const std::string name = "MT_Mode" + std::to_string(i + 1);
        m_modes[i] = ui ? dynamic_cast<CUiCheckButton*>(ui->FindObject(name)) : nullptr;
    }
}

void CMaintain::OnLeaveWorld()
{
    ForgetWidgets();
}

void CMaintain::ForgetWidgets()
{
    m_frame = nullptr;
    m_orgObjId = m_orgName = m_gItemId = m_name = m_plotType = m_pid = m_plotName = m_questId = nullptr;
    std::fill(std::begin(m_position), std::end(m_position), nullptr);
    m_macroName = m_macroText = nullptr;
    std::fill(std::begin(m_modes), std::end(m_modes), nullptr);
}

std::string CMaintain::BoxText(const CUiEditBox* box) const
{
    return box ? platform::Utf16ToUtf8(box->GetTextW()) : std::string();
}

void CMaintain::SetBoxText(CUiEditBox* box, std::string_view text) const
{
    if (box)
        box->SetText(text);
}

std::int32_t CMaintain::BoxInt(const CUiEditBox* box) const
{
    // Saturated to 32 bits, as the value goes into a 32-bit field and a "%d".
    return platform::ParseInt(BoxText(box));
}

std::uint32_t CMaintain::CheckedModes() const
{
    std::uint32_t mode = 0;
    for (std::int32_t i = 0; i < kModeButtons; ++i) {
        if (m_modes[i] && m_modes[i]->IsChecked())
            mode |= 1u << i;
    }
    return (mode | kSetModeBit) & ~kClearedModeBit;
}

void CMaintain::Hide()
{
    if (m_frame)
        m_frame->SetVisible(false);
}

bool CMaintain::OpenForNewObject()
{
    if (m_frame == nullptr || m_frame->IsVisible())
        return false;
    SetBoxText(m_gItemId, "");
    m_editTarget = kNewObject;
    m_frame->SetVisible(true);
    ResetPosition();
    return true;
}

bool CMaintain::OpenForObject(const GmObjectRecord& record)
{
    if (m_frame == nullptr)
        return false;
    m_frame->SetVisible(true);
    FillFromObject(record);
    return true;
}

void CMaintain::Close()
{
    Hide();
    m_editTarget = kNewObject;
}

void CMaintain::FillFromObject(const GmObjectRecord& record)
{
    m_editTarget = record.GItemID;
    SetBoxText(m_orgObjId, std::to_string(record.objectId));
    SetBoxText(m_orgName, "");
    SetBoxText(m_gItemId, std::to_string(record.GItemID));
    SetBoxText(m_name, FieldText(record.name));
    SetBoxText(m_plotType, FieldText(record.plotType));
    SetBoxText(m_pid, std::to_string(record.PID));
    SetBoxText(m_plotName, FieldText(record.plotName));
    SetBoxText(m_questId, std::to_string(record.questId));
    const float position[4] = {record.x, record.y, record.z, record.direction};
    for (int i = 0; i < 4; ++i)
        SetBoxText(m_position[i], std::to_string(TruncatedInt(position[i])));
    for (std::int32_t i = 0; i < kModeButtons; ++i) {
        if (m_modes[i])
            m_modes[i]->SetChecked((record.mode >> i) & 1u);
    }
}

void CMaintain::BuildObjectRecord(GmObjectRecord& record) const
{
    record = GmObjectRecord{};
    record.GItemID = m_editTarget;
    record.objectId = BoxInt(m_orgObjId);
    float* position[4] = {&record.x, &record.y, &record.z, &record.direction};
    for (int i = 0; i < 4; ++i) {
        // A box that reads as no finite number places at 0.
        const float value = platform::ParseFloat(BoxText(m_position[i]));
        *position[i] = std::isfinite(value) ? value : 0.0f;
    }
    record.questId = BoxInt(m_questId);
    record.PID = BoxInt(m_pid);
    const std::string name = BoxText(m_name);
    CopyRecordText(record.name, name.empty() ? BoxText(m_orgName) : name);
    CopyRecordText(record.plotName, BoxText(m_plotName));
    CopyRecordText(record.plotType, BoxText(m_plotType));
    record.mode = CheckedModes();
}

void CMaintain::Accept()
{
    if (m_editTarget == kNewObject) {
        if (CChatEdit* chat = CChatEdit::GetInstance())
            chat->ExecuteLine(m_commandLine.c_str());
    } else {
        GmObjectRecord record;
        BuildObjectRecord(record);
        Net_GSrvConnect::SL_SaveGmObject(record);
    }
    Hide();
}

void CMaintain::CreateMacro()
{
    const std::string text = BoxText(m_macroText);
    std::string name = BoxText(m_name);
    if (name.empty())
        name = BoxText(m_orgName);
    if (!text.empty()) {
        CMacroFrame* macros = CMacroFrame::GetInstance();
        if (macros == nullptr || !macros->CreateMacro(name.c_str(), 0, text.c_str())) {
            if (CChatFrame* chat = CChatFrame::GetInstance())
                chat->SendChatText("CHAT_MSG_SYSTEM", kMacrosFullText, "");
        }
    }
    Hide();
}

void CMaintain::ResetPosition()
{
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (player == nullptr)
        return;
    const CSkVector3& position = player->GetPosition();
    const CSkVector3& facing = player->GetFacing();
    // A facing that is not quite of unit length must not take the arc cosine outside its domain.
    float angle = std::acos(std::clamp(facing.x, -1.0f, 1.0f));
    if (facing.z > 0.0f)
        angle = 2.0f * std::numbers::pi_v<float> - angle;
    SetBoxText(m_position[0], std::to_string(TruncatedInt(position.x)));
    SetBoxText(m_position[1], std::to_string(TruncatedInt(position.y)));
    SetBoxText(m_position[2], std::to_string(TruncatedInt(position.z)));
    SetBoxText(m_position[3], std::to_string(TruncatedInt(angle * 180.0f / std::numbers::pi_v<float>)));
}

void CMaintain::UpdateCommand()
{
    const std::int32_t id = BoxInt(m_orgObjId);
    const GameObjDbStructEx* record = CNetGlobal::GetObj(id);
    SetBoxText(m_orgName, record ? GetDisplayName(record) : std::string(kNoRecordText));
    if (id != m_lastObjectId && record != nullptr && m_editTarget == kNewObject) {
        std::uint32_t defaults = 0;
        GetDefaultCreateMode(record, defaults);
        for (std::int32_t i = 0; i < kModeButtons; ++i) {
            if (m_modes[i])
                m_modes[i]->SetChecked((defaults >> i) & 1u);
        }
    }
    m_lastObjectId = id;

    const std::uint32_t mode = CheckedModes();
    const std::int32_t quest = BoxInt(m_questId);
    const std::int32_t pid = BoxInt(m_pid);
    const auto orDash = [](std::string text) { return text.empty() ? std::string("-") : text; };
    const std::string name = orDash(BoxText(m_name));
    const std::string plotName = orDash(BoxText(m_plotName));
    const std::string plotType = orDash(BoxText(m_plotType));

    SetBoxText(m_macroText, Format("/cmd ? CreateObj %d,%s,0,0,0,0,1,%s,%s,%d,0x%x,%d", id, name.c_str(),
                                   plotName.c_str(), plotType.c_str(), quest, mode, pid));
    const std::string x = BoxText(m_position[0]);
    const std::string y = BoxText(m_position[1]);
    const std::string z = BoxText(m_position[2]);
    const std::string direction = BoxText(m_position[3]);
    m_commandLine = Format("/? CreateObj %d,%s,%s,%s,%s,%s,1,%s,%s,%d,0x%x,%d", id, name.c_str(), x.c_str(), y.c_str(),
                           z.c_str(), direction.c_str(), plotName.c_str(), plotType.c_str(), quest, mode, pid);
}
