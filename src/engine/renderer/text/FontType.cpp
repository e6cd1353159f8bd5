#include "engine/renderer/text/FontType.h"

#include "engine/renderer/text/FontString.h"

CSkFontType::CSkFontType(const SkFontFace& face, std::int32_t id, std::int32_t height)
    : m_face(face), m_id(id), m_height(height)
{}

CSkFontType::~CSkFontType() = default;

CSkFontString* CSkFontType::GetFontString(std::u16string_view text)
{
    if (text.empty())
        return nullptr;
    if (const auto found = m_pieces.find(text); found != m_pieces.end())
        return found->second.get();

    std::unique_ptr<CSkFontString> piece(new CSkFontString(*this, text));
    const std::u16string_view key = piece->GetText();
    return m_pieces.emplace(key, std::move(piece)).first->second.get();
}

void CSkFontType::Delete(CSkFontString& piece)
{
    m_pieces.erase(m_pieces.find(piece.GetText()));
}
