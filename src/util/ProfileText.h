#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The lines of an ini file, edited in place so that its comments, order, line ends and encoding survive.
/// The file is narrow text, or UTF-16 when it starts with that byte order mark.
class ProfileText {
public:
    explicit ProfileText(std::string_view fileBytes);

    std::optional<std::string> GetValue(std::string_view section, std::string_view key) const;
    /// A new key goes behind the section's last key, and a new section to the end.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    std::vector<std::string> GetSectionNames() const;

    std::string ToFileBytes() const;

private:
    /// Where a key's line is, or else where it would be inserted.
    struct Place {
        std::size_t line = 0;
        bool hasSection = false;
        bool hasKey = false;
    };

    Place Find(std::string_view section, std::string_view key) const;

    std::string_view m_byteOrderMark;
    std::string_view m_lineEnd = "\r\n";
    std::vector<std::string> m_lines;
};
