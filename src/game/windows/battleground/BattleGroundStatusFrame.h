#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/battleground/BattleGroundPackets.h"

#include <array>
#include <cstdint>
#include <vector>

/// The player score table of the running battleground: every row as delivered, the rows of one team sorted by one of
/// ten keys, the team sizes and the last winner. Asks for the table while shown and every 5 seconds in a battleground.
/// Main thread only.
class CBattleGroundStatusFrame : public CInterfaceBase {
public:
    static constexpr int kTeamCount = 8;
    static constexpr std::int32_t kSortKeyCount = 10;
    static constexpr float kRefreshSeconds = 5.0f;

    explicit CBattleGroundStatusFrame(InterfaceManager* manager);
    ~CBattleGroundStatusFrame() override;

    /// Null while there is none.
    static CBattleGroundStatusFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    virtual void OnShow();
    virtual void OnHide();
    /// 0 shows every team.
    virtual void SetTeamFilter(std::int32_t team);
    /// Keys outside 0..9, and the current one, change nothing.
    virtual void SetSortKey(std::int32_t key);
    /// The first argument is not used. A negative count delivers no row.
    virtual void SetScores(std::int32_t battleGround, std::int32_t count, const BattleTeamMemberRecord* rows);
    virtual void OnClose(std::int32_t winnerTeam);
    /// Rows delivered for team 1..8; 0 for any other team.
    virtual std::int32_t GetTeamPlayerCount(std::int32_t team) const;
    virtual std::int32_t GetScoreCount() const;
    virtual std::int32_t GetWinnerTeam() const;
    /// The shown row at the index; null outside.
    virtual const BattleTeamMemberRecord* GetScore(std::int64_t index) const;

    std::int32_t GetSortKey() const { return m_sortKey; }

private:
    void SortShown();

    std::vector<BattleTeamMemberRecord> m_rows;
    std::vector<const BattleTeamMemberRecord*> m_shown;
    std::int32_t m_teamFilter = 0;
    /// Whether the shown rows are those of the filter over the rows delivered last.
    bool m_shownCurrent = false;
    std::int32_t m_sortKey = 0;
    std::array<std::int32_t, kTeamCount> m_teamSizes{};
    std::int32_t m_winner = 0;
    float m_timer = 0.0f;
};
