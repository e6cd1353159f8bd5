#include "engine/core/ByteWriter.h"

#include <algorithm>
#include <stdexcept>

ByteWriter& ByteWriter::Bytes(ByteView bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Zeros(std::size_t count)
{
    m_bytes.resize(m_bytes.size() + count);
    return *this;
}

ByteWriter& ByteWriter::FixedText(std::string_view text, std::size_t fieldSize)
{
    if (fieldSize == 0)
        return *this;
    text = text.substr(0, fieldSize - 1);
    return Bytes(AsBytes(text)).Zeros(fieldSize - text.size());
}

ByteWriter& ByteWriter::PatchBytes(std::size_t position, ByteView bytes)
{
    if (position > m_bytes.size() || bytes.size() > m_bytes.size() - position)
        throw std::out_of_range("ByteWriter::Patch");
    std::copy(bytes.begin(), bytes.end(), m_bytes.data() + position);
    return *this;
}
