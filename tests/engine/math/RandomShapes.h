#pragma once

#include "engine/math/AABB.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/MersenneTwister.h"
#include "engine/math/OBB.h"

/// The same arbitrary shapes on every run, close enough to the origin to meet often.
class RandomShapes {
public:
    float Between(float low, float high) { return SkMath_Lerp(low, high, m_random.GenerateFloat()); }
    CSkVector3 Vector(float low, float high) { return {Between(low, high), Between(low, high), Between(low, high)}; }
    CSkVector3 Point(float reach = 4.0f) { return Vector(-reach, reach); }
    CSkVector3 Direction() { return Point().Normalized(); }
    CSkVector3 Angles() { return Point(3.0f); }

    CSkMatrix4x4 Rotation()
    {
        const CSkVector3 angles = Angles();
        return CSkMatrix4x4().SetFromEulerAngles(angles.x, angles.y, angles.z);
    }

    CSkAABB Box()
    {
        const CSkVector3 center = Point(2.0f);
        return CSkAABB::FromCenter(center, Vector(0.2f, 2.5f));
    }

    CSkOBB OrientedBox()
    {
        const CSkAABB box = Box();
        return CSkOBB().SetFromAABBTransformed(box, Rotation());
    }

private:
    CSkMersenneTwister m_random;
};
