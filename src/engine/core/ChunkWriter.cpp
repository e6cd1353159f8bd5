#include "engine/core/ChunkWriter.h"

#include <utility>

bool SkStream_WriteString(ISkStream& stream, const char* text)
{
    return SkChunkWriter(stream).String(text).Ok();
}

SkChunkWriter& SkChunkWriter::String(const char* text)
{
    return text ? String(std::string_view(text)) : Count(0);
}

SkChunkWriter& SkChunkWriter::String(std::string_view text)
{
    return Count(text.size() + 1).Elements(text).Write('\0');
}

SkChunkWriter& SkChunkWriter::Bytes(const void* data, std::size_t size)
{
    m_ok = m_ok && (size == 0 || m_stream.Write(data, size) == SkStreamResult::Ok);
    return *this;
}

SkChunkWriter& SkChunkWriter::Count(std::size_t count)
{
    m_ok = m_ok && std::in_range<std::int32_t>(count);
    return Write(static_cast<std::int32_t>(count));
}

SkChunkWriter& SkChunkWriter::Object(const ISkObject& object)
{
    m_ok = m_ok && object.SerializeTo(m_stream);
    return *this;
}
