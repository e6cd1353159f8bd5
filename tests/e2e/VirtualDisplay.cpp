#include "VirtualDisplay.h"

#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <string>

namespace {

constexpr unsigned kToolLimitMs = 20000;

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

/// Whether the server refused a request since it was last cleared; Xlib's own answer would end the process.
bool g_refused = false;

int NoteRefusal(::Display*, XErrorEvent*)
{
    g_refused = true;
    return 0;
}

} // namespace

std::uint32_t ScreenDump::At(std::uint32_t x, std::uint32_t y) const
{
    const std::uint8_t* p = pixels.data() + std::size_t(y) * bytesPerLine + std::size_t(x) * bytesPerPixel;
    if (bigEndian)
        p += bytesPerPixel - 3;
    return bigEndian ? std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]
                     : std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

int ScreenDump::Count(int left, int top, int right, int bottom, std::uint32_t rgb, int tolerance) const
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, int(height)); ++y)
        for (int x = std::max(left, 0); x < std::min(right, int(width)); ++x)
            count += Near(At(std::uint32_t(x), std::uint32_t(y)), rgb, tolerance) ? 1 : 0;
    return count;
}

std::optional<ScreenDump> ReadScreenDump(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 100)
        return std::nullopt;
    const std::uint32_t headerSize = BigEndian32(bytes, 0);
    ScreenDump dump;
    dump.width = BigEndian32(bytes, 16);
    dump.height = BigEndian32(bytes, 20);
    dump.bigEndian = BigEndian32(bytes, 28) != 0;
    const std::uint32_t bitsPerPixel = BigEndian32(bytes, 44);
    dump.bytesPerLine = BigEndian32(bytes, 48);
    const std::uint32_t colours = BigEndian32(bytes, 76);
    dump.left = static_cast<std::int32_t>(BigEndian32(bytes, 88));
    dump.top = static_cast<std::int32_t>(BigEndian32(bytes, 92));
    const std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
    dump.bytesPerPixel = bitsPerPixel / 8;
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || dump.bytesPerLine < dump.width * dump.bytesPerPixel ||
        bytes.size() < start + std::size_t(dump.bytesPerLine) * dump.height)
        return std::nullopt;
    dump.pixels.assign(bytes.begin() + std::ptrdiff_t(start), bytes.end());
    return dump;
}

bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(rgb >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

VirtualDisplay::VirtualDisplay(int number)
{
    // Tests run side by side, and two may be given the same number: a display whose number is taken, by its lock file
    // or by a server that started first and made this one give up, moves on to the next number. Sharing a display
    // would put two programs' windows one over the other.
    constexpr int kTries = 40;
    for (int next = number; next < number + kTries && !m_server; ++next) {
        if (platform::FileExists("/tmp/.X" + std::to_string(next) + "-lock"))
            continue;
        const std::string name = ":" + std::to_string(next);
        const auto server = platform::StartProcess(
            "/usr/bin/Xvfb",
            {name, "-screen", "0", std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"});
        if (!server)
            break;
        platform::SleepMs(500);
        if (!platform::IsProcessRunning(*server))
            continue;
        m_server = server;
        m_name = name;
    }
    if (m_server)
        setenv("DISPLAY", m_name.c_str(), 1);
}

VirtualDisplay::VirtualDisplay() : VirtualDisplay(300 + int(platform::CurrentProcessId() % 600)) {}

VirtualDisplay::~VirtualDisplay()
{
    if (m_server)
        platform::EndProcess(*m_server);
    unsetenv("DISPLAY");
}

bool VirtualDisplay::Run(const std::string& program, const std::vector<std::string>& arguments) const
{
    // On this display, whichever one DISPLAY names: a test may have two.
    std::vector<std::string> command{"DISPLAY=" + m_name, program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto tool = platform::StartProcess("/usr/bin/env", command);
    return tool && platform::WaitForProcess(*tool, kToolLimitMs) == 0;
}

std::optional<ScreenDump> VirtualDisplay::Dump(const std::string& path, const std::string& window) const
{
    std::vector<std::string> arguments{"-silent", "-display", m_name, "-out", path};
    if (window.empty())
        arguments.insert(arguments.begin(), "-root");
    else
        arguments.insert(arguments.begin(), {"-id", window});
    if (!Run("/usr/bin/xwd", arguments))
        return std::nullopt;
    const auto bytes = platform::ReadWholeFile(path);
    return bytes ? ReadScreenDump(*bytes) : std::nullopt;
}

std::string VirtualDisplay::WindowOf(platform::ProcessId process, const std::string& path) const
{
    // The tool writes the ids to its standard output; a shell sends that to the file.
    if (!Run("/bin/sh", {"-c", "exec \"$0\" \"$@\" > '" + path + "'", "/usr/bin/xdotool", "search", "--pid",
                         std::to_string(process)}))
        return {};
    const auto bytes = platform::ReadWholeFile(path);
    if (!bytes)
        return {};
    const std::string ids(bytes->begin(), bytes->end());
    return ids.substr(0, ids.find('\n'));
}

bool VirtualDisplay::ResizeWindow(const std::string& window, int width, int height) const
{
    return Run("/usr/bin/xdotool", {"windowsize", window, std::to_string(width), std::to_string(height)});
}

bool VirtualDisplay::AddMode(int width, int height) const
{
    ::Display* connection = XOpenDisplay(m_name.c_str());
    if (!connection)
        return false;
    g_refused = false;
    const auto previous = XSetErrorHandler(NoteRefusal);
    // The server drops what a client made when the client goes, unless told to keep it.
    XSetCloseDownMode(connection, RetainPermanent);
    const Window root = DefaultRootWindow(connection);
    XRRScreenResources* resources = XRRGetScreenResources(connection, root);
    bool added = false;
    if (resources && resources->noutput > 0) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo mode{};
        mode.width = static_cast<unsigned>(width);
        mode.height = static_cast<unsigned>(height);
        mode.hTotal = mode.width;
        mode.vTotal = mode.height;
        mode.dotClock = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 60;
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned>(name.size());
        const RRMode made = XRRCreateMode(connection, root, &mode);
        for (int output = 0; output < resources->noutput; ++output)
            XRRAddOutputMode(connection, resources->outputs[output], made);
        XSync(connection, False);
        added = made != 0 && !g_refused;
    }
    if (resources)
        XRRFreeScreenResources(resources);
    XCloseDisplay(connection);
    XSetErrorHandler(previous);
    return added;
}

bool VirtualDisplay::Type(const std::string& text) const
{
    return Run("/usr/bin/xdotool", {"type", "--delay", "40", text});
}

bool VirtualDisplay::Key(const std::string& key) const
{
    return Run("/usr/bin/xdotool", {"key", key});
}

bool VirtualDisplay::KeyDown(const std::string& key) const
{
    return Run("/usr/bin/xdotool", {"keydown", key});
}

bool VirtualDisplay::KeyUp(const std::string& key) const
{
    return Run("/usr/bin/xdotool", {"keyup", key});
}

bool VirtualDisplay::MoveMouse(int x, int y) const
{
    return Run("/usr/bin/xdotool", {"mousemove", std::to_string(x), std::to_string(y)});
}

bool VirtualDisplay::MoveMouseBy(int dx, int dy) const
{
    return Run("/usr/bin/xdotool", {"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
}

bool VirtualDisplay::Click(int x, int y, int button) const
{
    return MoveMouse(x, y) && Run("/usr/bin/xdotool", {"click", std::to_string(button)});
}

bool VirtualDisplay::DoubleClick(int x, int y, int button) const
{
    constexpr const char* kBetweenMs = "80";
    return MoveMouse(x, y) &&
           Run("/usr/bin/xdotool", {"click", "--repeat", "2", "--delay", kBetweenMs, std::to_string(button)});
}

bool VirtualDisplay::ButtonDown(int button) const
{
    return Run("/usr/bin/xdotool", {"mousedown", std::to_string(button)});
}

bool VirtualDisplay::ButtonUp(int button) const
{
    return Run("/usr/bin/xdotool", {"mouseup", std::to_string(button)});
}
