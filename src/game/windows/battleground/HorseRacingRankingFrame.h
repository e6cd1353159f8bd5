#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <vector>

struct StructBattleGroundValue;

/// The standings of a horse race: one row per lane, ranked, from the race battleground's value record. Main thread
/// only.
class CHorseRacingRankingFrame : public CInterfaceBase {
public:
    static constexpr int kLaneCount = 8;
    /// The rank of a lane that has none yet: after every ranked lane.
    static constexpr std::int32_t kUnranked = 255;

    struct Row {
        std::int32_t lane = 0;
        std::int32_t rank = 0;
        std::int32_t time = 0;
        std::int32_t inRace = 1;
        char name[32] = {};
    };

    explicit CHorseRacingRankingFrame(InterfaceManager* manager);
    ~CHorseRacingRankingFrame() override;

    /// Null while there is none.
    static CHorseRacingRankingFrame* GetInstance();

    void RegisterFunctions() override;

    /// Rebuilds the eight rows, names from the score list's teams, sorts them by rank and raises
    /// "UPDATE_HORSE_RACING_RANKING"; nothing without a record.
    virtual void UpdateRanking(const StructBattleGroundValue* value);
    virtual void FinalRanking(std::int32_t value);

    const std::vector<Row>& GetRows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
};
