#pragma once

#include "engine/math/Rect.h"
#include "util/Format.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {
enum class MessageId : std::uint32_t;
} // namespace platform

/// The list of the interface's script errors and the packet modules' diagnostics. Every line goes to the log file and
/// to stderr; the list itself takes lines only while debug messages are on. One instance. Main thread only.
///
/// Its window stands over the main window's picture: a title bar with a close box, two views that stay empty side by
/// side in the upper half, and the lines below them, newest on top. It is drawn only while it is shown and debug
/// messages are on.
class CErrorList {
public:
    static constexpr const char* kTitle = "Error List";
    /// The title bar's height, in pixels.
    static constexpr int kTitleHeight = 20;

    /// Where the window's parts are, in the main window's pixels.
    struct Layout {
        SkRect frame;
        SkRect title;
        SkRect closeBox;
        SkRect treeView;
        SkRect listView;
        SkRect listBox;
    };

    /// Makes the list once, hidden. Later calls change nothing.
    static CErrorList& Create();
    /// Null before Create.
    static CErrorList* GetInstance();
    static void Destroy();

    /// The "DebugMsg" switch is the game main object's while one exists; this is the switch without one.
    void SetDebugMessages(bool enabled) { m_debugMessages = enabled; }
    bool IsDebugMessages() const;

    /// One time-stamped line, formatted as FormatText does, on top of the list. Answers the switch.
    bool PrintList(std::string_view format, FormatArguments arguments);
    template <class... Values>
    bool Print(std::string_view format, const Values&... values)
    {
        return PrintList(format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
    }

    void Show() { m_visible = true; }
    /// Closing the list only hides it.
    void Hide() { m_visible = false; }
    bool IsVisible() const { return m_visible; }
    /// Keeps the size.
    void MoveTo(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void Resize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    /// Shown, and debug messages are on.
    bool IsDrawn() const { return m_visible && IsDebugMessages(); }
    /// Laid out again from the window's size whenever that changes: the views share the upper half of what lies
    /// below the title, and the list takes the lower half.
    Layout GetLayout() const;
    /// The point of the main window lies on the window.
    bool Covers(int x, int y) const;
    /// Over whatever has been drawn so far, when it is drawn at all.
    void Render() const;
    /// The mouse over the drawn window is its own: the close box hides it and the title bar moves it. True when the
    /// message was the window's.
    bool HandleMessage(platform::MessageId message, std::uintptr_t first, std::intptr_t second);

    /// Newest first. Lines are never removed.
    const std::deque<std::string>& GetLines() const { return m_lines; }

private:
    CErrorList() = default;

    bool m_debugMessages = false;
    bool m_visible = false;
    int m_x = 0;
    int m_y = 0;
    int m_width = 500;
    int m_height = 500;
    bool m_dragging = false;
    int m_dragX = 0; ///< Where the title was taken, from the window's corner.
    int m_dragY = 0;
    std::deque<std::string> m_lines;
};

/// CErrorList::Print when the list exists, else only the log file and stderr.
bool ErrorListPrintList(std::string_view format, FormatArguments arguments);
