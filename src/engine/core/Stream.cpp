#include "engine/core/Stream.h"

#include <array>

SkStreamResult ISkStream::Lock(std::size_t, std::size_t, bool)
{
    return SkStreamResult::Unsupported;
}

SkStreamResult ISkStream::Unlock(std::size_t, std::size_t)
{
    return SkStreamResult::Unsupported;
}

SkStreamResult ISkStream::CopyFrom(ISkStream&)
{
    return SkStreamResult::Unsupported;
}

std::size_t ISkStream::GetRemaining() const
{
    const std::size_t size = GetStreamSize();
    const std::size_t position = GetPosition();
    return position < size ? size - position : 0;
}

SkStreamResult ISkStream::CopyBlocksFrom(ISkStream& source)
{
    if (&source == this)
        return Seek(0, SkSeekOrigin::End);

    source.Seek(0, SkSeekOrigin::Begin);
    Seek(0, SkSeekOrigin::Begin);
    std::array<std::uint8_t, 2048> block;
    while (const std::size_t count = source.Read(block.data(), block.size())) {
        if (const SkStreamResult result = Write(block.data(), count); result != SkStreamResult::Ok)
            return result;
    }
    return source.IsEndOfStream() ? SkStreamResult::Ok : SkStreamResult::WriteFailed;
}
