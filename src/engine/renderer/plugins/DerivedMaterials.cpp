#include "engine/renderer/plugins/DerivedMaterials.h"

#include "engine/renderer/RenderContext.h"
#include "engine/resources/Material.h"
#include "engine/scene/Renderable.h"

SkDerivedMaterials::SkDerivedMaterials(Derivation derive) : m_derive(derive) {}

SkDerivedMaterials::~SkDerivedMaterials() = default;

void SkDerivedMaterials::Submit(CSkRendererNode_RenderContext& context, CSkEntity& entity, const SkMeshPair& pair)
{
    Copy& copy = m_copies[pair.material->GetGUID()];
    copy.idleFrames = 0;
    if (!copy.material) {
        copy.material = SkClone(*pair.material);
        if (!copy.material)
            return;
        m_derive(*pair.material, *copy.material);
    }

    context.PushEventlessMode();
    context.SubmitMesh(&entity, *pair.mesh, *copy.material);
    context.PopMode();
}

void SkDerivedMaterials::AdvanceFrame()
{
    for (auto entry = m_copies.begin(); entry != m_copies.end();)
        entry = ++entry->second.idleFrames > kMaxIdleFrames ? m_copies.erase(entry) : std::next(entry);
}
