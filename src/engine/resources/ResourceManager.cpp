#include "engine/animation/Animation.h"
#include "engine/animation/AnimationGR2.h"
#include "engine/core/FileStream.h"
#include "engine/core/FunctionScheduler.h"
#include "engine/core/Worker.h"
#include "engine/device/Engine.h"
#include "engine/files/FilePackage.h"
#include "engine/resources/EngineResourceManager.h"
#include "engine/resources/TextureData.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

namespace {

constexpr std::uint32_t kGarbageCollectionMs = 10'000;

} // namespace

std::unique_ptr<cFileObj> SkResourceManager_OpenFile(CSkEngine_ResourceManager& manager, std::string_view name,
                                                     bool loadNow)
{
    const std::scoped_lock lock(manager.m_fileLock);
    if (manager.m_loggingFiles)
        manager.m_loggedFiles.Add(name, true);
    return manager.m_package->OpenFile(name, loadNow);
}

void SkResourceManager_WorkerJob(CSkEngine_ResourceManager& manager)
{
    const auto finish = [](auto& queue, std::string& name, auto result) {
        if (result)
            queue.Post(std::move(name), std::move(result));
        else
            queue.Fail(name);
    };
    if (auto name = manager.m_streamQueue.Dequeue())
        finish(manager.m_streamQueue, *name, SkResourceManager_OpenFile(manager, *name, true));
    if (auto name = manager.m_entityQueue.Dequeue())
        finish(manager.m_entityQueue, *name, SkResourceManager_LoadObjectFile(manager, *name));
    // A failure is posted too, because the placeholder has to be told on the main thread.
    if (const auto key = manager.m_textureQueue.Dequeue())
        manager.m_textureQueue.Post(*key, SkResourceManager_LoadTextureFile(manager, *key));
}

void SkResourceManager_Poll(CSkEngine_ResourceManager& manager)
{
    while (auto loaded = manager.m_streamQueue.Poll())
        manager.m_streams.Add(loaded->first, std::move(loaded->second));
    while (auto loaded = manager.m_entityQueue.Poll())
        manager.AddLoadedEntity(loaded->first, std::move(loaded->second));
    while (const auto loaded = manager.m_textureQueue.Poll())
        manager.FinishTexture(loaded->first, loaded->second.Get());
}

bool ISkEngine_ResourceManager::Initialize(ISkEngine* engine)
{
    if (s_instance)
        s_instance->BindEngine(engine);
    return s_instance != nullptr;
}

CSkEngine_ResourceManager::CSkEngine_ResourceManager()
    : m_lastSweepMs(platform::TickMs()), m_package(std::make_unique<cFilePackage>()),
      m_atlas(SkNew<CSkTextureAtlas_Aggregate>())
{
    SkThread_RegisterJob(m_jobKey, [this] { SkResourceManager_WorkerJob(*this); });
}

CSkEngine_ResourceManager::~CSkEngine_ResourceManager()
{
    SkThread_UnregisterJob(m_jobKey);
    CSkUtility_FunctionScheduler::ScheduleFunction(m_pollKey, 0, nullptr, {});
    CSkUtility_FunctionScheduler::ScheduleFunction(m_sweepKey, kSweepIntervalMs, nullptr, {});

    // An object may turn to the manager as it goes, so these go while the rest of it is still whole.
    FlushEntityDictionary();
    FlushNamedObjects();
}

void CSkEngine_ResourceManager::BindEngine(ISkEngine* engine)
{
    m_engine = engine;
    CSkUtility_FunctionScheduler::ScheduleFunction(m_pollKey, 0, nullptr,
                                                   [this](void*) { SkResourceManager_Poll(*this); });
    CSkUtility_FunctionScheduler::ScheduleFunction(m_sweepKey, kSweepIntervalMs, nullptr, [this](void*) { Sweep(); });
    if (engine)
        m_onDeviceLost = engine->GetDeviceLostEvent().Subscribe([this] { m_renderTargetPools.clear(); });
}

const std::string& CSkEngine_ResourceManager::GetRootPath() const
{
    return m_package->GetRoot();
}

void CSkEngine_ResourceManager::SetRootPath(std::string_view path)
{
    auto package = std::make_unique<cFilePackage>();
    package->SetRoot(path);
    const std::scoped_lock lock(m_fileLock);
    m_package = std::move(package);
}

bool CSkEngine_ResourceManager::LoadPackage(std::string_view name, bool keepOpen)
{
    const std::scoped_lock lock(m_fileLock);
    return m_package->LoadIndex(GetRootPath() + std::string(name), keepOpen);
}

bool CSkEngine_ResourceManager::FileExists(std::string_view name) const
{
    name = platform::TrimLeft(name, "\\/");
    const std::scoped_lock lock(m_fileLock);
    return m_package->FindEntry(name) || platform::FileExists(m_package->FullPath(name));
}

bool CSkEngine_ResourceManager::IsPackageEntry(std::string_view name) const
{
    name = platform::TrimLeft(name, "\\/");
    const std::scoped_lock lock(m_fileLock);
    return m_package->FindEntry(name) != nullptr;
}

bool CSkEngine_ResourceManager::OpenFile(std::string_view name, CSkFileStream& stream)
{
    const std::scoped_lock lock(m_fileLock);
    return m_package->ExtractToTemp(name, stream);
}

std::unique_ptr<cFileObj> CSkEngine_ResourceManager::LoadStream(std::string_view name, bool loadNow)
{
    return name.empty() ? nullptr : SkResourceManager_OpenFile(*this, name, loadNow);
}

bool CSkEngine_ResourceManager::LoadStreamAsync(std::string_view name, std::unique_ptr<cFileObj>& stream)
{
    if (std::unique_ptr<cFileObj>* loaded = m_streams.Find(name)) {
        stream = std::move(*loaded);
        m_streams.Remove(name);
        return true;
    }
    if (name.empty() || m_streamQueue.IsFailed(name))
        return false;
    m_streamQueue.Enqueue(name);
    return true;
}

SkRef<ISkReferenceCounted>
CSkEngine_ResourceManager::LoadShared(SkNamedObjectCache& cache, std::string_view name,
                                      const std::function<SkRef<ISkReferenceCounted>(ISkStream&)>& read)
{
    if (const auto* cached = cache.Find(name))
        return *cached;
    const auto file = LoadStream(name);
    if (!file)
        return nullptr;
    const SkRef<ISkReferenceCounted> object = read(*file);
    if (object)
        cache.Add(name, object);
    else
        platform::DebugPrint("Cannot read the object in %s", std::string(name).c_str());
    return object;
}

SkRef<CSkAnimation> CSkEngine_ResourceManager::LoadAnimation(std::string_view name)
{
    return static_cast<CSkAnimation*>(LoadShared(m_animations, name, CSkAnimation::Read).Get());
}

SkRef<CSkAnimation_GR2> CSkEngine_ResourceManager::LoadAnimationGR2(std::string_view name)
{
    const auto shared = LoadShared(m_animationsGR2, name, [name](ISkStream& stream) -> SkRef<ISkReferenceCounted> {
        const auto animation = SkNew<CSkAnimation_GR2>();
        if (!animation->SerializeFrom(stream))
            return nullptr;
        animation->SetObjectName(name);
        return animation;
    });
    return static_cast<CSkAnimation_GR2*>(shared.Get());
}

bool CSkEngine_ResourceManager::AddNamedObject(std::string_view name, ISkObject* object)
{
    return object && m_namedObjects.Add(name, object);
}

SkRef<ISkObject> CSkEngine_ResourceManager::FindNamedObject(std::string_view name) const
{
    const SkRef<ISkObject>* object = m_namedObjects.Find(name);
    return object ? *object : nullptr;
}

void CSkEngine_ResourceManager::CollectGarbage()
{
    m_lastSweepMs -= kGarbageCollectionMs;
    Sweep();
}

void CSkEngine_ResourceManager::Sweep()
{
    const std::uint32_t now = platform::TickMs();
    const std::uint32_t elapsedMs = now - std::exchange(m_lastSweepMs, now);
    // Entities first: they hold textures.
    SweepEntities(elapsedMs);
    SweepTextures(elapsedMs);
}

void CSkEngine_ResourceManager::BeginFileLog(std::string_view fileName)
{
    const std::scoped_lock lock(m_fileLock);
    m_loggingFiles = true;
    m_fileLogName = fileName;
    m_loggedFiles.Clear();
}

bool CSkEngine_ResourceManager::EndFileLog()
{
    std::string text;
    {
        const std::scoped_lock lock(m_fileLock);
        m_loggingFiles = false;
        for (const std::string& name : m_loggedFiles.GetKeys())
            text += name + '\n';
    }
    CSkFileStream file;
    return file.Create(m_fileLogName, true) == SkStreamResult::Ok &&
           file.Write(text.data(), text.size()) == SkStreamResult::Ok;
}

void CSkEngine_ResourceManager::WriteManifest() const
{
    WriteTextureManifest();
    WriteEntityManifest();
}

std::int64_t CSkEngine_ResourceManager::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes < 0)
        return kAlreadyCounted;
    m_textures.ForAllElements([&](const std::string&, const SkTextureEntry& entry) {
        bytes += std::max<std::int64_t>(SkTexture_GetObjectFootprint(entry.texture.Get(), visited), 0);
    });
    m_entities.ForAllElements(
        [&](const std::string&, const SkEntityEntry& entry) { bytes += SkFootprintOf(entry.object.Get(), visited); });
    return bytes;
}
