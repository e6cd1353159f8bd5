#include "support/engine/RunningEngine.h"

#include "engine/core/FunctionScheduler.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Worker.h"
#include "engine/resources/EngineResourceManager.h"
#include "engine/resources/InstanceManager.h"
#include "engine/startup/Startup.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"
#include "support/device/OffscreenEngine.h"

#include <algorithm>
#include <stdexcept>

ByteBuffer StreamBytesOf(const ISkObject& object)
{
    CSkMemoryStream stream;
    EXPECT_TRUE(object.SerializeTo(stream)) << "cannot write a " << object.GetClassType().name;
    return {stream.View().begin(), stream.View().end()};
}

RunningEngine::RunningEngine(std::uint32_t width, std::uint32_t height)
    : m_objectsBefore(ISkReferenceCounted::GetLiveObjectCount())
{
    SkEngine_StartupSubsystems();
    m_swapChain = SkEngine_StartupCore(nullptr, nullptr);
    if (!SkEngine_ChangeDisplay(m_swapChain.Get(), width, height, false)) {
        m_swapChain.Reset();
        SkEngine_Shutdown();
        throw std::runtime_error("cannot start the engine");
    }
    Resources().SetRootPath(m_folder.Path());
    SkEngine_StartupRenderer(*m_swapChain);
    Clear();
}

RunningEngine::~RunningEngine()
{
    m_swapChain.Reset();
    SkEngine_Shutdown();
    EXPECT_LE(ISkReferenceCounted::GetLiveObjectCount(), m_objectsBefore) << "engine objects outlive the engine";
    // Other tests of the program may read objects without starting the engine.
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
}

CSkEngineD3D& RunningEngine::operator*() const
{
    return *SkCast<CSkEngineD3D>(ISkEngine::GetInstance());
}

ISkEngine_ResourceManager& RunningEngine::Resources() const
{
    return *ISkEngine_ResourceManager::GetInstance();
}

ISkEngine_InstanceManager& RunningEngine::Instances() const
{
    return *ISkEngine_InstanceManager::GetInstance();
}

void RunningEngine::AddFile(std::string_view name, ByteView bytes)
{
    std::string relative(name);
    std::ranges::replace(relative, '\\', '/');
    m_folder.Write(relative, bytes);
}

void RunningEngine::AddFile(std::string_view name, std::string_view text)
{
    AddFile(name, ByteBuffer(text.begin(), text.end()));
}

void RunningEngine::AddTexture(std::string_view name, const gfx::Image& picture, SkPixelKind kind)
{
    AddFile(name, sample::DdsFile(sample::MakeMipChain(picture, kind)));
}

void RunningEngine::AddObject(std::string_view name, const ISkObject& object)
{
    AddFile(name, StreamBytesOf(object));
}

void RunningEngine::AddPackage(std::string_view name, const sample::PackageWriter& package)
{
    AddFile(name, package.Build());
    EXPECT_TRUE(Resources().LoadPackage(name, true)) << name;
}

void RunningEngine::Pump()
{
    // Registering waits for the pass that is running, and the job that is registered last ends the next one.
    const CSkGUID key;
    std::atomic<bool> passed = false;
    ASSERT_TRUE(SkThread_RegisterJob(key, [&passed] {
        passed = true;
        passed.notify_one();
    }));
    passed.wait(false);
    SkThread_UnregisterJob(key);
    CSkUtility_FunctionScheduler::GetInstance()->Update();
}

void RunningEngine::FinishLoading()
{
    const auto& manager = *SkCast<CSkEngine_ResourceManager>(&Resources());
    // The name that the worker is busy with counts as idle, so it takes two idle readings with a pass between them.
    int idleReadings = 0;
    EXPECT_TRUE(PumpUntil([&] {
        const bool idle = manager.IsStreamQueueIdle() && manager.IsEntityQueueIdle() && manager.IsTextureQueueIdle();
        idleReadings = idle ? idleReadings + 1 : 0;
        return idleReadings == 2;
    })) << "the resource manager does not come to rest";
}

bool RunningEngine::PumpUntil(const std::function<bool()>& done, int maxPumps)
{
    for (int pumps = 0; !done(); ++pumps) {
        if (pumps == maxPumps)
            return false;
        Pump();
    }
    return true;
}

void RunningEngine::Clear(gfx::Color color)
{
    EXPECT_TRUE((*this)->Clear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil, color, 1, 0));
}

Picture RunningEngine::Read() const
{
    return Picture(*(*this)->GetDevice());
}

Picture RunningEngine::Read(ISkTexture& texture, std::uint32_t level)
{
    return OffscreenEngine::Read(texture, level);
}
