#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/quests/PublicEncounterPackets.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CSkWorld_ZoneDescriptor;

/// An objective of a phase, as the server described it.
class CPublicEncounterObjective {
public:
    explicit CPublicEncounterObjective(const PublicEncounterObjectiveRecord& record) : m_record(record) {}
    virtual ~CPublicEncounterObjective() = default;

    PublicEncounterObjectiveRecord& Record() { return m_record; }
    const PublicEncounterObjectiveRecord& Record() const { return m_record; }
    std::int32_t GetId() const { return m_record.objectiveId; }

private:
    PublicEncounterObjectiveRecord m_record;
};

/// A phase of an encounter, which owns its objectives.
class CPublicEncounterPhase {
public:
    explicit CPublicEncounterPhase(const PublicEncounterPhaseRecord& record) : m_record(record) {}
    virtual ~CPublicEncounterPhase() = default;

    PublicEncounterPhaseRecord& Record() { return m_record; }
    const PublicEncounterPhaseRecord& Record() const { return m_record; }
    std::int32_t GetId() const { return m_record.phaseId; }

    /// Null when it has none of that id.
    CPublicEncounterObjective* FindObjective(std::int32_t objectiveId) const;
    /// Null, making nothing, when the record names another phase or the phase has an objective of that id.
    CPublicEncounterObjective* AddObjective(const PublicEncounterObjectiveRecord& record);
    /// In the order of their arrival.
    const std::vector<std::unique_ptr<CPublicEncounterObjective>>& GetObjectives() const { return m_objectives; }

private:
    PublicEncounterPhaseRecord m_record;
    std::vector<std::unique_ptr<CPublicEncounterObjective>> m_objectives;
    std::map<std::int32_t, CPublicEncounterObjective*> m_byId;
};

/// An encounter of the player's area, which owns its phases.
class CPublicEncounter {
public:
    explicit CPublicEncounter(const PublicEncounterRecord& record);
    virtual ~CPublicEncounter() = default;

    PublicEncounterRecord& Record() { return m_record; }
    const PublicEncounterRecord& Record() const { return m_record; }
    std::int32_t GetId() const { return m_record.encounterId; }

    CPublicEncounterPhase* FindPhase(std::int32_t phaseId) const;
    /// Null, making nothing, when the record names another encounter or the encounter has a phase of that id.
    CPublicEncounterPhase* AddPhase(const PublicEncounterPhaseRecord& record);
    const std::vector<std::unique_ptr<CPublicEncounterPhase>>& GetPhases() const { return m_phases; }

    std::vector<PublicEncounterEntry>& Entries() { return m_entries; }
    const std::vector<PublicEncounterEntry>& Entries() const { return m_entries; }
    std::int32_t GetValue() const { return m_value; }
    void SetValue(std::int32_t value) { m_value = value; }
    /// Null while no phase runs.
    CPublicEncounterPhase* GetCurrentPhase() const { return m_currentPhase; }
    void SetCurrentPhase(CPublicEncounterPhase* phase) { m_currentPhase = phase; }
    bool IsFlag0() const { return (m_record.flags & 1) != 0; }
    bool IsFlag1() const { return (m_record.flags & 2) != 0; }
    /// Every objective back to its start value and every phase's value to 0.
    void ResetProgress();

private:
    PublicEncounterRecord m_record;
    std::vector<PublicEncounterEntry> m_entries;
    std::vector<std::unique_ptr<CPublicEncounterPhase>> m_phases;
    std::map<std::int32_t, CPublicEncounterPhase*> m_byId;
    std::int32_t m_value = 0;
    CPublicEncounterPhase* m_currentPhase = nullptr;
};

/// The public encounters of the player's area: one full description, then small updates, each told to the
/// encounter window. Every operation takes the sending server's id first. The child is never deleted. Main thread
/// only.
class CNetCli_PublicEncounter : public CNetGlobal {
public:
    using EncounterMap = std::map<std::int32_t, std::unique_ptr<CPublicEncounter>>;

    static bool _Init();

    static bool SL_EnterArea(std::int32_t areaId);
    /// The area under the player changed.
    static void OnAreaEntered(const CSkWorld_ZoneDescriptor* area);

    static CPublicEncounter* FindEncounter(std::int32_t encounterId);
    static CPublicEncounterPhase* FindPhase(std::int32_t encounterId, std::int32_t phaseId);
    static CPublicEncounterObjective* FindObjective(std::int32_t encounterId, std::int32_t phaseId,
                                                    std::int32_t objectiveId);
    /// In ascending encounter id.
    static const EncounterMap& Encounters();

    virtual void R_EncounterList(int serverId, ByteView packet) = 0;
    virtual void R_EncounterState(int serverId, std::int32_t encounterId, std::int32_t state) = 0;
    virtual void R_PhaseValue(int serverId, std::int32_t encounterId, std::int32_t phaseId, std::int32_t value) = 0;
    virtual void R_ObjectiveValue2(int serverId, std::int32_t encounterId, std::int32_t phaseId,
                                   std::int32_t objectiveId, std::int32_t value) = 0;
    virtual void R_EncounterValue(int serverId, std::int32_t encounterId, std::int32_t value) = 0;
    virtual void R_PhaseStart(int serverId, std::int32_t encounterId, std::int32_t phaseId) = 0;
    virtual void R_EncounterEnd(int serverId, std::int32_t encounterId) = 0;
    virtual void R_PhaseSet(int serverId, std::int32_t encounterId, std::int32_t phaseId) = 0;
    virtual void R_ObjectiveProgress(int serverId, std::int32_t encounterId, std::int32_t phaseId,
                                     std::int32_t objectiveId, std::int32_t value) = 0;
    virtual void R_EncounterEnd2(int serverId, std::int32_t encounterId) = 0;
    virtual void R_EncounterEnd3(int serverId, std::int32_t encounterId) = 0;
    virtual void R_PhaseEvent7(int serverId, std::int32_t encounterId, std::int32_t phaseId) = 0;
    virtual void R_PhaseEvent8(int serverId, std::int32_t encounterId, std::int32_t phaseId) = 0;
    virtual void R_PhaseEvent9(int serverId, std::int32_t encounterId, std::int32_t phaseId) = 0;
    virtual void R_ObjectiveFlags(int serverId, std::int32_t encounterId, std::int32_t phaseId,
                                  std::int32_t objectiveId, std::int32_t flags) = 0;
    virtual void R_EncounterFlags(int serverId, std::int32_t encounterId, std::int32_t flags) = 0;

    virtual ~CNetCli_PublicEncounter() = default;
};

class CNetCli_PublicEncounterChild final : public CNetCli_PublicEncounter,
                                           public PacketModuleChild<CNetCli_PublicEncounterChild> {
public:
    using PacketModuleChild::GetInstance;

    /// Makes the child, registers the packets and listens for areas, once. True.
    static bool Init();

    void R_EncounterList(int serverId, ByteView packet) override;
    void R_EncounterState(int serverId, std::int32_t encounterId, std::int32_t state) override;
    void R_PhaseValue(int serverId, std::int32_t encounterId, std::int32_t phaseId, std::int32_t value) override;
    void R_ObjectiveValue2(int serverId, std::int32_t encounterId, std::int32_t phaseId, std::int32_t objectiveId,
                           std::int32_t value) override;
    void R_EncounterValue(int serverId, std::int32_t encounterId, std::int32_t value) override;
    void R_PhaseStart(int serverId, std::int32_t encounterId, std::int32_t phaseId) override;
    void R_EncounterEnd(int serverId, std::int32_t encounterId) override;
    void R_PhaseSet(int serverId, std::int32_t encounterId, std::int32_t phaseId) override;
    void R_ObjectiveProgress(int serverId, std::int32_t encounterId, std::int32_t phaseId, std::int32_t objectiveId,
                             std::int32_t value) override;
    void R_EncounterEnd2(int serverId, std::int32_t encounterId) override;
    void R_EncounterEnd3(int serverId, std::int32_t encounterId) override;
    void R_PhaseEvent7(int serverId, std::int32_t encounterId, std::int32_t phaseId) override;
    void R_PhaseEvent8(int serverId, std::int32_t encounterId, std::int32_t phaseId) override;
    void R_PhaseEvent9(int serverId, std::int32_t encounterId, std::int32_t phaseId) override;
    void R_ObjectiveFlags(int serverId, std::int32_t encounterId, std::int32_t phaseId, std::int32_t objectiveId,
                          std::int32_t flags) override;
    void R_EncounterFlags(int serverId, std::int32_t encounterId, std::int32_t flags) override;
};
