#pragma once

#include "gamedata/role/RoleDataEx.h"

#include <climits>

/// The globals that the role data's topics share. Main thread only.
struct RoleGlobals {
    RoleDataHooks hooks;
    std::uint32_t clock = 0;
    std::uint32_t clockBase = 0; ///< Nothing moves it: the role clock is the system's.
    std::uint32_t ticks = 0;
    std::int32_t zoneId = 0;
    std::int32_t learnMagicBase = 590000;
    int pkRuleMode = 0;
    /// Role values 7062..7068, which nothing in the client sets.
    std::array<std::int32_t, 7> sharedValues{};
    std::int64_t moneyGained = 0;
    std::int64_t moneySpent = 0;
    std::int64_t accountGained = 0;
    std::int64_t accountSpent = 0;
    std::int32_t ledgerTaken = 0; ///< What the last consumption took from the ledger, and from whom.
    std::int32_t ledgerTakenBy = -1;
    /// The time in seconds and the hour offset by which the ledger counts its days. Nothing sets them, so every
    /// roll computes day 0.
    std::int64_t ledgerSeconds = 0;
    std::int64_t ledgerHourOffset = 0;
};

RoleGlobals& GetRoleGlobals();

/// Counters from the server may hold any value; these stop at the ends of the range.
inline void CountUp(std::int32_t& counter)
{
    if (counter < INT32_MAX)
        ++counter;
}

inline void CountDown(std::int32_t& counter)
{
    if (counter > INT32_MIN)
        --counter;
}
