#pragma once

#include "engine/core/ChunkReader.h"

/// SkChunkWriter::String. False when the stream refused a write.
bool SkStream_WriteString(ISkStream& stream, const char* text);

/// Writes the fields of a chunk: the counterpart of SkChunkReader. Calls can be chained. After the first refused
/// write nothing more is written, so a class writes all its fields and answers Ok().
class SkChunkWriter {
public:
    explicit SkChunkWriter(ISkStream& stream) : m_stream(stream) {}

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    ISkStream& Stream() const { return m_stream; }

    SkChunkWriter& Header(const CSkGUID& classGuid, std::int32_t version) { return Guid(classGuid).Write(version); }
    SkChunkWriter& MarkedHeader(const CSkGUID& classGuid, std::int32_t version)
    {
        return Guid(classGuid).Write(kSkVersionMarker).Write(version);
    }

    /// The chunk of the object's parent class: `out.BaseChunk(*this)`.
    template <class T>
    SkChunkWriter& BaseChunk(const T& object)
    {
        m_ok = m_ok && object.T::Super::SerializeTo(m_stream);
        return *this;
    }

    template <RawData T>
    SkChunkWriter& Write(const T& value)
    {
        return Bytes(&value, sizeof value);
    }

    /// An int32 that is 1 or 0.
    SkChunkWriter& Flag(bool value) { return Write<std::int32_t>(value); }
    SkChunkWriter& Guid(const CSkGUID& guid) { return Write(guid.GetBytes()); }
    SkChunkWriter& Color(const CSkColor4& color) { return Write(std::array{color.a, color.r, color.g, color.b}); }
    /// An int32 length that counts the final zero, and the bytes with it. Null is the length 0 alone.
    SkChunkWriter& String(const char* text);
    SkChunkWriter& String(std::string_view text);
    SkChunkWriter& Bytes(const void* data, std::size_t size);
    /// An int32. A count too large for it fails.
    SkChunkWriter& Count(std::size_t count);

    /// The count and the elements of a vector, array or span.
    template <class Range>
    SkChunkWriter& Array(const Range& values)
    {
        return Count(std::size(values)).Elements(values);
    }

    /// The elements without their count.
    template <class Range>
    SkChunkWriter& Elements(const Range& values)
    {
        static_assert(RawData<std::remove_cvref_t<decltype(*std::data(values))>>);
        return Bytes(std::data(values), std::size(values) * sizeof(*std::data(values)));
    }

    SkChunkWriter& Object(const ISkObject& object);

private:
    ISkStream& m_stream;
    bool m_ok = true;
};
