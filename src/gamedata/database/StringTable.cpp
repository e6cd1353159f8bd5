#include "gamedata/database/StringTable.h"

#include "gamedata/database/RuleTables.h"
#include "util/TextUtilities.h"

namespace {

std::string Unescape(std::string_view text)
{
    if (text.find('\\') == std::string_view::npos)
        return std::string(text);
    return StringReplaceAll(StringReplaceAll(text, "\\32", " "), "\\n", "\n");
}

void AppendWithZero(std::vector<char>& blob, std::string_view text)
{
    blob.insert(blob.end(), text.begin(), text.end());
    blob.push_back('\0');
}

} // namespace

bool StringTable::Load(ByteView file)
{
    m_texts.clear();
    m_blob.clear();

    bool intact = true;
    std::size_t count = 0;
    for (ByteReader in(file); in.Remaining() > 0;) {
        const std::string_view key = in.FixedText(kKeyFieldSize);
        const auto textSize = in.Read<std::uint32_t>();
        const std::string_view text = in.FixedText(textSize);
        if (!in.Ok() || key.size() == kKeyFieldSize || textSize > kMaxTextSize) {
            intact = false;
        } else if (!text.empty()) {
            AppendWithZero(m_blob, key);
            AppendWithZero(m_blob, Unescape(text));
            ++count;
        }
    }

    // The blob no longer moves.
    m_blob.shrink_to_fit();
    m_texts.reserve(count);
    for (ByteReader in(m_blob.data(), m_blob.size()); in.Remaining() > 0;) {
        const std::string_view key = in.TerminatedText();
        m_texts[key] = in.TerminatedText().data();
    }
    return intact;
}

const char* StringTable::Find(std::string_view key) const
{
    return ValueOr(EntryFor(m_texts, key));
}
