#include "engine/math/noise/Noise.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/MersenneTwister.h"
#include "engine/math/Spline.h"

#include <algorithm>
#include <cfloat>
#include <numeric>

SK_OBJECT_MODULE(CSkObjectModule_Noise_Perlin, CSkNoise_Perlin);
SK_OBJECT_MODULE(CSkObjectModule_Noise_Value, CSkNoise_Value);
SK_OBJECT_MODULE(CSkObjectModule_Noise_Worley, CSkNoise_Worley);
SK_OBJECT_MODULE(CSkObjectModule_Noise_Texture, CSkNoise_Texture);

namespace {

constexpr std::int32_t kVersion = 1;
constexpr std::uint32_t kTableSize = 256;

std::uint32_t Draw31(CSkMersenneTwister& random)
{
    return random.GenerateUInt32() >> 1;
}

/// A coordinate as a lattice cell, which may wrap, and the way across it.
struct Cell {
    explicit Cell(float coordinate)
        : index(static_cast<std::uint32_t>(FloatToInt<std::int64_t>(std::floor(coordinate)))),
          fraction(coordinate - std::floor(coordinate))
    {}

    std::uint32_t index;
    float fraction;
};

/// Between the middle two of four knots, which `knot` gives for -1 to 2.
template <class Knot>
float Spline(float t, const Knot& knot)
{
    return SkSpline_CatmullRom(knot(-1), knot(0), knot(1), knot(2), t);
}

/// Between the two values that `corner` gives for 0 and 1, level at both ends.
template <class Corner>
float Ease(float t, const Corner& corner)
{
    const float low = corner(0);
    return low + t * t * (3.0f - 2.0f * t) * (corner(1) - low);
}

} // namespace

bool CSkNoise_Base::SerializeFrom(ISkStream& stream)
{
    // Neither of the two headers is looked at.
    SkChunkReader in(stream);
    if (in.Skip(2 * (sizeof(SkGuidBytes) + sizeof kVersion)) && in.BaseChunk(*this))
        ReadFields(in);
    return in.Ok();
}

bool CSkNoise_Base::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteFields(out.Header(GetClassGUID(), kVersion).Header(kClassGuid, kVersion).BaseChunk(*this));
    return out.Ok();
}

void CSkNoise_Perlin::Reseed(std::int32_t seed)
{
    CSkMersenneTwister random(static_cast<std::uint32_t>(seed));
    const auto component = [&] { return static_cast<float>(Draw31(random) % (2 * kTableSize)) / kTableSize - 1.0f; };
    for (CSkVector3& gradient : m_gradients) {
        // The sequence holds a one- and a two-dimensional gradient before each of these.
        for (int unused = 0; unused < 3; ++unused)
            component();
        gradient = CSkVector3{component(), component(), component()}.NormalizedOr({});
    }

    std::iota(m_permutation.begin(), m_permutation.end(), 0);
    for (std::uint32_t i = kTableSize - 1; i > 0; --i)
        std::swap(m_permutation[i], m_permutation[Draw31(random) % kTableSize]);
}

float CSkNoise_Perlin::Noise3(const CSkVector3& point) const
{
    constexpr float kLatticeOffset = 4096.0f;
    const Cell x(point.x + kLatticeOffset), y(point.y + kLatticeOffset), z(point.z + kLatticeOffset);
    const auto corner = [&](int dx, int dy, int dz) {
        const std::uint32_t column =
            m_permutation[(m_permutation[(x.index + dx) % kTableSize] + y.index + dy) % kTableSize];
        const CSkVector3 offset = CSkVector3(x.fraction, y.fraction, z.fraction) - CSkVector3(dx, dy, dz);
        return m_gradients[(column + z.index + dz) % kTableSize].Dot(offset);
    };
    return Ease(z.fraction, [&](int dz) {
        return Ease(y.fraction, [&](int dy) { return Ease(x.fraction, [&](int dx) { return corner(dx, dy, dz); }); });
    });
}

void CSkNoise_Perlin::ReadFields(SkChunkReader& in)
{
    m_seed = in.Read<std::int32_t>();
}

void CSkNoise_Perlin::WriteFields(SkChunkWriter& out) const
{
    out.Write(m_seed);
}

void CSkNoise_Value::BuildTables()
{
    constexpr std::uint32_t kSeed = 762541;
    CSkMersenneTwister random(kSeed);
    for (float& value : m_values)
        value = 1.0f - 2.0f * random.GenerateFloat();

    std::iota(m_permutation.begin(), m_permutation.end(), 0);
    for (std::uint32_t i = kTableSize - 1; i > 0; --i)
        std::swap(m_permutation[i], m_permutation[Draw31(random) % (i + 1)]);
}

float CSkNoise_Value::Evaluate(float pointX, float pointY, float pointZ) const
{
    const Cell x(pointX), y(pointY), z(pointZ);
    const auto permute = [&](std::uint32_t index) { return m_permutation[index % kTableSize]; };
    return Spline(z.fraction, [&](int dz) {
        return Spline(y.fraction, [&](int dy) {
            const std::uint32_t row = permute(y.index + dy + permute(z.index + dz));
            return Spline(x.fraction, [&](int dx) { return m_values[permute(x.index + dx + row)]; });
        });
    });
}

CSkNoise_Worley::CSkNoise_Worley()
{
    // How many of 256 cells hold 0 to 5 points: a Poisson distribution with a mean of 2.5, its tail counted as 5.
    constexpr int kCellsByCount[] = {21, 52, 66, 55, 34, 28};
    // Dealt out with a stride that visits every entry, so that neighbouring entries are unlike.
    constexpr std::uint32_t kStride = 157;
    std::uint32_t entry = 0;
    for (std::uint8_t count = 0; count < std::size(kCellsByCount); ++count) {
        for (int i = 0; i < kCellsByCount[count]; ++i)
            m_pointCounts[entry++ * kStride % kTableSize] = count;
    }
}

float CSkNoise_Worley::Evaluate(float x, float y, float) const
{
    return std::min(Cellular2D(m_fields.frequency * x, m_fields.frequency * y), 1.0f);
}

float CSkNoise_Worley::Cellular2D(float x, float y) const
{
    Nearest nearest;
    nearest.fill(FLT_MAX);
    const auto cellX = FloatToInt<std::int32_t>(std::floor(x));
    const auto cellY = FloatToInt<std::int32_t>(std::floor(y));
    AddSamples(cellX, cellY, x, y, nearest);

    // A neighbour is visited only while it may hold a point nearer than the fourth found so far.
    const float dx = x - static_cast<float>(cellX);
    const float dy = y - static_cast<float>(cellY);
    const float left = dx * dx, right = (1 - dx) * (1 - dx), below = dy * dy, above = (1 - dy) * (1 - dy);
    const struct {
        std::int32_t x, y;
        float gap;
    } neighbours[] = {{-1, 0, left},          {0, -1, below},        {1, 0, right},         {0, 1, above},
                      {-1, -1, left + below}, {1, 1, right + above}, {-1, 1, left + above}, {1, -1, below + right}};
    for (const auto& neighbour : neighbours) {
        if (nearest[3] > neighbour.gap)
            AddSamples(cellX + neighbour.x, cellY + neighbour.y, x, y, nearest);
    }
    return std::sqrt(nearest[0]);
}

void CSkNoise_Worley::AddSamples(std::int32_t cellX, std::int32_t cellY, float x, float y, Nearest& nearest) const
{
    std::uint32_t state = 702395077 * static_cast<std::uint32_t>(cellX) + 915488749 * static_cast<std::uint32_t>(cellY);
    const int count = m_pointCounts[state >> 24];
    const auto next = [&] {
        state = 1402024253 * state + 586950981;
        return static_cast<float>((state + 0.5) * 0x1p-32);
    };
    next();
    for (int i = 0; i < count; ++i) {
        const float pointX = next(), pointY = next();
        next();
        const float offsetX = static_cast<float>(cellX) + pointX - x;
        const float offsetY = static_cast<float>(cellY) + pointY - y;
        const float squared = offsetX * offsetX + offsetY * offsetY;
        if (squared < nearest[3]) {
            const auto place = std::ranges::upper_bound(nearest, squared);
            std::shift_right(place, nearest.end(), 1);
            *place = squared;
        }
    }
}

void CSkNoise_Worley::ShuffleTable(std::int32_t seed)
{
    const std::uint32_t pivot = ((230685 * static_cast<std::uint32_t>(seed) - 126989) >> 12) % kTableSize;
    for (std::uint8_t& count : m_pointCounts)
        std::swap(count, m_pointCounts[pivot]);
}

void CSkNoise_Worley::ReadFields(SkChunkReader& in)
{
    m_fields = in.Read<Fields>();
    ShuffleTable(m_fields.seed);
}

void CSkNoise_Worley::WriteFields(SkChunkWriter& out) const
{
    out.Write(m_fields);
}

float CSkNoise_Texture::Evaluate(float x, float y, float) const
{
    if (m_grid.empty())
        return 0.0f;
    const auto wrap = [](float coordinate, std::int64_t size) { return (FloatToInt(coordinate) % size + size) % size; };
    return static_cast<float>(m_grid[wrap(y, m_height) * m_width + wrap(x, m_width)]) / 255.0f * 2.0f - 1.0f;
}

void CSkNoise_Texture::ReadFields(SkChunkReader& in)
{
    const auto [width, height] = in.Read<std::array<std::int32_t, 2>>();
    in.Require(width >= 0 && height >= 0);
    std::vector grid = in.Array<std::uint8_t>(std::int64_t{width} * height);
    if (in.Ok()) {
        m_width = width;
        m_height = height;
        m_grid = std::move(grid);
    }
}

void CSkNoise_Texture::WriteFields(SkChunkWriter& out) const
{
    out.Write(m_width).Write(m_height).Elements(m_grid);
}
