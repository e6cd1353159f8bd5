#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <string>

/// Tells the interface scripts when a timed action of the player starts, is delayed, ends or fails, so that they can
/// draw the casting bar. Each caller names itself by a source; only the source that started the bar stops, fails or
/// delays it, and kAnySource stops or fails whatever is shown. Main thread only.
class CCastingBarFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kQuestSource = 1;
    static constexpr std::int32_t kSpellSource = 2;
    static constexpr std::int32_t kGatherSource = 3;
    static constexpr std::int32_t kItemSource = 4;
    static constexpr std::int32_t kTeleportSource = 5;
    static constexpr std::int32_t kPetSource = 6;
    static constexpr std::int32_t kAnySource = 7;

    explicit CCastingBarFrame(InterfaceManager* manager);
    ~CCastingBarFrame() override;

    /// Null while there is none.
    static CCastingBarFrame* GetInstance();

    /// "CASTING_START" with arg1 the name (empty for null) and arg2 the seconds. A bar that is shown is replaced
    /// without a stop.
    virtual void StartCasting(std::int32_t source, const char* name, float seconds);
    /// "CASTING_STOP", for the bar's own source or kAnySource.
    virtual void StopCasting(std::int32_t source);
    /// "CASTING_FAILED", for the bar's own source or kAnySource.
    virtual void FailCasting(std::int32_t source);
    /// "CASTING_DELAYED" with arg1 the seconds, for the bar's own source only: its start and end move that much later.
    virtual void DelayCasting(std::int32_t source, float seconds);
    virtual void ResetCasting();
    /// A flag of the bar that nothing sets; false.
    virtual bool GetCastingFlag() const { return m_flag != 0; }

    void OnGameServerConnected() override;

    std::int32_t GetSource() const { return m_source; }
    const std::string& GetName() const { return m_name; }
    float GetStartTime() const { return m_startTime; }
    float GetEndTime() const { return m_endTime; }

private:
    bool Owns(std::int32_t source) const { return source == m_source || source == kAnySource; }

    std::int32_t m_source = 0;
    std::string m_name;
    float m_startTime = 0.0f;
    float m_endTime = 0.0f;
    std::uint8_t m_flag = 0;
};
