#include "gamedata/database/WordTokens.h"

std::size_t WordCharWidth(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
        return 1;
    if (text.size() < 2)
        return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (first == 0xE3 && second >= 0x80 && second <= 0xBF && second != 0x97 && second != 0xB7)
        return 2;
    if (first == 0xE5 && second == 0xB8)
        return 2;
    return 0;
}

std::size_t NextWordToken(std::string_view text)
{
    if (text.empty())
        return 0;
    std::size_t length = 0;
    if (WordCharWidth(text) > 0) {
        while (length < text.size()) {
            const std::size_t width = WordCharWidth(text.substr(length));
            if (width == 0)
                break;
            length += width;
        }
        return length;
    }
    while (length < text.size() && WordCharWidth(text.substr(length)) == 0)
        ++length;
    return length;
}
