#pragma once

#include <cstdint>

/// The settings that an entity packs into its two option words. Each is a switch unless its comment gives a range.
enum class SkEntityOption : std::int32_t {
    Skinned = 0,              ///< The nearest skeleton above it deforms its meshes.
    Collision = 1,            ///< It answers collision queries. The only option that starts on.
    ReservedLevel = 2,        ///< 0 to 15. Files store it and ACT entities merge it; nothing acts on it.
    Reflection = 3,           ///< 0 to 3. From 1 on it is drawn into water reflections.
    CastsShadow = 4,          ///< 0 to 3. From 1 on it is drawn into shadow decals.
    ReservedMode = 5,         ///< 0 to 3. As ReservedLevel.
    Billboard = 6,            ///< SkBillboardMode
    Hidden = 7,               ///< A render context that culls skips it and its subtree.
    NotCloned = 8,            ///< Left out of its parent's clone.
    NotStreamed = 9,          ///< Left out of its container's chunk.
    Inheritance = 10,         ///< SkTransformInheritance
    BoundsFromParent = 11,    ///< It has no bounds of its own, and answers with those of the nearest ancestor that has.
    CullingExemption = 12,    ///< 0 to 7. From 1 on the frustum never culls it; with 1 or 2 neither does distance.
    BoundsFromChildren = 14,  ///< Its own sphere counts only while no child contributes one.
    UnclippedReflection = 20, ///< The water plane does not clip its reflection.
    LitWithParent = 21,
    AlternateProjection = 1001, ///< Culled and drawn with the camera's extended depth range.
    NoFrustumCulling = 1002,
    DecalReceiver = 1003,   ///< The render context records it when it is submitted as a root.
    DistanceCulling = 1004, ///< The visibility plug-in may fade it out with distance.
    DistanceCulled = 1005,  ///< Set by that plug-in. Acts as Hidden does.
    MotionLock = 1006,      ///< Motions are played on it only when forced.
};

/// SkEntityOption::Inheritance. The fourth value, 3, acts as skINHERIT_FULL.
enum SkTransformInheritance : std::int32_t {
    skINHERIT_FULL = 0,
    skINHERIT_NONE = 1, ///< The local transform is the world transform.
    skINHERIT_NO_ROTATION = 2,
};

/// SkEntityOption::Billboard: how the render context turns an entity's meshes to the camera.
enum SkBillboardMode : std::int32_t {
    skBILLBOARD_NONE = 0,
    skBILLBOARD_FULL = 1,       ///< In place of its own rotation and scale.
    skBILLBOARD_ABOUT_UP = 2,   ///< About its y axis, in place of its own rotation and scale.
    skBILLBOARD_VIEW_SPACE = 3, ///< About its y axis, worked out in view space.
    skBILLBOARD_FULL_ADDED = 4, ///< On top of its own rotation and scale.
    skBILLBOARD_ABOUT_UP_ADDED = 5,
};

/// Where an option lies in the two words. Files store the words as they are.
struct SkOptionField {
    int word = 0;
    int shift = 0;
    int width = 0; ///< 0 for a number that names no option.

    constexpr std::uint32_t Mask() const { return ((1u << width) - 1) << shift; }

    static constexpr SkOptionField Of(SkEntityOption option)
    {
        using enum SkEntityOption;
        switch (option) {
        case Skinned: return {0, 0, 1};
        case Collision: return {0, 1, 1};
        case ReservedLevel: return {0, 2, 4};
        case Reflection: return {0, 6, 2};
        case CastsShadow: return {0, 8, 2};
        case ReservedMode: return {0, 10, 2};
        case Billboard: return {0, 12, 3};
        case Hidden: return {0, 15, 1};
        case NotCloned: return {0, 16, 1};
        case NotStreamed: return {0, 17, 1};
        case Inheritance: return {0, 18, 2};
        case BoundsFromParent: return {0, 20, 1};
        case CullingExemption: return {0, 21, 3};
        case UnclippedReflection: return {0, 25, 1};
        case MotionLock: return {0, 26, 1};
        case DistanceCulled: return {0, 27, 1};
        case DistanceCulling: return {0, 28, 1};
        case DecalReceiver: return {0, 29, 1};
        case NoFrustumCulling: return {0, 30, 1};
        case AlternateProjection: return {0, 31, 1};
        case BoundsFromChildren: return {1, 0, 1};
        case LitWithParent: return {1, 1, 1};
        }
        return {};
    }
};
