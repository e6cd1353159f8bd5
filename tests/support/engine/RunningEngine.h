#pragma once

// Link test_engine. It brings support/device, support/picture and sample/package along.

#include "engine/device/EngineD3D.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "engine/files/Pixels.h"
#include "engine/resources/ResourceManager.h"
#include "support/TempFolder.h"
#include "support/picture/Picture.h"

#include <functional>

class ISkEngine_InstanceManager;

namespace sample {
class PackageWriter;
}

/// What the object writes to a stream: the contents of its ".ros" file.
ByteBuffer StreamBytesOf(const ISkObject& object);

/// The whole engine, started as the game starts it but unseen, with an empty temporary folder as its root.
///
/// It shuts the engine down as it goes, and fails the test when an engine object that was made since is still alive. So
/// declare it before everything that holds one. One at a time. Throws when the machine cannot start the engine.
///
///     RunningEngine engine;
///     engine.AddTexture("wall.dds", gfx::Image(8, 8, 0xFFFF0000));
///     const auto wall = engine.Resources().LoadTexture("wall", {}, 0, true);
///     engine.FinishLoading();
class RunningEngine {
public:
    /// The back buffer starts black, with depth 1 and stencil 0.
    explicit RunningEngine(std::uint32_t width = 64, std::uint32_t height = 64);
    ~RunningEngine();

    RunningEngine(const RunningEngine&) = delete;
    RunningEngine& operator=(const RunningEngine&) = delete;

    CSkEngineD3D& operator*() const;
    CSkEngineD3D* operator->() const { return &**this; }
    ISkSwapChain& SwapChain() const { return *m_swapChain; }
    ISkEngine_ResourceManager& Resources() const;
    ISkEngine_InstanceManager& Instances() const;
    const TempFolder& Folder() const { return m_folder; }

    // The installation. Names are relative to the root, with either separator, and files can be added at any time.

    void AddFile(std::string_view name, ByteView bytes);
    void AddFile(std::string_view name, std::string_view text);
    /// A DDS file with all its levels, so the name should end in ".dds".
    void AddTexture(std::string_view name, const gfx::Image& picture, SkPixelKind kind = SkPixelKind::A8R8G8B8);
    /// An entity, a template or any other object, as its stream.
    void AddObject(std::string_view name, const ISkObject& object);
    /// Saves the package and has the resource manager load it.
    void AddPackage(std::string_view name, const sample::PackageWriter& package);

    // Background work. Results reach the main thread only in these, so until then a request is reliably pending.

    /// Waits until the worker has called every job once more, then updates the function scheduler.
    void Pump();
    /// Pumps until the resource manager has finished and collected all that has been requested so far.
    void FinishLoading();
    /// Pumps until `done` says so, which is asked first. False when it has not after `maxPumps`.
    [[nodiscard]] bool PumpUntil(const std::function<bool()>& done, int maxPumps = 2000);

    // Pictures

    /// Fills the viewport with a colour, depth 1 and stencil 0.
    void Clear(gfx::Color color = 0xFF000000);
    /// What the present render target holds.
    Picture Read() const;
    /// A level of a texture, on the device or in system memory. Of a block format it must have whole blocks.
    static Picture Read(ISkTexture& texture, std::uint32_t level = 0);

private:
    std::int64_t m_objectsBefore;
    TempFolder m_folder;
    SkRef<ISkSwapChain> m_swapChain;
};
