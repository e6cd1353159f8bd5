#include "engine/core/String.h"

#include "engine/core/Hash.h"
#include "platform/text/Ascii.h"

namespace {

constexpr std::string_view kWorldSuffix = ".wdb";

std::int32_t ToPosition(std::size_t found)
{
    return found == std::string_view::npos ? CSkString::kNotFound : static_cast<std::int32_t>(found);
}

} // namespace

CSkString CSkString::FromRange(const char* source, std::int32_t start, std::int32_t end)
{
    if (!source)
        return {};
    if (start < 0 || end < start)
        return "";
    return CSkString(std::string_view(source + start, source + end + 1));
}

void CSkString::SetText(std::string text)
{
    m_hash = SkHash_HashData(text);
    m_text = std::move(text);
}

void CSkString::Assign(const char* text)
{
    SetText(text ? text : "");
    if (!text)
        m_hash = 0;
}

void CSkString::AssignString(const CSkString& other)
{
    if (other.m_text)
        *this = other;
}

void CSkString::Append(const char* text)
{
    SetText(std::string(View()).append(text ? text : ""));
}

void CSkString::Truncate(std::int32_t count)
{
    if (count >= 0 && count < GetLength())
        m_text->resize(static_cast<std::size_t>(count));
    m_hash = SkHash_HashData(View());
}

void CSkString::TrimLeft(std::int32_t count)
{
    if (count >= 0 && count < GetLength())
        m_text->erase(0, static_cast<std::size_t>(count));
    m_hash = SkHash_HashData(View());
}

void CSkString::ToLower()
{
    if (m_text)
        m_text = platform::AsciiLower(*m_text);
    m_hash = SkHash_HashData(View());
}

std::int32_t CSkString::LastIndexOf(const char* text) const
{
    return text ? ToPosition(View().rfind(text)) : kNotFound;
}

bool CSkString::Equals(const char* text) const
{
    return m_text && text && *m_text == text;
}

bool CSkString::EqualsString(const CSkString& other) const
{
    return GetLength() > 0 && *this == other;
}

std::int32_t SkString_FindWdb(const CSkString& text)
{
    return ToPosition(text.View().find(kWorldSuffix));
}

void SkString_StripWdb(CSkString& text)
{
    if (!text.GetText())
        return;
    std::string stripped(text.View());
    if (const std::size_t found = stripped.find(kWorldSuffix); found != std::string::npos)
        stripped.erase(found, kWorldSuffix.size());
    text = CSkString(stripped);
}

std::vector<CSkString> SkString_Split(const CSkString& text, const CSkString& delimiters)
{
    std::vector<CSkString> tokens;
    const std::string_view all = text.View();
    for (std::size_t start = all.find_first_not_of(delimiters.View()); start != std::string_view::npos;) {
        const std::size_t end = all.find_first_of(delimiters.View(), start);
        tokens.emplace_back(all.substr(start, end - start));
        start = all.find_first_not_of(delimiters.View(), end);
    }
    return tokens;
}
