#include "support/Hex.h"

#include <charconv>
#include <stdexcept>
#include <string>

std::vector<std::uint8_t> Hex(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    while (!text.empty()) {
        std::size_t used = 1;
        if (const std::size_t close = text.find('\'', 1); text[0] == '\'' && close != text.npos) {
            bytes.insert(bytes.end(), text.begin() + 1, text.begin() + close);
            used = close + 1;
        } else if (text[0] != ' ' && text[0] != '\n') {
            used = 2;
            const char* const end = text.data() + std::min(used, text.size());
            if (std::from_chars(text.data(), end, bytes.emplace_back(), 16).ptr - text.data() != 2)
                throw std::invalid_argument("not hex: " + std::string(text));
        }
        text.remove_prefix(used);
    }
    return bytes;
}
