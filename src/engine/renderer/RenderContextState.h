#pragma once

// What the source files of CSkRendererNode_RenderContext share.

#include "engine/core/Profiler.h"
#include "engine/device/Viewport.h"
#include "engine/math/RadixSort.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/ClipPlaneSet.h"
#include "engine/renderer/RenderContext.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/Entity.h"
#include "engine/shaders/ParameterCache.h"

class ISkIndexBuffer;

/// One mesh and material, with everything that drawing them takes.
struct SkRenderBatch {
    /// The entity whose light the batch gets, as it stood when the batch was queued.
    struct LightingRoot {
        CSkGUID key = CSkGUID::Null();
        CSkQuaternion rotation;
        CSkVector3 position;
    };

    SkRef<CSkEntity> entity; ///< May be null.
    SkRef<ISkMesh> mesh;
    SkRef<ISkMaterial> material;
    SkRef<CSkCamera> camera;
    SkRef<CSkClipPlaneSet> clipPlanes; ///< May be null.
    ISkShader* shader = nullptr;
    CSkParameterCache* parameters = nullptr; ///< The pieces of a skinned mesh share one.
    const CSkMatrix4x4* world = nullptr;
    LightingRoot lighting;
    std::int32_t billboardMode = skBILLBOARD_NONE;
    float depthKey = 0.0f;
    bool opaque = true; ///< Neither translucent nor faded, or forced to be opaque.
    bool extendedRange = false;
    bool firstOfEntity = false;

    ISkVertexAssembly* vertices = nullptr;
    ISkIndexBuffer* indices = nullptr;
};

/// Lends objects that keep their addresses, and takes them all back at once. They come as they were left.
template <class T>
class SkFramePool {
public:
    T& Take()
    {
        if (m_used == m_items.size())
            m_items.push_back(std::make_unique<T>());
        return *m_items[m_used++];
    }

    void Recycle() { m_used = 0; }

private:
    std::vector<std::unique_ptr<T>> m_items;
    std::size_t m_used = 0;
};

struct CSkRendererNode_RenderContext::State {
    /// In the order in which the profiler shows them.
    struct Probes {
        SkProbe submit{"3D Submit", "Scene", 2};
        SkProbe faces{"3D Faces", "Scene"};
        SkProbe batches{"3D Batches", "Scene"};
        SkProbe flush{"3D Flush", "Scene"};
        SkProbe skinning{"Skinning", "Scene", 5};
        SkProbe morphing{"Morphing", "Scene", 5};
        SkProbe sorting{"3D Sorting", "Scene"};
        SkProbe parameters{"3D Parameters", "Scene", 2};
        SkProbe lighting{"3D Lighting", "Scene"};
        SkProbe transforms{"Transform Setup", "Scene"};
        SkProbe textures{"Texture Setup", "Scene"};
        SkProbe passes{"3D Render Passes", "Scene", 4};
        SkProbe render{"3D Render", "Scene", 5};
        SkProbe device{"3D Render D3D", "Scene", 5};
        SkProbe instancing{"Engine Instancing Time", "Scene"};
        SkProbe antiPortalDiscarded{"Anti-Portal Discarded", "Scene"};
    };

    static constexpr std::size_t kSortKeyCount = 7;

    void DropBatches()
    {
        batches.clear();
        matrices.Recycle();
        caches.Recycle();
    }

    SkRef<ISkViewport> ownViewport;
    SkRef<ISkViewport> viewportOverride;

    std::vector<SkRef<CSkCamera>> cameras;
    std::vector<SkRef<CSkClipPlaneSet>> clipPlaneSets;
    std::vector<const CSkParameterBlock*> parameterBlocks;
    std::vector<MaterialOverride> materialOverrides;
    std::vector<CSkEntity*> decalReceivers;
    std::vector<SkRef<CSkEntity>> decalReceiverReferences;

    std::vector<SkRenderBatch> batches;
    SkFramePool<CSkMatrix4x4> matrices;
    SkFramePool<CSkParameterCache> caches;

    // Scratch, kept for its capacity.
    std::vector<SkRef<CSkEntity>> traversal;
    std::array<std::vector<std::uint32_t>, kSortKeyCount> sortKeys; ///< The most significant first.
    CSkRadixSort sorter;
    CSkParameterCache subsetParameters;
    std::vector<std::uint32_t> drawOrder;
    std::vector<std::uint32_t> background;
    std::pair<std::size_t, std::size_t> backgroundSpan; ///< Where the background was moved to in the draw order.
    bool drawingBackground = false;                     ///< Its passes test the depth against the far plane.

    Probes probes;
};
