#pragma once

#include "engine/core/Object.h"

#include <vector>

/// Finds every occurrence of a byte pattern, overlapping ones included, with the algorithm of Franek, Jennings and
/// Smyth: Sunday's shifts until the last byte fits, then Knuth-Morris-Pratt for as long as a prefix does.
class CSkAlgorithm_PatternMatch_FJS : public ISkObject {
public:
    SK_CLASS(CSkAlgorithm_PatternMatch_FJS, ISkObject);
    SK_CLASS_GUID("DFDBB750-4FDB-23B3-A5D4-7CB294C6D5AE");

    /// False for an empty pattern, which changes nothing.
    bool SetPattern(std::string_view pattern);
    std::size_t GetPatternLength() const { return m_pattern.size(); }
    const std::string& GetPattern() const { return m_pattern; }

    /// Replaces the matches with those in this text.
    void Search(std::string_view text);
    std::size_t GetMatchCount() const { return m_matches.size(); }
    /// Where a match starts. They are in rising order.
    std::size_t GetMatch(std::size_t index) const { return m_matches[index]; }

private:
    static constexpr std::size_t kAlphabetSize = 256;

    void BuildBorders();
    void BuildShifts();
    std::size_t SkipToCandidate(std::string_view text, std::size_t start) const;

    std::string m_pattern;
    std::vector<std::ptrdiff_t>
        m_borders; ///< By the number of bytes matched: how many still fit after the shift, or -1.
    std::array<std::size_t, kAlphabetSize> m_shifts{}; ///< By the byte that follows the window.
    std::vector<std::size_t> m_matches;
};
