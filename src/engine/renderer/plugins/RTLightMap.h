#pragma once

#include "engine/core/Event.h"
#include "engine/core/HashMap.h"
#include "engine/core/Object.h"
#include "engine/core/ParameterBlock.h"
#include "engine/math/MersenneTwister.h"
#include "engine/renderer/plugins/PluginSubscriptions.h"

#include <vector>

class CSkCamera;
class CSkEntity;
class CSkRendererNode_RenderContext;
class ISkTexture;
struct SkCameraEventArgs;

/// Soft shadows of the world's objects on the ground: each chunk whose shader samples the light map gets a picture of
/// itself and of the objects above it, taken from straight above and blurred, which is renewed now and then. Follows
/// the settings "RTLightMap:enable" and "RTLightMap:texture size". Main thread only.
class CSkRendererPlugin_RTLightMap final : public ISkObject {
public:
    SK_CLASS(CSkRendererPlugin_RTLightMap, ISkObject);

    /// A light map is renewed after 300 to 899 frames, and let go after this many without its chunk.
    static constexpr std::int32_t kTimeToLive = 300;
    static constexpr std::int32_t kMaxRefreshesPerFrame = 11;
    static constexpr std::int32_t kBlurPasses = 8;

    CSkRendererPlugin_RTLightMap();

    void RegisterHandlers(CSkRendererNode_RenderContext& context);

    /// The chunk's light map; null when it has none.
    ISkTexture* FindLightMap(const CSkEntity& chunk) const;
    std::size_t GetLightMapCount() const { return m_entries.GetCount(); }
    /// Light maps drawn in the present frame.
    std::int32_t GetRefreshCount() const { return m_refreshes; }

private:
    struct Entry;

    ~CSkRendererPlugin_RTLightMap() override;

    void OnEntityPreSubmit(SkCameraEventArgs& event);
    void OnContextBegin(CSkRendererNode_RenderContext& context);
    void OnContextPrepare(CSkRendererNode_RenderContext& context);
    void OnDeviceObjectsReleased();
    void OnChunkDisposed(const CSkGUID& key);

    void CollectCasters(CSkEntity& manager);
    void BindLightMap(CSkEntity& chunk, bool enabled);
    Entry& EntryFor(CSkEntity& chunk);
    void Refresh(CSkRendererNode_RenderContext& scene, Entry& entry);

    SkRef<CSkCamera> TakeCamera();
    SkRef<ISkTexture> TakeTarget();
    SkRef<CSkRendererNode_RenderContext> TakeContext();

    CSkMersenneTwister m_random{0};
    CSkHashMap<CSkGUID, std::unique_ptr<Entry>> m_entries;
    std::vector<CSkEntity*> m_casters;
    std::int32_t m_enabled = 0;
    std::int32_t m_textureSize = 256;
    std::int32_t m_targetSize = 256; ///< That of the targets made so far.
    SkRef<ISkTexture> m_scratch;
    CSkParameterBlock m_sceneOverride;
    CSkParameterBlock m_chunkOverride;
    std::vector<SkRef<CSkCamera>> m_freeCameras;
    std::vector<SkRef<ISkTexture>> m_freeTargets;
    std::vector<SkRef<CSkRendererNode_RenderContext>> m_freeContexts;
    std::vector<SkRef<CSkRendererNode_RenderContext>> m_contextsInUse;
    std::vector<CSkGUID> m_expired;
    std::vector<SkSubscription> m_retired;
    std::int32_t m_refreshes = 0;
    SkPluginSubscriptions m_subscriptions;
};
