#pragma once

#include "game/interface/InterfaceBase.h"

#include "util/Format.h"

#include <cstdint>
#include <string_view>

/// Diagnostic lines in the world interface's "DebugMessageFrame", each in the colour of its kind, and a few Lua
/// functions for trying out the interface's scripts. Main thread only.
class CDebugMessage : public CInterfaceBase {
public:
    /// The longest line, with its ending zero.
    static constexpr std::size_t kLineBufferSize = 4096;
    static constexpr const char* kFrameName = "DebugMessageFrame";

    explicit CDebugMessage(InterfaceManager* manager);
    ~CDebugMessage() override;

    /// Null while there is none.
    static CDebugMessage* GetInstance();
    /// The ARGB colour of a kind's lines; kinds 0 to 5 have their own, any other the light grey.
    static std::uint32_t KindColor(int kind);

    void RegisterFunctions() override;

    /// Formats the line and adds it to the active interface's message frame of that name; nothing without one. A
    /// line is cut to the buffer, at a whole character.
    template <class... Values>
    void Print(int kind, std::string_view format, const Values&... values)
    {
        PrintText(kind, FormatText(format, values...));
    }
    /// The formatted line, as Print adds it.
    virtual void PrintText(int kind, std::string_view text);
};
