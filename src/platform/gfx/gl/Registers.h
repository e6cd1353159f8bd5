#pragma once

#include "platform/gfx/Device.h"

#include <epoxy/gl.h>

#include <array>
#include <vector>

namespace platform::gfx {

using Register = std::array<float, 4>;

/// One linked program's copy of a register file: a uniform array, cut to the length that the program can reach.
struct RegisterCopy {
    GLint location = -1;
    std::uint32_t length = 0;
    std::uint64_t version = 0;
};

/// Constants that belong to the device, whereas OpenGL keeps uniforms with each program.
class RegisterFile {
public:
    explicit RegisterFile(std::uint32_t size) : m_registers(size) {}

    bool Set(std::uint32_t first, const float* values, std::uint32_t count);
    void Zero();

    /// Brings the copy of the program in use up to date. Answers whether anything had to be sent.
    bool Upload(RegisterCopy& copy);

private:
    void NoteChange(std::uint32_t end);

    std::vector<Register> m_registers;
    std::uint64_t m_version = 0; ///< 0 is all zero, as the uniforms of a new program are
    std::uint64_t m_uploadedVersion = 0;
    std::uint32_t m_changedEnd = 0; ///< no register from here on has changed since m_uploadedVersion
};

} // namespace platform::gfx
