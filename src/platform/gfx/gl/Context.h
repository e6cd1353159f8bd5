#pragma once

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/DriverState.h"

#include <epoxy/gl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::gfx {

/// The loss that CORTHWYNE_LOSE_DEVICE plans, "pictures:refused": after that many shown pictures (at least 1)
/// the device is lost, and that many resets fail. Null for anything else.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ParsePlannedLoss(const char* text);

enum class ObjectKind { Buffer, Fence, Framebuffer, Program, Query, Sampler, Shader, Texture, VertexArray };

/// The OpenGL context, and what the device and its resources share. Resources keep this object alive, but the
/// context itself ends with the device: after Close they have only what is in system memory.
class Context {
public:
    /// As Device::Create.
    static std::shared_ptr<Context> Open(Window* window, std::string& error);
    ~Context();

    void Close();
    bool IsOpen() const { return m_open; }

    /// The window that the context is current on, except while a swap chain presents to another.
    Window& HomeWindow() const { return *m_window; }
    bool MakeCurrent(Window& window);

    const AdapterInfo& Adapter() const { return m_adapter; }
    DeviceCounters& Counters() { return m_counters; }
    DriverState& Driver() { return m_driver; }

    /// Whether DXT blocks go to the driver as they are.
    bool KeepsBlocksCompressed() const { return m_keepsBlocksCompressed; }

    bool IsLost() const { return m_lost; }
    void SetLost(bool lost) { m_lost = lost; }
    /// Loses the device, and refuses that many resets after it.
    void Lose(std::uint32_t refusedResets);
    /// Whether this reset is one of those refused.
    bool RefuseReset();
    /// Counts a shown picture; the device is lost when a loss was planned for it.
    void CountPresent();

    Serial NextSerial() { return ++m_lastSerial; }

    /// Any thread. Off the main thread the object waits for CollectGarbage.
    void Delete(ObjectKind kind, std::uintptr_t name);
    void CollectGarbage();

private:
    struct Garbage {
        ObjectKind kind;
        std::uintptr_t name;
    };

    Context() = default;

    bool Start(Window* window);
    void ListenToDriver();

    std::unique_ptr<Window> m_hiddenWindow;
    Window* m_window = nullptr;
    void* m_native = nullptr;
    std::atomic<bool> m_open = false;
    const std::thread::id m_mainThread = std::this_thread::get_id();

    AdapterInfo m_adapter;
    DeviceCounters m_counters;
    DriverState m_driver{m_counters};
    bool m_keepsBlocksCompressed = false;
    bool m_lost = false;
    std::uint32_t m_refusedResets = 0;
    /// A loss that the environment asks for, to try the recovery of a whole program: the pictures shown until it
    /// comes (0 for none) and the resets refused after it.
    std::uint32_t m_presentsBeforeLoss = 0;
    std::uint32_t m_refusedResetsOfLoss = 0;
    Serial m_lastSerial = 0;

    std::mutex m_garbageLock;
    std::vector<Garbage> m_garbage;
};

/// Owns one OpenGL object, or none. The context must outlive it.
class Object {
public:
    Object() = default;
    Object(Context& context, ObjectKind kind, std::uintptr_t name)
        : m_context(&context), m_kind(kind), m_name(name), m_serial(context.NextSerial())
    {}
    Object(Object&& other) noexcept { Swap(other); }
    Object& operator=(Object other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~Object();

    explicit operator bool() const { return m_name != 0; }
    GLuint Name() const { return GLuint(m_name); }
    GLsync Fence() const { return reinterpret_cast<GLsync>(m_name); }
    Handle Get() const { return {Name(), m_serial}; }

private:
    void Swap(Object& other) noexcept;

    Context* m_context = nullptr;
    ObjectKind m_kind = ObjectKind::Buffer;
    std::uintptr_t m_name = 0;
    Serial m_serial = 0;
};

/// What all resources have: their context, and a way for the device to keep them alive while they are bound.
template <typename Derived>
class Resource : public std::enable_shared_from_this<Derived> {
public:
    explicit Resource(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

    Context& OwningContext() const { return *m_context; }

protected:
    const std::shared_ptr<Context> m_context;
};

} // namespace platform::gfx
