#pragma once

#include "util/Format.h"

#include <deque>
#include <string>
#include <string_view>

/// The list of the interface's script errors and the packet modules' diagnostics. Every line goes to the log file and
/// to stderr; the list itself takes lines only while debug messages are on. One instance. Main thread only.
class CErrorList {
public:
    /// Makes the list once, hidden. Later calls change nothing.
    static CErrorList& Create();
    /// Null before Create.
    static CErrorList* GetInstance();
    static void Destroy();

    /// The shell's "DebugMsg" switch.
    void SetDebugMessages(bool enabled) { m_debugMessages = enabled; }
    bool IsDebugMessages() const { return m_debugMessages; }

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
    std::deque<std::string> m_lines;
};

/// CErrorList::Print when the list exists, else only the log file and stderr.
bool ErrorListPrintList(std::string_view format, FormatArguments arguments);
