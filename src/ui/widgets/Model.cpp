#include "ui/widgets/Model.h"

#include "engine/actors/Mime.h"
#include "engine/actors/MimeTemplate.h"
#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/effects/FX2DModel.h"
#include "engine/math/Quaternion.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/DyeLayers.h"
#include "engine/scene/EntityEnumeration.h"
#include "platform/text/Ascii.h"

#include <cmath>
#include <vector>

namespace {

constexpr std::array<const char*, 10> kParts = {"head", "hair", "helmet", "shoulder", "torso",
                                                "hand", "belt", "leg",    "foot",     "back"};
constexpr const char* kLinkHolderFrame = "linkTemp";
/// A part's colours are its skin, its hair, then the two colours of the piece it wears.
constexpr std::size_t kFirstItemColor = 2;

/// The templates that every model view's mime shares, while there is one.
struct SharedTemplates {
    int views = 0;
    SkRef<CSkFusion_Mime_Template> standard;
    SkRef<CSkFusion_Mime_Template> plain; ///< For skeletons without the usual spine.
};

SharedTemplates& Templates()
{
    static SharedTemplates templates;
    return templates;
}

bool IsDyeable(ISkMaterial* material)
{
    const auto value = material ? material->FindProperty<std::int32_t>(SkMaterialProperty::kDyeFX) : std::nullopt;
    return value && *value != 0;
}

std::vector<ISkMaterial*> MaterialsOf(CSkEntity* entity)
{
    std::vector<ISkMaterial*> materials;
    if (entity)
        SkEntity_EnumerateMaterials(*entity, materials);
    return materials;
}

} // namespace

CUiModel::CUiModel(std::string_view name, CUiLayout* parent, CUi* ui)
    : CUiFrame(name, parent, ui, UiKind::Model), m_effect(SkNew<CSkFX2D_Model>())
{
    SharedTemplates& templates = Templates();
    if (templates.views++ == 0) {
        templates.standard = SkNew<CSkFusion_Mime_Template>();
        templates.plain = SkNew<CSkFusion_Mime_Template>();
        templates.plain->SetDefaultBoneWeights();
        templates.plain->BuildDefaults();
    }
}

CUiModel::~CUiModel()
{
    BeginDestruction();
    ReleaseModel();
    m_mask = nullptr;
    SharedTemplates& templates = Templates();
    if (--templates.views == 0) {
        templates.standard = nullptr;
        templates.plain = nullptr;
    }
}

std::size_t CUiModel::GetMemorySize() const
{
    return CUiFrame::GetMemorySize() + sizeof(CUiModel) - sizeof(CUiFrame) + m_alignFrom.size() + m_alignTo.size();
}

void CUiModel::OnShow()
{
    PlayMotion();
    CUiFrame::OnShow();
}

void CUiModel::OnUpdate(float seconds)
{
    if (m_model)
        m_model->Update(seconds);
    if (m_mime)
        m_mime->ApplyBoneRotations(seconds);
    if (m_dyePending)
        RetryDyeSetup();
    CUiFrame::OnUpdate(seconds);
}

void CUiModel::OnRender(float alpha)
{
    if (m_model) {
        m_model->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, alpha);
        if (m_tint != 0xFFFFFFFFu)
            m_model->GetParameterBlock().SetParameter(skPARAMTYPE_DIFFUSE_COLOR, m_tint);
        else
            m_model->GetParameterBlock().RemoveParameter(skPARAMTYPE_DIFFUSE_COLOR);
    }
    if (CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance(); renderer && m_effect) {
        const SkRect rect = GetRect(true);
        m_effect->SetDisplayRect(rect.left, rect.top, rect.right, rect.bottom);
        m_effect->Draw(*renderer);
    }
    CUiFrame::OnRender(alpha);
}

void CUiModel::UpdateEffect()
{
    m_effect->SetEntity(m_linkHolder ? m_linkHolder.Get() : m_model.Get());
    m_effect->SetZoom(1.0f);
    m_effect->SetOffset(m_modelOffset);
    m_effect->SetFocusLinks(m_alignFrom.c_str(), m_alignTo.c_str(), m_alignScale, m_alignValue);
    m_effect->SetViewDirection(m_cameraPosition);
    m_effect->SetMaskTexture(m_mask.Get());
    if (CUiLayout* texture = m_defaultTexture)
        texture->SetVisible(!m_model);
}

void CUiModel::SetModel(std::string_view fileName)
{
    ReleaseModel();
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!fileName.empty() && resources) {
        m_model = resources->InstantiateEntity(fileName);
        if (m_model) {
            SharedTemplates& templates = Templates();
            m_mime = SkNew<CSkFusion_Mime>();
            const CSkHierarchy_GR2* skeleton = SkEntity_FindHierarchyGR2(*m_model);
            const bool usualSpine = skeleton && skeleton->FindBoneIndex("Bip01 Spine2") >= 0;
            m_mime->SetMimeTemplate(usualSpine ? templates.standard.Get() : templates.plain.Get());
            m_mime->SetTarget(m_model.Get());
            SkEntity_SetGR2AlwaysUpdate(*m_model, true);
            PlayMotion();
        }
    }
    UpdateEffect();
}

void CUiModel::ReleaseModel()
{
    DetachAll();
    m_mime = nullptr;
    m_linkHolder = nullptr;
    m_model = nullptr;
    m_dyePending = false;
    UpdateEffect();
}

void CUiModel::CopyModel(CSkEntity* source, const CSkFusion_Mime* sourceMime)
{
    if (!source) {
        SetModel({});
        return;
    }
    // The same model is the file that the source was loaded from; the name stored in the file is only a label.
    const char* file = source->GetResourceName();
    const char* name = file && *file ? file : source->GetObjectName();
    SetModel(name ? name : "");
    ISkPaperdoll* from = SkEntity_FindBreadthFirst<ISkPaperdoll>(*source);
    ISkPaperdoll* to = m_model ? SkEntity_FindBreadthFirst<ISkPaperdoll>(*m_model) : nullptr;
    if (from && to) {
        CSkEntity* child = from->GetFirstChild();
        if (child && !SkCast<CSkCompositeModel>(child)) {
            if (SkRef<CSkEntity> copy = SkClone(*child))
                to->AddChild(*copy);
        } else {
            for (const char* part : kParts) {
                to->SetComponent(part, from->GetComponent(part));
                ISkPaperdoll::Flags flags{};
                ISkPaperdoll::Colors colors{};
                if (from->GetComponentColors(part, flags, colors))
                    to->SetComponentColors(part, flags, colors);
            }
            SkEntity_BuildPaperdolls(*m_model, false);
        }
    }
    if (sourceMime && m_mime) {
        for (std::size_t i = 0; i < sourceMime->GetNumBoneScalers(); ++i) {
            float x = 1.0f;
            float y = 1.0f;
            float z = 1.0f;
            if (sourceMime->GetBoneScale(i, x, y, z))
                m_mime->SetParameter(sourceMime->GetBoneScalerName(i), x, y, z);
        }
    }
}

void CUiModel::AttachEntity(std::string_view linkName, std::string_view fileName, std::string_view secondFileName)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (linkName.empty() || !m_model || !resources)
        return;
    SkRef<CSkEntity> entity = fileName.empty() ? SkRef<CSkEntity>() : resources->InstantiateEntity(fileName);
    SkRef<CSkEntity> effect;
    if (entity) {
        if (!secondFileName.empty() && SkEntity_FindLinkFrame(*entity, "enfx01") &&
            SkEntity_FindLinkFrame(*entity, "enfx02")) {
            effect = resources->InstantiateEntity(secondFileName);
            if (effect) {
                SkEntity_ResetMotions(*effect);
                SkEntity_PlayMotion(*effect, "idle");
                SkEntity_PlayMotion(*effect, "stand_idle01");
                entity->AddChild(*effect);
            }
        }
        SkEntity_PlayMotion(*entity, "persistent");
        SkEntity_PlayMotion(*entity, "idle");
    }
    CSkEntity* point = SkEntity_FindLinkFrame(*m_model, linkName);
    if (const auto found = m_attachments.find(linkName); found != m_attachments.end()) {
        if (found->second.entity)
            found->second.entity->DetachFromParent();
        if (!entity) {
            m_attachments.erase(found);
            return;
        }
        found->second = {entity, effect};
    } else if (entity) {
        m_attachments.emplace(std::string(linkName), Attachment{entity, effect});
    } else {
        return;
    }
    if (point)
        point->AddChild(*entity);
}

void CUiModel::DetachAll()
{
    for (auto& [name, attachment] : m_attachments) {
        if (attachment.entity)
            attachment.entity->DetachFromParent();
    }
    m_attachments.clear();
}

void CUiModel::SetRenderObject(std::uint32_t value)
{
    if (!m_model)
        return;
    CSkParameterBlock& parameters = m_model->GetParameterBlock();
    const auto current = parameters.GetParameter(skPARAMTYPE_DIFFUSE_COLOR);
    if (!current || current->AsUInt() != value)
        parameters.SetParameter(skPARAMTYPE_DIFFUSE_COLOR, value);
}

std::string CUiModel::GetComponent(std::string_view part) const
{
    const ISkPaperdoll* paperdoll = m_model ? SkEntity_FindBreadthFirst<ISkPaperdoll>(*m_model) : nullptr;
    return paperdoll ? paperdoll->GetComponent(part) : std::string();
}

void CUiModel::GetComponentColors(std::string_view part, std::uint32_t& first, std::uint32_t& second) const
{
    const ISkPaperdoll* paperdoll = m_model ? SkEntity_FindBreadthFirst<ISkPaperdoll>(*m_model) : nullptr;
    ISkPaperdoll::Flags flags{};
    ISkPaperdoll::Colors colors{};
    if (!paperdoll || !paperdoll->GetComponentColors(part, flags, colors))
        return;
    if (part == "head") {
        first = colors[0];
    } else if (part == "hair") {
        first = colors[1];
    } else {
        first = colors[kFirstItemColor];
        second = colors[kFirstItemColor + 1];
    }
}

void CUiModel::PlayMotion(std::string_view name)
{
    if (!m_model)
        return;
    SkEntity_ResetMotions(*m_model);
    std::string motion(name);
    if (motion.empty()) {
        if (SkEntity_HasMotion(*m_model, "stand_idle01"))
            motion = "stand_idle01";
        else if (SkEntity_HasMotion(*m_model, "idle"))
            motion = "idle";
    }
    if (!motion.empty())
        SkEntity_PlayMotion(*m_model, motion);
}

void CUiModel::RotateModel(const CSkVector3& axis, float angle)
{
    if (m_model)
        m_model->Rotate(CSkQuaternion::FromAngleAxis(axis, angle), SkTransformMode::ParentSpace);
}

void CUiModel::SetComponent(std::string_view part, std::string_view component)
{
    if (!m_model)
        return;
    std::string chosen(component);
    if (chosen.empty()) {
        if (part == "head" || part == "hair")
            chosen = "type01";
        else if (part == "torso" || part == "hand" || part == "leg" || part == "foot")
            chosen = "body000-001";
    }
    SkEntity_SetPaperdollComponent(*m_model, part, chosen);
    SkEntity_BuildPaperdolls(*m_model, false);
}

void CUiModel::SetComponentColors(std::string_view part, std::uint32_t first, std::uint32_t second)
{
    // Hair darker than this would show as black, so it becomes a dark grey.
    constexpr std::uint32_t kDarkest = 60;
    constexpr std::uint32_t kDarkGrey = 0x4C4C4C;
    ISkPaperdoll* paperdoll = m_model ? SkEntity_FindBreadthFirst<ISkPaperdoll>(*m_model) : nullptr;
    if (!paperdoll)
        return;
    const auto enabled = [](std::uint32_t color) { return (color >> 24) == 0xFF ? 1 : 0; };
    ISkPaperdoll::Flags flags{};
    ISkPaperdoll::Colors colors{};
    if (part == "head" || part == "hair") {
        const bool skin = part == "head";
        if (!skin && ((first >> 16) & 0xFF) < kDarkest && ((first >> 8) & 0xFF) < kDarkest && (first & 0xFF) < kDarkest)
            first = (first & 0xFF000000) | kDarkGrey;
        // The skin is every part's first colour and the hair every part's second; the other colour stays.
        const std::size_t slot = skin ? 0 : 1;
        for (const char* each : kParts) {
            if (!paperdoll->GetComponentColors(each, flags, colors))
                continue;
            colors[slot] = first;
            flags[slot] = enabled(first);
            paperdoll->SetComponentColors(each, flags, colors);
        }
    } else if (paperdoll->GetComponentColors(part, flags, colors)) {
        // A worn piece is dyed in its own two colours, after the skin and the hair, as the figure in the world is.
        colors[kFirstItemColor] = first;
        colors[kFirstItemColor + 1] = second;
        flags[kFirstItemColor] = enabled(first);
        flags[kFirstItemColor + 1] = enabled(second);
        paperdoll->SetComponentColors(part, flags, colors);
    }
    SkEntity_BuildPaperdolls(*m_model, false);
}

void CUiModel::SetDyeFXColors(const std::array<std::uint32_t, 4>& colors)
{
    if (!m_model)
        return;
    for (ISkMaterial* material : MaterialsOf(m_model.Get())) {
        if (!IsDyeable(material))
            continue;
        if (!SkMaterial_SetupDyeLayers(*material))
            m_dyePending = true;
        std::array<bool, 4> active{};
        for (std::size_t i = 0; i < active.size(); ++i)
            active[i] = (colors[i] >> 24) != 0;
        SkMaterial_SetDyeColors(*material, active, colors);
    }
}

void CUiModel::RetryDyeSetup()
{
    for (ISkMaterial* material : MaterialsOf(m_model.Get())) {
        if (IsDyeable(material) && !SkMaterial_SetupDyeLayers(*material))
            m_dyePending = true;
    }
}

void CUiModel::SetMaterialTexture(std::int32_t channel, ISkBaseTexture* texture)
{
    for (ISkMaterial* material : MaterialsOf(m_model.Get()))
        material->SetTexture(channel, texture);
}

int CUiModel::GetMaterialCount() const
{
    return static_cast<int>(MaterialsOf(m_model.Get()).size());
}

bool CUiModel::CanDyeFXColors(int material, std::array<bool, 4>& layers) const
{
    const std::vector<ISkMaterial*> materials = MaterialsOf(m_model.Get());
    if (material < 0 || material >= static_cast<int>(materials.size()))
        return false;
    ISkMaterial* chosen = materials[static_cast<std::size_t>(material)];
    if (!IsDyeable(chosen) || !SkMaterial_SetupDyeLayers(*chosen))
        return false;
    for (int layer = 0; layer < 4; ++layer)
        layers[static_cast<std::size_t>(layer)] = SkMaterial_GetDyeLayerExists(chosen, layer + 1);
    return true;
}

void CUiModel::SetBoneScale(std::string_view scaler, float value)
{
    SkFusion_SetBodyPartScale(m_mime.Get(), scaler, value);
}

float CUiModel::GetBoneScale(std::string_view part) const
{
    constexpr std::pair<const char*, const char*> kScalers[] = {
        {"Body", "Body Scale"},      {"Head", "Head Scale"},           {"Chest", "Chest Scale"},
        {"Pelvis", "Butt Scale"},    {"Arms", "Left Arm Scale"},       {"Forearm", "Left Forearm Scale"},
        {"Hand", "Left Hand Scale"}, {"Legs", "Left Leg Scale"},       {"Calf", "Left Calf Scale"},
        {"Foot", "Left Foot Scale"}, {"Breasts", "Left Breast Scale"},
    };
    if (!m_mime)
        return 1.0f;
    for (const auto& [name, scaler] : kScalers) {
        if (!platform::EqualsIgnoreCase(part, name))
            continue;
        for (std::size_t i = 0; i < m_mime->GetNumBoneScalers(); ++i) {
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            if (m_mime->GetBoneScalerName(i) == scaler && m_mime->GetBoneScale(i, x, y, z))
                return z;
        }
        return 1.0f;
    }
    return 1.0f;
}

bool CUiModel::InsertLinkFrame(std::string_view name, float x, float y, float z)
{
    CSkEntity* holder = m_linkHolder ? m_linkHolder.Get() : m_model.Get();
    if (!holder || name.empty() || SkEntity_FindLinkFrame(*holder, name))
        return false;
    if (!m_linkHolder) {
        m_linkHolder = SkNew<CSkEntity>();
        SkRef<CSkLinkFrame> frame = SkNew<CSkLinkFrame>(kLinkHolderFrame);
        frame->AddChild(*m_model);
        m_linkHolder->AddChild(*frame);
        UpdateEffect();
    }
    SkRef<CSkLinkFrame> link = SkNew<CSkLinkFrame>(name);
    link->SetTranslation({x, y, z});
    CSkEntity* first = m_linkHolder->GetFirstChild();
    return first && first->AddChild(*link);
}

void CUiModel::SetTargetBone(std::string_view bone)
{
    if (bone == "HEAD")
        SetAlignmentFrames("p_top", "p_mouth", 0.7f, 0.8f);
    else if (bone == "BODY")
        SetAlignmentFrames("p_top", "p_down", 0.5f, 0.5f);
}

void CUiModel::SetAlignmentFrames(std::string_view from, std::string_view to, float scale, float value)
{
    m_alignFrom = from;
    m_alignTo = to;
    m_alignScale = scale;
    m_alignValue = value;
    UpdateEffect();
}

void CUiModel::SetTargetRotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const CSkVector3 p = m_cameraPosition;
    m_cameraPosition = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
    UpdateEffect();
}

void CUiModel::SetCameraPosition(const CSkVector3& position)
{
    m_cameraPosition = position;
    UpdateEffect();
}

void CUiModel::SetModelOffset(const CSkVector3& offset)
{
    m_modelOffset = offset;
    UpdateEffect();
}

void CUiModel::SetMaskFile(std::string_view fileName)
{
    m_mask = nullptr;
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        m_mask = resources->LoadTexture(fileName);
    UpdateEffect();
}

void CUiModel::SetDefaultTexture(CUiLayout* texture)
{
    m_defaultTexture = texture;
    UpdateEffect();
}
