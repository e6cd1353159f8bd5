#pragma once

#include <source_location>

/// A literal printf format together with the place where it was written.
struct Gr2Message {
    consteval Gr2Message(const char* text, std::source_location place = std::source_location::current())
        : format(text), where(place)
    {}

    const char* format;
    std::source_location where;
};

/// Writes a warning or an error of the GR2 layer or the animation runtime as "file(line): message". Any thread.
void Gr2Log(Gr2Message message, ...);
