// The script module's registration, senders and start-up.

#include "game/packets/quests/Script.h"

#include "game/packets/quests/ScriptState.h"
#include "util/Schedular.h"

#include <cstring>

namespace {

CNetCli_Script_Child*& Instance()
{
    static CNetCli_Script_Child* instance = nullptr;
    return instance;
}

CNetCli_Script_Child* Child()
{
    return Instance();
}

/// The text that follows a record of `fixedSize` bytes, which must hold at least one byte of it; a text without a
/// zero ends with the packet, and no text is longer than the work buffer allows.
std::optional<std::string_view> TextAfter(ByteView packet, std::size_t fixedSize)
{
    if (packet.size() <= fixedSize) {
        ReportDroppedPacket(packet, "without its text");
        return std::nullopt;
    }
    return TailText(packet, fixedSize, CNetCli_Script_Child::kWorkBufferSize - 1);
}

template <class Record>
void RegisterSound(void (CNetCli_Script::*handler)(std::int32_t, std::string_view, bool, std::int32_t))
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        if (CNetCli_Script_Child* child = Child())
            (child->*handler)(packet.GItemID, FieldText(packet.path), packet.loop != 0, packet.key);
    });
}

int OnQuestMarkTimer(SchedularInfo*, void*)
{
    // The tick schedules itself again; it ends with the child.
    if (CNetCli_Script_Child* child = Child())
        child->OnQuestMarkTick();
    return 0;
}

/// A tick that only keeps itself going while the child lives.
int OnIdleTimer(SchedularInfo*, void*)
{
    if (Child())
        CNetGlobal::GetSchedular().Schedule(OnIdleTimer, CNetCli_Script_Child::kIdleTickMs);
    return 0;
}

} // namespace

bool CNetCli_Script::_Init()
{
    RegisterPacket<PG_Script_LtoC_AcceptQuestResult>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->OnQuestAcceptResult(packet.questId, packet.questSlot, packet.result);
    });
    RegisterPacket<PG_Script_LtoC_CompleteQuestResult>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->OnQuestCompleteResult(packet.npcGItemID, packet.questSlot, packet.questId, packet.result);
    });
    RegisterPacket<PG_Script_LtoC_DeleteQuestResult>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->OnQuestDeleteResult(packet.questSlot, packet.questId, packet.result);
    });
    RegisterPacket<PG_Script_LtoC_SetQuestDoneFlag>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_SetQuestDoneFlag(packet.index, packet.on);
    });
    RegisterPacket<PG_Script_LtoC_ClickQuestObjResult>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_ClickQuestObjResult(packet.result);
    });
    RegisterPacket<PG_Script_LtoC_KillObjNotify>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->OnQuestKillObjNotify(packet.questSlot, packet.questId, packet.objectId);
    });
    RegisterPacket<PG_Script_LtoC_SpriteNotice>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_SpriteNotice(packet.GItemID);
    });
    RegisterRawPacket(PG_Script_LtoC_SpeakDialog::kPGId, [](int, ByteView packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_SpeakDialog(packet);
    });
    RegisterPacket<PG_Script_LtoC_OpenSpeakFrame>([](int, const auto&) {
        if (CNetCli_Script_Child* child = Child())
            child->R_OpenSpeakFrame();
    });
    RegisterSound<PG_Script_LtoC_PlaySound>(&CNetCli_Script::R_PlaySound);
    RegisterSound<PG_Script_LtoC_Play3DSound>(&CNetCli_Script::R_Play3DSound);
    RegisterSound<PG_Script_LtoC_PlayMusic>(&CNetCli_Script::R_PlayMusic);
    RegisterPacket<PG_Script_LtoC_SetQuestState>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_SetQuestState(packet.questId, packet.state);
    });
    RegisterPacket<PG_Script_LtoC_CloseSpeakFrame>([](int, const auto&) {
        if (CNetCli_Script_Child* child = Child())
            child->R_CloseSpeakFrame();
    });
    RegisterPacket<PG_Script_LtoC_ClearScriptBorder>([](int, const auto&) {
        if (CNetCli_Script_Child* child = Child())
            child->R_ClearScriptBorder();
    });
    RegisterRawPacket(PG_Script_LtoC_AddScriptBorderPage::kPGId, [](int, ByteView packet) {
        if (!ReadPacket<PG_Script_LtoC_AddScriptBorderPage>(packet))
            return;
        if (const auto text = TextAfter(packet, sizeof(PG_Script_LtoC_AddScriptBorderPage)))
            if (CNetCli_Script_Child* child = Child())
                child->R_AddScriptBorderPage(*text);
    });
    RegisterRawPacket(PG_Script_LtoC_ShowScriptBorder::kPGId, [](int, ByteView packet) {
        const auto head = ReadPacket<PG_Script_LtoC_ShowScriptBorder>(packet);
        if (!head)
            return;
        if (const auto text = TextAfter(packet, sizeof(PG_Script_LtoC_ShowScriptBorder)))
            if (CNetCli_Script_Child* child = Child())
                child->R_ShowScriptBorder(head->questId, FieldText(head->firstText), *text);
    });
    RegisterPacket<PG_Script_LtoC_StartScriptCast>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_StartScriptCast(FieldText(packet.text), packet.durationMs, packet.actionId, packet.endActionId);
    });
    RegisterPacket<PG_Script_LtoC_EndScriptCast>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_EndScriptCast(packet.value);
    });
    RegisterPacket<PG_Script_LtoC_DailyQuestReset>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_DailyQuestReset(packet.value);
    });
    RegisterPacket<PG_Script_LtoC_HoldItem>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_HoldItem(packet.itemId, packet.unitGItemID);
    });
    RegisterRawPacket(PG_Script_LtoC_Countdown::kPGId, [](int, ByteView packet) {
        const auto head = ReadPacket<PG_Script_LtoC_Countdown>(packet);
        if (!head)
            return;
        if (const auto text = TextAfter(packet, sizeof(PG_Script_LtoC_Countdown)))
            if (CNetCli_Script_Child* child = Child())
                child->R_Countdown(head->first, head->second, head->third, head->mode, *text);
    });
    RegisterRawPacket(PG_Script_LtoC_HoldItemAt::kPGId, [](int, ByteView packet) {
        const auto head = ReadPacket<PG_Script_LtoC_HoldItemAt>(packet);
        if (!head)
            return;
        if (const auto point = TextAfter(packet, sizeof(PG_Script_LtoC_HoldItemAt)))
            if (CNetCli_Script_Child* child = Child())
                child->R_HoldItemAt(head->unitGItemID, head->itemId, *point);
    });
    // The server sends four values here that nothing on the client uses.
    RegisterPacket<PG_Script_LtoC_Unused587>([](int, const auto&) {});
    RegisterPacket<PG_Script_LtoC_StopSound>([](int, const auto& packet) {
        if (CNetCli_Script_Child* child = Child())
            child->R_StopSound(packet.key);
    });
    return true;
}

bool CNetCli_Script::_Release()
{
    delete Instance();
    Instance() = nullptr;
    return true;
}

bool CNetCli_Script_Child::Init()
{
    const bool made = Instance() == nullptr;
    if (made)
        Instance() = new CNetCli_Script_Child;
    Instance()->m_questObject = 0;
    _Init();
    // A second start-up keeps the ticks that the first one began.
    if (made) {
        GetSchedular().Schedule(OnQuestMarkTimer, kQuestMarkTickMs);
        GetSchedular().Schedule(OnIdleTimer, kIdleTickMs);
    }
    LoadKeywordColours();
    return true;
}

CNetCli_Script_Child* CNetCli_Script_Child::GetInstance()
{
    return Instance();
}

int CNetCli_Script_Child::GetInteractionIndex(std::int32_t kind)
{
    switch (kind) {
    case 3: return 1;
    case kInteractNpc: return 2;
    default: return 0;
    }
}

SpeakOptionList& CNetCli_Script::SpeakOptions()
{
    return script_state::State().speakOptions;
}

bool CNetCli_Script::IsAnswerSent()
{
    return script_state::State().answerSent;
}

// ---- senders

bool CNetCli_Script::SL_AcceptQuest(std::int32_t npcGItemID, std::int32_t questId)
{
    auto packet = NewPacket<PG_Script_CtoL_AcceptQuest>();
    packet.npcGItemID = npcGItemID;
    packet.questId = questId;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_Script::SL_CompleteQuest(std::int32_t npcGItemID, std::int32_t questId, std::int32_t rewardChoice)
{
    auto packet = NewPacket<PG_Script_CtoL_CompleteQuest>();
    packet.npcGItemID = npcGItemID;
    packet.questId = questId;
    packet.rewardChoice = rewardChoice;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_Script::SL_DeleteQuest(std::int32_t questSlot, std::int32_t questId)
{
    auto packet = NewPacket<PG_Script_CtoL_DeleteQuest>();
    packet.questSlot = questSlot;
    packet.questId = questId;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_Script::SL_ClickQuestObj(std::int32_t questSlot, std::int32_t questId, std::int32_t GItemID,
                                      std::int32_t objectId)
{
    auto packet = NewPacket<PG_Script_CtoL_ClickQuestObj>();
    packet.questSlot = questSlot;
    packet.questId = questId;
    packet.objectId = objectId;
    packet.GItemID = GItemID;
    return SendPacket(packet, PacketTarget::Local);
}

namespace {

template <class Record>
bool SendObject(std::int32_t GItemID)
{
    auto packet = NewPacket<Record>();
    packet.GItemID = GItemID;
    return SendPacket(packet, PacketTarget::Local);
}

} // namespace

bool CNetCli_Script::SL_TouchPlot(std::int32_t GItemID)
{
    return SendObject<PG_Script_CtoL_TouchPlot>(GItemID);
}

bool CNetCli_Script::SL_RangePlot(std::int32_t GItemID)
{
    return SendObject<PG_Script_CtoL_RangePlot>(GItemID);
}

bool CNetCli_Script::SL_ContactPlot(std::int32_t GItemID)
{
    return SendObject<PG_Script_CtoL_ContactPlot>(GItemID);
}

bool CNetCli_Script::SL_SpeakToScriptNpc(std::int32_t npcGItemID)
{
    return SendObject<PG_Script_CtoL_SpeakToScriptNpc>(npcGItemID);
}

bool CNetCli_Script::SL_ChoiceOption(std::int32_t option)
{
    bool& sent = script_state::State().answerSent;
    if (sent)
        return false;
    auto packet = NewPacket<PG_Script_CtoL_ChoiceOption>();
    packet.value = option;
    // An answer that could not go out may be given again.
    sent = SendPacket(packet, PacketTarget::Local);
    return sent;
}

bool CNetCli_Script::SL_NpcAttention(std::int32_t npcGItemID, std::int32_t timeMs)
{
    auto packet = NewPacket<PG_Script_CtoL_NpcAttention>();
    packet.npcGItemID = npcGItemID;
    packet.timeMs = timeMs;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_Script::SL_AcceptBorderQuest()
{
    return SendPacket(NewPacket<PG_Script_CtoL_AcceptBorderQuest>(), PacketTarget::Local);
}

bool CNetCli_Script::SL_CloseBorder()
{
    return SendPacket(NewPacket<PG_Script_CtoL_CloseBorder>(), PacketTarget::Local);
}
