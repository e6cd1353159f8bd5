#include "platform/gfx/gl/Context.h"

#include "platform/gfx/gl/Adapter.h"
#include "platform/os/DebugOutput.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"

#include <SDL_error.h>
#include <SDL_video.h>
#include <malloc.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace platform::gfx {

namespace {

constexpr int kMajorVersion = 4;
constexpr int kMinorVersion = 5;

bool g_contextOpen = false;

/// "pictures:refused", both whole numbers.
constexpr const char* kPlannedLossVariable = "CORTHWYNE_LOSE_DEVICE";
bool g_validating = false;
void (*g_onDriverError)(const char*) = nullptr;

void GLAPIENTRY OnDriverMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                                const void* counters)
{
    // Whoever creates a program is given the compiler's errors.
    const bool isError = type == GL_DEBUG_TYPE_ERROR || type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR;
    if (!isError || source == GL_DEBUG_SOURCE_SHADER_COMPILER)
        return;

    ++static_cast<DeviceCounters*>(const_cast<void*>(counters))->driverErrors;
    DebugPrint("OpenGL: %s", message);
    if (g_onDriverError)
        g_onDriverError(message);
}

SDL_GLContext CreateNativeContext(SDL_Window* window)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);

    // Indices come from files: robust access makes one that points past its vertices harmless.
    for (const int robustness : {int(SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG), 0}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, robustness | (g_validating ? SDL_GL_CONTEXT_DEBUG_FLAG : 0));
        if (SDL_GLContext context = SDL_GL_CreateContext(window))
            return context;
    }
    return nullptr;
}

/// A software rasteriser records each frame in tens of megabytes from malloc and frees them at its end. Were those
/// given back to the system, the page faults of the next frame would cost several times as much as its draws.
void KeepFreedMemory()
{
    constexpr int kMegabyte = 1 << 20;
    mallopt(M_TRIM_THRESHOLD, 256 * kMegabyte);
    // That call also stops malloc from raising this limit by itself, so it gets the value at which it would end up.
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
}

void DeleteNow(ObjectKind kind, std::uintptr_t wideName)
{
    const auto name = GLuint(wideName);
    switch (kind) {
    case ObjectKind::Buffer: return glDeleteBuffers(1, &name);
    case ObjectKind::Fence: return glDeleteSync(reinterpret_cast<GLsync>(wideName));
    case ObjectKind::Framebuffer: return glDeleteFramebuffers(1, &name);
    case ObjectKind::Program: return glDeleteProgram(name);
    case ObjectKind::Query: return glDeleteQueries(1, &name);
    case ObjectKind::Sampler: return glDeleteSamplers(1, &name);
    case ObjectKind::Shader: return glDeleteShader(name);
    case ObjectKind::Texture: return glDeleteTextures(1, &name);
    case ObjectKind::VertexArray: return glDeleteVertexArrays(1, &name);
    }
}

} // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> ParsePlannedLoss(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    const std::string_view all(text);
    const std::size_t colon = all.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::uint32_t presents = 0;
    std::uint32_t refused = 0;
    const auto number = [](std::string_view part, std::uint32_t& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc{} && end == part.data() + part.size() && !part.empty();
    };
    if (!number(all.substr(0, colon), presents) || !number(all.substr(colon + 1), refused) || presents == 0)
        return std::nullopt;
    return std::pair{presents, refused};
}

void EnableValidation(void (*onError)(const char* message))
{
    g_validating = true;
    g_onDriverError = onError;
}

std::shared_ptr<Context> Context::Open(Window* window, std::string& error)
{
    if (g_contextOpen) {
        error = "The graphics device is already in use.";
        return nullptr;
    }
    std::shared_ptr<Context> context(new Context);
    if (!context->Start(window)) {
        error = std::string("Corthwyne needs a graphics driver with OpenGL 4.5 (") + SDL_GetError() + ").";
        return nullptr;
    }
    if (const auto planned = ParsePlannedLoss(std::getenv(kPlannedLossVariable))) {
        context->m_presentsBeforeLoss = planned->first;
        context->m_refusedResetsOfLoss = planned->second;
    }
    return context;
}

void Context::Lose(std::uint32_t refusedResets)
{
    m_lost = true;
    m_refusedResets = refusedResets;
}

bool Context::RefuseReset()
{
    if (m_refusedResets == 0)
        return false;
    --m_refusedResets;
    return true;
}

void Context::CountPresent()
{
    if (m_presentsBeforeLoss != 0 && --m_presentsBeforeLoss == 0)
        Lose(m_refusedResetsOfLoss);
}

Context::~Context()
{
    Close();
}

bool Context::Start(Window* window)
{
    if (!window)
        m_hiddenWindow = Window::Create({.title = {}, .clientSize = {64, 64}, .visible = false});
    m_window = window ? window : m_hiddenWindow.get();
    m_native = m_window ? CreateNativeContext(m_window->Native()) : nullptr;
    if (!m_native)
        return false;
    m_open = g_contextOpen = true;

    if (epoxy_gl_version() < kMajorVersion * 10 + kMinorVersion) {
        SDL_SetError("this one has %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return false;
    }
    if (g_validating)
        ListenToDriver();

    m_adapter = DescribeAdapter();
    if (m_adapter.software)
        KeepFreedMemory();
    // A software rasteriser decodes a block again for every texel that it fetches.
    m_keepsBlocksCompressed = !m_adapter.software && epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");

    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glDisable(GL_DITHER);
    glDisable(GL_MULTISAMPLE);
    return true;
}

void Context::ListenToDriver()
{
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(OnDriverMessage, &m_counters);
}

void Context::Close()
{
    if (m_open.exchange(false)) {
        // Without its display the context went with the server, and the driver would wait for an answer for ever.
        if (!DisplayLost())
            SDL_GL_DeleteContext(m_native);
        g_contextOpen = false;
    }
    m_hiddenWindow.reset();
}

bool Context::MakeCurrent(Window& window)
{
    return SDL_GL_MakeCurrent(window.Native(), m_native) == 0;
}

void Context::Delete(ObjectKind kind, std::uintptr_t name)
{
    if (!m_open)
        return;
    if (std::this_thread::get_id() == m_mainThread)
        return DeleteNow(kind, name);

    const std::lock_guard lock(m_garbageLock);
    m_garbage.push_back({kind, name});
}

void Context::CollectGarbage()
{
    const std::lock_guard lock(m_garbageLock);
    for (const Garbage& garbage : m_garbage)
        DeleteNow(garbage.kind, garbage.name);
    m_garbage.clear();
}

Object::~Object()
{
    if (m_name != 0)
        m_context->Delete(m_kind, m_name);
}

void Object::Swap(Object& other) noexcept
{
    std::swap(m_context, other.m_context);
    std::swap(m_kind, other.m_kind);
    std::swap(m_name, other.m_name);
    std::swap(m_serial, other.m_serial);
}

} // namespace platform::gfx
