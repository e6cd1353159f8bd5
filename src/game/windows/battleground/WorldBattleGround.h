#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <string_view>

/// The world battleground, a world event whose end time, influence score and prize time the servers keep: asked for
/// every 30 seconds and raised to the scripts as they come. Main thread only.
class CWorldBattleGround : public CInterfaceBase {
public:
    static constexpr float kRefreshSeconds = 30.0f;
    static constexpr std::int32_t kInitialInfluence = -20;

    explicit CWorldBattleGround(InterfaceManager* manager);
    ~CWorldBattleGround() override;

    /// Null while there is none.
    static CWorldBattleGround* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Asks for the three values.
    virtual void Open();
    virtual void Close() {}
    /// A world event value: the three names of the window are kept and raised, others ignored.
    virtual void OnWorldEventInfo(std::string_view name, std::int32_t value);
    virtual void ResetTimer();

    std::int32_t GetEndTime() const { return m_endTime; }
    std::int32_t GetPrizeTime() const { return m_prizeTime; }
    std::int32_t GetInfluence() const { return m_influence; }

private:
    std::int32_t m_endTime = 0;
    std::int32_t m_prizeTime = 0;
    std::int32_t m_influence = kInitialInfluence;
    float m_timer = kRefreshSeconds;
};
