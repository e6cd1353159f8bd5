#include "engine/core/ByteWriter.h"
#include "engine/math/noise/Fractal.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <random>

namespace {

/// A texture noise of one row: 1 below x = 1, then -1, then 0.6, which repeats after 3.
SkRef<CSkNoise_Base> Steps()
{
    const auto headers =
        Hex("935AEEF0 31487719 470CAA88 2B77E0F2 01000000  B95CE274 5D4D271F E834D097 3A7C9625 01000000");
    return ObjectFrom<CSkNoise_Base>(
        ByteWriter().Bytes(headers).Bytes(BytesOf(*SkNew<ISkObject>())).Bytes(Hex("03000000 01000000 FF00CC")).View());
}

template <class Fractal>
SkRef<Fractal> OverSteps(const decltype(Fractal::parameters)& parameters)
{
    const auto fractal = SkNew<Fractal>();
    fractal->parameters = parameters;
    fractal->SetFrequency(1);
    fractal->SetNoise(Steps().Get());
    return fractal;
}

} // namespace

TEST(Noise, IsContinuousBoundedAndNotFlat)
{
    const SkRef<CSkNoise_Base> noises[] = {SkNew<CSkNoise_Perlin>(), SkNew<CSkNoise_Value>(), SkNew<CSkNoise_Worley>()};
    for (const auto& made : noises) {
        SCOPED_TRACE(made->GetClassType().name);
        const auto noise = ObjectFrom<CSkNoise_Base>(BytesOf(*made));
        const auto along = [&](float t) { return noise->Evaluate(t, 0.7f * t, 0.3f * t); };
        float low = 9, high = -9;
        for (float t = -20; t < 20; t += 0.01f) {
            ASSERT_NEAR(along(t), along(t + 0.01f), 0.06f) << t;
            low = std::min(low, along(t));
            high = std::max(high, along(t));
        }
        EXPECT_GT(high - low, 0.6f);
        EXPECT_LT(std::max(high, -low), 1.3f);
    }
}

TEST(Noise, PerlinIsZeroOnTheLatticeAndReseededOnlyOnRequest)
{
    const auto noise = SkNew<CSkNoise_Perlin>();
    const float unseeded = noise->Evaluate(0.3f, 0.4f, 0.5f);
    noise->SetSeed(5);
    noise->Reseed(5);
    EXPECT_EQ(noise->Evaluate(-3, 7, 300), 0);
    EXPECT_NE(noise->Evaluate(0.3f, 0.4f, 0.5f), unseeded);

    const auto loaded = ObjectFrom<CSkNoise_Perlin>(BytesOf(*noise));
    EXPECT_EQ(loaded->Evaluate(0.3f, 0.4f, 0.5f), unseeded);
    loaded->Reseed(loaded->GetSeed());
    EXPECT_EQ(loaded->Evaluate(0.3f, 0.4f, 0.5f), noise->Evaluate(0.3f, 0.4f, 0.5f));
    EXPECT_FLOAT_EQ(Steps()->Evaluate(-1, -7, 9), 0.6f);
}

TEST(Fractal, MatchesValuesWorkedOutByHand)
{
    // At x = 0.6 the octaves see 1, -1, 0.6, -1, with the weights 1, 1/2, 1/4, 1/8.
    const SkSpectrum three{1, 2, 3}, twoAndAHalf{1, 2, 2.5f};
    const std::pair<SkRef<CSkFractal_Base>, float> cases[] = {
        {OverSteps<CSkFractal_fBm>(three), 0.65f},
        {OverSteps<CSkFractal_fBm>(twoAndAHalf), 0.65f - 0.0625f},
        {OverSteps<CSkFractal_fBm>({40, 2, 1e9f}), 1},
        {OverSteps<CSkFractal_Multifractal>({twoAndAHalf, 2}), -4.8f - 0.0625f},
        {OverSteps<CSkFractal_HeteroTerrain>({three, 0.5f}), 1.5f * 0.75f * 1.275f},
        {OverSteps<CSkFractal_HybridMultifractal>({three, 0.5f}), (1.5f - 0.25f - 0.06875f) / 2 - 1},
        {OverSteps<CSkFractal_RidgedMultifractal>({three, 1.5f, 2}), (0.25f + 0.0625f + 0.050625f - 1) / 2},
        {OverSteps<CSkFractal_Shapes>({SkShapeParameters::Wave::Sine, SkShapeParameters::Wave::Cosine, {1, 2, 1}}),
         std::sin(0.6f) + 1},
        {OverSteps<CSkFractal_PostFX_Cutoff>({0.7f}), 0.7f},
        {OverSteps<CSkFractal_PostFX_Gain>({0.75f}), 1 - 0.5f * 0.64f},
        {SkNew<CSkFractal_PostFX_Square>(), 0.36f},
        {SkNew<CSkFractal_PostFX_Remap>(), 0.6340f},
    };
    for (const auto& [fractal, expected] : cases)
        EXPECT_NEAR(ObjectFrom<CSkFractal_Base>(BytesOf(*fractal))->Evaluate(0.6f, 0, 0), expected, 1e-3)
            << fractal->GetClassType().name;
    EXPECT_FLOAT_EQ(SkNew<CSkFractal_PostFX_Remap>()->Evaluate(5, 0, 0), 0.98f);
}

TEST(Fractal, ACompositeChainsItsChildrenAndSurvivesDamage)
{
    using Operation = CSkFractal_Composite::Operation;
    const auto composite = SkNew<CSkFractal_Composite>();
    composite->SetOutputScale(10);
    const ByteBuffer empty = BytesOf(*composite);
    const ByteBuffer steps = BytesOf(*OverSteps<CSkFractal_fBm>({1, 2, 1}));

    // The warp moves x from 0.5 to 1.5, where the steps are -1. The noise is not a fractal, and is skipped.
    ByteWriter out;
    out.Bytes(ByteView(empty).first(empty.size() - 4)).Write(5);
    out.Write(Operation::WarpX).Bytes(steps).Write(Operation::Add).Bytes(steps).Write(Operation::Add).Bytes(steps);
    out.Write(Operation::Replace).Bytes(BytesOf(*SkNew<CSkNoise_Worley>()));
    out.Write(Operation::Reshape).Bytes(BytesOf(*SkNew<CSkFractal_PostFX_ABS>()));
    EXPECT_FLOAT_EQ(ObjectFrom<CSkFractal_Base>(out.View())->Evaluate(0.5f, 0, 0), 20);

    ForEachDamagedCopy(out.View(), [](ByteView bytes) {
        if (const auto fractal = ObjectFrom<CSkFractal_Base>(bytes))
            fractal->Evaluate(0.5f, 3, 0);
    });
}

TEST(Noise, WorleyIsZeroOnItsPointsAndNeverAboveOne)
{
    const auto noise = SkNew<CSkNoise_Worley>();
    // The first point of a cell, as the cell's hash places it; a cell without points has none there.
    const auto firstPoint = [](std::uint32_t x, std::uint32_t y) {
        std::uint32_t state = 702395077 * x + 915488749 * y;
        const auto next = [&] {
            state = 1402024253 * state + 586950981;
            return static_cast<float>((state + 0.5) * 0x1p-32);
        };
        next();
        const float fx = next();
        return std::pair(static_cast<float>(x) + fx, static_cast<float>(y) + next());
    };
    int onPoints = 0;
    for (std::uint32_t x = 1; x <= 40; ++x) {
        const auto [px, py] = firstPoint(x, 3);
        const float value = noise->Evaluate(px, py, 0);
        onPoints += value == 0.0f;
        EXPECT_TRUE(value == 0.0f || value > 1e-3f) << x;
    }
    // Most cells hold a point.
    EXPECT_GT(onPoints, 30);
    for (float t = -50; t < 50; t += 0.37f) {
        const float value = noise->Evaluate(t, 0.61f * t, 0);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 1);
    }
}

TEST(Noise, TablesFollowTheGeneratorsDrawsInOrder)
{
    // The standard generator stands in for the engine's: the same seeding and the same tempered output.
    const auto draw = [](std::mt19937& random) { return random() >> 1; };

    // Value noise: 256 values of 1 - 2u from seed 762541, then a shuffle by r mod (i + 1).
    std::mt19937 valueRandom(762541);
    std::array<float, 256> values;
    for (float& value : values)
        value = 1.0f - 2.0f * (static_cast<float>(valueRandom()) * 0x1p-32f);
    std::array<int, 256> valuePerm;
    std::iota(valuePerm.begin(), valuePerm.end(), 0);
    for (int i = 255; i > 0; --i)
        std::swap(valuePerm[i], valuePerm[draw(valueRandom) % (i + 1)]);
    const auto perm = [&](int v) { return valuePerm[v & 255]; };
    const auto value = SkNew<CSkNoise_Value>();
    for (const auto& [x, y, z] : {std::array{0, 0, 0}, {3, -2, 7}, {-300, 41, -1}, {255, 256, 1000}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << z);
        EXPECT_EQ(value->Evaluate(x, y, z), values[perm(x + perm(y + perm(z)))]);
    }

    // Perlin noise: six draws per index (one-, two- and three-dimensional gradients), then a shuffle by r mod 256.
    std::mt19937 perlinRandom(9);
    std::array<std::array<float, 3>, 256> gradients;
    for (auto& gradient : gradients) {
        const auto component = [&] { return (static_cast<int>(draw(perlinRandom) % 512) - 256) / 256.0f; };
        for (int unused = 0; unused < 3; ++unused)
            component();
        for (float& axis : gradient)
            axis = component();
        const float length = std::hypot(gradient[0], gradient[1], gradient[2]);
        for (float& axis : gradient)
            axis /= length;
    }
    std::array<int, 256> perlinPerm;
    std::iota(perlinPerm.begin(), perlinPerm.end(), 0);
    for (int i = 255; i > 0; --i)
        std::swap(perlinPerm[i], perlinPerm[draw(perlinRandom) % 256]);
    const auto perlin = SkNew<CSkNoise_Perlin>();
    perlin->Reseed(9);
    // Half-way along x from the lattice point at the origin, y and z on it: the two corners' x gradients, halved
    // and blended half and half.
    const float nearCorner = gradients[perlinPerm[perlinPerm[0]]][0] * 0.5f;
    const float farCorner = gradients[perlinPerm[perlinPerm[1]]][0] * -0.5f;
    EXPECT_NEAR(perlin->Evaluate(0.5f, 0, 0), nearCorner + 0.5f * (farCorner - nearCorner), 1e-6f);
}
