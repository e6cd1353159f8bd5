#pragma once

#include "engine/core/Profiler.h"
#include "engine/core/TernaryStringTree.h"
#include "engine/resources/RenderTargetPool.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceRequestQueue.h"
#include "engine/resources/TextureAtlas.h"
#include "engine/resources/TextureProxy.h"

#include <functional>

class cFilePackage;

/// The resource manager, which only the engine's start-up needs to know by this name.
///
/// The worker shares the package and the file log with the main thread, under the file lock, and the three request
/// queues. It never touches a dictionary.
class CSkEngine_ResourceManager final : public ISkEngine_ResourceManager {
public:
    SK_CLASS(CSkEngine_ResourceManager, ISkEngine_ResourceManager);
    SK_CLASS_GUID(0xec2a9dfe, 0x2d7e4dc6, 0x9ea267b9, 0x7e6f5ac5);

    static constexpr std::uint32_t kSweepIntervalMs = 2500;
    /// What has been unused for longer than this goes.
    static constexpr std::uint32_t kIdleLimitMs = 20'000;

    /// Registers its job with the worker, which should be running.
    CSkEngine_ResourceManager();

    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;
    ISkEngine* GetEngine() const override { return m_engine; }

    const std::string& GetRootPath() const override;
    void SetRootPath(std::string_view path) override;
    bool LoadPackage(std::string_view name, bool keepOpen) override;
    bool FileExists(std::string_view name) const override;
    bool IsPackageEntry(std::string_view name) const override;
    void SetPrimaryLoadPace(float) override {}
    void SetSecondaryLoadPace(float) override {}
    bool OpenFile(std::string_view name, CSkFileStream& stream) override;
    std::unique_ptr<cFileObj> LoadStream(std::string_view name, bool loadNow = true) override;
    bool LoadStreamAsync(std::string_view name, std::unique_ptr<cFileObj>& stream) override;

    SkRef<ISkTexture> LoadTexture(std::string_view name, SkSurfaceFormat format = SkSurfaceFormat::Unknown,
                                  std::uint32_t levelsToSkip = 0, bool asynchronous = false) override;
    bool IsTextureLoaded(std::string_view name) const override;
    void SetLoadingEnabled(bool enabled) override { m_loadingEnabled = enabled; }
    bool AddTexture(ISkBaseTexture* texture) override;
    bool RemoveTexture(ISkBaseTexture* texture) override;
    bool RemoveTextureByName(std::string_view name) override { return m_textures.Remove(name); }
    bool SetTextureEvictable(ISkBaseTexture* texture, bool evictable) override;
    bool SetTexturePersistent(ISkBaseTexture* texture, bool persistent) override;
    bool ExpireTexture(ISkBaseTexture* texture) override;

    ISkTexture* GetTemporaryRenderTarget(std::uint32_t width, std::uint32_t height, SkSurfaceFormat format) override;
    void RecycleTemporaryRenderTargets() override;
    bool CreateTextureAtlas(std::uint32_t pageSize, std::uint32_t blockSize, SkSurfaceFormat format) override;
    bool BindToAtlas(ISkTextureView* view) override;
    void AdvanceAtlasFrame() override { m_atlas->AdvanceFrame(); }

    SkRef<CSkAnimation> LoadAnimation(std::string_view name) override;
    SkRef<CSkAnimation_GR2> LoadAnimationGR2(std::string_view name) override;

    bool AddEntity(std::string_view name, ISkObject* object) override;
    SkRef<CSkEntity> InstantiateEntity(std::string_view name) override;
    bool InstantiateEntityAsync(std::string_view name, SkRef<CSkEntity>& entity) override;

    bool AddNamedObject(std::string_view name, ISkObject* object) override;
    SkRef<ISkObject> FindNamedObject(std::string_view name) const override;

    void FlushTextureDictionary() override;
    void FlushAnimationCache() override { m_animations.Clear(); }
    void FlushAnimationGR2Cache() override { m_animationsGR2.Clear(); }
    void FlushEntityDictionary() override { m_entities.Clear(); }
    void FlushNamedObjects() override { m_namedObjects.Clear(); }
    void CollectGarbage() override;

    bool IsStreamQueueIdle() const { return m_streamQueue.IsIdle(); }
    bool IsEntityQueueIdle() const override { return m_entityQueue.IsIdle(); }
    bool IsTextureQueueIdle() const override { return m_textureQueue.IsIdle(); }

    void BeginFileLog(std::string_view fileName) override;
    bool EndFileLog() override;
    void WriteManifest() const override;

private:
    struct SkTextureEntry {
        SkRef<ISkBaseTexture> texture;
        std::uint32_t idleMs = 0;
        bool pinned = false;
        bool persistent = false;
    };

    /// A texture that has been handed out and waits for the worker.
    struct SkPendingTexture {
        SkRef<CSkTexture_Proxy> placeholder;
        SkSurfaceFormat format;
        std::uint32_t levelsToSkip;
    };

    struct SkEntityEntry {
        static constexpr std::int32_t kNeverCloned = -1;

        SkRef<ISkObject> object;
        /// Shared with the handlers that count, since a clone may outlive the entry and the manager.
        std::shared_ptr<std::atomic<std::int32_t>> liveClones =
            std::make_shared<std::atomic<std::int32_t>>(kNeverCloned);
        std::uint32_t idleMs = 0;
    };

    using SkNamedObjectCache = CSkTernaryStringTree<SkRef<ISkReferenceCounted>>;

    /// Any thread.
    friend std::unique_ptr<cFileObj> SkResourceManager_OpenFile(CSkEngine_ResourceManager& manager,
                                                                std::string_view name, bool loadNow);
    /// Loads at most one name of each queue.
    friend void SkResourceManager_WorkerJob(CSkEngine_ResourceManager& manager);
    /// Files what the worker has finished, without waiting for it.
    friend void SkResourceManager_Poll(CSkEngine_ResourceManager& manager);

    ~CSkEngine_ResourceManager() override;
    void BindEngine(ISkEngine* engine) override;

    /// The cached object of that name, or else what `read` makes of the file, which then joins the cache.
    SkRef<ISkReferenceCounted> LoadShared(SkNamedObjectCache& cache, std::string_view name,
                                          const std::function<SkRef<ISkReferenceCounted>(ISkStream&)>& read);

    SkTextureEntry* FindEntry(const ISkBaseTexture* texture);
    SkRef<ISkTexture> LoadTextureNow(std::string_view key, SkSurfaceFormat format, std::uint32_t levelsToSkip);
    SkRef<ISkTexture> RequestTexture(std::string_view key, SkSurfaceFormat format, std::uint32_t levelsToSkip);
    void FinishTexture(const std::string& key, CSkTexture_Proxy* loaded);

    /// Does nothing when the name is taken.
    void AddLoadedEntity(std::string_view name, SkRef<ISkObject> object);
    /// A copy of the entry, since making an instance may load other entities. It counts as used.
    std::optional<SkEntityEntry> UseEntity(std::string_view name);
    SkRef<CSkEntity> MakeInstance(const SkEntityEntry& entry);

    void Sweep();
    void SweepEntities(std::uint32_t elapsedMs);
    void SweepTextures(std::uint32_t elapsedMs);
    void WriteTextureManifest() const;
    void WriteEntityManifest() const;

    const CSkGUID m_pollKey;
    const CSkGUID m_sweepKey;
    const CSkGUID m_jobKey;
    ISkEngine* m_engine = nullptr;
    SkSubscription m_onDeviceLost;
    bool m_loadingEnabled = true;
    std::uint32_t m_lastSweepMs;

    mutable CSkThread_CriticalSection m_fileLock;
    std::unique_ptr<cFilePackage> m_package;
    bool m_loggingFiles = false;
    std::string m_fileLogName;
    CSkTernaryStringTree<bool> m_loggedFiles;

    CSkTernaryStringTree<std::unique_ptr<cFileObj>> m_streams; ///< Loaded, and not yet asked for again.
    CSkTernaryStringTree<SkTextureEntry> m_textures;
    CSkTernaryStringTree<SkPendingTexture> m_pendingTextures;
    SkNamedObjectCache m_animations;
    SkNamedObjectCache m_animationsGR2;
    CSkTernaryStringTree<SkEntityEntry> m_entities;
    CSkTernaryStringTree<SkRef<ISkObject>> m_namedObjects;

    std::vector<SkRenderTargetPool> m_renderTargetPools;
    SkRef<CSkTextureAtlas_Aggregate> m_atlas;

    // After the dictionaries, so that results which were never collected go before them.
    SkResourceRequestQueue<std::unique_ptr<cFileObj>> m_streamQueue;
    SkResourceRequestQueue<SkRef<ISkObject>> m_entityQueue;
    SkResourceRequestQueue<SkRef<CSkTexture_Proxy>> m_textureQueue;

    SkProbe m_textureReads{"TexRds", "Engine"};
    SkProbe m_failedTextureReads{"Failed TexRds", "Engine"};
    SkProbe m_deferredTextureReads{"Failed TexRds [T]", "Engine"};
    SkProbe m_entityReads{"EntRds", "Engine"};
    SkProbe m_failedEntityReads{"Failed EntRds", "Engine"};
    SkProbe m_deferredEntityReads{"Failed EntRds [T]", "Engine"};
};

// What both threads load with.

/// The first picture file of that name, with all its levels; or null.
SkRef<CSkTexture_Proxy> SkResourceManager_LoadTextureFile(CSkEngine_ResourceManager& manager, std::string_view key);
/// The object in a file, with the file's name as its resource name; or null.
SkRef<ISkObject> SkResourceManager_LoadObjectFile(CSkEngine_ResourceManager& manager, std::string_view name);
