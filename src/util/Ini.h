#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// An ini file on disk. Every call goes to the file, and a write leaves the other lines as they are.
///
/// Names ignore letter case, and of two equal sections or keys the first holds. A value loses the blanks and one pair
/// of quotes around it. A write answers false, and changes nothing, when the section or key is empty or the file
/// cannot be written; it makes the file when there is none.
class CIni {
public:
    explicit CIni(std::string_view path = {}) : m_pathName(path) {}

    void SetPathName(std::string_view path) { m_pathName = path; }
    const std::string& GetPathName() const { return m_pathName; }

    /// The default stands in for a missing key, not for an empty value.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultText = {}) const;
    /// Copies the whole characters that fit and a terminator, and answers their bytes without it.
    int GetString(std::string_view section, std::string_view key, std::span<char> destination,
                  std::string_view defaultText) const;

    // For these the default stands in for an empty value too. A base other than 2, 8 or 16 means 10.
    std::uint32_t GetUInt(std::string_view section, std::string_view key, std::uint32_t defaultValue,
                          int base = 10) const;
    std::int32_t GetInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    double GetDouble(std::string_view section, std::string_view key, double defaultValue) const;
    /// True for "true", "yes" and any number but 0.
    bool GetBool(std::string_view section, std::string_view key, bool defaultValue) const;

    /// A value ends at its first line break.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;
    /// Base 10 writes the bits as a signed number, so it serves for signed values too.
    bool WriteUInt(std::string_view section, std::string_view key, std::uint32_t value, int base = 10) const;
    /// A precision of 0 or less gives six decimals.
    bool WriteDouble(std::string_view section, std::string_view key, double value, int precision = 0) const;
    bool WriteBool(std::string_view section, std::string_view key, bool value) const;

    std::vector<std::string> GetSectionNames() const;
    bool IsSectionExist(std::string_view name) const;

private:
    std::string GetNumberText(std::string_view section, std::string_view key) const;

    std::string m_pathName;
};
