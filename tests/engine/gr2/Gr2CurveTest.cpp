#include "engine/gr2/Gr2CurveBuilder.h"
#include "support/Hex.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <cmath>

using enum Gr2CurveFormat;
using Floats = std::vector<float>;

namespace {

auto Near(const Floats& expected, float tolerance = 1e-5f)
{
    return testing::Pointwise(testing::FloatNear(tolerance), expected);
}

Floats SampleAt(const Gr2Curve& curve, Gr2SampleContext context, bool normalise = false)
{
    Floats result(curve.Dimension());
    EXPECT_TRUE(curve.Sample(context, result, Floats(result.size(), 7), normalise));
    return result;
}

/// A curve whose data object is given as bytes, and the arrays that its pointer slots lead to.
std::optional<Gr2Curve> CurveFromBytes(Gr2CurveFormat format, std::string_view object,
                                       std::vector<std::pair<Gr2Ptr, std::string_view>> arrays = {})
{
    Gr2TreeBuilder builder;
    const Gr2Node curve = builder.NewObject(Gr2CurveType());
    const Gr2Ptr data = curve.NewVariant("CurveData", Gr2CurveDataType(format)).Address();
    EXPECT_EQ(Hex(object).size(), Gr2TypeSize(&Gr2CurveDataType(format)));
    builder.Tree().Write(data, Hex(object));
    for (const auto& [slot, bytes] : arrays)
        builder.Tree().Link(data + slot, builder.Tree().Append(Hex(bytes)));
    return Gr2Curve::Read(builder.Finish(curve)->root);
}

Gr2OwnedTree TreeOf(const Gr2Curve& curve)
{
    Gr2TreeBuilder builder;
    const Gr2Node root = builder.NewObject(Gr2CurveType());
    EXPECT_TRUE(EndCurveInPlace(BeginCurveCopy(curve), root));
    return *builder.Finish(root);
}

Floats Diagonal(float a, float b, float c)
{
    return {a, 0, 0, 0, b, 0, 0, 0, c};
}

} // namespace

TEST(Gr2Curve, EveryFormatSamplesWhatWasEncodedAndKeepsItThroughATreeAndATransform)
{
    struct Case {
        std::vector<Gr2CurveFormat> formats;
        Floats first, last, halfway;
        Floats scale;
        std::vector<int> swizzle;
    };
    const std::vector<int> unmoved9{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Case cases[] = {
        {{DaK32fC32f, DaK16uC16u, DaK8uC8u}, {0, 5}, {2, 5}, {1, 5}, {2, -1}, {1, 0}},
        {{D3K16uC16u, D3K8uC8u, D3I1K32fC32f, D3I1K16uC16u, D3I1K8uC8u},
         {1, 2, 3},
         {3, 0, 4},
         {2, 1, 3.5f},
         {1, -2, 3},
         {2, 0, 1}},
        {{D4nK16uC15u, D4nK8uC7u},
         {0.6f, 0, 0, -0.8f},
         {0.8f, 0, 0.6f, 0},
         {0.7f, 0, 0.3f, -0.4f},
         {-1, 1, -1, 1},
         {3, 0, 2, 1}},
        {{D9I1K16uC16u, D9I1K8uC8u},
         Diagonal(1, 1, 1),
         Diagonal(2, 2, 2),
         Diagonal(1.5f, 1.5f, 1.5f),
         Floats(9, 2),
         unmoved9},
        {{D9I3K16uC16u, D9I3K8uC8u},
         Diagonal(1, 2, 3),
         Diagonal(2, 2, 1),
         Diagonal(1.5f, 2, 2),
         Diagonal(1, 2, 3),
         {8, 1, 2, 3, 4, 5, 6, 7, 0}},
        {{DaConstant32f, D3Constant32f}, {1, 2, 3}, {}, {1, 2, 3}, {1, 1, 2}, {2, 1, 0}},
        {{D4Constant32f}, {1, 2, 3, 4}, {}, {1, 2, 3, 4}, {1, 1, 1, 1}, {3, 2, 1, 0}},
        {{DaKeyframes32f}, {1}, {2, 3}, {2}, {-1}, {0}},
    };
    for (const Case& c : cases) {
        for (const Gr2CurveFormat format : c.formats) {
            SCOPED_TRACE(Gr2CodecOf(format).name);
            const int dimension = static_cast<int>(c.first.size());
            const float tolerance = Gr2CodecOf(format).bits == 8 ? 0.02f : 2e-4f;
            Floats controls = c.first;
            controls.insert(controls.end(), c.last.begin(), c.last.end());

            const auto encoded = Gr2Curve::Encode(format, 1, dimension, Floats{0, 2}, controls);
            ASSERT_TRUE(encoded);
            const Gr2OwnedTree tree = TreeOf(*encoded);
            EXPECT_EQ(Gr2FindCurveFormat(tree.root.Object("CurveData").Type()), format);
            auto curve = Gr2Curve::Read(tree.root);
            ASSERT_TRUE(curve);
            const Floats value = SampleAt(*curve, {1, 2});
            EXPECT_THAT(value, Near(c.halfway, tolerance));
            EXPECT_EQ(value, SampleAt(*encoded, {1, 2}));

            Floats moved;
            for (int i = 0; i < dimension; ++i)
                moved.push_back(value[c.swizzle[i]] * c.scale[i]);
            ASSERT_TRUE(curve->Transform(c.scale, Floats(dimension), c.swizzle));
            EXPECT_THAT(SampleAt(*curve, {1, 2}), Near(moved));
        }
    }
    EXPECT_EQ(SampleAt(*Gr2Curve::Encode(DaIdentity, 0, 2, {}, {}), {}), (Floats{7, 7}));
    EXPECT_TRUE(Gr2Curve::MakeEmptyDaK32fC32f(0, 2, 3).IsIdentity());
    EXPECT_TRUE(Gr2Curve::MakeEmptyDaK32fC32f(1, 2, 3).IsConstantNotIdentity());
}

TEST(Gr2Curve, ReadsStoredBytes)
{
    // Two units a second; scales 1, 2, 0.5; offsets 0, 1, 0; knots 0 and 4.
    const auto ranged = CurveFromBytes(
        D3K8uC8u, "0B 01 0040  0000803F 00000040 0000003F  00000000 0000803F 00000000  08000000 00000000",
        {{32, "00 04  000000  0A0B0C"}});
    EXPECT_THAT(SampleAt(*ranged, {1, 2}), Near({5, 12, 3}));
    // 200 s is 400 units, which must not wrap round to an earlier knot; nor may a time before the start.
    EXPECT_EQ(ranged->FindKnot(128), 1);
    EXPECT_EQ(ranged->FindKnot(-1), 0);
    EXPECT_THAT(SampleAt(*ranged, {-1, 2}), Near({0, 1, 0}));

    // z is dropped and negative; w at the top of row 4, x at the bottom of row 7, y at the top of row 15.
    const auto quaternion = CurveFromBytes(D4nK8uC7u, "09 00 F740 0000803F 04000000 00000000", {{12, "00 FF 80 7F"}});
    EXPECT_THAT(SampleAt(*quaternion, {}), Near({0, -0.1767767f, -std::sqrt(1 - 0.03125f - 0.28125f), 0.5303301f}));
    // Three components that are too large leave 0, not the root of a negative number.
    const auto tooLong = CurveFromBytes(D4nK8uC7u, "09 00 0000 0000803F 04000000 00000000", {{12, "00 7F 7F 7F"}});
    EXPECT_EQ(SampleAt(*tooLong, {})[0], 0);

    const LogCapture log;
    EXPECT_FALSE(CurveFromBytes(DaIdentity, "13 00 0300"));
    EXPECT_FALSE(CurveFromBytes(DaIdentity, "02 04 0300"));
    EXPECT_FALSE(CurveFromBytes(DaConstant32f, "03 00 0000 FFFFFF0F 04000000"));
}

TEST(Gr2Curve, StoresTruncatedKnotScales)
{
    for (const auto& [format, scale, last] : {std::tuple{DaK16uC16u, 0x46FF, 65280}, {DaK8uC8u, 0x42FF, 255}}) {
        const auto curve = Gr2Curve::Encode(format, 1, 1, Floats{0, 2}, Floats{3, 3});
        const Gr2OwnedTree tree = TreeOf(*curve);
        const Gr2Variant data = tree.root.Object("CurveData");
        EXPECT_EQ(data.Integer("OneOverKnotScaleTrunc"), scale);
        EXPECT_EQ(data.Reals("KnotsControls"), (Floats{0, static_cast<float>(last), 0, 0}));
        EXPECT_EQ(data.Reals("ControlScaleOffsets"), (Floats{1, 3}));
        EXPECT_EQ(ResultingSize(BeginCurveCopy(*curve)), 20u + 8 + 4 * Gr2CodecOf(format).bits / 8);
    }
}

TEST(Gr2Curve, SplinesFollowDeBoorAndLoopWithoutTheClosingKnot)
{
    const Floats knots{0, 1, 2, 3, 4, 5};
    const Floats controls{0, 8, 16, 48, 24, 1000};
    const auto at = [&](int degree, Gr2SampleContext context) {
        return SampleAt(*Gr2Curve::Encode(DaK32fC32f, degree, 1, knots, controls), context)[0];
    };
    EXPECT_FLOAT_EQ(at(0, {2, 5}), 48);
    EXPECT_FLOAT_EQ(at(1, {2.25f, 5}), 24);
    EXPECT_FLOAT_EQ(at(2, {2.5f, 5}), (8 + 6 * 16 + 48) / 8.0f);
    EXPECT_FLOAT_EQ(at(3, {2.5f, 5}), (0 + 23 * 8 + 23 * 16 + 48) / 48.0f);
    EXPECT_FLOAT_EQ(at(2, {0, 5}), 0);
    EXPECT_FLOAT_EQ(at(2, {0.5f, 5, true, true}), (24 + 6 * 0 + 8) / 8.0f);
    EXPECT_FLOAT_EQ(at(2, {4.5f, 5, true, true}), (48 + 6 * 24 + 0) / 8.0f);
}

TEST(Gr2Curve, ALoopedRotationTakesTheShortWayRound)
{
    const auto curve =
        Gr2Curve::Encode(DaK32fC32f, 1, 4, Floats{0, 1, 2}, Floats{0, 0, 0, 1, 0.6f, 0, 0, -0.8f, 0, 0, 0, -1});
    // Halfway to (0, 0, 0, -1), then one step towards unit length: (3 - 0.9) / 2.
    EXPECT_THAT(SampleAt(*curve, {1.5f, 2, true, true}, true), Near({0.3f * 1.05f, 0, 0, -0.9f * 1.05f}));
}

TEST(Gr2Curve, IncompleteRequestsAreRefused)
{
    const LogCapture log;
    EXPECT_FALSE(EndCurve(BeginCurve(Gr2CurveType(), 1, 3, 2)));
    Gr2CurveBuilder builder = BeginCurve(Gr2CurveDataType(DaK32fC32f), 1, 5, 2);
    EXPECT_FALSE(EndCurve(builder));
    const Floats knots{0, 1};
    Floats values(10);
    builder.controlValues = values;
    EXPECT_FALSE(EndCurve(builder));
    builder.knotTimes = knots;

    Floats result(5);
    EXPECT_FALSE(EndCurve(builder)->Sample({}, result, result));
    EXPECT_TRUE(log.Contains("Unrecognized degree/dimension combination (1/5)"));
}
