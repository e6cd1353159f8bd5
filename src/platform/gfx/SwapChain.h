#pragma once

#include "platform/gfx/Texture.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {
class Window;
}

namespace platform::gfx {

struct SwapChainDesc {
    Window* window = nullptr; ///< Null for the window that the device was created with.
    std::uint32_t width = 0;  ///< 0 for the window's width.
    std::uint32_t height = 0; ///< 0 for the window's height.
    Format format = Format::X8R8G8B8;
    std::uint32_t interval = 0; ///< Vertical blanks that Present waits for.
};

/// A back buffer and the window that shows it. Main thread only.
class SwapChain {
public:
    virtual ~SwapChain() = default;

    /// With the real window and size filled in.
    virtual const SwapChainDesc& Desc() const = 0;

    /// A render target that keeps its contents when it is presented.
    virtual std::shared_ptr<Surface> BackBuffer() = 0;

    /// Shows the back buffer, stretched over the whole window. Fails while the device is lost.
    virtual bool Present() = 0;

    /// Writes the back buffer to an image file.
    virtual bool SaveToFile(std::string_view path, ImageFileFormat format) = 0;
};

} // namespace platform::gfx
