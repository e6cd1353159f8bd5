#pragma once

#include "platform/os/Process.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The pixels of an X window dump of depth 24, in pixels of 3 or 4 bytes, as the X server gives them.
struct ScreenDump {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerLine = 0;
    std::uint32_t bytesPerPixel = 4;
    bool bigEndian = false;
    /// Where the dumped window stands on the screen; 0, 0 for the whole screen.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::vector<std::uint8_t> pixels;

    /// 0xRRGGBB.
    std::uint32_t At(std::uint32_t x, std::uint32_t y) const;
    /// How many pixels of the box are near the colour.
    int Count(int left, int top, int right, int bottom, std::uint32_t rgb, int tolerance) const;
};

std::optional<ScreenDump> ReadScreenDump(const std::vector<std::uint8_t>& bytes);
bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance);

/// An X server of our own, with a number that no other run takes, and real input through it. Its screen is
/// 1280 x 1024; a window of the client's size is centred on it.
class VirtualDisplay {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    /// Starts the server and points DISPLAY at it. Ok is false when the machine has no Xvfb.
    explicit VirtualDisplay(int number);
    /// The same with a number drawn from this process's id, so that runs side by side seldom meet; where they would,
    /// the later one takes the next free number.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ok() const { return m_server.has_value(); }
    const std::string& Name() const { return m_name; }

    /// The whole screen, or the one window when its id is given, written to the path and read back.
    std::optional<ScreenDump> Dump(const std::string& path, const std::string& window = {}) const;

    /// The first window of the process, empty when it has none yet; the tool's output goes through the path.
    std::string WindowOf(platform::ProcessId process, const std::string& path) const;
    bool ResizeWindow(const std::string& window, int width, int height) const;
    /// Offers one more screen size beside the screen's own, at 60 Hz, to programs that start after it; the screen
    /// itself keeps its size.
    bool AddMode(int width, int height) const;

    // Input as the user gives it, in the coordinates of the screen.
    bool Type(const std::string& text) const;
    bool Key(const std::string& key) const;
    bool KeyDown(const std::string& key) const;
    bool KeyUp(const std::string& key) const;
    bool MoveMouse(int x, int y) const;
    /// Moves the pointer by so many pixels from wherever it is, as a hand on a mouse does: a program that holds the
    /// cursor in place hears the same movement however often it puts the pointer back.
    bool MoveMouseBy(int dx, int dy) const;
    bool Click(int x, int y, int button = 1) const;
    /// Two clicks of the button close enough together to make a double click.
    bool DoubleClick(int x, int y, int button = 1) const;
    bool ButtonDown(int button) const;
    bool ButtonUp(int button) const;

private:
    bool Run(const std::string& program, const std::vector<std::string>& arguments) const;

    std::string m_name;
    std::optional<platform::ProcessId> m_server;
};
