#pragma once

// Between engine objects, or anything else with SerializeTo and SerializeFrom, and their bytes.

#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"

#include <gtest/gtest.h>

template <class T>
std::vector<std::uint8_t> BytesOf(const T& object)
{
    CSkMemoryStream stream;
    EXPECT_TRUE(object.SerializeTo(stream));
    return {stream.View().begin(), stream.View().end()};
}

template <class T>
bool ReadInto(T& object, ByteView bytes)
{
    CSkMemoryStream stream(bytes);
    return object.SerializeFrom(stream);
}

/// Through the factory. Null when that fails, or makes something else.
template <class T = ISkObject>
SkRef<T> ObjectFrom(ByteView bytes)
{
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    CSkMemoryStream stream(bytes);
    return SkCast<T>(CSkObjectFactory::GetInstance().CreateObjectFromStream(stream));
}
