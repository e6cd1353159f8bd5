#pragma once

#include <memory>
#include <string>
#include <string_view>

/// Ini text in memory, read and changed one current section at a time. Names ignore letter case, and of two equal
/// keys the later holds. For an ini file on disk see CIni.
class IniFile {
public:
    /// Empty, with "BOOT" as the current section.
    IniFile();
    ~IniFile();

    /// Adds the text's sections and keys to those that are there.
    bool LoadData(std::string_view text);
    std::string SaveData() const;

    void SetSection(std::string_view section) { m_section = section; }
    const std::string& GetSection() const { return m_section; }

    /// The default stands in for a value that is missing or empty. A missing one is noted in the debug output.
    std::string GetStr(std::string_view key, std::string_view defaultText = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;

    /// Makes the section and the key as needed.
    bool SetStr(std::string_view key, std::string_view value);

private:
    class Document;

    std::string m_section = "BOOT";
    std::unique_ptr<Document> m_document;
};
