#include "engine/core/PatternMatch.h"

#include <algorithm>

bool CSkAlgorithm_PatternMatch_FJS::SetPattern(std::string_view pattern)
{
    if (pattern.empty())
        return false;
    m_pattern = pattern;
    BuildBorders();
    BuildShifts();
    return true;
}

void CSkAlgorithm_PatternMatch_FJS::BuildBorders()
{
    m_borders.assign(m_pattern.size() + 1, -1);
    std::ptrdiff_t border = -1;
    for (std::size_t matched = 1; matched <= m_pattern.size(); ++matched) {
        while (border >= 0 && m_pattern[matched - 1] != m_pattern[border])
            border = m_borders[border];
        ++border;
        const bool wouldFailAgain = matched < m_pattern.size() && m_pattern[matched] == m_pattern[border];
        m_borders[matched] = wouldFailAgain ? m_borders[border] : border;
    }
}

void CSkAlgorithm_PatternMatch_FJS::BuildShifts()
{
    m_shifts.fill(m_pattern.size() + 1);
    for (std::size_t index = 0; index < m_pattern.size(); ++index)
        m_shifts[static_cast<std::uint8_t>(m_pattern[index])] = m_pattern.size() - index;
}

/// The next window whose last byte fits, or one that runs off the text.
std::size_t CSkAlgorithm_PatternMatch_FJS::SkipToCandidate(std::string_view text, std::size_t start) const
{
    std::size_t end = start + m_pattern.size();
    while (end <= text.size() && text[end - 1] != m_pattern.back())
        end += end < text.size() ? m_shifts[static_cast<std::uint8_t>(text[end])] : 1;
    return end - m_pattern.size();
}

void CSkAlgorithm_PatternMatch_FJS::Search(std::string_view text)
{
    m_matches.clear();
    if (m_pattern.empty())
        return;

    std::size_t start = 0;
    std::size_t matched = 0;
    for (;;) {
        if (matched == 0)
            start = SkipToCandidate(text, start);
        if (start + m_pattern.size() > text.size())
            return;
        while (matched < m_pattern.size() && text[start + matched] == m_pattern[matched])
            ++matched;
        if (matched == m_pattern.size())
            m_matches.push_back(start);

        const std::ptrdiff_t border = m_borders[matched];
        start += static_cast<std::size_t>(static_cast<std::ptrdiff_t>(matched) - border);
        matched = static_cast<std::size_t>(std::max<std::ptrdiff_t>(border, 0));
    }
}
