#pragma once

#include "engine/gr2/Gr2CurveFormat.h"

/// When a curve is sampled, and whether its animation comes round again before and after.
struct Gr2SampleContext {
    float localTime = 0;
    float duration = 0;
    bool underflowLoops = false;
    bool overflowLoops = false;
};

/// The stored fields of the packed formats. Integers are kept as floats, which hold them exactly.
struct Gr2PackedCurve {
    float knotScale = 1;            ///< stored units per second
    std::uint16_t tableEntries = 0; ///< a quaternion's four rows of the range table, x in the low bits
    std::vector<float> scales;
    std::vector<float> offsets;
    std::vector<float> knots;
    std::vector<float> controls;
};

/// An animated value: a B-spline of degree 0 to 3 over knot times. It is decoded once and keeps what was stored, so
/// writing it again loses nothing. Any number of threads may sample one, and sampling allocates nothing.
class Gr2Curve {
public:
    static constexpr int kMaxDegree = 3;
    static constexpr int kMaxDimension = 9;

    /// The identity: it yields whatever the caller calls that.
    Gr2Curve() = default;

    /// From an object of the curve type; one without data is the identity. Nothing when it is damaged.
    static std::optional<Gr2Curve> Read(const Gr2Variant& curve);
    /// Quantises `dimension` control values for each knot. Constant and keyframe formats take no knots.
    /// Nothing when the sizes do not suit the format.
    static std::optional<Gr2Curve> Encode(Gr2CurveFormat format, int degree, int dimension,
                                          std::span<const float> knots, std::span<const float> controls);
    static Gr2Curve MakeEmptyDaK32fC32f(int knotCount, int degree, int dimension);

    /// Fills in an object of the curve type.
    void Write(const Gr2Node& curve) const;

    Gr2CurveFormat Format() const { return m_format; }
    int Degree() const { return m_degree; }
    int Dimension() const { return m_dimension; }
    int KnotCount() const { return m_knotCount; }

    bool IsIdentity() const { return m_knotCount == 0; }
    bool IsConstantOrIdentity() const { return m_isConstantOrIdentity; }
    bool IsConstantNotIdentity() const { return IsConstantOrIdentity() && !IsIdentity(); }

    /// The first knot after `time`, or the last one.
    int FindKnot(float time) const;

    /// Copies the times and control values of `count` knots; either output may be null. An identity curve gives time 0
    /// and `identity`, keyframes give no times. False when the curve has no such knots.
    bool ExtractKnots(int first, int count, float* times, float* controls, std::span<const float> identity = {}) const;
    bool ExtractKnot(int index, float* time, float* controls, std::span<const float> identity = {}) const
    {
        return ExtractKnots(index, 1, time, controls, identity);
    }

    /// The value at the context's time. `identity` is as long as `result`, and that length must be the curve's
    /// dimension; else the result is left alone and the answer is false. `normalise` is for directions and rotations.
    bool Sample(const Gr2SampleContext& context, std::span<float> result, std::span<const float> identity,
                bool normalise = false) const;
    /// The same without looping, for a knot that FindKnot has found.
    bool EvaluateAtKnot(int knot, float time, float duration, std::span<float> result,
                        std::span<const float> identity) const;

    /// Component i becomes component swizzle[i] x scale[i] + offset[i], without quantising again. Packed quaternions
    /// take only the swizzle and the signs. False unless all three have one entry for each dimension.
    bool Transform(std::span<const float> scale, std::span<const float> offset, std::span<const int> swizzle);

private:
    /// Decodes what is packed and checks that the parts agree.
    bool Complete();
    bool Evaluate(int knot, const Gr2SampleContext& context, std::span<float> result, std::span<const float> identity,
                  bool normalise) const;

    Gr2CurveFormat m_format = Gr2CurveFormat::DaIdentity;
    bool m_isConstantOrIdentity = true;
    bool m_hasQuantisedKnots = false;
    int m_degree = 0;
    int m_dimension = 0;
    int m_knotCount = 0;
    std::vector<float> m_knots;
    std::vector<float> m_controls;
    Gr2PackedCurve m_packed;
};
