#include "engine/scene/CompositeModelTemplate.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/String.h"
#include "platform/text/Numbers.h"

SK_OBJECT_MODULE(CSkObjectModule_CompositeModelTemplate, CSkCompositeModelTemplate);

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kVersionWithDefinitionOnly = 1;

std::optional<SkCompositePart> ParsePart(const CSkString& line)
{
    constexpr std::size_t kWordsBeforeValues = 2;
    SkCompositePart part;
    const std::vector<CSkString> words = SkString_Split(line, " ");
    if (words.size() != kWordsBeforeValues + part.values.size())
        return std::nullopt;

    part.id = platform::ParseInt(words[0].View());
    part.name = words[1].View();
    for (std::size_t index = 0; index < part.values.size(); ++index)
        part.values[index] = platform::ParseInt(words[kWordsBeforeValues + index].View());
    return part;
}

} // namespace

bool CSkCompositeModelTemplate::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.MarkedHeader(kClassGuid);
    if (version != kVersion && version != kVersionWithDefinitionOnly)
        return in.Ok();

    if (version == kVersion)
        in.BaseChunk(*this);
    const std::string definition = in.String();
    const std::int32_t extraSize = version == kVersion ? in.Read<std::int32_t>() : 0;
    const std::vector<char> extraData = in.Array<char>(std::max(extraSize, 0));
    if (!in.Ok())
        return false;

    SetDefinition(definition);
    m_extraData.assign(extraData.begin(), extraData.end());
    return true;
}

bool CSkCompositeModelTemplate::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    return out.MarkedHeader(kClassGuid, kVersion).BaseChunk(*this).String(m_definition).Array(m_extraData).Ok();
}

void CSkCompositeModelTemplate::SetDefinition(std::string_view text)
{
    m_definition = text;
    m_parts.clear();
    for (const CSkString& line : SkString_Split(CSkString(m_definition), "\n\r")) {
        if (std::optional<SkCompositePart> part = ParsePart(line))
            m_parts.push_back(std::move(*part));
    }
}

std::optional<std::size_t> CSkCompositeModelTemplate::FindPart(std::int32_t id) const
{
    for (std::size_t index = 0; index < m_parts.size(); ++index) {
        if (m_parts[index].id == id)
            return index;
    }
    return std::nullopt;
}
