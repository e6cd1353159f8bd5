#include "platform/gfx/gl/Registers.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

bool RegisterFile::Set(std::uint32_t first, const float* values, std::uint32_t count)
{
    if (first > m_registers.size() || count > m_registers.size() - first)
        return false;

    const std::size_t bytes = count * sizeof(Register);
    if (bytes != 0 && std::memcmp(&m_registers[first], values, bytes) != 0) {
        std::memcpy(&m_registers[first], values, bytes);
        NoteChange(first + count);
    }
    return true;
}

void RegisterFile::Zero()
{
    std::fill(m_registers.begin(), m_registers.end(), Register{});
    NoteChange(std::uint32_t(m_registers.size()));
}

void RegisterFile::NoteChange(std::uint32_t end)
{
    ++m_version;
    m_changedEnd = std::max(m_changedEnd, end);
}

bool RegisterFile::Upload(RegisterCopy& copy)
{
    if (copy.version == m_version || copy.length == 0)
        return false;

    const std::uint32_t count = copy.version == m_uploadedVersion ? std::min(m_changedEnd, copy.length) : copy.length;
    glUniform4fv(copy.location, GLsizei(count), m_registers.front().data());
    copy.version = m_uploadedVersion = m_version;
    m_changedEnd = 0;
    return true;
}

} // namespace platform::gfx
