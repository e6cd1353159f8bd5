#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One instance of a day's list in the weekly plan.
struct WeekInstanceEntry {
    std::int32_t zoneId = 0;
    std::string name;
    std::int32_t level = 0;
    bool open = false;
};

struct WeekInstanceDay;

/// The weekly plan of mirror instances: for each of seven days, the instances of each group and whether the group is
/// open that day; its functions page through days, teleport, buy a reset and top up tickets. Main thread only.
class CWeekInstanceFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kDayCount = 7;
    static constexpr std::int32_t kZoneRecordBase = 750000;
    static constexpr std::int32_t kMaxZone = 999;

    using Plan = std::map<std::int32_t, std::map<std::int32_t, std::vector<WeekInstanceEntry>>>;

    explicit CWeekInstanceFrame(InterfaceManager* manager);
    ~CWeekInstanceFrame() override;

    /// Null while there is none.
    static CWeekInstanceFrame* GetInstance();

    void RegisterFunctions() override;

    /// Replaces the plan from the zone records and the open (day, group) pairs that the server sends, sets today and
    /// the shown day, and raises "UPDATE_WEEK_INSTANCE_FRAME". A negative count stands for none.
    virtual void SetPlan(std::int32_t today, std::int32_t count, const WeekInstanceDay* pairs);

    /// Entry n (0-based) of the shown day's group; null when absent.
    const WeekInstanceEntry* GetEntry(std::int32_t group, std::int32_t n) const;
    /// The shown day's list of the group; null when absent.
    const std::vector<WeekInstanceEntry>* GetGroup(std::int32_t group) const;
    const Plan& GetPlan() const { return m_plan; }
    std::int32_t GetToday() const { return m_today; }
    std::int32_t GetShowDay() const { return m_showDay; }
    void SetShowDay(std::int32_t day) { m_showDay = day; }
    /// Sends the reset unless the account money falls short of the cost times the resets bought plus one.
    bool Reset();

private:
    Plan m_plan;
    std::int32_t m_today = 0;
    std::int32_t m_showDay = 0;
};
