#pragma once

#include "engine/core/GUID.h"
#include "engine/core/Ref.h"

#include <unordered_map>

class CSkEntity;
class CSkRendererNode_RenderContext;
class ISkMaterial;
struct SkMeshPair;

/// Changed copies of materials, for drawing a mesh a second time. Main thread only.
class SkDerivedMaterials {
public:
    /// A copy that has gone unused for more frames than this is dropped.
    static constexpr int kMaxIdleFrames = 100;

    /// Called once with each new copy.
    using Derivation = void (*)(ISkMaterial& source, ISkMaterial& copy);

    explicit SkDerivedMaterials(Derivation derive);
    ~SkDerivedMaterials();

    /// Queues the mesh with the copy of its material, without raising the context's events.
    void Submit(CSkRendererNode_RenderContext& context, CSkEntity& entity, const SkMeshPair& pair);
    void AdvanceFrame();
    std::size_t GetCount() const { return m_copies.size(); }

private:
    struct Copy {
        SkRef<ISkMaterial> material;
        int idleFrames = 0;
    };

    Derivation m_derive;
    std::unordered_map<CSkGUID, Copy> m_copies; ///< By the identity of the source.
};
