#pragma once

#include "engine/animation/ACTAnchorable.h"
#include "engine/math/Quaternion.h"

class CSkACTNodeTable;
class CSkACTTemplate;
class CSkEntity;

/// Where a node's entity comes from.
enum class SkACTNodeType : std::int32_t {
    Path = 0,     ///< The resource manager.
    Frame = 1,    ///< A new CSkFrame.
    Entity = 2,   ///< A clone of the embedded one.
    Template = 3, ///< An instance of the nested template.
};

/// One part of an ACT template. Its entity hangs from the anchor or, without one, from the ACT entity itself.
class CSkACTTemplateNode : public CSkACT_Anchorable {
public:
    SK_STREAMED_CLASS(CSkACTTemplateNode, CSkACT_Anchorable);
    SK_CLONEABLE();

    CSkACTTemplateNode();
    ~CSkACTTemplateNode() override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    SkACTNodeType GetNodeType() const { return m_type; }
    const std::string& GetResourcePath() const { return m_path; }
    CSkEntity* GetEmbeddedEntity() const { return m_embedded.Get(); }
    CSkACTTemplate* GetNestedTemplate() const { return m_nested.Get(); }

    // Each sets the type, and drops the former source.
    void SetResourcePath(std::string_view path);
    void SetFrame();
    void SetEmbeddedEntity(CSkEntity& entity);
    void SetNestedTemplate(CSkACTTemplate& nested);

    /// Replaces that of the part's root, which takes the largest of the three scales.
    void SetTransform(const CSkVector3& scale, const CSkQuaternion& rotation, const CSkVector3& translation);

    /// Loads what Instantiate will need. False while an asynchronous load is under way.
    bool Prepare(bool asynchronous);
    /// The part's entities; null when they cannot be made.
    std::unique_ptr<CSkACTNodeTable> Instantiate();

private:
    void ResetSource(SkACTNodeType type);
    /// Asks the resource manager for the path. False while the answer is still on its way.
    bool Load(bool asynchronous, SkRef<CSkEntity>& entity);
    SkRef<CSkEntity> MakeRoot();

    SkACTNodeType m_type = SkACTNodeType::Path;
    CSkVector3 m_scale = CSkVector3::All(1.0f);
    CSkQuaternion m_rotation;
    CSkVector3 m_translation;
    std::string m_path;
    SkRef<CSkEntity> m_loaded; ///< An instance that keeps the file in the resource manager.
    SkRef<CSkEntity> m_embedded;
    SkRef<CSkACTTemplate> m_nested;
    bool m_loading = false;
};
