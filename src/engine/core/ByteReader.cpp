#include "engine/core/ByteReader.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "records are copied from files and packets as they are");

bool ByteReader::Seek(std::size_t position)
{
    if (position > m_bytes.size())
        Fail();
    else
        m_position = position;
    return m_ok;
}

bool ByteReader::Expect(std::int64_t count, std::size_t elementSize)
{
    if (count < 0 || (elementSize != 0 && static_cast<std::uint64_t>(count) > Remaining() / elementSize))
        Fail();
    return m_ok;
}

std::string_view ByteReader::FixedText(std::size_t fieldSize)
{
    const std::string_view field = AsText(Bytes(fieldSize));
    return field.substr(0, field.find('\0'));
}

std::string_view ByteReader::TerminatedText()
{
    const std::size_t length = AsText(m_bytes.subspan(m_position)).find('\0');
    if (length == std::string_view::npos) {
        Fail();
        return {};
    }
    return FixedText(length + 1);
}
