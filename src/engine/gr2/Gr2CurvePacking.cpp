#include "engine/gr2/Gr2CurvePacking.h"

#include "engine/core/Numeric.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

using Family = Gr2CurveCodec::Family;

namespace {

using Vector3 = std::array<float, 3>;
using Quaternion = std::array<float, 4>;

constexpr float kTinyLength = 0.00001f;

struct Interval {
    void Include(float value)
    {
        min = std::min(min, value);
        max = std::max(max, value);
    }

    float min = INFINITY;
    float max = -INFINITY;
};

float Largest(int bits)
{
    return static_cast<float>((1 << bits) - 1);
}

float Quantise(float value, float largest)
{
    return std::nearbyint(std::clamp(value, 0.0f, largest));
}

template <std::size_t N>
float Dot(const std::array<float, N>& a, const std::array<float, N>& b)
{
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0f);
}

template <std::size_t N>
std::array<float, N> Normalised(std::array<float, N> vector, const std::array<float, N>& whenTiny)
{
    const float length = std::sqrt(Dot(vector, vector));
    if (!(length > kTinyLength))
        return whenTiny;
    for (float& component : vector)
        component /= length;
    return vector;
}

template <std::size_t N>
std::vector<std::array<float, N>> Grouped(std::span<const float> values)
{
    std::vector<std::array<float, N>> groups(values.size() / N);
    for (std::size_t i = 0; i < groups.size(); ++i)
        std::ranges::copy(values.subspan(i * N, N), groups[i].begin());
    return groups;
}

/// How far apart the stored components lie in a control value: a matrix keeps only its diagonal.
std::size_t ComponentStride(const Gr2CurveCodec& codec)
{
    return codec.dimension == 9 ? 4 : 1;
}

void PackKnots(const Gr2CurveCodec& codec, std::span<const float> knots, Gr2PackedCurve& packed)
{
    packed.knots.assign(knots.begin(), knots.end());
    if (!codec.IsQuantised())
        return;

    if (!knots.empty() && knots.back() > 0)
        packed.knotScale = Largest(codec.bits) / knots.back();
    if (codec.family != Family::Quaternion)
        packed.knotScale = std::bit_cast<float>(std::bit_cast<std::uint32_t>(packed.knotScale) & 0xFFFF0000);
    for (float& knot : packed.knots)
        knot = Quantise(knot * packed.knotScale, Largest(codec.bits));
}

void PackRanged(const Gr2CurveCodec& codec, std::size_t dimension, std::span<const float> controls,
                Gr2PackedCurve& packed)
{
    const std::size_t stored = codec.storedPerKnot != 0 ? codec.storedPerKnot : dimension;
    const std::size_t knots = controls.size() / dimension;
    packed.controls.resize(knots * stored);
    for (std::size_t i = 0; i < stored; ++i) {
        const auto valueAt = [&](std::size_t knot) { return controls[knot * dimension + i * ComponentStride(codec)]; };
        Interval range;
        for (std::size_t knot = 0; knot < knots; ++knot)
            range.Include(valueAt(knot));

        const float step = (range.max - range.min) / Largest(codec.bits);
        const float scale = packed.scales.emplace_back(step > 0 ? step : 1);
        const float offset = packed.offsets.emplace_back(knots > 0 ? range.min : 0);
        for (std::size_t knot = 0; knot < knots; ++knot)
            packed.controls[knot * stored + i] = Quantise((valueAt(knot) - offset) / scale, Largest(codec.bits));
    }
}

/// The direction in which the points spread most, by power iteration on their covariance.
Vector3 PrincipalDirection(std::span<const Vector3> points, const Vector3& mean)
{
    std::array<Vector3, 3> covariance{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            for (const Vector3& point : points)
                covariance[row][column] += (point[row] - mean[row]) * (point[column] - mean[column]);
            covariance[row][column] /= static_cast<float>(points.size());
        }
    }

    constexpr int kIterations = 25;
    Vector3 direction{1, 2, 3};
    for (int i = 0; i < kIterations; ++i) {
        direction = Normalised<3>(
            {Dot(covariance[0], direction), Dot(covariance[1], direction), Dot(covariance[2], direction)}, {});
    }
    return direction;
}

void PackLine(const Gr2CurveCodec& codec, std::span<const float> controls, Gr2PackedCurve& packed)
{
    const std::vector<Vector3> points = Grouped<3>(controls);
    Vector3 scales{1, 1, 1};
    Vector3 offsets = points.empty() ? Vector3{} : points[0];

    Vector3 mean{};
    for (int i = 0; i < 3; ++i) {
        for (const Vector3& point : points)
            mean[i] += point[i];
        mean[i] /= static_cast<float>(points.size());
    }
    const Vector3 direction = PrincipalDirection(points, mean);
    Interval along;
    for (const Vector3& point : points)
        along.Include(Dot(point, direction));
    for (int i = 0; i < 3 && along.min < along.max; ++i) {
        scales[i] = direction[i] * (along.max - along.min);
        offsets[i] = mean[i] - direction[i] * (Dot(mean, direction) - along.min);
    }

    const float largest = codec.IsQuantised() ? Largest(codec.bits) : 1;
    for (const Vector3& point : points) {
        const Vector3 relative{point[0] - offsets[0], point[1] - offsets[1], point[2] - offsets[2]};
        const float parameter = Dot(scales, relative) / Dot(scales, scales);
        packed.controls.push_back(codec.IsQuantised() ? Quantise(parameter * largest, largest) : parameter);
    }
    packed.scales = {scales[0] / largest, scales[1] / largest, scales[2] / largest};
    packed.offsets.assign(offsets.begin(), offsets.end());
}

/// A row of the table from which each quaternion component takes its range, offset to offset + scale.
struct ComponentRange {
    static constexpr unsigned kNegated = 8;

    static ComponentRange Row(unsigned row)
    {
        constexpr ComponentRange kRows[kNegated] = {
            {1.41421354f, -0.707106769f},   {0.707106769f, -0.353553385f},
            {0.353553385f, -0.530330062f},  {0.353553385f, -0.176776692f},
            {0.353553385f, 0.176776692f},   {0.176776692f, -0.176776692f},
            {0.176776692f, -0.0883883461f}, {0.176776692f, 0},
        };
        const ComponentRange range = kRows[row % kNegated];
        return row < kNegated ? range : ComponentRange{-range.scale, -range.offset};
    }

    float scale;
    float offset;
};

unsigned RowOf(std::uint16_t tableEntries, int component)
{
    return tableEntries >> 4 * component & 15;
}

/// One knot of a quaternion curve. The largest component is left out; the top bits of the other three's words say
/// which it is, and its sign.
struct StoredQuaternion {
    static StoredQuaternion From(const float* words, int bits)
    {
        const auto flag = [&](int i) { return FloatToInt(words[i]) >> (bits - 1) & 1; };
        StoredQuaternion stored{2 * flag(1) + flag(2), flag(0) != 0, {}};
        for (int i = 0; i < 3; ++i)
            stored.values[stored.Kept(i)] = static_cast<float>(FloatToInt(words[i]) & ((1 << (bits - 1)) - 1));
        return stored;
    }

    void Store(float* words, int bits) const
    {
        const int flags[] = {negative, dropped >> 1, dropped & 1};
        for (int i = 0; i < 3; ++i)
            words[i] = values[Kept(i)] + static_cast<float>(flags[i] << (bits - 1));
    }

    int Kept(int i) const { return (dropped + 1 + i) % 4; }

    int dropped;
    bool negative;
    Quaternion values; ///< by component
};

void PackQuaternions(int bits, std::span<const float> controls, Gr2PackedCurve& packed)
{
    std::vector<StoredQuaternion> knots;
    std::array<Interval, 4> used;
    for (const Quaternion& control : Grouped<4>(controls)) {
        const Quaternion unit = Normalised<4>(control, {0, 0, 0, 1});
        const auto largest = std::ranges::max_element(unit, {}, [](float value) { return std::abs(value); });
        const StoredQuaternion& knot =
            knots.emplace_back(StoredQuaternion{static_cast<int>(largest - unit.begin()), *largest < 0, unit});
        for (int i = 0; i < 3; ++i)
            used[knot.Kept(i)].Include(unit[knot.Kept(i)]);
    }

    for (int component = 0; component < 4; ++component) {
        const auto [min, max] = used[component];
        const auto holds = [min = min, max = max](ComponentRange row) {
            return row.offset <= min && row.offset + row.scale >= max;
        };
        unsigned row = min <= max ? ComponentRange::kNegated - 1 : 0;
        while (row > 0 && !holds(ComponentRange::Row(row)))
            --row;
        packed.tableEntries |= row << 4 * component;

        const ComponentRange range = ComponentRange::Row(row);
        const float largest = Largest(bits - 1);
        for (StoredQuaternion& knot : knots)
            knot.values[component] =
                Quantise((knot.values[component] - range.offset) / (range.scale / largest), largest);
    }

    packed.controls.resize(3 * knots.size());
    for (std::size_t i = 0; i < knots.size(); ++i)
        knots[i].Store(&packed.controls[3 * i], bits);
}

void UnpackQuaternion(int bits, std::uint16_t tableEntries, const float* words, float* result)
{
    const StoredQuaternion stored = StoredQuaternion::From(words, bits);
    const float step = 1 / Largest(bits - 1);
    float sumOfSquares = 0;
    for (int i = 0; i < 3; ++i) {
        const int component = stored.Kept(i);
        const ComponentRange range = ComponentRange::Row(RowOf(tableEntries, component));
        result[component] = range.scale * step * stored.values[component] + range.offset;
        sumOfSquares += result[component] * result[component];
    }
    const float size = std::sqrt(std::max(1 - sumOfSquares, 0.0f));
    result[stored.dropped] = stored.negative ? -size : size;
}

void TransformQuaternions(int bits, Gr2PackedCurve& packed, std::span<const float> scale, std::span<const int> swizzle)
{
    const std::uint16_t oldEntries = std::exchange(packed.tableEntries, 0);
    for (int i = 0; i < 4; ++i)
        packed.tableEntries |= (RowOf(oldEntries, swizzle[i]) ^ (scale[i] < 0 ? ComponentRange::kNegated : 0)) << 4 * i;

    for (std::size_t at = 0; at < packed.controls.size(); at += 3) {
        const StoredQuaternion old = StoredQuaternion::From(&packed.controls[at], bits);
        StoredQuaternion moved = old;
        for (int i = 0; i < 4; ++i) {
            moved.values[i] = old.values[swizzle[i]];
            if (swizzle[i] == old.dropped) {
                moved.dropped = i;
                moved.negative = old.negative != (scale[i] < 0);
            }
        }
        moved.Store(&packed.controls[at], bits);
    }
}

} // namespace

Gr2PackedCurve Gr2PackCurve(const Gr2CurveCodec& codec, int dimension, std::span<const float> knots,
                            std::span<const float> controls)
{
    Gr2PackedCurve packed;
    PackKnots(codec, knots, packed);
    if (codec.family == Family::Quaternion)
        PackQuaternions(codec.bits, controls, packed);
    else if (codec.family == Family::Line)
        PackLine(codec, controls, packed);
    else
        PackRanged(codec, dimension, controls, packed);
    return packed;
}

std::vector<float> Gr2UnpackControls(const Gr2CurveCodec& codec, int dimension, const Gr2PackedCurve& packed)
{
    const std::size_t storedPerKnot = codec.storedPerKnot != 0 ? codec.storedPerKnot : dimension;
    const std::size_t stride = ComponentStride(codec);
    std::vector<float> controls(packed.knots.size() * dimension);
    for (std::size_t knot = 0; knot < packed.knots.size(); ++knot) {
        const float* const stored = &packed.controls[knot * storedPerKnot];
        float* const result = &controls[knot * dimension];
        if (codec.family == Family::Quaternion) {
            UnpackQuaternion(codec.bits, packed.tableEntries, stored, result);
            continue;
        }
        // One stored value, or one scale, serves all the components.
        for (std::size_t i = 0; i * stride < static_cast<std::size_t>(dimension); ++i) {
            const std::size_t range = i % packed.scales.size();
            result[i * stride] = packed.scales[range] * stored[i % storedPerKnot] + packed.offsets[range];
        }
    }
    return controls;
}

void Gr2TransformPacked(const Gr2CurveCodec& codec, Gr2PackedCurve& packed, std::span<const float> scale,
                        std::span<const float> offset, std::span<const int> swizzle)
{
    if (codec.family == Family::Quaternion) {
        TransformQuaternions(codec.bits, packed, scale, swizzle);
        return;
    }

    const Gr2PackedCurve old = packed;
    const std::size_t ranges = old.scales.size();
    const std::size_t stride = ComponentStride(codec);
    for (std::size_t i = 0; i < ranges; ++i) {
        const std::size_t from = swizzle[i * stride] / stride % ranges;
        packed.scales[i] = old.scales[from] * scale[i * stride];
        packed.offsets[i] = old.offsets[from] * scale[i * stride] + offset[i * stride];
        for (std::size_t at = 0; codec.family == Family::Ranged && at < old.controls.size(); at += ranges)
            packed.controls[at + i] = old.controls[at + from];
    }
}
