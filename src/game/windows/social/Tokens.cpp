#include "game/windows/social/Tokens.h"

#include <algorithm>

void Tokens::Split(std::string_view text)
{
    m_text = text;
    m_words.clear();
    const std::string_view all = m_text;
    std::size_t position = 0;
    while (position < all.size()) {
        const std::size_t start = all.find_first_not_of(' ', position);
        if (start == std::string_view::npos)
            break;
        std::size_t end = all.find(' ', start);
        if (end == std::string_view::npos)
            end = all.size();
        m_words.push_back(all.substr(start, end - start));
        position = end;
    }
}

std::string_view Tokens::operator[](std::size_t index) const
{
    return index < m_words.size() ? m_words[index] : std::string_view();
}

std::string_view Tokens::Text(std::ptrdiff_t first, std::ptrdiff_t last) const
{
    if (m_words.empty())
        return {};
    const std::ptrdiff_t top = static_cast<std::ptrdiff_t>(m_words.size()) - 1;
    first = std::clamp<std::ptrdiff_t>(first, 0, top);
    last = std::clamp<std::ptrdiff_t>(last, 0, top);
    if (last < first)
        return {};
    const char* begin = m_words[static_cast<std::size_t>(first)].data();
    const std::string_view end = m_words[static_cast<std::size_t>(last)];
    return std::string_view(begin, static_cast<std::size_t>(end.data() + end.size() - begin));
}
