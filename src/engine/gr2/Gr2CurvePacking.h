#pragma once

#include "engine/gr2/Gr2Curve.h"

// The arithmetic of the packed curve formats. The callers have checked that the sizes agree.

Gr2PackedCurve Gr2PackCurve(const Gr2CurveCodec& codec, int dimension, std::span<const float> knots,
                            std::span<const float> controls);

/// `dimension` values for each knot.
std::vector<float> Gr2UnpackControls(const Gr2CurveCodec& codec, int dimension, const Gr2PackedCurve& packed);

void Gr2TransformPacked(const Gr2CurveCodec& codec, Gr2PackedCurve& packed, std::span<const float> scale,
                        std::span<const float> offset, std::span<const int> swizzle);
