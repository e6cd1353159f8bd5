#include "engine/renderer/text/Fonts.h"

#include "engine/renderer/text/GlyphCache.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/TextPieces.h"
#include "platform/fonts/Font.h"
#include "platform/text/Ascii.h"

#include <list>

namespace {

constexpr std::int32_t kFirstFontId = 64;

struct FontSystem {
    std::list<SkFontFace> faces;
    std::vector<std::unique_ptr<CSkFontType>> fonts;
    std::unique_ptr<SkGlyphCache> glyphs;
};

/// Never destroyed: a program that exits without a shutdown must not release the atlas into an engine that has gone.
FontSystem& System()
{
    static FontSystem* const system = new FontSystem;
    return *system;
}

int WeightOf(SkFontWeight weight)
{
    return weight == SkFontWeight::Thin ? 200 : weight == SkFontWeight::Heavy ? 900 : 600;
}

const SkFontFace* FindOrOpenFace(std::string_view name, SkFontWeight weight, SkFontOutline outline)
{
    // The outline is drawn, not rasterised, so faces that differ in nothing else share their font.
    std::shared_ptr<platform::Font> font;
    for (const SkFontFace& face : System().faces) {
        if (face.weight != weight || !platform::EqualsIgnoreCase(face.name, name))
            continue;
        if (face.outline == outline)
            return &face;
        font = face.font;
    }

    if (!font)
        font = platform::Font::Open(name, SkFontFace::kRasterHeight, WeightOf(weight));
    return font ? &System().faces.emplace_back(SkFontFace{std::string(name), weight, outline, font}) : nullptr;
}

} // namespace

CSkFontType* CSkFontType::Create(std::string_view faceName, std::int32_t height, SkFontWeight weight,
                                 SkFontOutline outline)
{
    const SkFontFace* face = height >= kMinHeight ? FindOrOpenFace(faceName, weight, outline) : nullptr;
    if (!face)
        return nullptr;

    auto& fonts = System().fonts;
    for (const auto& font : fonts) {
        if (&font->m_face == face && font->m_height == height)
            return font.get();
    }
    const std::int32_t id = kFirstFontId + std::int32_t(fonts.size());
    return fonts.emplace_back(new CSkFontType(*face, id, height)).get();
}

void SkFont_Initialize(std::function<void()> onFlush)
{
    SkFontCache_FlushAll();
    System().glyphs.reset();
    if (const CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance())
        System().glyphs = std::make_unique<SkGlyphCache>(*renderer->GetTextAtlas(), std::move(onFlush));
}

void SkFont_Shutdown()
{
    System().glyphs.reset();
    System().fonts.clear();
    System().faces.clear();
}

void SkFontCache_FlushAll()
{
    if (System().glyphs)
        System().glyphs->FlushAll();
}

std::size_t SkFont_GetFaceCount()
{
    return System().faces.size();
}

void SkFont_SelectTextEffect()
{
    if (CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance()) {
        renderer->SetEffectType(sk2DFXTYPE_TEXTBLIT_FILTER);
        renderer->SetTexture(renderer->GetTextAtlas(), false);
    }
}

bool SkFont_DrawText(CSkFontType* font, float x, float y, std::uint32_t color, std::u16string_view text)
{
    if (!font)
        return false;

    SkFont_SelectTextEffect();
    text = text.substr(0, text.find(u'\0'));
    // Each line is ordered by itself, or those of a right-to-left text would come out last first.
    for (std::size_t start = 0; start < text.size(); y += float(font->GetHeight())) {
        const std::u16string_view line = text.substr(start, text.find(u'\n', start) - start);
        start += line.size() + 1;

        float penX = x;
        for (const std::u16string& token : SkText_SplitAndOrder(line)) {
            CSkFontString* piece = font->GetFontString(token);
            piece->Draw(penX, y, color);
            penX += piece->GetWidth();
        }
    }
    return true;
}
