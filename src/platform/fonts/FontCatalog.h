#pragma once

#include <fontconfig/fontconfig.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One style of a typeface, in a file.
class FontFile {
public:
    /// Takes over the caller's reference.
    explicit FontFile(FcPattern* pattern) : m_pattern(pattern, FcPatternDestroy) {}

    const char* Path() const;
    /// Within a collection.
    int Index() const;
    /// From 100 to 900.
    int Weight() const;
    bool IsSlanted() const;
    bool IsScalable() const;
    bool HasName(std::string_view name) const;
    bool Covers(char32_t character) const;

private:
    int Integer(const char* property, int fallback) const;

    std::shared_ptr<FcPattern> m_pattern;
};

/// The fonts that the program can use: its private files and the system's. Main thread only.
class FontCatalog {
public:
    static FontCatalog& Get();

    /// `path` is the system's.
    bool AddPrivateFile(const std::string& path);

    /// Every usable font, in the order in which to try them for that name and weight.
    std::vector<FontFile> Candidates(std::string_view name, int weight);

private:
    std::vector<FontFile> SystemFonts(std::string_view name, int weight);

    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> m_config{nullptr, FcConfigDestroy};
    std::vector<FontFile> m_privateFiles;
};

} // namespace platform
