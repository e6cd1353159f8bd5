#pragma once

#include "engine/core/Stream.h"

/// ISkStream::Seek for a stream that can stand only within its `length` bytes, their end included.
inline SkStreamResult SkStream_SeekWithin(std::size_t& position, std::size_t length, std::int64_t offset,
                                          SkSeekOrigin origin)
{
    const auto end = static_cast<std::int64_t>(length);
    std::int64_t base = 0;
    switch (origin) {
    case SkSeekOrigin::Begin: break;
    case SkSeekOrigin::Current: base = static_cast<std::int64_t>(position); break;
    case SkSeekOrigin::End: base = end; break;
    default: return SkStreamResult::Ok;
    }
    if (offset < -base || offset > end - base)
        return SkStreamResult::SeekOutOfRange;
    position = static_cast<std::size_t>(base + offset);
    return SkStreamResult::Ok;
}
