#include "game/windows/quests/QuestTrackFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

using namespace questwin;

namespace {

CQuestTrackFrame* g_instance = nullptr;

constexpr std::int32_t kSourceEntries = 10;
constexpr std::size_t kNameSize = 256;

CQuestTrackFrame* Frame()
{
    return g_instance;
}

const GameObjDbStructEx* QuestAtLine(lua_State* lua, std::int32_t& questId)
{
    questId = -1;
    CUI_QuestBook* book = CUI_QuestBook::GetInstance();
    const std::int64_t line = IntArgument(lua, 1, 0);
    if (!book || line < 1 || line > INT32_MAX)
        return nullptr;
    questId = book->GetQuestIdByIndex(static_cast<std::int32_t>(line - 1));
    return QuestRecord(questId);
}

int LuaInitialize(lua_State* lua)
{
    if (Frame() && lua_gettop(lua) == 2 && lua_isstring(lua, 1) && lua_isstring(lua, 2))
        Frame()->BindMapWidgets(lua_tostring(lua, 1), lua_tostring(lua, 2));
    return 0;
}

int LuaGetTargetSource(lua_State* lua)
{
    std::int32_t questId = -1;
    const GameObjDbStructEx* record = QuestAtLine(lua, questId);
    const std::int64_t i = IntArgument(lua, 3);
    if (!record || i < 0 || i >= kSourceEntries)
        return 0;
    const QuestDetailBody& quest = record->QuestDetail;
    const std::int32_t killer = quest.iProcess_KilltoGetItem_ObjID[i];
    const std::int32_t clickItem = quest.iProcess_ClickToGetItem_GetItem[i];
    const bool last = i == kSourceEntries - 1 || quest.iProcess_KilltoGetItem_GetItem[i + 1] == 0;
    PushNumbers(lua, {static_cast<double>(killer), static_cast<double>(quest.iProcess_KilltoGetItem_GetItem[i]),
                      static_cast<double>(clickItem)});
    PushText(lua, GetDisplayName(GameData().GetObj(killer)));
    PushText(lua, GetDisplayName(GameData().GetObj(clickItem)));
    return 5 + PushNumbers(lua, {last ? 1.0 : 0.0});
}

/// The daily quests done today: each keeps its bit of the day until the daily reset clears them all.
int LuaDailyCount(lua_State* lua)
{
    int done = 0;
    for (const std::uint8_t byte : Role().Store().QuestDoneToday.bytes)
        done += std::popcount(byte);
    return PushNumbers(lua, {static_cast<double>(done), static_cast<double>(CQuestTrackFrame::kDailyLimit)});
}

int LuaIsDailyQuest(lua_State* lua)
{
    std::int32_t questId = -1;
    const GameObjDbStructEx* record = QuestAtLine(lua, questId);
    if (!record)
        return 0;
    return PushNumbers(lua,
                       {record->QuestDetail.iControlType != 0 || record->QuestDetail.iQuestGroup != 0 ? 1.0 : 0.0});
}

int LuaQuestName(lua_State* lua)
{
    std::int32_t questId = -1;
    const GameObjDbStructEx* record = QuestAtLine(lua, questId);
    if (!record)
        return 0;
    std::string name = GetDisplayName(record);
    if (name.size() > kNameSize - 1)
        name.resize(kNameSize - 1);
    return PushText(lua, name);
}

int LuaGetQuestId(lua_State* lua)
{
    std::int32_t questId = -1;
    return QuestAtLine(lua, questId) ? PushNumbers(lua, {static_cast<double>(questId)}) : 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"InitializeQuestTrackFrame", LuaInitialize},
    {"GetTargetSource", LuaGetTargetSource},
    {"Daily_count", LuaDailyCount},
    {"IsDailyQuest", LuaIsDailyQuest},
    {"QuestName", LuaQuestName},
    {"GetQuestId", LuaGetQuestId},
};

} // namespace

void PlaceMapArrow(CUiFrame& frame, CUiLayout& arrow, const WorldMapInfoStruct& row, const CRoleSprite& sprite)
{
    const auto left = static_cast<float>(row.Left);
    const auto top = static_cast<float>(row.Top);
    const auto right = static_cast<float>(row.Right);
    const auto bottom = static_cast<float>(row.Bottom);
    const CSkVector3& position = sprite.GetPosition();
    if (!(left < position.x && position.x < right && bottom < position.z && position.z < top)) {
        arrow.SetVisible(false);
        return;
    }
    arrow.SetVisible(true);
    arrow.ClearAllAnchors();
    UiAnchor anchor;
    anchor.relativeTo = &frame;
    anchor.point = UiPoint::Center;
    anchor.relativePoint = UiPoint::TopLeft;
    anchor.offsetX = (position.x - left) / (right - left) * frame.GetWidth();
    anchor.offsetY = (position.z - top) / (bottom - top) * frame.GetHeight();
    arrow.SetAnchor(anchor);

    // The facing is read across the ground; without a length it says nothing, and the arrow keeps its turn.
    const CSkVector3& facing = sprite.GetFacing();
    const float length = std::hypot(facing.x, facing.z);
    if (arrow.GetKind() != UiKind::Texture || !(length > 0.0f))
        return;
    const float turn = std::asin(std::clamp(facing.x / length, -1.0f, 1.0f));
    static_cast<CUiTexture&>(arrow).SetRotate(facing.z < 0.0f ? std::numbers::pi_v<float> - turn : turn);
}

CQuestTrackFrame::CQuestTrackFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CQuestTrackFrame::~CQuestTrackFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CQuestTrackFrame* CQuestTrackFrame::GetInstance()
{
    return g_instance;
}

void CQuestTrackFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

bool CQuestTrackFrame::BindMapWidgets(std::string_view frameName, std::string_view textureName)
{
    CUi* ui = GetManager() ? GetManager()->GetWorldUi() : nullptr;
    CUiLayout* frame = ui ? ui->FindObject(frameName) : nullptr;
    CUiLayout* arrow = ui ? ui->FindObject(textureName) : nullptr;
    if (!frame || !arrow || !frame->IsFrame())
        return false;
    m_frame = static_cast<CUiFrame*>(frame);
    m_arrow = arrow;
    m_frame->SetHook(UiHook::Update, [](CUiFrame&, int, const UiMouseArguments*) {
        if (CQuestTrackFrame* window = CQuestTrackFrame::GetInstance())
            window->UpdatePlayerArrow();
        return 0;
    });
    return true;
}

void CQuestTrackFrame::UpdatePlayerArrow()
{
    CUiFrame* frame = m_frame.Get();
    CUiLayout* arrow = m_arrow.Get();
    if (!frame || !arrow || !g_pGameMain)
        return;
    const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(g_pGameMain->GetMapId());
    const CRoleSprite* player = g_pGameMain->GetPlayerSprite();
    if (row && player)
        PlaceMapArrow(*frame, *arrow, *row, *player);
}
