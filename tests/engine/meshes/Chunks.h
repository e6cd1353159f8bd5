#pragma once

#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"

#include <vector>

/// Null when the bytes are refused, or not all read.
template <class T>
SkRef<T> Loaded(ByteView bytes)
{
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    CSkMemoryStream stream(bytes);
    const SkRef<T> object = SkCast<T>(CSkObjectFactory::GetInstance().CreateObjectFromStream(stream));
    return stream.IsEndOfStream() ? object : nullptr;
}

/// For matchers, which want a container.
template <class T>
auto ListOf(std::span<T> values)
{
    return std::vector<std::remove_const_t<T>>(values.begin(), values.end());
}
