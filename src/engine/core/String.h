#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// An owned 8-bit text that keeps its hash, to serve as a key. It knows nothing of multi-byte characters.
class CSkString {
public:
    static constexpr std::int32_t kNotFound = -1;

    /// Has no text at all, and the hash 0.
    CSkString() = default;
    /// Null gives an empty text with the hash 0.
    CSkString(const char* text) { Assign(text); }
    explicit CSkString(std::string_view text) { SetText(std::string(text)); }

    /// The characters from `start` to `end`, both included. A null source gives a string without a text.
    static CSkString FromRange(const char* source, std::int32_t start, std::int32_t end);

    /// Null when it has no text.
    const char* GetText() const { return m_text ? m_text->c_str() : nullptr; }
    std::string_view View() const { return m_text ? std::string_view(*m_text) : std::string_view(); }
    std::int32_t GetLength() const { return static_cast<std::int32_t>(View().size()); }
    std::uint32_t GetHash() const { return m_hash; }

    void Assign(const char* text);
    /// Unlike assignment, changes nothing when the other has no text.
    void AssignString(const CSkString& other);
    void Append(const char* text);
    /// Keeps the first `count` bytes. A count that is negative or not below the length changes nothing.
    void Truncate(std::int32_t count);
    /// Drops the first `count` bytes. A count that is negative or not below the length changes nothing.
    void TrimLeft(std::int32_t count);
    /// ASCII letters only, so UTF-8 stays whole.
    void ToLower();

    std::int32_t LastIndexOf(const char* text) const;
    /// False when either has no text.
    bool Equals(const char* text) const;
    /// False for two empty strings.
    bool EqualsString(const CSkString& other) const;

    /// Equality as keys: the same characters and the same hash.
    bool operator==(const CSkString& other) const { return m_hash == other.m_hash && View() == other.View(); }

private:
    void SetText(std::string text);

    std::optional<std::string> m_text;
    std::uint32_t m_hash = 0;
};

/// Where the suffix of world files first occurs, or CSkString::kNotFound.
std::int32_t SkString_FindWdb(const CSkString& text);
/// Removes the first occurrence of that suffix.
void SkString_StripWdb(CSkString& text);

/// The runs of characters that are not among the delimiters. No token is empty.
std::vector<CSkString> SkString_Split(const CSkString& text, const CSkString& delimiters);

/// Holds the tokens of one SkString_Split at a time.
class CSkStringTokenizer {
public:
    void Tokenize(const CSkString& text, const CSkString& delimiters) { m_tokens = SkString_Split(text, delimiters); }
    std::size_t GetCount() const { return m_tokens.size(); }
    const CSkString& GetToken(std::size_t index) const { return m_tokens[index]; }
    void Clear() { m_tokens = std::vector<CSkString>(); }

private:
    std::vector<CSkString> m_tokens;
};
