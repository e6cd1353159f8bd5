#pragma once

#include "engine/core/ByteReader.h"

#include <utility>

/// Builds a run of little-endian bytes: the counterpart of ByteReader. Calls can be chained.
class ByteWriter {
public:
    template <RawData T>
    ByteWriter& Write(const T& value)
    {
        return Bytes(BytesOf(value));
    }

    ByteWriter& Bytes(ByteView bytes);
    ByteWriter& Zeros(std::size_t count);
    /// A text field of a fixed size: cut so that a zero always ends it, and filled with zeros.
    ByteWriter& FixedText(std::string_view text, std::size_t fieldSize);
    ByteWriter& TerminatedText(std::string_view text) { return FixedText(text, text.size() + 1); }

    /// Fills in a field that was written before its value was known. Throws std::out_of_range beyond the end.
    template <RawData T>
    ByteWriter& Patch(std::size_t position, const T& value)
    {
        return PatchBytes(position, BytesOf(value));
    }

    std::size_t Size() const { return m_bytes.size(); }
    ByteView View() const { return m_bytes; }
    ByteBuffer Take() { return std::exchange(m_bytes, {}); }

private:
    ByteWriter& PatchBytes(std::size_t position, ByteView bytes);

    ByteBuffer m_bytes;
};
