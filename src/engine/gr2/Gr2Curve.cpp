#include "engine/gr2/Gr2Curve.h"

#include "engine/core/Numeric.h"
#include "engine/gr2/Gr2CurvePacking.h"
#include "engine/gr2/Gr2Log.h"

#include <algorithm>
#include <bit>
#include <cmath>

using enum Gr2CurveCodec::Family;

namespace {

std::vector<float> Joined(std::vector<float> first, std::span<const float> second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// Answers the curve's dimension, or 0 when the fields are damaged.
int ReadPacked(const Gr2CurveCodec& codec, const Gr2Variant& data, Gr2PackedCurve& packed)
{
    const auto reals = [&](std::string_view name) { return data.Reals(name).value_or(std::vector<float>()); };
    if (codec.family == Quaternion) {
        packed.knotScale = data.Real("OneOverKnotScale");
        packed.tableEntries = static_cast<std::uint16_t>(data.Integer("ScaleOffsetTableEntries"));
    } else {
        if (codec.IsQuantised())
            packed.knotScale =
                std::bit_cast<float>(static_cast<std::uint32_t>(data.Integer("OneOverKnotScaleTrunc")) << 16);

        const bool single = codec.family == Ranged && codec.storedPerKnot == 1;
        const std::vector<float> ranges = codec.dimension == 0 ? reals("ControlScaleOffsets")
                                          : single             ? Joined(reals("ControlScale"), reals("ControlOffset"))
                                                   : Joined(reals("ControlScales"), reals("ControlOffsets"));
        const std::size_t count = ranges.size() / 2;
        if (codec.dimension != 0 && count != (single ? 1 : 3))
            return 0;
        packed.scales.assign(ranges.begin(), ranges.begin() + count);
        packed.offsets.assign(ranges.begin() + count, ranges.begin() + 2 * count);
    }

    const auto values = data.Reals("KnotsControls");
    if (!values)
        return 0;
    const int dimension = codec.dimension != 0 ? codec.dimension : static_cast<int>(packed.scales.size());
    const std::size_t storedPerKnot = codec.storedPerKnot != 0 ? codec.storedPerKnot : dimension;
    const std::size_t knots = values->size() / (storedPerKnot + 1);
    packed.knots.assign(values->begin(), values->begin() + knots);
    packed.controls.assign(values->begin() + knots, values->begin() + knots * (storedPerKnot + 1));
    return dimension;
}

void WritePacked(const Gr2CurveCodec& codec, const Gr2PackedCurve& packed, const Gr2Node& data)
{
    if (codec.family == Quaternion) {
        data.SetReal("OneOverKnotScale", packed.knotScale).SetInteger("ScaleOffsetTableEntries", packed.tableEntries);
    } else {
        if (codec.IsQuantised())
            data.SetInteger("OneOverKnotScaleTrunc", std::bit_cast<std::uint32_t>(packed.knotScale) >> 16);

        if (codec.dimension == 0)
            data.SetReals("ControlScaleOffsets", Joined(packed.scales, packed.offsets));
        else if (packed.scales.size() == 1)
            data.SetReals("ControlScale", packed.scales).SetReals("ControlOffset", packed.offsets);
        else
            data.SetReals("ControlScales", packed.scales).SetReals("ControlOffsets", packed.offsets);
    }
    data.SetReals("KnotsControls", Joined(packed.knots, packed.controls));
}

/// The knots and controls that shape one span, made up where the curve has none.
struct Window {
    std::array<float, 2 * Gr2Curve::kMaxDegree> knots;
    std::array<float, (Gr2Curve::kMaxDegree + 1) * Gr2Curve::kMaxDimension> controls;
};

/// A knot of the curve that stands in for a missing one, some whole loops away.
struct StandIn {
    int knot;
    int loops;
};

StandIn StandInFor(int index, int knotCount, const Gr2SampleContext& context)
{
    // In a loop the last knot only closes it: it is the first one again.
    const int period = knotCount - 1;
    if (period > 0 && index < 0 && context.underflowLoops)
        return {period - 1 - (-index - 1) % period, -1 - (-index - 1) / period};
    if (period > 0 && index >= period && context.overflowLoops)
        return {index % period, index / period};
    return {std::clamp(index, 0, period), 0};
}

/// Of q and -q, which are the same rotation, takes the one that is nearer to its predecessor.
void AlignHemispheres(float* quaternions, int count)
{
    for (float* q = quaternions + 4; q < quaternions + 4 * count; q += 4) {
        if (q[0] * q[-4] + q[1] * q[-3] + q[2] * q[-2] + q[3] * q[-1] < 0)
            std::transform(q, q + 4, q, std::negate());
    }
}

/// De Boor's algorithm, from 2 x Degree knot times and Degree + 1 controls. Unrolled, it stays in registers.
template <int Degree, int Dimension>
void EvaluateSpan(const float* knots, const float* controls, float time, bool normalise, float* result)
{
    std::array<float, Degree + 1> weights{1};
#pragma GCC unroll 3
    for (int level = 1; level <= Degree; ++level) {
        float carried = 0;
#pragma GCC unroll 3
        for (int i = 0; i < level; ++i) {
            const float start = knots[Degree + i - level];
            const float length = knots[Degree + i] - start;
            const float share = weights[i] * (length != 0 ? (time - start) / length : 1);
            weights[i] += carried - share;
            carried = share;
        }
        weights[level] = carried;
    }

    std::array<float, Dimension> sum{};
#pragma GCC unroll 4
    for (int i = 0; i <= Degree; ++i) {
#pragma GCC unroll 9
        for (int component = 0; component < Dimension; ++component)
            sum[component] += weights[i] * controls[i * Dimension + component];
    }

    // One Newton step towards unit length, which is enough for a blend of nearby unit vectors.
    float lengthSquared = 0;
#pragma GCC unroll 9
    for (const float component : sum)
        lengthSquared += component * component;
    const float factor = normalise && Degree > 0 ? (3 - lengthSquared) / 2 : 1;
#pragma GCC unroll 9
    for (int component = 0; component < Dimension; ++component)
        result[component] = sum[component] * factor;
}

using Evaluator = void (*)(const float*, const float*, float, bool, float*);

template <int Degree>
constexpr std::array<Evaluator, Gr2Curve::kMaxDimension + 1> kEvaluatorsOfDegree = {nullptr,
                                                                                    EvaluateSpan<Degree, 1>,
                                                                                    EvaluateSpan<Degree, 2>,
                                                                                    EvaluateSpan<Degree, 3>,
                                                                                    EvaluateSpan<Degree, 4>,
                                                                                    nullptr,
                                                                                    nullptr,
                                                                                    nullptr,
                                                                                    nullptr,
                                                                                    EvaluateSpan<Degree, 9>};

Evaluator FindEvaluator(int degree, int dimension, bool normalise)
{
    static constexpr std::array kEvaluators = {kEvaluatorsOfDegree<0>, kEvaluatorsOfDegree<1>, kEvaluatorsOfDegree<2>,
                                               kEvaluatorsOfDegree<3>};
    if (dimension > Gr2Curve::kMaxDimension) {
        Gr2Log("Dimension %d is out of range [0, %d)", dimension, Gr2Curve::kMaxDimension + 1);
        return nullptr;
    }
    const bool canNormalise = degree == 0 || dimension == 3 || dimension == 4;
    const Evaluator evaluator = normalise && !canNormalise ? nullptr : kEvaluators[degree][dimension];
    if (!evaluator)
        Gr2Log("Unrecognized degree/dimension combination (%d/%d)", degree, dimension);
    return evaluator;
}

} // namespace

std::optional<Gr2Curve> Gr2Curve::Read(const Gr2Variant& curveObject)
{
    Gr2Curve curve;
    const Gr2TypeMember* const member = curveObject.Find(kGr2CurveDataName);
    if (!member || Gr2TargetOf(curveObject.Tree(), *member, curveObject.AddressOf(*member)).count == 0)
        return curve;

    const Gr2Variant data = curveObject.Object(kGr2CurveDataName);
    if (!data || Gr2TypeSize(data.Type()) < 2)
        return std::nullopt;
    const auto [format, degree] = data.Tree().Read<std::array<std::uint8_t, 2>>(data.Address());
    if (format >= kGr2CurveFormatCount)
        return std::nullopt;
    curve.m_format = static_cast<Gr2CurveFormat>(format);
    curve.m_degree = degree;

    const Gr2CurveCodec& codec = Gr2CodecOf(curve.m_format);
    if (codec.IsPacked()) {
        curve.m_dimension = ReadPacked(codec, data, curve.m_packed);
    } else {
        auto knots = data.Reals("Knots");
        auto controls = data.Reals("Controls");
        if (!knots || !controls)
            return std::nullopt;
        if (codec.family == Plain)
            curve.m_knots = std::move(*knots);
        if (codec.family != Identity)
            curve.m_controls = std::move(*controls);

        const std::size_t valuesPerKnot = curve.m_controls.size() / std::max<std::size_t>(curve.m_knots.size(), 1);
        const bool saysDimension = codec.family == Keyframes || codec.family == Identity;
        curve.m_dimension = static_cast<int>(saysDimension ? data.Integer("Dimension") : valuesPerKnot);
    }
    return curve.Complete() ? std::optional(std::move(curve)) : std::nullopt;
}

std::optional<Gr2Curve> Gr2Curve::Encode(Gr2CurveFormat format, int degree, int dimension, std::span<const float> knots,
                                         std::span<const float> controls)
{
    const Gr2CurveCodec& codec = Gr2CodecOf(format);
    if (dimension < 0 || (codec.dimension != 0 && dimension != codec.dimension))
        return std::nullopt;
    if ((codec.family == Plain || codec.IsPacked()) && controls.size() != knots.size() * dimension)
        return std::nullopt;

    Gr2Curve curve;
    curve.m_format = format;
    curve.m_degree = degree;
    curve.m_dimension = dimension;
    if (codec.family == Plain)
        curve.m_knots.assign(knots.begin(), knots.end());
    if (codec.family == Constant)
        controls = controls.first(std::min<std::size_t>(controls.size(), dimension));

    if (codec.IsPacked() && dimension > 0)
        curve.m_packed = Gr2PackCurve(codec, dimension, knots, controls);
    else if (codec.family != Identity)
        curve.m_controls.assign(controls.begin(), controls.end());
    return curve.Complete() ? std::optional(std::move(curve)) : std::nullopt;
}

Gr2Curve Gr2Curve::MakeEmptyDaK32fC32f(int knotCount, int degree, int dimension)
{
    const std::vector<float> knots(std::max(knotCount, 0));
    const std::vector<float> controls(knots.size() * std::max(dimension, 0));
    return Encode(Gr2CurveFormat::DaK32fC32f, degree, dimension, knots, controls).value_or(Gr2Curve());
}

bool Gr2Curve::Complete()
{
    if (m_degree < 0 || m_degree > kMaxDegree) {
        Gr2Log("Degree %d is out of range [0, %d)", m_degree, kMaxDegree + 1);
        return false;
    }
    const Gr2CurveCodec& codec = Gr2CodecOf(m_format);
    if (m_dimension < 0 || (codec.dimension != 0 && m_dimension != codec.dimension))
        return false;

    if (codec.IsPacked()) {
        if (m_dimension == 0 || !(m_packed.knotScale > 0))
            return false;
        m_controls = Gr2UnpackControls(codec, m_dimension, m_packed);
        m_knots = m_packed.knots;
        for (const float secondsPerUnit = 1 / m_packed.knotScale; float& knot : m_knots)
            knot *= secondsPerUnit;
    }

    m_knotCount = m_dimension > 0 ? static_cast<int>(m_controls.size() / m_dimension) : 0;
    if (codec.family == Constant)
        m_knots.assign(m_knotCount, 0);
    if (codec.family == Plain)
        m_knotCount = std::min(m_knotCount, static_cast<int>(m_knots.size()));
    m_hasQuantisedKnots = codec.IsQuantised();
    m_isConstantOrIdentity =
        m_knotCount == 0 || (m_knotCount == 1 && (codec.family == Constant || codec.family == Plain));
    return codec.family == Keyframes || std::ssize(m_knots) == m_knotCount;
}

void Gr2Curve::Write(const Gr2Node& curve) const
{
    const Gr2CurveCodec& codec = Gr2CodecOf(m_format);
    const Gr2Node data = Gr2NewCurveData(curve, m_format, m_degree);
    if (codec.IsPacked()) {
        WritePacked(codec, m_packed, data);
        return;
    }
    if (codec.family == Keyframes || codec.family == Identity)
        data.SetInteger("Dimension", m_dimension);
    if (codec.family == Plain)
        data.SetReals("Knots", m_knots);
    if (codec.family != Identity)
        data.SetReals("Controls", m_controls);
}

int Gr2Curve::FindKnot(float time) const
{
    if (m_knots.empty())
        return 0;
    // Whole stored values compare with time x scale as they do with its floor, and nothing wraps past the end.
    const std::vector<float>& knots = m_hasQuantisedKnots ? m_packed.knots : m_knots;
    const float key = m_hasQuantisedKnots ? time * m_packed.knotScale : time;

    // A bisection without branches: which half holds the key cannot be predicted.
    std::size_t first = 0;
    for (std::size_t count = knots.size(); count > 1;) {
        const std::size_t half = count / 2;
        first += knots[first + half - 1] <= key ? half : 0;
        count -= half;
    }
    return static_cast<int>(first);
}

bool Gr2Curve::ExtractKnots(int first, int count, float* times, float* controls, std::span<const float> identity) const
{
    if (IsIdentity()) {
        if (times && count == 1)
            *times = 0;
        if (controls && count > 0)
            std::ranges::copy(identity, controls);
        return true;
    }
    if (first < 0 || count < 0 || count > m_knotCount - first)
        return false;
    if (times && !m_knots.empty())
        std::copy_n(m_knots.begin() + first, count, times);
    if (controls)
        std::copy_n(m_controls.begin() + first * m_dimension, count * m_dimension, controls);
    return true;
}

bool Gr2Curve::Sample(const Gr2SampleContext& context, std::span<float> result, std::span<const float> identity,
                      bool normalise) const
{
    return Evaluate(m_isConstantOrIdentity ? 0 : FindKnot(context.localTime), context, result, identity, normalise);
}

bool Gr2Curve::EvaluateAtKnot(int knot, float time, float duration, std::span<float> result,
                              std::span<const float> identity) const
{
    return Evaluate(std::max(std::min(knot, m_knotCount - 1), 0), {time, duration}, result, identity, false);
}

bool Gr2Curve::Evaluate(int knot, const Gr2SampleContext& context, std::span<float> result,
                        std::span<const float> identity, bool normalise) const
{
    if (IsIdentity()) {
        std::copy_n(identity.begin(), std::min(identity.size(), result.size()), result.begin());
        return true;
    }
    if (std::ssize(result) != m_dimension)
        return false;

    if (m_isConstantOrIdentity || m_knots.empty()) {
        // Keyframes have no times: they are spread evenly over the duration, and the nearest one holds.
        const float position = context.localTime / context.duration * static_cast<float>(m_knotCount - 1);
        const int frame = m_isConstantOrIdentity ? 0 : std::clamp(FloatToInt(position + 0.5f), 0, m_knotCount - 1);
        std::copy_n(m_controls.begin() + frame * m_dimension, m_dimension, result.begin());
        return true;
    }

    const Evaluator evaluate = FindEvaluator(m_degree, m_dimension, normalise);
    if (!evaluate)
        return false;

    const int first = knot - m_degree;
    if (first >= 0 && knot + m_degree <= m_knotCount - context.overflowLoops) {
        evaluate(&m_knots[first], &m_controls[first * m_dimension], context.localTime, normalise, result.data());
    } else {
        Window window{};
        for (int i = 0; i < 2 * m_degree; ++i) {
            const StandIn source = StandInFor(first + i, m_knotCount, context);
            window.knots[i] = m_knots[source.knot] + static_cast<float>(source.loops) * context.duration;
            if (i <= m_degree)
                std::copy_n(&m_controls[source.knot * m_dimension], m_dimension, &window.controls[i * m_dimension]);
        }
        if (normalise && m_dimension == 4)
            AlignHemispheres(window.controls.data(), m_degree + 1);
        evaluate(window.knots.data(), window.controls.data(), context.localTime, normalise, result.data());
    }
    return true;
}

bool Gr2Curve::Transform(std::span<const float> scale, std::span<const float> offset, std::span<const int> swizzle)
{
    const std::size_t dimension = m_dimension;
    if (scale.size() != dimension || offset.size() != dimension || swizzle.size() != dimension ||
        std::ranges::any_of(swizzle, [&](int from) { return from < 0 || from >= m_dimension; }))
        return false;

    if (const Gr2CurveCodec& codec = Gr2CodecOf(m_format); codec.IsPacked()) {
        Gr2TransformPacked(codec, m_packed, scale, offset, swizzle);
        return Complete();
    }
    const std::vector<float> old = m_controls;
    for (std::size_t at = 0; at < m_knotCount * dimension; at += dimension) {
        for (std::size_t i = 0; i < dimension; ++i)
            m_controls[at + i] = old[at + swizzle[i]] * scale[i] + offset[i];
    }
    return true;
}
