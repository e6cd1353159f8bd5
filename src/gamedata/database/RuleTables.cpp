#include "gamedata/database/RuleTables.h"

#include "engine/core/ByteReader.h"
#include "util/HashLookup2.h"

#include <numeric>

RuleTables& GetRuleTables()
{
    static RuleTables tables;
    return tables;
}

CombinationRow NormaliseCombination(const CombinationRow& row)
{
    std::map<std::int32_t, std::uint32_t> counts;
    for (std::size_t i = 0; i < CombinationRow::kMaterialCount; ++i) {
        if (row.MaterialID[i] != 0 && row.MaterialCount[i] != 0)
            counts[row.MaterialID[i]] += static_cast<std::uint32_t>(row.MaterialCount[i]);
    }
    CombinationRow normalised{row.ProductID, row.ProductCount, {}, {}};
    std::size_t next = 0;
    for (const auto& [id, count] : counts) {
        normalised.MaterialID[next] = id;
        normalised.MaterialCount[next++] = static_cast<std::int32_t>(count);
    }
    return normalised;
}

std::uint32_t CombinationKey(const CombinationRow& normalised)
{
    CombinationRow reduced = normalised;
    reduced.ProductID = 0;
    reduced.ProductCount = 0;
    if (reduced.MaterialCount[0] > 1) {
        std::int64_t divisor = 0;
        for (const std::int64_t count : reduced.MaterialCount)
            divisor = std::gcd(divisor, count);
        for (std::int32_t& count : reduced.MaterialCount)
            count /= static_cast<std::int32_t>(divisor);
    }
    return HashLookup2(AsText(BytesOf(reduced)));
}
