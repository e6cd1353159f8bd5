#include "engine/actors/PaperdollTemplate.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/scene/CompositeModelTemplate.h"
#include "platform/text/Ascii.h"

SK_OBJECT_MODULE(CSkObjectModule_PaperdollTemplate, CSkPaperdollTemplate);

namespace {

// The fewest bytes that a record can take, for checking counts against what is left.
constexpr std::size_t kSmallestString = 5;
constexpr std::size_t kSmallestPart = 8;
constexpr std::size_t kSmallestModel = 3 * kSmallestString + 8; // key, model name and aux code, and two counts
constexpr std::size_t kSmallestTextureSet = 2 * kSmallestString + 4;
constexpr std::size_t kPairSize = 8;

/// A text of at most kMaxStringBytes with its zero; a longer or missing one fails the reader.
std::string ReadText(SkChunkReader& in)
{
    const auto length = in.Read<std::int32_t>();
    if (!in.Require(length >= 1 && length <= CSkPaperdollTemplate::kMaxStringBytes) || !in.Expect(length, 1))
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    in.Bytes(text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::int32_t ReadCount(SkChunkReader& in, std::size_t smallest)
{
    const auto count = in.Read<std::int32_t>();
    return in.Require(count >= 0) && in.Expect(count, smallest) ? count : 0;
}

std::unique_ptr<SkPaperdollTextureEntry> ReadTextureSet(SkChunkReader& in, std::string& key)
{
    auto entry = std::make_unique<SkPaperdollTextureEntry>();
    key = ReadText(in);
    entry->textureName = ReadText(in);
    const std::int32_t pairs = ReadCount(in, kPairSize);
    for (std::int32_t i = 0; i < pairs && in.Ok(); ++i)
        entry->pairs.push_back({in.Read<std::int32_t>(), in.Read<std::int32_t>()});
    return entry;
}

std::unique_ptr<SkPaperdollModelEntry> ReadModel(SkChunkReader& in, std::string& key)
{
    auto entry = std::make_unique<SkPaperdollModelEntry>();
    key = ReadText(in);
    entry->modelName = ReadText(in);
    const std::int32_t codes = ReadCount(in, kSmallestString);
    for (std::int32_t i = 0; i < codes && in.Ok(); ++i)
        entry->itemCodes.push_back(ReadText(in));
    entry->auxCode = ReadText(in);
    const std::int32_t sets = ReadCount(in, kSmallestTextureSet);
    for (std::int32_t i = 0; i < sets && in.Ok(); ++i) {
        std::string setKey;
        auto set = ReadTextureSet(in, setKey);
        if (in.Ok())
            entry->textureSets.Insert(setKey, std::move(set));
    }
    entry->textureSets.Balance();
    return entry;
}

} // namespace

CSkPaperdollTemplate::CSkPaperdollTemplate() = default;
CSkPaperdollTemplate::~CSkPaperdollTemplate() = default;

void CSkPaperdollTemplate::SetCompositeTemplate(CSkCompositeModelTemplate* compositeTemplate)
{
    m_compositeTemplate = compositeTemplate;
}

std::size_t CSkPaperdollTemplate::GetNumParts() const
{
    return m_compositeTemplate ? m_parts.size() : 0;
}

std::int32_t CSkPaperdollTemplate::GetPartIndex(std::string_view name) const
{
    if (!m_compositeTemplate)
        return -1;
    const auto parts = m_compositeTemplate->GetParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (platform::EqualsIgnoreCase(parts[i].name, name))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::string CSkPaperdollTemplate::GetPartName(std::int32_t index) const
{
    if (!m_compositeTemplate || index < 0 || static_cast<std::size_t>(index) >= m_compositeTemplate->GetParts().size())
        return {};
    return m_compositeTemplate->GetParts()[index].name;
}

bool CSkPaperdollTemplate::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Read<SkGuidBytes>(); // present, but not compared
    m_names[0] = ReadText(in);
    m_names[1] = ReadText(in);
    if (!in.Ok())
        return false;

    const SkRef<ISkObject> object = in.Object<ISkObject>();
    if (!object || object->GetClassType() != CSkCompositeModelTemplate::kType)
        return false;
    m_compositeTemplate = SkCast<CSkCompositeModelTemplate>(object.Get());

    const std::int32_t parts = ReadCount(in, kSmallestPart);
    for (std::int32_t p = 0; p < parts && in.Ok(); ++p) {
        SkPaperdollPart part;
        part.number = in.Read<std::int32_t>();
        const std::int32_t models = ReadCount(in, kSmallestModel);
        for (std::int32_t m = 0; m < models && in.Ok(); ++m) {
            std::string key;
            auto model = ReadModel(in, key);
            if (in.Ok())
                part.models.Insert(key, std::move(model)); // a repeated key keeps the first
        }
        part.models.Balance();
        if (in.Ok())
            m_parts.push_back(std::move(part));
    }
    return in.Ok();
}

bool CSkPaperdollTemplate::SerializeTo(ISkStream& stream) const
{
    if (!m_compositeTemplate)
        return false;
    SkChunkWriter out(stream);
    out.Guid(kClassGuid).String(m_names[0]).String(m_names[1]).Object(*m_compositeTemplate);
    out.Write(static_cast<std::int32_t>(m_parts.size()));
    for (const SkPaperdollPart& part : m_parts) {
        out.Write(part.number).Write(static_cast<std::int32_t>(part.models.Count()));
        part.models.ForEach([&](const std::string& key, const SkPaperdollModelEntry& model) {
            out.String(key).String(model.modelName).Write(static_cast<std::int32_t>(model.itemCodes.size()));
            for (const std::string& code : model.itemCodes)
                out.String(code);
            out.String(model.auxCode).Write(static_cast<std::int32_t>(model.textureSets.Count()));
            model.textureSets.ForEach([&](const std::string& setKey, const SkPaperdollTextureEntry& set) {
                out.String(setKey).String(set.textureName).Write(static_cast<std::int32_t>(set.pairs.size()));
                for (const auto& pair : set.pairs)
                    out.Write(pair[0]).Write(pair[1]);
            });
        });
    }
    return out.Ok();
}
