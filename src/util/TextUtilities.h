#pragma once

#include <span>
#include <string>
#include <string_view>

/// The folder without its trailing blanks and tabs, a backslash unless it ends in a separator, and the name.
/// An empty folder gives the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

std::string IntToString(int value);

/// Fills a text field: at most its size less one of the text's bytes, then zeros.
void CopyTextBounded(std::span<char> field, std::string_view text);

/// From days since 1900 to seconds since 1970. Earlier days give 0.
int DayCountToUnixTime(float days);

/// A replacement that is shorter than the token is searched again, so "-" for "--" shortens any run to one. A longer
/// one is not, because that might never end. An empty token occurs nowhere.
std::string StringReplaceAll(std::string_view text, std::string_view token, std::string_view replacement);
std::string StringReplaceInt(std::string_view text, std::string_view token, int value);

/// The text as one part of a web address: every byte but letters, digits and "-._~" as %XX.
std::string EscapeForAddress(std::string_view text);

/// The bytes of the letter that the text starts with: 1 for A to Z, 2 for the letters of the two-byte ranges that
/// lead with 0xE3 and 0xE5, and 0 for anything else.
int LetterUnitLength(std::string_view text);

/// The bytes of the run of letters, or of the run of other bytes, that the text starts with. 0 only for no text.
/// `count` limits the run, though a letter that starts within it is taken whole.
int NextTokenLength(std::string_view text, int count);
