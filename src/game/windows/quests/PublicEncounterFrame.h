#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The public encounters that the player takes part in: for each, its phase, its score and a copy of the phase's
/// objectives, whose countdowns run down here between the server's updates. The encounter module tells it of every
/// change; the scripts read names, messages and counters through the PE_ and POB_ functions. Main thread only.
class CPublicEncounterFrame : public CInterfaceBase {
public:
    /// The objective type that counts milliseconds down.
    static constexpr std::int32_t kCountdownType = 7;

    struct ObjectiveView {
        std::int32_t objectiveId = 0;
        float value = 0.0f; ///< The counter; milliseconds left for a countdown.
        std::int32_t category = 0;
        std::int32_t type = 0;
    };
    struct EncounterView {
        std::int32_t encounterId = 0;
        std::int32_t phaseId = 0;
        std::int32_t score = 0;
        std::map<std::int32_t, ObjectiveView> objectives;
    };
    /// One record of the event value table, which nothing fills yet.
    struct EventValueItem {
        std::int32_t objectiveId = 0;
        std::int32_t values[3] = {};
    };
    struct EventValueRecord {
        std::int32_t encounterId = 0;
        std::int32_t phaseId = 0;
        std::int32_t values[2] = {};
        std::vector<EventValueItem> items;
    };

    explicit CPublicEncounterFrame(InterfaceManager* manager);
    ~CPublicEncounterFrame() override;

    /// Null while there is none.
    static CPublicEncounterFrame* GetInstance();

    virtual void Reset();
    virtual void LeaveAndClose();
    virtual void RemoveEncounter(std::int32_t encounterId);
    virtual void UpdateEncounter(std::int32_t encounterId, std::int32_t phaseId, std::int32_t kind);
    /// The module's notice of a change of one encounter (kinds 1 to 10) or of its whole list (20).
    virtual void OnEncounterState(std::int32_t kind, std::int32_t encounterId, std::int32_t phaseId);

    /// Runs the countdowns down.
    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// In ascending encounter id.
    const std::map<std::int32_t, EncounterView>& GetViews() const { return m_views; }
    std::int32_t GetCurrentEncounterId() const { return m_currentEncounterId; }
    const std::vector<EventValueRecord>& GetEventValues() const { return m_eventValues; }
    const std::string& GetMessageKey() const { return m_messageKey; }

private:
    static void CopyObjectives(EncounterView& view, std::int32_t encounterId, std::int32_t phaseId);

    std::map<std::int32_t, EncounterView> m_views;
    std::int32_t m_currentEncounterId = 0;
    std::vector<EventValueRecord> m_eventValues;
    std::string m_messageKey;
};
