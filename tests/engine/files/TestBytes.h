#pragma once

#include "engine/core/ByteReader.h"
#include "engine/core/Stream.h"

#include <string>

inline ByteBuffer Copy(ByteView bytes)
{
    return {bytes.begin(), bytes.end()};
}

inline ByteBuffer operator+(ByteBuffer first, const ByteBuffer& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// What is left of a stream, through Read.
inline std::string Rest(ISkStream& stream)
{
    std::string text(stream.GetRemaining(), '\0');
    text.resize(stream.Read(text.data(), text.size()));
    return text;
}

/// The bytes with some of them replaced.
inline ByteBuffer Patched(ByteBuffer bytes, std::size_t position, const ByteBuffer& patch)
{
    std::copy(patch.begin(), patch.end(), &bytes.at(position));
    return bytes;
}
