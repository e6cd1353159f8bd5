#pragma once

#include "engine/gr2/Gr2Curve.h"

/// Describes a curve that is to be made, from float data or as a copy. What it points to must outlive it.
struct Gr2CurveBuilder {
    std::optional<Gr2CurveFormat> format; ///< nothing when the type is not that of any format
    int degree = 0;
    int dimension = 0;
    int knotCount = 0;
    std::span<const float> knotTimes; ///< may be left empty for a single knot, and for keyframes
    std::span<const float> controlValues;
    const Gr2Curve* source = nullptr;
};

Gr2CurveBuilder BeginCurve(const Gr2Type& dataType, int degree, int dimension, int knotCount);
Gr2CurveBuilder BeginCurveCopy(const Gr2Curve& source);

/// The bytes that the curve's data object and its arrays take in a tree.
std::size_t ResultingSize(const Gr2CurveBuilder& builder);

/// Nothing, with a log line, when the description is incomplete.
std::optional<Gr2Curve> EndCurve(const Gr2CurveBuilder& builder);
/// The same into an object of the curve type.
bool EndCurveInPlace(const Gr2CurveBuilder& builder, const Gr2Node& curve);
