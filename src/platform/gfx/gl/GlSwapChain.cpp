#include "platform/gfx/gl/GlSwapChain.h"

#include "platform/files/FileSystem.h"
#include "platform/window/Window.h"

#include <SDL_video.h>

namespace platform::gfx {

std::shared_ptr<GlSwapChain> GlSwapChain::Create(std::shared_ptr<Context> context, SwapChainDesc desc)
{
    if (!desc.window)
        desc.window = &context->HomeWindow();
    const Size windowSize = desc.window->ClientSize();
    if (desc.width == 0)
        desc.width = std::uint32_t(windowSize.width);
    if (desc.height == 0)
        desc.height = std::uint32_t(windowSize.height);

    const std::shared_ptr<GlTexture> texture = GlTexture::Create(context, {.width = desc.width,
                                                                           .height = desc.height,
                                                                           .format = desc.format,
                                                                           .pool = Pool::Default,
                                                                           .usage = Usage::RenderTarget});
    if (!texture)
        return nullptr;
    return std::make_shared<GlSwapChain>(std::move(context), desc, texture->SurfaceAt(0).Share());
}

GlSwapChain::GlSwapChain(std::shared_ptr<Context> context, const SwapChainDesc& desc,
                         std::shared_ptr<GlSurface> backBuffer)
    : Resource(std::move(context)), m_desc(desc), m_backBuffer(std::move(backBuffer))
{}

bool GlSwapChain::Present()
{
    if (!m_context->IsOpen() || m_context->IsLost())
        return false;
    m_context->CollectGarbage();

    Window& home = m_context->HomeWindow();
    if (m_desc.window == &home) {
        ShowInCurrentWindow();
        m_context->CountPresent();
        return true;
    }
    const bool reached = m_context->MakeCurrent(*m_desc.window);
    if (reached)
        ShowInCurrentWindow();
    return m_context->MakeCurrent(home) && reached;
}

void GlSwapChain::ShowInCurrentWindow()
{
    if (!m_intervalSet) {
        // A driver that cannot wait for the vertical blank still shows the picture.
        SDL_GL_SetSwapInterval(int(m_desc.interval));
        m_intervalSet = true;
    }

    SDL_Window* window = m_desc.window->Native();
    Size shown;
    SDL_GL_GetDrawableSize(window, &shown.width, &shown.height);
    const Size drawn{std::int32_t(m_desc.width), std::int32_t(m_desc.height)};

    DriverState& driver = m_context->Driver();
    driver.SetScissor({});
    // A driver looks at the size of a window only while that is bound.
    driver.BindFramebuffer({});
    glBlitNamedFramebuffer(m_backBuffer->Framebuffer().name, 0, 0, 0, drawn.width, drawn.height, 0, shown.height,
                           shown.width, 0, GL_COLOR_BUFFER_BIT, drawn == shown ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    // Swapping does nothing without a screen, and frames would pile up undrawn.
    glFlush();
}

bool GlSwapChain::SaveToFile(std::string_view path, ImageFileFormat format)
{
    const std::vector<std::uint8_t> file = EncodeImageFile(m_backBuffer->Read(), format);
    return !file.empty() && ReplaceFile(path, file);
}

} // namespace platform::gfx
