#pragma once

#include <cstddef>
#include <string_view>

/// The width of the word character at the start of the text: 1 for an ASCII letter, 2 for the two-byte letters that
/// the chat filters know (0xE3 followed by 0x80 to 0xBF other than 0x97 and 0xB7, and 0xE5 0xB8); 0 for anything else.
std::size_t WordCharWidth(std::string_view text);

/// The length of the next token at the start of the text: a run of word characters, or a run of anything else (at
/// least one byte), never beyond the text's end; 0 for an empty text.
std::size_t NextWordToken(std::string_view text);
