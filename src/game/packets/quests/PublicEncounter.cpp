#include "game/packets/quests/PublicEncounter.h"

#include "engine/world/zones/ZoneDescriptor.h"
#include "game/shell/GameMain.h"
#include "game/windows/quests/PublicEncounterFrame.h"

namespace {

using Child = CNetCli_PublicEncounterChild;

CNetCli_PublicEncounter::EncounterMap& EncounterList()
{
    static CNetCli_PublicEncounter::EncounterMap encounters;
    return encounters;
}

enum WindowEvent : std::int32_t {
    kPhaseStarted = 1,
    kEncounterEnded = 2,
    kPhaseSet = 3,
    kObjectiveProgress = 4,
    kEncounterEnded2 = 5,
    kEncounterEnded3 = 6,
    kPhaseEvent7 = 7,
    kPhaseEvent8 = 8,
    kPhaseEvent9 = 9,
    kEncounterValue = 10,
    kListReplaced = 20,
};

/// What the encounter window hears of each change.
void TellWindow(WindowEvent kind, std::int32_t encounterId, std::int32_t phaseId)
{
    if (CPublicEncounterFrame* window = CPublicEncounterFrame::GetInstance())
        window->OnEncounterState(kind, encounterId, phaseId);
}

void CloseWindow()
{
    if (CPublicEncounterFrame* window = CPublicEncounterFrame::GetInstance())
        window->LeaveAndClose();
}

/// One encounter of a description with its entries and phases, read whole or not at all.
struct ParsedEncounter {
    PublicEncounterRecord record;
    std::vector<PublicEncounterEntry> entries;
    struct Phase {
        PublicEncounterPhaseRecord record;
        std::vector<PublicEncounterObjectiveRecord> objectives;
    };
    std::vector<Phase> phases;
};

bool ReadEncounter(ByteReader& in, ParsedEncounter& encounter)
{
    encounter.record = in.Read<PublicEncounterRecord>();
    const auto entryCount = in.Read<std::int32_t>();
    const auto phaseCount = in.Read<std::int32_t>();
    encounter.entries = in.Array<PublicEncounterEntry>(entryCount);
    // Every phase takes at least its record and its objective count.
    if (!in.Expect(phaseCount, sizeof(PublicEncounterPhaseRecord) + sizeof(std::int32_t)))
        return false;
    for (std::int32_t p = 0; p < phaseCount && in.Ok(); ++p) {
        ParsedEncounter::Phase& phase = encounter.phases.emplace_back();
        phase.record = in.Read<PublicEncounterPhaseRecord>();
        phase.objectives = in.Array<PublicEncounterObjectiveRecord>(in.Read<std::int32_t>());
    }
    return in.Ok();
}

} // namespace

// ---- the client's copy

CPublicEncounterObjective* CPublicEncounterPhase::FindObjective(std::int32_t objectiveId) const
{
    const auto found = m_byId.find(objectiveId);
    return found != m_byId.end() ? found->second : nullptr;
}

CPublicEncounterObjective* CPublicEncounterPhase::AddObjective(const PublicEncounterObjectiveRecord& record)
{
    if (record.phaseId != GetId() || m_byId.contains(record.objectiveId))
        return nullptr;
    CPublicEncounterObjective* objective =
        m_objectives.emplace_back(std::make_unique<CPublicEncounterObjective>(record)).get();
    m_byId[record.objectiveId] = objective;
    return objective;
}

CPublicEncounter::CPublicEncounter(const PublicEncounterRecord& record) : m_record(record)
{
    // The record's current phase is not there yet.
    m_currentPhase = FindPhase(record.currentPhaseId);
}

CPublicEncounterPhase* CPublicEncounter::FindPhase(std::int32_t phaseId) const
{
    const auto found = m_byId.find(phaseId);
    return found != m_byId.end() ? found->second : nullptr;
}

CPublicEncounterPhase* CPublicEncounter::AddPhase(const PublicEncounterPhaseRecord& record)
{
    if (record.encounterId != GetId() || m_byId.contains(record.phaseId))
        return nullptr;
    CPublicEncounterPhase* phase = m_phases.emplace_back(std::make_unique<CPublicEncounterPhase>(record)).get();
    m_byId[record.phaseId] = phase;
    return phase;
}

void CPublicEncounter::ResetProgress()
{
    for (const auto& phase : m_phases) {
        for (const auto& objective : phase->GetObjectives()) {
            objective->Record().secondValue = 0;
            objective->Record().currentValue = objective->Record().startValue;
        }
        phase->Record().value = 0;
    }
}

// ---- the module

bool CNetCli_PublicEncounter::_Init()
{
    RegisterRawPacket(PG_PublicEncounter_LtoC_List::kPGId, [](int serverId, ByteView packet) {
        if (Child* child = Child::GetInstance())
            child->R_EncounterList(serverId, packet);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_State>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_EncounterState(serverId, packet.encounterId, packet.state);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_PhaseValue>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_PhaseValue(serverId, packet.encounterId, packet.phaseId, packet.value);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_Value>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_EncounterValue(serverId, packet.encounterId, packet.value);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_PhaseStart>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_PhaseStart(serverId, packet.encounterId, packet.phaseId);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_End>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_EncounterEnd(serverId, packet.value);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_PhaseSet>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_PhaseSet(serverId, packet.encounterId, packet.phaseId);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_Progress>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_ObjectiveProgress(serverId, packet.encounterId, packet.phaseId, packet.objectiveId, packet.value);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_End2>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_EncounterEnd2(serverId, packet.encounterId);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_End3>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_EncounterEnd3(serverId, packet.encounterId);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_PhaseEvent7>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_PhaseEvent7(serverId, packet.encounterId, packet.phaseId);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_PhaseEvent8>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_PhaseEvent8(serverId, packet.encounterId, packet.phaseId);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_PhaseEvent9>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_PhaseEvent9(serverId, packet.encounterId, packet.phaseId);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_ObjectiveFlags>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_ObjectiveFlags(serverId, packet.encounterId, packet.phaseId, packet.objectiveId, packet.value);
    });
    RegisterPacket<PG_PublicEncounter_LtoC_Flags>([](int serverId, const auto& packet) {
        if (Child* child = Child::GetInstance())
            child->R_EncounterFlags(serverId, packet.encounterId, packet.value);
    });
    return true;
}

bool CNetCli_PublicEncounterChild::Init()
{
    // Making the child registers the packets. They stay registered and the area stays listened to, so a later call
    // has nothing to add: registering again raises an alarm for every id, and a second listener would report each
    // area twice.
    if (PacketModuleChild::Init() && g_pGameMain != nullptr)
        g_pGameMain->AddZoneListener([](const CSkWorld_ZoneDescriptor& area) { OnAreaEntered(&area); });
    return true;
}

bool CNetCli_PublicEncounter::SL_EnterArea(std::int32_t areaId)
{
    auto packet = NewPacket<PG_PublicEncounter_CtoL_EnterArea>();
    packet.value = areaId;
    return SendPacket(packet, PacketTarget::Local);
}

void CNetCli_PublicEncounter::OnAreaEntered(const CSkWorld_ZoneDescriptor* area)
{
    if (area != nullptr)
        SL_EnterArea(area->GetZoneID());
}

const CNetCli_PublicEncounter::EncounterMap& CNetCli_PublicEncounter::Encounters()
{
    return EncounterList();
}

CPublicEncounter* CNetCli_PublicEncounter::FindEncounter(std::int32_t encounterId)
{
    const auto found = EncounterList().find(encounterId);
    return found != EncounterList().end() ? found->second.get() : nullptr;
}

CPublicEncounterPhase* CNetCli_PublicEncounter::FindPhase(std::int32_t encounterId, std::int32_t phaseId)
{
    const CPublicEncounter* encounter = FindEncounter(encounterId);
    return encounter != nullptr ? encounter->FindPhase(phaseId) : nullptr;
}

CPublicEncounterObjective* CNetCli_PublicEncounter::FindObjective(std::int32_t encounterId, std::int32_t phaseId,
                                                                  std::int32_t objectiveId)
{
    const CPublicEncounterPhase* phase = FindPhase(encounterId, phaseId);
    return phase != nullptr ? phase->FindObjective(objectiveId) : nullptr;
}

void CNetCli_PublicEncounterChild::R_EncounterList(int, ByteView packet)
{
    EncounterMap& encounters = EncounterList();
    encounters.clear();
    ByteReader in(packet);
    if (in.Read<std::int32_t>() == PG_PublicEncounter_LtoC_List::kPGId) {
        const auto count = in.Read<std::int32_t>();
        // The counts come from the server: each is held against what is left, and a list stops at the first
        // encounter that it does not hold whole.
        const std::size_t smallest = sizeof(PublicEncounterRecord) + 2 * sizeof(std::int32_t);
        for (std::int32_t e = 0; in.Expect(count - e, smallest) && e < count; ++e) {
            ParsedEncounter parsed;
            if (!ReadEncounter(in, parsed)) {
                ReportDroppedPacket(packet, "with an encounter beyond what it holds");
                break;
            }
            if (encounters.contains(parsed.record.encounterId))
                continue;
            auto encounter = std::make_unique<CPublicEncounter>(parsed.record);
            encounter->Entries() = std::move(parsed.entries);
            for (const ParsedEncounter::Phase& phase : parsed.phases) {
                // Objectives go to the phase that this entry added last; one that was refused takes none.
                CPublicEncounterPhase* latest = encounter->AddPhase(phase.record);
                if (latest == nullptr)
                    continue;
                for (const PublicEncounterObjectiveRecord& objective : phase.objectives)
                    latest->AddObjective(objective);
            }
            encounters.emplace(parsed.record.encounterId, std::move(encounter));
        }
    }
    CloseWindow();
    TellWindow(kListReplaced, 0, 0);
}

void CNetCli_PublicEncounterChild::R_EncounterState(int, std::int32_t encounterId, std::int32_t state)
{
    CPublicEncounter* encounter = FindEncounter(encounterId);
    if (encounter == nullptr || encounter->Record().state == state)
        return;
    encounter->Record().state = state;
    if (state == 0)
        encounter->ResetProgress();
}

void CNetCli_PublicEncounterChild::R_PhaseValue(int, std::int32_t encounterId, std::int32_t phaseId, std::int32_t value)
{
    if (CPublicEncounterPhase* phase = FindPhase(encounterId, phaseId))
        phase->Record().value = value;
}

void CNetCli_PublicEncounterChild::R_ObjectiveValue2(int, std::int32_t encounterId, std::int32_t phaseId,
                                                     std::int32_t objectiveId, std::int32_t value)
{
    if (CPublicEncounterObjective* objective = FindObjective(encounterId, phaseId, objectiveId))
        objective->Record().secondValue = value;
}

void CNetCli_PublicEncounterChild::R_EncounterValue(int, std::int32_t encounterId, std::int32_t value)
{
    CPublicEncounter* encounter = FindEncounter(encounterId);
    if (encounter == nullptr)
        return;
    encounter->SetValue(value);
    TellWindow(kEncounterValue, encounterId, 0);
}

void CNetCli_PublicEncounterChild::R_PhaseStart(int, std::int32_t encounterId, std::int32_t phaseId)
{
    CPublicEncounter* encounter = FindEncounter(encounterId);
    if (encounter == nullptr)
        return;
    encounter->SetCurrentPhase(encounter->FindPhase(phaseId));
    TellWindow(kPhaseStarted, encounterId, phaseId);
}

void CNetCli_PublicEncounterChild::R_EncounterEnd(int, std::int32_t encounterId)
{
    if (FindEncounter(encounterId) != nullptr)
        TellWindow(kEncounterEnded, encounterId, 0);
}

void CNetCli_PublicEncounterChild::R_PhaseSet(int, std::int32_t encounterId, std::int32_t phaseId)
{
    CPublicEncounter* encounter = FindEncounter(encounterId);
    CPublicEncounterPhase* phase = encounter != nullptr ? encounter->FindPhase(phaseId) : nullptr;
    if (phase == nullptr)
        return;
    encounter->SetCurrentPhase(phase);
    TellWindow(kPhaseSet, encounterId, phaseId);
}

void CNetCli_PublicEncounterChild::R_ObjectiveProgress(int, std::int32_t encounterId, std::int32_t phaseId,
                                                       std::int32_t objectiveId, std::int32_t value)
{
    CPublicEncounterObjective* objective = FindObjective(encounterId, phaseId, objectiveId);
    if (objective == nullptr)
        return;
    objective->Record().currentValue = value;
    TellWindow(kObjectiveProgress, encounterId, phaseId);
}

void CNetCli_PublicEncounterChild::R_EncounterEnd2(int, std::int32_t encounterId)
{
    if (FindEncounter(encounterId) != nullptr)
        TellWindow(kEncounterEnded2, encounterId, 0);
}

void CNetCli_PublicEncounterChild::R_EncounterEnd3(int, std::int32_t encounterId)
{
    if (FindEncounter(encounterId) != nullptr)
        TellWindow(kEncounterEnded3, encounterId, 0);
}

void CNetCli_PublicEncounterChild::R_PhaseEvent7(int, std::int32_t encounterId, std::int32_t phaseId)
{
    if (FindPhase(encounterId, phaseId) != nullptr)
        TellWindow(kPhaseEvent7, encounterId, phaseId);
}

void CNetCli_PublicEncounterChild::R_PhaseEvent8(int, std::int32_t encounterId, std::int32_t phaseId)
{
    if (FindPhase(encounterId, phaseId) != nullptr)
        TellWindow(kPhaseEvent8, encounterId, phaseId);
}

void CNetCli_PublicEncounterChild::R_PhaseEvent9(int, std::int32_t encounterId, std::int32_t phaseId)
{
    if (FindPhase(encounterId, phaseId) != nullptr)
        TellWindow(kPhaseEvent9, encounterId, phaseId);
}

void CNetCli_PublicEncounterChild::R_ObjectiveFlags(int, std::int32_t encounterId, std::int32_t phaseId,
                                                    std::int32_t objectiveId, std::int32_t flags)
{
    if (CPublicEncounterObjective* objective = FindObjective(encounterId, phaseId, objectiveId))
        objective->Record().flags = flags;
}

void CNetCli_PublicEncounterChild::R_EncounterFlags(int, std::int32_t encounterId, std::int32_t flags)
{
    if (CPublicEncounter* encounter = FindEncounter(encounterId))
        encounter->Record().flags = flags;
}
