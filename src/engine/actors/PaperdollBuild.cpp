#include "engine/actors/Paperdoll.h"

#include "engine/actors/PaperdollTemplate.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/device/Texture.h"
#include "engine/effects/HierarchyCoupler.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/CompositeModelTemplate.h"
#include "engine/scene/DyeLayers.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Renderable.h"
#include "engine/shaders/Shader.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

#include <algorithm>

namespace {

constexpr const char* kTextureExtensions[] = {".dds", ".tga", ".png", ".bmp"};

/// Where the four dye layers of a material wait until they are packed.
constexpr std::int32_t kFirstLayerChannel = 36;

/// Attach points of a part model, such as "p_back_sword", follow the bone that moves the skin around them.
constexpr std::string_view kAttachPointPrefix = "p_";
constexpr float kAttachPointReach = 2.0f;

/// The alpha test that lets hair and cloth edges through.
constexpr std::int32_t kAlphaReference = 170;

/// The first renderable of the part model, or null.
ISkEntity_Renderable* FirstRenderable(CSkEntity& model)
{
    ISkEntity_Renderable* found = nullptr;
    SkEntity_ForEach(model, [&](CSkEntity& entity) {
        found = SkCast<ISkEntity_Renderable>(&entity);
        return found == nullptr;
    });
    return found;
}

std::int32_t PartIdAt(const CSkCompositeModelTemplate& body, std::size_t index)
{
    const auto parts = body.GetParts();
    return index < parts.size() ? parts[index].id : -1;
}

} // namespace

std::int32_t CSkPaperdoll::Build(bool queued)
{
    const bool anyComponent = std::ranges::any_of(m_components, [](const std::string& c) { return !c.empty(); });
    if (!m_template || !anyComponent)
        return 0;
    GrowArrays();

    if (m_buildStage < 0) {
        const std::int32_t assembled = RunAssemblyRule(queued);
        if (assembled == -1)
            return 0;
        if (assembled == 0)
            return 1;
        m_buildStage = 0;
    }

    for (SkPaperdollPartQuery& query : m_queries) {
        if (!query.loaded)
            LoadPart(query, queued);
    }
    for (std::size_t i = 0; i < m_queries.size(); ++i) {
        if (!m_queries[i].loaded)
            return 1; // again at the next update
        if (m_queries[i].model)
            m_builtModels[i] = m_queries[i].model;
    }

    Compose();
    return 1;
}

bool CSkPaperdoll::LoadPart(SkPaperdollPartQuery& query, bool queued)
{
    ISkEngine_ResourceManager* const resources = ISkEngine_ResourceManager::GetInstance();
    if (query.modelPath.empty() || !resources) {
        query.loaded = true;
        return true;
    }
    if (!query.model) {
        bool coming = true;
        if (queued)
            coming = resources->InstantiateEntityAsync(query.modelPath, query.model);
        else
            query.model = resources->InstantiateEntity(query.modelPath);
        if (!query.model) {
            query.loaded = !queued || !coming;
            return query.loaded;
        }
    }

    ISkEntity_Renderable* const renderable = FirstRenderable(*query.model);
    if (!renderable || renderable->GetNumMeshes() == 0) {
        platform::DebugOutput("[PAPERDOLL] Error: Paperdoll model is not renderable.");
    } else if (const SkMeshPair pair = renderable->GetMesh(0); !pair) {
        platform::DebugOutput("[PAPERDOLL] Error: Paperdoll mesh is not retrievable.");
    } else {
        ISkMaterial& material = *pair.material;
        const auto levels = static_cast<std::uint32_t>(std::max(query.mipLevel, 0));
        // Gloss and glow are optional: a part without them is not sent looking.
        const auto texture = [&](const std::string& name) -> SkRef<ISkTexture> {
            const bool present = std::ranges::any_of(
                kTextureExtensions, [&](const char* extension) { return resources->FileExists(name + extension); });
            return present ? resources->LoadTexture(name, SkSurfaceFormat::Unknown, levels, queued) : nullptr;
        };
        if (!material.HasTextureChannel(SkTextureChannel::kDyeMask)) {
            material.SetTexture(SkTextureChannel::kDiffuse, texture(query.textureBase).Get());
            material.SetTexture(SkTextureChannel::kGloss, texture(query.glossName).Get());
            material.SetTexture(SkTextureChannel::kGlow, texture(query.glowName).Get());
        }
        // The dye layers are packed into the component mask, or a mask of that name is taken as it is. An immediate
        // build has the layers read now, where the mask would ask for them in the background.
        if (!queued && !material.HasTextureChannel(SkTextureChannel::kDyeMask)) {
            for (std::size_t layer = 0; layer < query.layerNames.size(); ++layer) {
                const auto channel = static_cast<std::int32_t>(kFirstLayerChannel + layer);
                if (!material.HasTextureChannel(channel))
                    material.SetTextureByName(channel, query.layerNames[layer].c_str(),
                                              static_cast<std::int32_t>(SkSurfaceFormat::A8R8G8B8));
            }
            material.BindTextures(false);
        }
        if (!SkMaterial_SetupDyeLayers(material, SkDyeMaskSizing::FirstLayer)) {
            query.loaded = false;
            return false;
        }
    }
    query.loaded = true;
    return true;
}

void CSkPaperdoll::Compose()
{
    CSkCompositeModelTemplate* const body = m_template->GetCompositeTemplate();
    if (m_composite && body) {
        for (std::size_t k = 0; k < m_template->GetNumParts(); ++k)
            m_composite->SetPartModel(PartIdAt(*body, k), nullptr);
        for (std::size_t j = 0; j < m_builtModels.size(); ++j) {
            CSkEntity* const model = m_builtModels[j].Get();
            if (!model)
                continue;
            const std::int32_t id = PartIdAt(*body, j);
            m_composite->SetPartModel(id, model);
            SkEntity_ResetMotions(*model);
            const std::int32_t source = m_colors[j].colorOverride;
            const SkPaperdollColors& colors =
                source >= 0 && static_cast<std::size_t>(source) < m_colors.size() ? m_colors[source] : m_colors[j];
            CSkCompositeModel::DyeSwitches active{};
            for (std::size_t layer = 0; layer < active.size(); ++layer)
                active[layer] = colors.flags[layer] != 0;
            m_composite->SetPartColors(id, active, colors.colors);
        }
        m_composite->SetTextureDetail(std::max(m_maxMipLevel, m_secondMipLevel));
        m_composite->Build();
        m_composite->GetOptionChangedEvent().Trigger({{}, m_composite.Get()});
    }

    GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, 1);
    GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, kAlphaReference);
    const std::int32_t hair = m_template->GetPartIndex("hair");
    const std::int32_t head = m_template->GetPartIndex("head");
    if (hair >= 0 && head >= 0) {
        for (const std::int32_t part : {hair, head}) {
            if (CSkEntity* const model = GetBuiltModel(part)) {
                std::vector<ISkMaterial*> materials;
                SkEntity_EnumerateMaterials(*model, materials);
                for (ISkMaterial* const material : materials)
                    material->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_Z, 1);
            }
        }
    }

    m_buildPending = false;
    m_rebuildRequested = false;
    m_built = true;
    if (m_buildCallback)
        m_buildCallback(*this);
    if (CSkEntity* const parent = GetParent())
        parent->AddChild(*this); // a skeleton binds its bones to the new meshes
    SkEntity_SetOption21Tree(*this, true);
    m_buildCompleted.Trigger({{}, this});
    BindAttachPoints();
}

void CSkPaperdoll::BindAttachPoints()
{
    CSkHierarchy_GR2* const skeleton = SkEntity_FindHierarchyGR2Above(*this);
    if (!skeleton)
        return;
    for (const SkRef<CSkEntity>& model : m_builtModels) {
        if (!model)
            continue;
        std::vector<ISkMesh*> meshes;
        SkEntity_EnumerateMeshes(*model, meshes);
        std::vector<CSkEntity*> frames;
        SkEntity_EnumerateByType(*model, CSkFrame::kType, true, frames);
        SkEntity_EnumerateByType(*model, CSkLinkFrame::kType, true, frames);
        for (CSkEntity* const frame : frames) {
            const char* const name = frame->GetObjectName();
            if (!name || !platform::StartsWithIgnoreCase(name, kAttachPointPrefix))
                continue;
            const std::int32_t bone =
                SkSkin_FindDominantBone(meshes, frame->GetTranslation(SkSpace::Local), kAttachPointReach);
            if (bone >= 0)
                SkNew<CSkHierarchyCoupler>()->Couple(*frame, *skeleton, bone); // it keeps itself alive
        }
    }
}
