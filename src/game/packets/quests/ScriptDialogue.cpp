// The script module's NPC dialogue and script events: talking to an NPC, the speak dialogue and frame, the script
// border, the scripted casting bar, held items, countdowns, sounds and the contact plot.

#include "game/packets/quests/Script.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/quests/ScriptState.h"
#include "game/packets/quests/ScriptSupport.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/QuestList.h"
#include "game/windows/quests/ScriptBorder.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/skills/CombatMeter.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"

#include <algorithm>
#include <cstring>

using namespace script_support;
using script_state::State;
using world_packets::FindSprite;
using world_packets::PlayerSprite;

namespace {

constexpr std::int32_t kHandSlot = 3;
constexpr std::int32_t kCompletedCast = 2;
constexpr std::size_t kOptionTextLimit = sizeof(SpeakOptionRecord::text) - 1;

/// The speak frame of the world interface, when it has one.
CUiFrame* SpeakFrame()
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    CUi* ui = manager != nullptr ? manager->GetWorldUi() : nullptr;
    CUiLayout* found = ui != nullptr ? ui->FindObject("SpeakFrame") : nullptr;
    return found != nullptr ? dynamic_cast<CUiFrame*>(found) : nullptr;
}

/// A server text as the work buffer holds it, expanded.
std::string Expand(std::string_view text)
{
    return CNetCli_Script_Child::ReplaceSystemKeyword(text.substr(0, CNetCli_Script_Child::kWorkBufferSize - 1));
}

void AppendOption(SpeakOptionList& list, std::int32_t icon, std::string_view text)
{
    if (list.count < 0 || list.count >= static_cast<std::int32_t>(SpeakOptionList::kCapacity))
        return;
    SpeakOptionRecord& option = list.options[list.count++];
    std::memset(&option, 0, sizeof(option));
    option.icon = icon != 0 ? icon : CNetCli_Script_Child::kDefaultOptionIcon;
    const std::string expanded = Expand(text);
    std::memcpy(option.text, expanded.data(), std::min(expanded.size(), kOptionTextLimit));
}

void PlayAt(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key, std::int32_t channel, bool at3D)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    CSkGlobalEventManager* sounds = CSkGlobalEventManager::GetInstance();
    if (sprite == nullptr || sounds == nullptr)
        return;
    // A sound path from the server names a file below the game's folders, never one elsewhere.
    if (!IsContainedPath(path)) {
        world_packets::DebugLine(0, "A sound path from the server is refused: %s", path);
        return;
    }
    const std::string name(path);
    const auto soundKey = static_cast<std::uint32_t>(key);
    if (at3D)
        sounds->Play3DSound(name.c_str(), sprite->GetPosition(), loop, 0.0f, 0, soundKey);
    else
        sounds->PlaySound(name.c_str(), loop, 0.0f, channel, soundKey);
}

/// The one quest of the speak list when it holds exactly one and that one is offered or ready to hand in; else 0.
std::int32_t OnlyQuest(const CUI_QuestList& quests)
{
    if (quests.CountQuests() != 1)
        return 0;
    for (const std::int32_t list : {CUI_QuestList::kOffered, CUI_QuestList::kCompletable}) {
        if (const std::vector<std::int32_t>* entries = quests.GetList(list); !entries->empty())
            return entries->front();
    }
    return 0;
}

} // namespace

void CNetCli_Script_Child::SpeakToNpc(std::int32_t GItemID)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    const GameObjDbStructEx* record = sprite != nullptr ? Record(sprite->GetObject()) : nullptr;
    if (record == nullptr || sprite->GetStateFlag20())
        return;
    if (!record->NPC.szLuaScript.View().empty()) {
        SL_SpeakToScriptNpc(GItemID);
    } else {
        SpeakOptions().Clear();
        CUI_QuestList* quests = CUI_QuestList::GetInstance();
        if (quests)
            quests->ShowSpeakList(GItemID);
        // One quest to take or to hand in opens at once, the detail's own event carrying arg1 1.
        const std::int32_t only = quests ? OnlyQuest(*quests) : 0;
        if (CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance(); detail && only != 0) {
            SetArg(1, std::int64_t{1});
            detail->ShowQuestDetail(false, -1, only);
        } else {
            Raise("SHOW_QUESTLIST");
        }
    }
    SL_NpcAttention(GItemID, kNpcAttentionMs);
}

void CNetCli_Script_Child::R_SpeakDialog(ByteView packet)
{
    const auto head = ReadPacket<PG_Script_LtoC_SpeakDialog>(packet);
    if (!head)
        return;
    ByteReader in(packet.subspan(sizeof(PG_Script_LtoC_SpeakDialog)));
    // Sizes and counts come from the server: each is held against what the packet still holds, and a dialogue that
    // claims more than it carries is dropped before anything changes.
    if (head->textSize < 0 || head->optionCount < 0 || static_cast<std::size_t>(head->textSize) > in.Remaining()) {
        ReportDroppedPacket(packet, "with a text or option count beyond what it holds");
        return;
    }
    const std::string_view text =
        TailText(packet, sizeof(PG_Script_LtoC_SpeakDialog), static_cast<std::size_t>(head->textSize));
    in.Skip(static_cast<std::size_t>(head->textSize));
    struct Option {
        std::int32_t icon;
        std::string_view text;
    };
    std::vector<Option> options;
    for (std::int32_t i = 0; i < head->optionCount && options.size() < SpeakOptionList::kCapacity; ++i) {
        const std::int32_t icon = in.Read<std::int32_t>();
        const std::int32_t size = in.Read<std::int32_t>();
        if (!in.Ok() || size < 0 || static_cast<std::size_t>(size) > in.Remaining()) {
            ReportDroppedPacket(packet, "with an option beyond what it holds");
            return;
        }
        const std::size_t at = packet.size() - in.Remaining();
        options.push_back({icon, TailText(packet, at, static_cast<std::size_t>(size))});
        in.Skip(static_cast<std::size_t>(size));
    }

    SpeakOptionList& list = SpeakOptions();
    list.Clear();
    if (head->textSize != 0)
        m_speakText = Expand(text);
    for (const Option& option : options)
        AppendOption(list, option.icon, option.text);
    list.npcGItemID = head->npcGItemID;
    if (CUI_QuestList* quests = CUI_QuestList::GetInstance(); quests && head->questListMode != 0)
        quests->ShowSpeakList(head->npcGItemID);
    else if (quests)
        quests->Clear();
    Raise("SHOW_QUESTLIST");
}

void CNetCli_Script_Child::R_OpenSpeakFrame()
{
    if (CUiFrame* frame = SpeakFrame())
        frame->SetEnable(true);
    State().answerSent = false;
}

void CNetCli_Script_Child::R_CloseSpeakFrame()
{
    Raise("CLOSE_SPEAKFRAME");
}

// ---- script border

void CNetCli_Script_Child::R_ClearScriptBorder()
{
    if (CUI_ScriptBorder* border = CUI_ScriptBorder::GetInstance())
        border->Clear();
}

void CNetCli_Script_Child::R_AddScriptBorderPage(std::string_view text)
{
    if (CUI_ScriptBorder* border = CUI_ScriptBorder::GetInstance())
        border->AddPage(Expand(text));
}

void CNetCli_Script_Child::R_ShowScriptBorder(std::int32_t questId, std::string_view firstText,
                                              std::string_view secondText)
{
    const GameObjDbStructEx* quest = questId != 0 ? Record(questId) : nullptr;
    if (questId != 0 && quest == nullptr)
        return;
    if (questId != 0 && Role().FindQuestSlot(questId) >= 0) {
        if (g_pGameMain != nullptr)
            g_pGameMain->SendSystemMessage(
                FormatText(world_packets::Text("QUEST_MSG_ALREADY_GET"), QuestName(quest)).c_str());
        return;
    }
    CUI_ScriptBorder* border = CUI_ScriptBorder::GetInstance();
    if (!border)
        return;
    border->SetTitle(Expand(firstText));
    border->SetStyle(std::string(secondText));
    border->SetQuestId(questId);
    border->Show();
}

// ---- scripted casting bar and held items

void CNetCli_Script_Child::R_StartScriptCast(std::string_view text, std::int32_t durationMs, std::int32_t actionId,
                                             std::int32_t endActionId)
{
    const std::string name = Expand(text);
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->StartCasting(CCastingBarFrame::kQuestSource, name.c_str(), static_cast<float>(durationMs) / 1000.0f);
    State().endAction = endActionId;
    if (CRoleSprite* player = PlayerSprite())
        player->PlayAction(actionId, 0, false, nullptr);
}

void CNetCli_Script_Child::R_EndScriptCast(std::int32_t result)
{
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance()) {
        if (result == kCompletedCast)
            bar->StopCasting(CCastingBarFrame::kQuestSource);
        else
            bar->FailCasting(CCastingBarFrame::kQuestSource);
    }
    CRoleSprite* player = PlayerSprite();
    if (State().heldItem != 0) {
        State().heldItem = 0;
        if (player != nullptr)
            player->HideHeldItem();
    }
    if (player != nullptr)
        player->PlayAction(State().endAction, 0, false, nullptr);
}

void CNetCli_Script_Child::R_HoldItem(std::int32_t itemId, std::int32_t unitGItemID)
{
    if (Record(itemId) == nullptr)
        return;
    State().heldItem = itemId;
    if (CRoleSprite* unit = FindSprite(unitGItemID))
        unit->SetEquipmentModel(kHandSlot, itemId, 0, true);
}

void CNetCli_Script_Child::R_HoldItemAt(std::int32_t unitGItemID, std::int32_t itemId, std::string_view point)
{
    if (Record(itemId) != nullptr)
        State().heldItem = itemId;
    else
        itemId = 0;
    if (CRoleSprite* unit = FindSprite(unitGItemID)) {
        unit->SetEquipmentModel(kHandSlot, itemId, 0, true);
        unit->SetWeapon(kHandSlot, unit->GetEquipmentModel(kHandSlot).first, 0, point);
    }
}

void CNetCli_Script_Child::R_Countdown(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t mode,
                                       std::string_view text)
{
    if (!world_packets::HasLua())
        return;
    if (mode == 0) {
        SetArg(1, std::int64_t{first});
        SetArg(2, std::int64_t{third});
        Raise("COUNTDOWN_START");
        return;
    }
    CClientCountDownBarFrame* bar = CClientCountDownBarFrame::GetInstance();
    if (bar == nullptr)
        return;
    if (mode == -1)
        bar->Stop();
    else
        bar->Start(text, static_cast<float>(first), static_cast<float>(second), mode);
}

// ---- sounds

void CNetCli_Script_Child::R_PlaySound(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key)
{
    PlayAt(GItemID, path, loop, key, kChannel_Interface, false);
}

void CNetCli_Script_Child::R_PlayMusic(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key)
{
    PlayAt(GItemID, path, loop, key, kChannel_Music, false);
}

void CNetCli_Script_Child::R_Play3DSound(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key)
{
    PlayAt(GItemID, path, loop, key, kChannel_Effects, true);
}

void CNetCli_Script_Child::R_StopSound(std::int32_t key)
{
    if (CSkGlobalEventManager* sounds = CSkGlobalEventManager::GetInstance())
        sounds->StopSoundByKey(static_cast<std::uint32_t>(key));
}

void CNetCli_Script_Child::R_SpriteNotice(std::int32_t GItemID)
{
    // The notice names a sprite and asks nothing of it.
    (void)FindSprite(GItemID);
}

// ---- contact plot

void CNetCli_Script_Child::OnContactBegin(std::int32_t GItemID)
{
    if (State().contact != 0)
        return;
    const CRoleSprite* player = PlayerSprite();
    State().contact = GItemID;
    if (player != nullptr)
        State().contactStart = player->GetPosition();
    SL_ContactPlot(GItemID);
}

void CNetCli_Script_Child::OnContactEnd(std::int32_t)
{
    State().contact = -1;
}
