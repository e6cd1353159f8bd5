#pragma once

#include "platform/gfx/Buffer.h"
#include "platform/gfx/Program.h"
#include "platform/gfx/Query.h"
#include "platform/gfx/States.h"
#include "platform/gfx/SwapChain.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexDeclaration.h"
#include "platform/window/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::gfx {

inline constexpr std::uint32_t kVertexRegisters = 256;
inline constexpr std::uint32_t kPixelRegisters = 32;
inline constexpr std::uint32_t kSamplers = 16;
inline constexpr std::uint32_t kTextureStages = 2;
inline constexpr std::uint32_t kStreams = 16;
inline constexpr std::uint32_t kClipPlanes = 6;

inline constexpr std::uint32_t kClearTarget = 1;
inline constexpr std::uint32_t kClearDepth = 2;
inline constexpr std::uint32_t kClearStencil = 4;

enum class Primitive { Points, Lines, Triangles };

struct Viewport {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float minZ = 0;
    float maxZ = 1;

    constexpr bool operator==(const Viewport&) const = default;
};

struct AdapterInfo {
    std::string description;
    std::string driver;
    std::uint32_t vendorId = 0; ///< The PCI identifiers; 0 where the driver does not tell.
    std::uint32_t deviceId = 0;
    bool software = false; ///< The processor does the drawing.
    std::uint32_t maxTextureSize = 0;
    std::uint32_t maxVolumeSize = 0;
    std::uint32_t maxAnisotropy = 1;
};

/// Running totals since the device was created.
struct DeviceCounters {
    std::uint64_t stateRequests = 0;   ///< Calls of the Set operations, constants included.
    std::uint64_t stateCalls = 0;      ///< State changes and bindings that reached the driver.
    std::uint64_t constantUploads = 0; ///< Ranges of vertex or pixel registers that reached the driver.
    std::uint64_t textureUploads = 0;  ///< Levels copied to the device.
    std::uint64_t programLinks = 0;
    std::uint64_t draws = 0;
    std::uint64_t handOvers = 0;    ///< Times a software rasteriser was told to start on the draws before a present.
    std::uint64_t driverErrors = 0; ///< Counted only under validation.
};

/// Makes the devices created from now on ask the driver to check every call. Its complaints go to DebugOutput and to
/// `onError`, if there is one. Tests switch this on through support/picture.
void EnableValidation(void (*onError)(const char* message));

/// The graphics device. Main thread only, and one at a time.
///
/// The origin of targets, textures, viewports and rectangles is the top left corner. Pixel centres lie on whole
/// coordinates, so a quad from -0.5 to width - 0.5 lands texel for pixel. Depth runs from 0 to 1.
///
/// Setting a state only records it: a draw passes on what really differs. No Set operation allocates. The device
/// keeps whatever is bound alive, so a bound object's address cannot come back as that of a new one. Operations
/// answer false or null when their arguments are out of range.
class Device {
public:
    /// Starts OpenGL on `window`, or on a hidden window of its own when that is null. Without OpenGL 4.5 it answers
    /// null and puts a sentence for the user in `error`. There is no back buffer until the first Reset.
    /// Windows must outlive the device and the swap chains that they are given to.
    static std::unique_ptr<Device> Create(Window* window, std::string& error);

    virtual ~Device() = default;

    virtual const AdapterInfo& Adapter() const = 0;
    virtual const DeviceCounters& Counters() const = 0;

    /// Makes a new primary swap chain with a depth-stencil surface of its size and binds the two. Everything else is
    /// unbound, every state gets its default and the constants become zero. Ends a loss.
    virtual bool Reset(const SwapChainDesc& desc) = 0;
    virtual std::shared_ptr<SwapChain> PrimarySwapChain() const = 0;
    virtual std::shared_ptr<Surface> DefaultDepthStencil() const = 0;

    /// While the device is lost, Present fails, and draws and clears succeed without doing anything.
    virtual bool IsLost() const = 0;

    /// Loses the device as a display driver may. The next `refusedResets` calls of Reset fail.
    virtual void ProvokeLoss(std::uint32_t refusedResets) = 0;

    virtual std::shared_ptr<SwapChain> CreateSwapChain(const SwapChainDesc& desc) = 0;
    virtual std::shared_ptr<Texture> CreateTexture(const TextureDesc& desc) = 0;
    virtual std::shared_ptr<Surface> CreateDepthStencil(std::uint32_t width, std::uint32_t height, Format format) = 0;

    /// `dynamic` is for contents that change from frame to frame.
    virtual std::shared_ptr<Buffer> CreateBuffer(BufferKind kind, std::uint32_t size, bool dynamic) = 0;

    /// The list ends with kEndOfElements. Elements whose usage has no program input are passed over.
    virtual std::shared_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements) = 0;

    /// Program.h says what a source looks like. On failure `errors` gets the compiler's text.
    virtual std::shared_ptr<VertexProgram> CreateVertexProgram(std::string_view source, std::string& errors) = 0;
    virtual std::shared_ptr<PixelProgram> CreatePixelProgram(std::string_view source, std::string& errors) = 0;

    virtual std::shared_ptr<Query> CreateQuery(QueryKind kind) = 0;

    /// There is one render target, index 0, and it cannot be null; the other indices accept only null. Setting it
    /// also sets the viewport and the scissor rectangle to the whole target.
    virtual bool SetRenderTarget(std::uint32_t index, Surface* surface) = 0;
    virtual Surface* RenderTarget() const = 0;

    /// Null for none. It may be larger than the render target. If it is smaller, the device draws with a spare one.
    virtual bool SetDepthStencil(Surface* surface) = 0;

    virtual bool SetViewport(const Viewport& viewport) = 0;
    virtual const Viewport& CurrentViewport() const = 0;
    virtual void SetScissorRect(const Rect& rect) = 0;

    /// Keeps the points whose clip-space position has a dot product of at least 0 with the plane.
    virtual bool SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane) = 0;

    /// States that States.h does not name are accepted and have no effect; so are stages past kTextureStages.
    virtual void SetRenderState(RenderState state, StateValue value) = 0;
    virtual void SetStageState(std::uint32_t stage, StageState state, StateValue value) = 0;
    virtual void SetSamplerState(std::uint32_t sampler, SamplerState state, StateValue value) = 0;
    virtual StateValue GetRenderState(RenderState state) const = 0;
    virtual StateValue GetStageState(std::uint32_t stage, StageState state) const = 0;
    virtual StateValue GetSamplerState(std::uint32_t sampler, SamplerState state) const = 0;

    /// Caps SamplerState::MaxAnisotropy. At first this is the adapter's limit, but 1 on a software adapter, where
    /// anisotropic filtering makes a textured pixel several times as dear.
    virtual void LimitAnisotropy(std::uint32_t limit) = 0;

    /// Null unbinds. Refused for textures in the SystemMemory and Scratch pools.
    virtual bool SetTexture(std::uint32_t sampler, Texture* texture) = 0;

    virtual void SetVertexDeclaration(VertexDeclaration* declaration) = 0;
    virtual bool SetStream(std::uint32_t stream, Buffer* buffer, std::uint32_t stride) = 0;
    virtual bool SetIndices(Buffer* buffer) = 0;

    /// Draws are refused without a vertex program. Without a pixel program the texture stages take its place.
    virtual void SetVertexProgram(VertexProgram* program) = 0;
    virtual void SetPixelProgram(PixelProgram* program) = 0;

    /// Copies `count` registers of four floats. Registers keep their values when the program changes.
    virtual bool SetVertexConstants(std::uint32_t first, const float* values, std::uint32_t count) = 0;
    virtual bool SetPixelConstants(std::uint32_t first, const float* values, std::uint32_t count) = 0;

    /// These only check that they alternate, and that there is a render target.
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;

    /// Clears the viewport, within the scissor rectangle if that is on, whatever the write masks are.
    virtual bool Clear(std::uint32_t flags, Color color, float depth, std::uint32_t stencil) = 0;

    virtual bool Draw(Primitive primitive, std::uint32_t firstVertex, std::uint32_t primitiveCount) = 0;
    virtual bool DrawIndexed(Primitive primitive, std::uint32_t firstIndex, std::uint32_t primitiveCount) = 0;

    /// Stretches all of a drawable surface or back buffer over all of a render target, on the device.
    virtual bool Stretch(Surface& source, Surface& destination, Filter filter) = 0;

    /// Copies between any two colour surfaces on the processor, converting the format and resizing with a triangle
    /// filter.
    virtual bool CopyFiltered(Surface& source, Surface& destination) = 0;

    /// Copies every level of `destination` from the level of `source` that has its size. The formats must be equal.
    virtual bool UpdateTexture(Texture& source, Texture& destination) = 0;
};

} // namespace platform::gfx
