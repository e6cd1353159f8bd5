#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"
#include "engine/scene/SceneTest.h"

inline SkKeyFrame KeyAt(float time, const CSkVector3& translation, const CSkQuaternion& rotation = {})
{
    return {time, CSkVector3::All(1), rotation, translation};
}

/// Moves each of the tracks from the origin to `end` at a steady speed.
inline SkRef<CSkAnimation> Slide(float duration, const CSkVector3& end, std::size_t tracks = 1)
{
    std::vector<SkKeyFrame> keys;
    while (keys.size() < 2 * tracks)
        keys.insert(keys.end(), {KeyAt(0, {}), KeyAt(duration, end)});
    return SkNew<CSkAnimation>(duration, keys);
}

/// Null when the bytes are refused or hold another class.
template <class T>
SkRef<T> ObjectIn(ByteView bytes)
{
    CSkMemoryStream stream(bytes);
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    return SkCast<T>(CSkObjectFactory::GetInstance().CreateObjectFromStream(stream));
}
