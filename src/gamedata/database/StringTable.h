#pragma once

#include "engine/core/ByteReader.h"

#include <unordered_map>

/// The texts of one language, by key.
class StringTable {
public:
    static constexpr std::size_t kKeyFieldSize = 64;
    static constexpr std::size_t kMaxTextSize = 8192; ///< With its zero.

    StringTable() = default;
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    /// Replaces the table by the entries of a string file. False when some were damaged: the others are kept.
    bool Load(ByteView file);

    /// Null when the key is absent. No text is empty.
    const char* Find(std::string_view key) const;

private:
    std::vector<char> m_blob; ///< Each key and then its text, with their zeros.
    std::unordered_map<std::string_view, const char*> m_texts;
};
