#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/battleground/BGGuildWarPackets.h"

#include <cstdint>

/// The score of a running guild house war as the scripts show it: both sides' second values and Scores, and the war's
/// value. Main thread only.
class CGuildWarScore : public CInterfaceBase {
public:
    explicit CGuildWarScore(InterfaceManager* manager);
    ~CGuildWarScore() override;

    /// Null while there is none.
    static CGuildWarScore* GetInstance();

    /// Keeps the record and its shown values and raises "GUILDWARSCORE"; nothing without a record.
    virtual void Update(const GuildWarScore* score, std::int32_t value);
    void RegisterFunctions() override;

    const GuildWarScore& GetScore() const { return m_score; }
    float GetValue() const { return m_value; }
    std::int32_t GetSecondValue(int side) const { return side == 0 ? m_seconds[0] : m_seconds[1]; }
    std::int32_t GetSideScore(int side) const { return side == 0 ? m_scores[0] : m_scores[1]; }
    std::int32_t GetGuildKey(int side) const { return side == 0 ? m_keys[0] : m_keys[1]; }

private:
    GuildWarScore m_score{};
    float m_value = 0.0f;
    std::int32_t m_seconds[2] = {};
    std::int32_t m_scores[2] = {};
    std::int32_t m_keys[2] = {};
};
