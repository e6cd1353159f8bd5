#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>

namespace platform {
struct Message;
}

/// Lets the interface scripts colour the lights of a gaming mouse through its maker's light-control tool: the client
/// announces its window to every program, the tool answers with its own, and each light command is then one message
/// to that window. Main thread only.
class CMouseLight : public CInterfaceBase {
public:
    static constexpr const char* kDiscoverMessage = "WM_ROCCAT_TALK_LIGHT_CONTROL_API_DISCOVER";
    static constexpr const char* kAttachMessage = "WM_ROCCAT_TALK_LIGHT_CONTROL_API_ATTACH";
    static constexpr const char* kLightMessage = "WM_ROCCAT_TALK_LIGHT_CONTROL_API";
    /// The light message's first parameter: this plus mode x 256 plus variant.
    static constexpr std::uintptr_t kLightBase = 0x10000;
    static constexpr std::intptr_t kAttach = 1;
    static constexpr std::intptr_t kAnnounceAgain = 2;
    static constexpr float kEventSeconds = 0.5f;
    /// A tool that keeps asking is announced to at most this often.
    static constexpr std::uint32_t kAnnounceIntervalMs = 1000;

    explicit CMouseLight(InterfaceManager* manager);
    /// Turns the lights off.
    ~CMouseLight() override;

    /// Null while there is none.
    static CMouseLight* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Every message of the main window, before the game handles it.
    void HandleMessage(const platform::Message& message);
    /// Tells every program where the client's window is.
    void Announce(std::uintptr_t window);
    void OnAttachMessage(std::uint32_t message, std::uintptr_t first, std::intptr_t second);
    /// A mode outside 1 to 4 and a variant outside 1 to 3 count as 0; each colour is held to 0 to 255.
    void SetLight(std::int32_t mode, std::int32_t variant, std::int32_t red, std::int32_t green, std::int32_t blue);
    /// Lights off, when a tool has attached.
    void ResetLighting();

    bool IsDiscovering() const { return m_discovering; }
    bool IsAttached() const { return m_attached; }

private:
    void Send(std::uintptr_t first, std::intptr_t second);

    std::uint32_t m_discoverId = 0;
    std::uint32_t m_attachId = 0;
    std::uint32_t m_lightId = 0;
    std::uintptr_t m_announcedWindow = 0;
    std::uintptr_t m_tool = 0;
    bool m_discovering = false;
    bool m_attached = false;
    bool m_announced = false;
    float m_sinceEvent = 0.0f;
    /// When the last announcement went, so that a tool's repeated asks cannot flood every window.
    std::uint32_t m_lastAnnounceMs = 0;
};
