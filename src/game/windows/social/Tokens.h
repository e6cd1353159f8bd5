#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Splits a command's argument text into words at blanks, runs of blanks counting as one, and gives back any run of
/// words as it stood. Used for the chat commands and the program's command line.
class Tokens {
public:
    Tokens() = default;
    explicit Tokens(std::string_view text) { Split(text); }

    void Split(std::string_view text);
    std::size_t Count() const { return m_words.size(); }
    bool Empty() const { return m_words.empty(); }
    /// Empty beyond the last word.
    std::string_view operator[](std::size_t index) const;
    /// The text from the start of word `first` to the end of word `last`, blanks between them kept; both are clamped
    /// to the words there are. Empty without words.
    std::string_view Text(std::ptrdiff_t first, std::ptrdiff_t last) const;

private:
    std::string m_text;
    std::vector<std::string_view> m_words;
};
