#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/battleground/BGGuildWarPackets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

/// The status of a guild house war that the player takes part in: its participants by side, their scores and the
/// war's score. The guild house war module fills it. Main thread only.
class CGuildHouseWarStatus : public CInterfaceBase {
public:
    /// A participant and its side, as the list keeps it.
    struct Row {
        GuildWarPlayer player;
        std::int32_t side;
    };
    static_assert(sizeof(Row) == 76);

    enum class Result : std::int32_t { None = 0, Side1 = 1, Side2 = 2, Draw = 3 };
    static constexpr std::size_t kCounters = 12;
    static constexpr std::size_t kMaxRows = 500;

    explicit CGuildHouseWarStatus(InterfaceManager* manager);
    ~CGuildHouseWarStatus() override;

    static CGuildHouseWarStatus* GetInstance();

    void OnLeaveWorld() override { Reset(); }

    /// Empties the list, its counters, the player's side and the scores.
    void Reset();
    /// Index 0 begins a new list.
    void AddPlayer(std::int32_t count, std::int32_t index, const GuildWarPlayer& player);
    /// The participant's seven values.
    void SetPlayerScore(std::int32_t memberId, const std::int32_t (&values)[7]);
    void SetScore(const GuildWarScore& score) { m_score = score; }
    Result ShowResult();

    /// The guild of the player's side, 0 before the player's own entry came.
    std::int32_t GetPlayerGuildID() const;
    /// The row of a participant, null when it is not in the list.
    const Row* FindRow(std::int32_t memberId) const;
    const std::vector<Row>& GetRows() const { return m_rows; }
    std::int32_t GetPlayerSide() const { return m_playerSide; }
    const std::array<std::int32_t, kCounters>& GetCounters() const { return m_counters; }
    const GuildWarScore& GetScore() const { return m_score; }
    Result GetResult() const { return m_result; }

private:
    std::vector<Row> m_rows;
    std::array<std::int32_t, kCounters> m_counters{};
    std::int32_t m_playerSide = 0;
    std::map<std::int32_t, std::array<std::int32_t, 7>> m_playerScores;
    GuildWarScore m_score{};
    Result m_result = Result::None;
};
