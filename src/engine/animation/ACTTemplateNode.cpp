#include "engine/animation/ACTTemplateNode.h"

#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTNodeTable.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/Frame.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityEnumeration.h"

SK_OBJECT_MODULE(CSkObjectModule_ACTTemplateNode, CSkACTTemplateNode);

namespace {

constexpr std::int32_t kVersion = 3;

} // namespace

CSkACTTemplateNode::CSkACTTemplateNode() = default;
CSkACTTemplateNode::~CSkACTTemplateNode() = default;

void CSkACTTemplateNode::CopyTo(CSkACTTemplateNode& copy)
{
    copy.ResetSource(m_type);
    copy.SetTransform(m_scale, m_rotation, m_translation);
    copy.m_path = m_path;
    copy.m_embedded = m_embedded ? SkClone(*m_embedded) : nullptr;
    copy.m_nested = m_nested ? SkClone(*m_nested) : nullptr;
}

bool CSkACTTemplateNode::SerializeFrom(ISkStream& stream)
{
    ResetSource(SkACTNodeType::Path);
    ClearAnchor();

    SkChunkReader in(stream);
    if (in.MarkedHeader(kClassGuid, GetClassGUID()) != kVersion)
        return in.Ok();
    in.BaseChunk(*this);
    m_type = in.Read<SkACTNodeType>();
    switch (m_type) {
    case SkACTNodeType::Entity: m_embedded = in.RequiredObject<CSkEntity>(); break;
    case SkACTNodeType::Template: m_nested = in.RequiredObject<CSkACTTemplate>(); break;
    default: m_path = in.String(); break; // a frame has one too, which means nothing
    }
    m_scale = in.Read<CSkVector3>();
    m_rotation = in.Read<CSkQuaternion>();
    m_translation = in.Read<CSkVector3>();
    return in.Ok();
}

bool CSkACTTemplateNode::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kVersion).BaseChunk(*this).Write(m_type);
    if (m_embedded)
        out.Object(*m_embedded);
    else if (m_nested)
        out.Object(*m_nested);
    else if (m_type == SkACTNodeType::Entity || m_type == SkACTNodeType::Template)
        out.Fail();
    else
        out.String(m_path);
    return out.Write(m_scale).Write(m_rotation).Write(m_translation).Ok();
}

void CSkACTTemplateNode::ResetSource(SkACTNodeType type)
{
    m_type = type;
    m_path.clear();
    m_loaded.Reset();
    m_embedded.Reset();
    m_nested.Reset();
}

void CSkACTTemplateNode::SetResourcePath(std::string_view path)
{
    ResetSource(SkACTNodeType::Path);
    m_path = path;
}

void CSkACTTemplateNode::SetFrame()
{
    ResetSource(SkACTNodeType::Frame);
}

void CSkACTTemplateNode::SetEmbeddedEntity(CSkEntity& entity)
{
    ResetSource(SkACTNodeType::Entity);
    m_embedded = &entity;
}

void CSkACTTemplateNode::SetNestedTemplate(CSkACTTemplate& nested)
{
    ResetSource(SkACTNodeType::Template);
    m_nested = &nested;
}

void CSkACTTemplateNode::SetTransform(const CSkVector3& scale, const CSkQuaternion& rotation,
                                      const CSkVector3& translation)
{
    m_scale = scale;
    m_rotation = rotation;
    m_translation = translation;
}

bool CSkACTTemplateNode::Load(bool asynchronous, SkRef<CSkEntity>& entity)
{
    // The file leads back to this node: without its path the part is left out, instead of nesting for ever.
    if (m_loading)
        m_path.clear();
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (m_path.empty() || !resources)
        return true;

    const std::string path = m_path;
    bool settled = true;
    m_loading = true;
    if (asynchronous)
        settled = !resources->InstantiateEntityAsync(path, entity) || entity;
    else
        entity = resources->InstantiateEntity(path);
    m_loading = false;

    if (m_path.empty())
        entity.Reset();
    return settled;
}

bool CSkACTTemplateNode::Prepare(bool asynchronous)
{
    if (m_type == SkACTNodeType::Path)
        return m_loaded || Load(asynchronous, m_loaded);
    if (m_nested)
        return m_nested->Prepare(asynchronous);
    return !m_embedded || SkEntity_BindTextures(*m_embedded, asynchronous) || !asynchronous;
}

SkRef<CSkEntity> CSkACTTemplateNode::MakeRoot()
{
    SkRef<CSkEntity> root;
    if (m_type == SkACTNodeType::Path)
        Load(false, root);
    else if (m_type == SkACTNodeType::Frame)
        root = SkNew<CSkFrame>();
    else if (m_embedded)
        root = SkClone(*m_embedded);
    else if (m_nested)
        root = m_nested->Instantiate();
    return root;
}

std::unique_ptr<CSkACTNodeTable> CSkACTTemplateNode::Instantiate()
{
    const SkRef<CSkEntity> root = MakeRoot();
    if (!root)
        return nullptr;
    root->SetOption(SkEntityOption::NotCloned, 1);
    root->SetOption(SkEntityOption::NotStreamed, 1);
    root->SetLocalTransform(SkMath_MaxComponent(m_scale), m_rotation, m_translation);
    return std::make_unique<CSkACTNodeTable>(*this, *root);
}
