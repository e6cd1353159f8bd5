#include "platform/fonts/FontCatalog.h"

#include "platform/files/Paths.h"
#include "platform/fonts/Font.h"
#include "platform/text/Ascii.h"

#include <algorithm>
#include <fontconfig/fcfreetype.h>

namespace platform {

const char* FontFile::Path() const
{
    FcChar8* path = nullptr;
    return FcPatternGetString(m_pattern.get(), FC_FILE, 0, &path) == FcResultMatch ? reinterpret_cast<char*>(path) : "";
}

int FontFile::Integer(const char* property, int fallback) const
{
    int value = 0;
    return FcPatternGetInteger(m_pattern.get(), property, 0, &value) == FcResultMatch ? value : fallback;
}

int FontFile::Index() const
{
    return Integer(FC_INDEX, 0);
}

int FontFile::Weight() const
{
    return FcWeightToOpenType(Integer(FC_WEIGHT, FC_WEIGHT_REGULAR));
}

bool FontFile::IsSlanted() const
{
    return Integer(FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
}

bool FontFile::IsScalable() const
{
    FcBool outlines = FcFalse;
    return FcPatternGetBool(m_pattern.get(), FC_OUTLINE, 0, &outlines) == FcResultMatch && outlines;
}

bool FontFile::HasName(std::string_view name) const
{
    for (const char* property : {FC_FAMILY, FC_FULLNAME}) {
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(m_pattern.get(), property, i, &value) == FcResultMatch; ++i) {
            if (EqualsIgnoreCase(name, reinterpret_cast<char*>(value)))
                return true;
        }
    }
    return false;
}

bool FontFile::Covers(char32_t character) const
{
    FcCharSet* characters = nullptr;
    return FcPatternGetCharSet(m_pattern.get(), FC_CHARSET, 0, &characters) == FcResultMatch &&
           FcCharSetHasChar(characters, character);
}

FontCatalog& FontCatalog::Get()
{
    static FontCatalog catalog;
    return catalog;
}

bool FontCatalog::AddPrivateFile(const std::string& path)
{
    const auto isKnown = [&] {
        return std::ranges::any_of(m_privateFiles, [&](const FontFile& file) { return file.Path() == path; });
    };
    if (isKnown())
        return true;

    int count = 1;
    for (int index = 0; index < count; ++index) {
        FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), index, nullptr, &count);
        if (!pattern)
            break;
        if (const FontFile file(pattern); file.IsScalable())
            m_privateFiles.push_back(file);
    }
    return isKnown();
}

std::vector<FontFile> FontCatalog::SystemFonts(std::string_view name, int weight)
{
    if (!m_config)
        m_config.reset(FcInitLoadConfigAndFonts());
    if (!m_config)
        return {};

    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> wanted(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(name).c_str()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcConfigSubstitute(m_config.get(), wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());

    FcResult result = FcResultMatch;
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
        FcFontSort(m_config.get(), wanted.get(), FcFalse, nullptr, &result), FcFontSetDestroy);

    std::vector<FontFile> files;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPatternReference(sorted->fonts[i]);
        if (const FontFile file(sorted->fonts[i]); file.IsScalable())
            files.push_back(file);
    }
    return files;
}

std::vector<FontFile> FontCatalog::Candidates(std::string_view name, int weight)
{
    // The light styles of a family are too faint for the screen, and can be had by their own names.
    weight = std::max(weight, Font::kRegular);

    std::vector<FontFile> files = m_privateFiles;
    std::ranges::stable_sort(files, {}, [weight](const FontFile& file) {
        return std::pair(file.IsSlanted(), std::abs(file.Weight() - weight));
    });
    const std::vector<FontFile> system = SystemFonts(name, weight);
    files.insert(files.end(), system.begin(), system.end());
    std::ranges::stable_partition(files, [name](const FontFile& file) { return file.HasName(name); });
    return files;
}

bool AddPrivateFontFile(std::string_view path)
{
    return FontCatalog::Get().AddPrivateFile(ResolvePath(path));
}

std::string FontFamilyName(std::string_view path)
{
    const std::string file = ResolvePath(path);
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    if (!pattern)
        return {};
    FcChar8* family = nullptr;
    std::string name;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family)
        name = reinterpret_cast<const char*>(family);
    FcPatternDestroy(pattern);
    return name;
}

} // namespace platform
