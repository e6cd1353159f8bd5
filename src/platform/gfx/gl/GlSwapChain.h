#pragma once

#include "platform/gfx/gl/GlTexture.h"

namespace platform::gfx {

/// The back buffer is an ordinary render target, which Present copies into the window the right way up.
class GlSwapChain final : public SwapChain, public Resource<GlSwapChain> {
public:
    /// As Device::CreateSwapChain.
    static std::shared_ptr<GlSwapChain> Create(std::shared_ptr<Context> context, SwapChainDesc desc);

    GlSwapChain(std::shared_ptr<Context> context, const SwapChainDesc& desc, std::shared_ptr<GlSurface> backBuffer);

    const SwapChainDesc& Desc() const override { return m_desc; }
    std::shared_ptr<Surface> BackBuffer() override { return m_backBuffer; }
    bool Present() override;
    bool SaveToFile(std::string_view path, ImageFileFormat format) override;

private:
    void ShowInCurrentWindow();

    SwapChainDesc m_desc;
    std::shared_ptr<GlSurface> m_backBuffer;
    bool m_intervalSet = false;
};

} // namespace platform::gfx
