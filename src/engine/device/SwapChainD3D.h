#pragma once

#include "engine/device/PresentParameters.h"
#include "engine/device/SwapChain.h"

class CSkSwapChainD3D final : public ISkSwapChain {
public:
    SK_CLASS(CSkSwapChainD3D, ISkSwapChain);
    SK_CLASS_GUID(0xeaed0efb, 0xfa524c9c, 0xbd03fffe, 0x90b9d875);

    /// The primary swap chain is the one that the device makes for itself with every reset.
    CSkSwapChainD3D(std::shared_ptr<gfx::SwapChain> swapChain, const SkPresentParameters& parameters, bool primary);

    /// A change takes effect with the next reset.
    SkPresentParameters& GetPresentParameters() { return m_parameters; }
    /// Null while invalidated.
    gfx::Surface* GetBackBuffer() const { return m_backBuffer.get(); }

    bool SelectAsRenderTarget(std::uint32_t index) override;
    std::uint32_t GetWidth() const override { return m_parameters.width; }
    std::uint32_t GetHeight() const override { return m_parameters.height; }
    bool Present() override;
    bool SaveToFile(std::string_view fileName, gfx::ImageFileFormat fileFormat) override;

    void Invalidate() override;
    bool IsInvalidated() const override { return !m_swapChain; }
    bool Restore() override;

private:
    void Adopt(std::shared_ptr<gfx::SwapChain> swapChain);

    std::shared_ptr<gfx::SwapChain> m_swapChain;
    std::shared_ptr<gfx::Surface> m_backBuffer;
    SkPresentParameters m_parameters;
    bool m_primary;
};
