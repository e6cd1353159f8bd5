#pragma once

// Bringing the engine up and taking it down, on the main thread: SkEngine_StartupSubsystems, SkEngine_StartupCore,
// SkEngine_StartupRenderer, and at last SkEngine_Shutdown. In between, its parts are reached through their classes'
// GetInstance. It can be started again afterwards.

#include "engine/device/SwapChain.h"

namespace platform {
class Window;
}

/// Makes the function scheduler, and tells the object factory every class. Part of SkEngine_StartupSubsystems.
void SkEngine_RegisterObjectModules();

/// What needs no graphics device: the above, the worker, the settings with their defaults, and the profiler.
void SkEngine_StartupSubsystems();

/// The device, the instance, resource and shader managers, the shaders and the mesh instantiators. Answers the primary
/// swap chain, or null when the machine has no device that will do. The windows must outlive the engine; without any
/// it draws unseen.
SkRef<ISkSwapChain> SkEngine_StartupCore(platform::Window* focusWindow, platform::Window* deviceWindow);

/// The renderer, with its default render context, interface node and plug-ins.
void SkEngine_StartupRenderer(ISkSwapChain& swapChain);

/// False without an engine, for a swap chain that is not the engine's, and when the device refuses.
bool SkEngine_ChangeDisplay(ISkSwapChain* swapChain, std::uint32_t width, std::uint32_t height, bool fullScreen);

/// Takes down whatever has been started. Release the swap chain and other device resources first.
void SkEngine_Shutdown();
