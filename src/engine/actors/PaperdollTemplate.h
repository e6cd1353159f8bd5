#pragma once

#include "engine/actors/BinaryTree.h"
#include "engine/core/Object.h"

#include <array>
#include <vector>

class CSkCompositeModelTemplate;

/// A set of textures that a part model can wear: the first word of their file names.
struct SkPaperdollTextureEntry {
    std::string textureName;
    std::vector<std::array<std::int32_t, 2>> pairs; ///< Kept for the file.
};

/// One model that can fill a part, and the item codes by which the assembly rule asks for it.
struct SkPaperdollModelEntry {
    std::string modelName;
    std::vector<std::string> itemCodes;
    std::string auxCode;                                ///< Also part of the file name when it is not empty.
    CSkBinaryTree<SkPaperdollTextureEntry> textureSets; ///< By component name.
};

struct SkPaperdollPart {
    std::int32_t number = 0;                     ///< Kept for the file.
    CSkBinaryTree<SkPaperdollModelEntry> models; ///< By model key.
};

/// A kind of character that is put together from exchangeable parts: the composite model's template with the part
/// slots, and for each part the catalogue of models that can fill it. Shared read-only by the paperdolls made from it.
/// Main thread only.
class CSkPaperdollTemplate : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkPaperdollTemplate, ISkObject);

    /// No more than this is read for one text, its terminating zero included.
    static constexpr std::int32_t kMaxStringBytes = 4096;

    CSkPaperdollTemplate();
    ~CSkPaperdollTemplate() override;

    /// 0 without a composite model template.
    std::size_t GetNumParts() const;
    /// By name in any letter case; -1 when there is none.
    std::int32_t GetPartIndex(std::string_view name) const;
    /// Empty for an index out of range.
    std::string GetPartName(std::int32_t index) const;

    /// Fails when the stream does not hold a composite model template or a count exceeds what is left.
    bool SerializeFrom(ISkStream& stream) override;
    /// Fails, and writes nothing, without a composite model template.
    bool SerializeTo(ISkStream& stream) const override;

    CSkCompositeModelTemplate* GetCompositeTemplate() const { return m_compositeTemplate.Get(); }
    void SetCompositeTemplate(CSkCompositeModelTemplate* compositeTemplate);
    const std::string& GetModelPrefix() const { return m_modelPrefix; }
    const std::string& GetModelExtension() const { return m_modelExtension; }
    std::array<std::string, 2>& StoredNames() { return m_names; }

    /// For building a template in memory; the part records follow the composite template's parts.
    std::vector<SkPaperdollPart>& Parts() { return m_parts; }
    const std::vector<SkPaperdollPart>& Parts() const { return m_parts; }

private:
    std::string m_modelPrefix;
    std::string m_modelExtension = ".ros";
    std::array<std::string, 2> m_names;
    SkRef<CSkCompositeModelTemplate> m_compositeTemplate;
    std::vector<SkPaperdollPart> m_parts;
};
