#include "platform/fonts/Font.h"

#include "platform/fonts/FontCatalog.h"
#include "platform/text/Unicode.h"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include <map>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace platform {
namespace {

/// FreeType measures in 64ths of a pixel.
constexpr int kSubpixels = 64;
constexpr char16_t kFirstRightToLeftCharacter = 0x0590;
/// Thickened stems gain this part of the em.
constexpr int kEmboldenDivisor = 32;

using Library = std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)>;
using Face = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;

/// Joins Arabic letters, and puts the characters in the order in which they stand from left to right.
std::u16string ToVisualForm(std::u16string_view text)
{
    if (std::ranges::all_of(text, [](char16_t character) { return character < kFirstRightToLeftCharacter; }))
        return std::u16string(text);

    UErrorCode status = U_ZERO_ERROR;
    const auto capacity = static_cast<std::int32_t>(text.size());
    std::u16string shaped(text.size(), u'\0');
    const std::int32_t shapedLength = u_shapeArabic(text.data(), capacity, shaped.data(), capacity,
                                                    U_SHAPE_LETTERS_SHAPE | U_SHAPE_PRESERVE_PRESENTATION, &status);

    const icu::LocalUBiDiPointer ordering(ubidi_open());
    ubidi_setPara(ordering.getAlias(), shaped.data(), shapedLength, UBIDI_LTR, nullptr, &status);
    std::u16string visual(text.size(), u'\0');
    const std::int32_t length =
        ubidi_writeReordered(ordering.getAlias(), visual.data(), capacity, UBIDI_DO_MIRRORING, &status);
    return U_SUCCESS(status) ? visual.substr(0, length) : std::u16string(text);
}

bool IsInvisible(char32_t character)
{
    const auto code = static_cast<UChar32>(character);
    return u_charType(code) == U_CONTROL_CHAR || u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

/// The ascent and the descent in font units, between which no glyph is cut off.
std::pair<double, double> LineMetrics(FT_Face face)
{
    const auto* table = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (table && table->usWinAscent > 0)
        return {table->usWinAscent, table->usWinDescent};
    if (face->ascender > 0 && face->descender <= 0)
        return {face->ascender, -face->descender};
    return {face->units_per_EM, 0};
}

void Stamp(const FT_GlyphSlotRec& glyph, int penX, int baseline, gfx::Image& image)
{
    constexpr gfx::Color kBlack = 0xFF000000;
    constexpr gfx::Color kGreyStep = 0x010101;

    const FT_Bitmap& bitmap = glyph.bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            // What lies left of the image or above it wraps to a large number.
            const unsigned x = penX + glyph.bitmap_left + column;
            const unsigned y = baseline - glyph.bitmap_top + row;
            if (x >= image.width || y >= image.height)
                continue;
            const gfx::Color coverage = bitmap.buffer[std::ptrdiff_t(row) * bitmap.pitch + column];
            image.At(x, y) = std::max(image.At(x, y), kBlack | coverage * kGreyStep);
        }
    }
}

class FreeTypeFont final : public Font {
public:
    FreeTypeFont(std::vector<FontFile> files, int lineHeight, int weight)
        : m_files(std::move(files)), m_lineHeight(lineHeight), m_weight(weight)
    {}

    /// Takes the first file that can be read for its own, and the size from that.
    bool Start()
    {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        m_library.reset(library);

        for (; m_primary < m_files.size(); ++m_primary) {
            if (const Face face = OpenFace(m_files[m_primary])) {
                const auto [ascent, descent] = LineMetrics(face.get());
                const double pixelsPerUnit = m_lineHeight / (ascent + descent);
                m_emSize = std::lround(face->units_per_EM * pixelsPerUnit * kSubpixels);
                m_baseline = static_cast<int>(std::lround(ascent * pixelsPerUnit));
                return true;
            }
        }
        return false;
    }

    TextExtent Measure(std::u16string_view text) override
    {
        return {LayOut(text, [](FT_GlyphSlot, int) {}), m_lineHeight};
    }

    gfx::Image Render(std::u16string_view text) override
    {
        gfx::Image image(Measure(text).width, m_lineHeight, 0xFF000000);
        LayOut(text, [&](FT_GlyphSlot glyph, int penX) {
            if (FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) == 0)
                Stamp(*glyph, penX, m_baseline, image);
        });
        return image;
    }

private:
    Face OpenFace(const FontFile& file) const
    {
        FT_Face opened = nullptr;
        FT_New_Face(m_library.get(), file.Path(), file.Index(), &opened);
        Face face(opened, FT_Done_Face);
        if (face && face->units_per_EM == 0)
            face.reset();
        return face;
    }

    /// Null when the file cannot be read.
    FT_Face SizedFace(std::size_t file)
    {
        auto found = m_faces.find(file);
        if (found == m_faces.end()) {
            Face face = OpenFace(m_files[file]);
            if (face && FT_Set_Char_Size(face.get(), 0, m_emSize, 0, 0) != 0)
                face.reset();
            found = m_faces.emplace(file, std::move(face)).first;
        }
        return found->second.get();
    }

    /// When no font has the character, the primary one shows its sign for that.
    std::size_t FileFor(char32_t character)
    {
        for (std::size_t file = m_primary; file < m_files.size(); ++file) {
            if (m_files[file].Covers(character) && SizedFace(file))
                return file;
        }
        return m_primary;
    }

    /// Good until the next one is loaded.
    FT_GlyphSlot LoadGlyph(char32_t character)
    {
        const std::size_t file = FileFor(character);
        const FT_Face face = SizedFace(file);
        // Hints would fit the outlines to pixels that the caller scales anyway.
        if (!face || FT_Load_Char(face, character, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return nullptr;

        const FT_GlyphSlot glyph = face->glyph;
        if (m_weight >= kBold && m_files[file].Weight() < kBold) {
            const FT_Pos strength = m_emSize / kEmboldenDivisor;
            FT_Outline_EmboldenXY(&glyph->outline, strength, 0);
            if (glyph->advance.x != 0)
                glyph->advance.x += strength;
        }
        return glyph;
    }

    /// Calls `visit` with each glyph and its origin, and answers the width.
    template <class Visitor>
    int LayOut(std::u16string_view text, Visitor visit)
    {
        const std::u16string visual = ToVisualForm(text);
        int penX = 0;
        for (std::u16string_view rest = visual; !rest.empty();) {
            const DecodedCharacter character = DecodeUtf16(rest);
            rest.remove_prefix(character.length);
            if (const FT_GlyphSlot glyph =
                    IsInvisible(character.codePoint) ? nullptr : LoadGlyph(character.codePoint)) {
                visit(glyph, penX);
                penX += static_cast<int>(std::max<FT_Pos>(glyph->advance.x + kSubpixels / 2, 0) / kSubpixels);
            }
        }
        return penX;
    }

    const std::vector<FontFile> m_files;
    const int m_lineHeight;
    const int m_weight;
    std::size_t m_primary = 0;
    FT_F26Dot6 m_emSize = 0;
    int m_baseline = 0;
    Library m_library{nullptr, FT_Done_FreeType};
    std::map<std::size_t, Face> m_faces; ///< By file, as they are needed.
};

} // namespace

std::unique_ptr<Font> Font::Open(std::string_view name, int lineHeight, int weight)
{
    auto font = std::make_unique<FreeTypeFont>(FontCatalog::Get().Candidates(name, weight), lineHeight, weight);
    return lineHeight > 0 && font->Start() ? std::move(font) : nullptr;
}

} // namespace platform
