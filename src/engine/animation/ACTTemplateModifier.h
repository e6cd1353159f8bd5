#pragma once

#include "engine/animation/ACTAnchorable.h"

class CSkACTNodeTable;
class CSkEntity;
class ISkTexture;

/// Files may hold other numbers, which do nothing.
enum class SkACTModifierType : std::int32_t {
    None = 0,
    Texture = 1,
    Shader = 2,
    Priority = 4,
    Billboard = 5,          ///< SkEntityOption::Billboard of the whole subtree.
    Orientation = 7,        ///< Adds a CSkController_Orientation.
    EntityProperties = 8,   ///< Copies the modifier's own properties.
    MaterialProperties = 9, ///< The same, onto a material.
};

/// What a modifier does. Each type reads the fields that it needs.
struct SkACTModification {
    SkACTModifierType type = SkACTModifierType::None;
    std::int32_t materialIndex = 0; ///< Into the list that SkEntity_EnumerateMaterials gives for the target.
    std::int32_t textureChannel = 0;
    std::string name = {};  ///< Of the texture or the shader.
    std::int32_t value = 0; ///< The priority or the billboard mode.
};

/// A change to the entity at the anchor, made when the parts of an ACT entity have been put together.
class CSkACTTemplateModifier : public CSkACT_Anchorable {
public:
    SK_STREAMED_CLASS(CSkACTTemplateModifier, CSkACT_Anchorable);
    SK_CLONEABLE();

    CSkACTTemplateModifier();
    CSkACTTemplateModifier(std::string_view anchor, SkACTModification modification);
    ~CSkACTTemplateModifier() override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    const SkACTModification& GetModification() const { return m_modification; }

    /// Asks for the texture, if it has one, and keeps it loaded.
    void Prepare(bool asynchronous);
    /// False when the table has no entity at the anchor.
    bool Apply(const CSkACTNodeTable& table) const;

private:
    void ApplyToMaterialOf(CSkEntity& target) const;

    SkACTModification m_modification;
    SkRef<ISkTexture> m_preparedTexture;
};
