#pragma once

#include <cstdint>

/// Which camps may fight which. None may until an entry is set. Main thread only.
class CampRelationTable {
public:
    static constexpr int kCampCount = 15;

    /// False for a number that is no camp.
    static bool Get(int camp, int other) { return AreCamps(camp, other) && s_entries[camp][other] != 0; }

    static void Set(int camp, int other, std::int32_t relation)
    {
        if (AreCamps(camp, other))
            s_entries[camp][other] = relation;
    }

private:
    static bool AreCamps(int a, int b) { return a >= 0 && a < kCampCount && b >= 0 && b < kCampCount; }

    static inline std::int32_t s_entries[kCampCount][kCampCount];
};
