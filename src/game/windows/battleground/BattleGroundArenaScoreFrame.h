#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// The player's four arena records, one per arena kind, with their members, for the career and detail views. Main
/// thread only.
class CBattleGroundArenaScoreFrame : public CInterfaceBase {
public:
    static constexpr int kRecordCount = 4;
    static constexpr int kMemberCount = 10;
    static constexpr float kDetailRetrySeconds = 3.0f;

    /// One record as the server keeps it: 39 words.
    struct Record {
        static constexpr int kMatches = 0;
        static constexpr int kFloatValue = 1;
        static constexpr int kWins = 2;
        static constexpr int kLosses = 3;
        static constexpr int kCareerWins = 6;
        static constexpr int kCareerLosses = 7;
        static constexpr int kMemberCountWord = 8;
        static constexpr int kFirstMember = 9;
        static constexpr int kWordsPerMember = 3;

        std::int32_t kind = 0;
        std::int32_t value = 0;
        std::array<std::int32_t, 39> words{};
    };

    explicit CBattleGroundArenaScoreFrame(InterfaceManager* manager);
    ~CBattleGroundArenaScoreFrame() override;

    /// Null while there is none.
    static CBattleGroundArenaScoreFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Stores the 156-byte block as record `index` (0..3) of that kind; other indexes and no block do nothing.
    virtual void SetArenaRecord(std::int32_t index, std::int32_t value, const void* block);

    const Record& GetRecord(int index) const { return m_records[static_cast<std::size_t>(index)]; }
    /// Selects record 0..3 and raises "OPEN_CHAR_AREA_SCORE_DETAIL_FRAME"; others do nothing.
    void ShowDetail(std::int64_t index);
    const Record& GetSelected() const { return GetRecord(m_selected); }
    /// The members of the selected record, 0..10.
    std::int32_t GetMemberCount() const;
    std::int32_t SwitchTimeUnit();
    std::int32_t GetTimeUnit() const { return m_timeUnit; }
    /// A member's name was not known: the detail is shown again a little later.
    void RetryDetailLater() { m_detailTimer = kDetailRetrySeconds; }

private:
    std::array<Record, kRecordCount> m_records;
    int m_selected = 0;
    std::int32_t m_timeUnit = 0;
    float m_detailTimer = 0.0f;
};
