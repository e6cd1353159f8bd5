#pragma once

#include "engine/gr2/Gr2Curve.h"

/// The motion of one bone, which is found by the track's name.
struct Gr2TransformTrack {
    std::string name;
    std::int32_t flags = 0;
    Gr2Curve orientationCurve; ///< x, y, z, w
    Gr2Curve positionCurve;
    Gr2Curve scaleShearCurve; ///< 3 x 3, row by row
};

struct Gr2VectorTrack {
    std::string name;
    std::int32_t dimension = 0;
    Gr2Curve valueCurve;
};

/// The tracks of one model.
struct Gr2TrackGroup {
    std::string name;
    std::vector<Gr2VectorTrack> vectorTracks;
    std::vector<Gr2TransformTrack> transformTracks;
    std::int32_t accumulationFlags = 0;
};

/// An animation, decoded from its tree.
struct Gr2Animation {
    std::string name;
    float duration = 0; ///< seconds
    float timeStep = 0;
    float oversampling = 0;
    std::vector<Gr2TrackGroup> trackGroups;
};

const Gr2Type& Gr2AnimationType();
const Gr2Type& Gr2TrackGroupType();

/// Finds the members by name, so the object may have more of them than Gr2AnimationType; curves of the old layout
/// need Gr2ConvertTree first. Nothing, with a log line, when it is damaged.
std::optional<Gr2Animation> Gr2ReadAnimation(const Gr2Variant& root);

/// A tree whose root is of Gr2AnimationType.
std::optional<Gr2OwnedTree> Gr2BuildAnimationTree(const Gr2Animation& animation);
