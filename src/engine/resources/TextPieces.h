#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text is drawn in pieces: an Arabic word, whose letters are shaped together, or else one character with the Thai
// marks that sit on it. Any thread.

bool SkText_IsThaiCombiningMark(char16_t character);

/// Exchanges ( and ), < and >, [ and ], { and }.
void SkText_MirrorBracket(char16_t& character);

/// The first piece of the text; empty only when the text is.
std::u16string_view SkText_NextToken(std::u16string_view text);

/// The pieces of the text up to its first zero, in the order in which they stand from left to right, with brackets
/// mirrored where they are read from the right. A simplified bidirectional ordering: the first piece gives the
/// direction of the whole, and there are no embedding levels.
std::vector<std::u16string> SkText_SplitAndOrder(std::u16string_view text);
