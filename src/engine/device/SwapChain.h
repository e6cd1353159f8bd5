#pragma once

#include "engine/device/EngineResource.h"

#include <string_view>

/// A back buffer and the window that shows it. The primary one's IsInvalidated says that the device needs a reset.
class ISkSwapChain : public ISkEngineResource {
public:
    SK_CLASS(ISkSwapChain, ISkEngineResource);

    virtual bool SelectAsRenderTarget(std::uint32_t index) = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;

    /// Fails while the device is lost.
    virtual bool Present() = 0;
    virtual bool SaveToFile(std::string_view fileName, gfx::ImageFileFormat fileFormat) = 0;
};
