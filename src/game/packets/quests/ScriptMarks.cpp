// The script module's world side: marks over quest NPCs, the highlight of quest targets, the use of quest objects,
// and the tick once a second that drives them with the range plot and the contact re-arm.

#include "game/packets/quests/Script.h"

#include "engine/core/Numeric.h"
#include "game/packets/quests/ScriptState.h"
#include "game/packets/quests/ScriptSupport.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "util/Schedular.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using namespace script_support;
using script_state::State;
using world_packets::FindSprite;
using world_packets::PlayerSprite;

namespace {

enum QuestMark : std::int32_t {
    kMarkNone,
    kMarkSoon,
    kMarkInProgress,
    kMarkRepeatOffer,
    kMarkPinkOffer,
    kMarkOffer,
    kMarkRepeatHandIn,
    kMarkPinkHandIn,
    kMarkHandIn,
};
constexpr std::int32_t kHighlightOfMark[] = {0, 55, 2, 53, 70, 1, 54, 71, 3};

constexpr std::int32_t kTargetHighlight = 49;
constexpr std::int32_t kQuestObjectHighlight = 50;
/// The NPC record names twenty quests.
constexpr std::size_t kNpcQuestCount = 20;
constexpr float kQuestObjectReach = 40.0f;
constexpr float kQuestObjectCastSeconds = 5.0f;
constexpr std::int32_t kUseAction = 131;
constexpr std::int32_t kUseEndAction = 133;
constexpr std::int32_t kBusyResult = -5;
constexpr std::int32_t kRangeRearm = 30;
constexpr float kContactRearm = 15.0f;
/// A use whose answer never comes stops blocking its object after so long.
constexpr std::uint32_t kQuestObjectTimeoutMs = 10000;
constexpr std::size_t kClickItemCount = 5;
constexpr std::size_t kRequestItemCount = 5;

bool IsRepeatable(const GameObjDbStructEx& quest)
{
    return quest.QuestDetail.iCheck_Loop == 1;
}

bool IsPink(const GameObjDbStructEx& quest)
{
    return quest.QuestDetail.iQuestGroup == kUncountedGroup;
}

/// The hand-in mark of a complete quest: final for a quest that is not repeatable.
std::int32_t HandInMark(const GameObjDbStructEx& quest)
{
    if (!IsRepeatable(quest))
        return kMarkHandIn;
    return IsPink(quest) ? kMarkPinkHandIn : kMarkRepeatHandIn;
}

bool IsComplete(int slot, std::int32_t questId, const GameObjDbStructEx& quest)
{
    return Role().CheckQuestItems(slot, questId, &quest) == 0;
}

/// Calls `visit` for each sprite of the collection, by GItemID; none without the game main object.
template <class Visit>
void ForEachSprite(Visit visit)
{
    if (g_pGameMain == nullptr)
        return;
    for (const auto& [id, sprite] : g_pGameMain->GetSpriteMap())
        if (sprite != nullptr)
            visit(*sprite);
}

float Distance3D(const CSkVector3& a, const CSkVector3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// When the remembered quest object was taken; a use that waits longer is forgotten.
std::uint32_t& QuestObjectSince()
{
    static std::uint32_t since = 0;
    return since;
}

/// A display or offer condition is the named Lua function's answer.
bool CheckCondition(std::string_view name)
{
    CUI_QuestBook* book = CUI_QuestBook::GetInstance();
    return book && book->CheckScriptCondition(name);
}

} // namespace

std::int32_t CNetCli_Script_Child::HighlightKindOfMark(std::int32_t mark)
{
    return mark >= 0 && mark < static_cast<std::int32_t>(std::size(kHighlightOfMark)) ? kHighlightOfMark[mark] : 0;
}

bool CNetCli_Script_Child::IsQuestTarget(const GameObjDbStructEx* quest, std::int32_t objectId)
{
    if (!IsQuestDetail(quest) || objectId == 0)
        return false;
    const QuestDetailBody& body = quest->QuestDetail;
    auto names = [objectId](const auto& ids) {
        return std::find(std::begin(ids), std::end(ids), objectId) != std::end(ids);
    };
    return names(body.iRequest_KillID) || names(body.iProcess_ClickToGetItem_ObjID) ||
           names(body.iProcess_KilltoGetItem_ObjID);
}

bool CNetCli_Script_Child::IsQuestTargetObject(const GameObjDbStructEx* record)
{
    if (!IsNPC(record))
        return false;
    for (const QuestLogEntry& entry : Role().Store().QuestLog)
        if (entry.QuestID != 0 && IsQuestTarget(QuestRecord(entry.QuestID), record->GUID))
            return true;
    return false;
}

int CNetCli_Script_Child::FindQuestObjectSlot(std::int32_t objectId)
{
    if (Record(objectId) == nullptr)
        return -1;
    // The object's quest-target list is in ascending quest id: the lowest logged quest that names the object decides.
    const auto& log = Role().Store().QuestLog;
    int slot = -1;
    for (int i = 0; i < static_cast<int>(std::size(log)); ++i) {
        const std::int32_t id = log[i].QuestID;
        if (id != 0 && IsQuestTarget(QuestRecord(id), objectId) && (slot < 0 || id < log[slot].QuestID))
            slot = i;
    }
    if (slot < 0)
        return -1;
    const GameObjDbStructEx* quest = QuestRecord(log[slot].QuestID);
    const QuestDetailBody& body = quest->QuestDetail;
    bool matched = false;
    for (std::size_t k = 0; k < kClickItemCount; ++k) {
        if (body.iProcess_ClickToGetItem_ObjID[k] != objectId)
            continue;
        matched = true;
        const std::int32_t item = body.iProcess_ClickToGetItem_GetItem[k];
        const auto* found = std::find(body.iRequest_ItemID, body.iRequest_ItemID + kRequestItemCount, item);
        if (found != body.iRequest_ItemID + kRequestItemCount &&
            Role().HasItemCount(item, body.iRequest_ItemVal[found - body.iRequest_ItemID]))
            return -1;
    }
    return matched ? slot : -1;
}

std::int32_t CNetCli_Script_Child::ComputeQuestMark(CRoleSprite& sprite)
{
    const GameObjDbStructEx* npc = Record(sprite.GetObject());
    if (npc == nullptr)
        return kMarkNone;
    RoleDataEx& role = Role();
    const auto& log = role.Store().QuestLog;
    std::int32_t mark = kMarkNone;

    // Hand-ins at this NPC.
    for (int slot = 0; slot < static_cast<int>(std::size(log)); ++slot) {
        const GameObjDbStructEx* quest = QuestRecord(log[slot].QuestID);
        if (quest == nullptr || quest->QuestDetail.iRequest_QuestID != npc->GUID)
            continue;
        if (!IsComplete(slot, log[slot].QuestID, *quest)) {
            mark = kMarkInProgress;
            continue;
        }
        mark = HandInMark(*quest);
        if (mark == kMarkHandIn)
            return mark;
        break;
    }
    if (sprite.GetStateFlag20())
        return mark;

    // Offers. The record holds twenty quest ids.
    for (std::size_t i = 0; i < kNpcQuestCount && npc->NPC.iQuestID[i] != 0; ++i) {
        const std::int32_t id = npc->NPC.iQuestID[i];
        const GameObjDbStructEx* quest = QuestRecord(id);
        if (quest == nullptr || (role.IsQuestDone(id) && !IsRepeatable(*quest)))
            continue;
        const int slot = role.FindQuestSlot(id);
        if (slot >= 0) {
            if (quest->QuestDetail.iRequest_QuestID != 0)
                continue;
            if (IsComplete(slot, id, *quest))
                return HandInMark(*quest);
            mark = std::max<std::int32_t>(mark, kMarkInProgress);
            continue;
        }
        if (role.CheckQuestAccept(id, quest, false) == 0) {
            const std::string_view script = quest->QuestDetail.szScript_OnBegin.View();
            if (mark < kMarkOffer && (script.empty() || CheckCondition(script))) {
                mark = IsRepeatable(*quest) ? std::max<std::int32_t>(mark, kMarkRepeatOffer) : kMarkOffer;
                if (IsPink(*quest))
                    mark = std::max<std::int32_t>(mark, kMarkPinkOffer);
            }
            if (IsPink(*quest) && mark == kMarkRepeatOffer)
                mark = kMarkPinkOffer;
            else if (IsPink(*quest) && mark == kMarkRepeatHandIn)
                mark = kMarkPinkHandIn;
        }
        if (mark == kMarkNone && role.CheckQuestAcceptRange(id, quest) == 0)
            mark = kMarkSoon;
    }
    return mark;
}

void CNetCli_Script_Child::UpdateQuestMark(CRoleSprite* sprite)
{
    if (sprite == nullptr)
        return;
    if (sprite->GetReplyRange() != 0) {
        State().rangeWatch.insert(sprite->GetId());
    } else {
        State().rangeWatch.erase(sprite->GetId());
        State().rangePlotSent.erase(sprite->GetId());
    }
}

void CNetCli_Script_Child::RefreshQuestTargets(std::int32_t questId)
{
    const GameObjDbStructEx* quest = QuestRecord(questId);
    const bool logged = Role().FindQuestSlot(questId) >= 0;
    ForEachSprite([&](CRoleSprite& target) {
        CRoleSprite* sprite = &target;
        const GameObjDbStructEx* record = Record(sprite->GetObject());
        if (record == nullptr || !IsQuestTarget(quest, sprite->GetObject()))
            return;
        const bool questObject = sprite->GetInteractionKind() == kInteractQuestObject;
        if (logged && IsNPC(record)) {
            if (questObject) {
                sprite->SetHighlightKind(kQuestObjectHighlight);
                sprite->ShowPickupEffect();
            } else {
                sprite->SetHighlightKind(kTargetHighlight);
            }
        } else if (!logged && (IsNPC(record) || questObject)) {
            sprite->SetHighlightKind(0);
            sprite->HidePickupEffect();
        }
    });
}

void CNetCli_Script_Child::UseQuestObject(std::int32_t GItemID)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    const std::uint32_t now = platform::TickMs();
    if (m_questObject != 0 && now - QuestObjectSince() >= kQuestObjectTimeoutMs)
        m_questObject = 0;
    if (m_questObject == GItemID)
        return;
    const CRoleSprite* remembered = m_questObject != 0 ? FindSprite(m_questObject) : nullptr;
    if (remembered != nullptr) {
        const CRoleSprite* player = PlayerSprite();
        if (player == nullptr)
            return;
        const float dx = remembered->GetPosition().x - player->GetPosition().x;
        const float dz = remembered->GetPosition().z - player->GetPosition().z;
        if (std::sqrt(dx * dx + dz * dz) > kQuestObjectReach) {
            m_questObject = GItemID;
            QuestObjectSince() = now;
        }
    } else {
        m_questObject = GItemID;
        QuestObjectSince() = now;
    }
    const std::int32_t objectId = sprite->GetObject();
    const int slot = FindQuestObjectSlot(objectId);
    if (slot < 0) {
        m_questObject = 0;
        return;
    }
    // A use that did not reach the server waits for no answer.
    if (!SL_ClickQuestObj(slot, Role().Store().QuestLog[slot].QuestID, GItemID, objectId)) {
        m_questObject = 0;
        return;
    }
    if (g_pGameMain != nullptr)
        g_pGameMain->DismountForAction();
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->StartCasting(CCastingBarFrame::kQuestSource, sprite->GetName().c_str(), kQuestObjectCastSeconds);
    if (CRoleSprite* player = PlayerSprite())
        player->PlayAction(kUseAction, 0, false, nullptr);
}

void CNetCli_Script_Child::R_ClickQuestObjResult(std::int32_t result)
{
    m_questObject = 0;
    CCastingBarFrame* bar = CCastingBarFrame::GetInstance();
    if (result == 1 || result == 2) {
        if (bar != nullptr)
            bar->StopCasting(CCastingBarFrame::kQuestSource);
    } else {
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatText(
                "CHAT_MSG_SYSTEM",
                world_packets::Text(result == kBusyResult ? "GATHER_MSG_OBJBUSY" : "QUEST_MSG_GATHERFAILED").c_str(),
                "");
        if (bar != nullptr)
            bar->FailCasting(CCastingBarFrame::kQuestSource);
    }
    if (CRoleSprite* player = PlayerSprite())
        player->PlayAction(kUseEndAction, 0, false, nullptr);
}

void CNetCli_Script_Child::OnQuestMarkTick()
{
    GetSchedular().Schedule(
        [](SchedularInfo*, void*) {
            if (CNetCli_Script_Child* child = GetInstance())
                child->OnQuestMarkTick();
            return 0;
        },
        kQuestMarkTickMs);
    CRoleSprite* player = PlayerSprite();
    if (player == nullptr)
        return;
    script_state::ScriptState& state = State();

    for (const std::int32_t id : state.pendingObjects)
        if (const CRoleSprite* sprite = FindSprite(id); sprite != nullptr && sprite->GetReplyRange() != 0)
            state.rangeWatch.insert(id);
    state.pendingObjects.clear();

    ForEachSprite([](CRoleSprite& target) {
        CRoleSprite* sprite = &target;
        const GameObjDbStructEx* record = Record(sprite->GetObject());
        if (record == nullptr)
            return;
        if (sprite->GetInteractionKind() == kInteractNpc) {
            const std::int32_t mark = ComputeQuestMark(*sprite);
            if (mark != sprite->GetQuestMarker()) {
                sprite->SetQuestMarker(mark);
                sprite->SetHighlightKind(HighlightKindOfMark(mark));
            }
        }
        if (IsQuestNPC(record) && !record->NPC.szLuaDisplayScript.View().empty()) {
            if (CheckCondition(record->NPC.szLuaDisplayScript.View())) {
                sprite->Hide();
                sprite->SetHiddenByCondition(true);
                sprite->SetCollidable(false);
            } else {
                sprite->Show();
                sprite->SetHiddenByCondition(false);
                sprite->SetCollidable(sprite->GetAuxFlagA());
            }
        }
    });

    // The range plot, in ascending GItemID.
    for (auto it = state.rangeWatch.begin(); it != state.rangeWatch.end();) {
        const std::int32_t id = *it;
        const CRoleSprite* sprite = FindSprite(id);
        if (sprite == nullptr) {
            state.rangePlotSent.erase(id);
            it = state.rangeWatch.erase(it);
            continue;
        }
        const auto distance = FloatToInt<std::int64_t>(Distance3D(player->GetPosition(), sprite->GetPosition()));
        const std::int64_t range = sprite->GetReplyRange();
        if (distance <= range && !state.rangePlotSent.contains(id)) {
            if (SL_RangePlot(id))
                state.rangePlotSent.insert(id);
        } else if (distance >= range + kRangeRearm) {
            state.rangePlotSent.erase(id);
        }
        ++it;
    }

    if (state.contact == -1 && Distance3D(player->GetPosition(), state.contactStart) > kContactRearm)
        state.contact = 0;
}
