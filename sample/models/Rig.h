#pragma once

// Skeletons and skeletal animations. The engine gets them only from streams, so this writes those as an exporter does.

#include "engine/animation/AnimationGR2.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/animation/runtime/Gr2Skeleton.h"
#include "engine/gr2/Gr2AnimationData.h"

namespace sample {

/// What a CSkHierarchy_GR2 is made from. Each bone's key is its index, and it is in no group.
struct Rig {
    struct Link {
        std::string name;
        int bone = 0;
        bool sitsOnBone = true; ///< Else it starts at the origin, and only moves as the bone does.
    };

    /// Answers its index. The engine works out the inverse world matrix.
    int AddBone(std::string name, int parent, const Gr2Transform& localTransform);

    Gr2Skeleton skeleton;
    bool legacy = false;
    std::vector<Link> links;
    /// Without tracks it is the skeleton's own rest pose. Link frames need one to find their bones.
    std::optional<Gr2Animation> restAnimation = Gr2Animation{"rest", 0, 0, 0, {Gr2TrackGroup()}};
};

// These throw std::runtime_error when the engine refuses what they have written.

SkRef<CSkHierarchy_GR2> MakeHierarchy(const Rig& rig);
SkRef<CSkAnimation_GR2> MakeAnimation(const Gr2Animation& animation);

/// A whole GR2 file.
ByteBuffer AnimationFile(const Gr2Animation& animation);

/// Straight lines between keys that are spread evenly over the duration; one key is a constant. Orientations are in the
/// data's convention.
Gr2Curve CurveThrough(std::span<const CSkVector3> keys, float duration);
Gr2Curve CurveThrough(std::span<const CSkQuaternion> keys, float duration);

} // namespace sample
