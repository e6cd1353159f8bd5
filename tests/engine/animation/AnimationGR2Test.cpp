#include "SkeletonFixtures.h"
#include "engine/animation/MorphingMesh.h"
#include "engine/core/ChunkWriter.h"
#include "engine/gr2/Gr2FileBuilder.h"
#include "engine/gr2/Gr2Stream.h"
#include "engine/gr2/Gr2TreeWriter.h"
#include "sample/models/Shape.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/engine/RunningEngine.h"

namespace {

Gr2Animation Path()
{
    return AnimationOf(2, {Track("path", 2, {{0, 0, 0}, {8, 0, 0}}, {TurnAboutZ(90)})});
}

ByteBuffer ChunkAround(ByteView file)
{
    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Elements(Hex("7203721B 224E2AA0 9852D49B 7B896B88  01000000")).Object(*SkNew<ISkObject>());
    out.Write(2.5f).Array(file);
    return {stream.View().begin(), stream.View().end()};
}

TEST(AnimationGR2, KeepsACurrentFileAndConvertsAnOlderOneOnce)
{
    const auto builder = Gr2BeginFileInMemory();
    builder->typeTag = kGr2TypeTag - 1;
    const auto writer = Gr2CreateMemoryWriter(4096);
    const auto tree = Gr2BuildAnimationTree(Path());
    ASSERT_TRUE(Gr2WriteTreeToBuilder(Gr2BeginTreeWriting(tree->root), *builder) &&
                Gr2EndFileToWriter(*builder, *writer));
    const ByteBuffer older = ChunkAround(Gr2StealMemoryWriterBuffer(*writer).value());

    const auto animation = SkNew<CSkAnimation_GR2>();
    ASSERT_TRUE(ReadInto(*animation, older));
    EXPECT_EQ(animation->GetDuration(), 2);
    const ByteBuffer converted = BytesOf(*animation);
    EXPECT_NE(converted, older);

    for (const ByteBuffer& chunk : {converted, ChunkAround(sample::AnimationFile(Path())), ChunkAround({})}) {
        ASSERT_TRUE(ReadInto(*animation, chunk));
        EXPECT_EQ(BytesOf(*animation), chunk);
    }
}

TEST(AnimationGR2, RefusesOtherChunksAndUnreadableFiles)
{
    const LogCapture log;
    const auto animation = SkNew<CSkAnimation_GR2>();
    CSkMemoryStream other(BytesOf(*SkNew<ISkObject>()));
    EXPECT_FALSE(animation->SerializeFrom(other));
    EXPECT_EQ(other.GetPosition(), 0u);
    EXPECT_FALSE(ReadInto(*animation, ChunkAround(Hex("'not a file'"))));

    const auto interpolator = SkNew<CSkAnimationInterpolator_GR2>();
    ForEachDamagedCopy(BytesOf(*sample::MakeAnimation(Path())), [&](ByteView bytes) {
        ReadInto(*animation, bytes);
        interpolator->SetAnimation(animation.Get());
        CSkVector3 position, scale;
        CSkQuaternion rotation;
        interpolator->Sample(0.7f, position, rotation, scale);
    });
}

TEST(AnimationGR2, IsSharedByName)
{
    const LogCapture log;
    RunningEngine engine;
    engine.AddObject("motion\\path.ra", *sample::MakeAnimation(Path()));
    engine.AddFile("motion\\other.ra", "something else entirely");

    const auto animation = engine.Resources().LoadAnimationGR2("motion\\path.ra");
    ASSERT_TRUE(animation);
    EXPECT_STREQ(animation->GetObjectName(), "motion\\path.ra");
    EXPECT_EQ(engine.Resources().LoadAnimationGR2("motion\\path.ra"), animation);
    EXPECT_FALSE(engine.Resources().LoadAnimationGR2("motion\\other.ra"));
}

TEST(AnimationInterpolatorGR2, WrapsOrHoldsTimeAndAnswersInTheEnginesConvention)
{
    const auto interpolator = SkNew<CSkAnimationInterpolator_GR2>();
    CSkVector3 position, scale;
    CSkQuaternion rotation;
    EXPECT_FALSE(interpolator->SetAnimation(nullptr));
    EXPECT_FALSE(interpolator->Sample(0, position, rotation, scale));

    interpolator->SetAnimation(sample::MakeAnimation(Path()).Get());
    ASSERT_TRUE(interpolator->Sample(2.5f, position, rotation, scale));
    EXPECT_THAT(position, IsNear(CSkVector3(2, 0, 0)));
    EXPECT_THAT(rotation.TransformVector(CSkVector3::UnitX()), IsNear(CSkVector3::UnitY()));
    interpolator->SetLoopMode(-1);
    interpolator->Sample(2.5f, position, rotation, scale);
    EXPECT_THAT(position, IsNear(CSkVector3(8, 0, 0)));

    interpolator->SetLoopMode(0);
    interpolator->SetAnimation(sample::MakeAnimation(AnimationOf(0, {Track("path", 1, {{3, 0, 0}, {4, 0, 0}})})).Get());
    interpolator->Sample(1, position, rotation, scale);
    EXPECT_THAT(position, IsNear(CSkVector3(3, 0, 0)));
}

/// A quad whose second vertex moves, and slides over its texture. One set is for a channel that it lacks.
ByteBuffer MorphingChunk()
{
    const auto curveSet = [](SkChunkWriter& out, int dimension, std::vector<float> controls) {
        const float knots[] = {0, 2};
        const Gr2Curve curve = Gr2Curve::Encode(Gr2CurveFormat::DaK32fC32f, 1, dimension, knots, controls).value();
        out.Flag(true).Count(0).Array(SkMorph_WriteCurve(curve)->View()).Count(0).Count(0);
    };
    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Elements(Hex("C2D97E61 794A86D8 AB288A80 43EE544D  01000000")).Object(*sample::Shape::Quad(2, 2).ToMesh());
    curveSet(out.Write(2.0f), 3, {0, 0, 0, 4, 8, 12});
    curveSet(out.Flag(false), 3, {9, 9, 9, 9, 9, 9});
    out.Count(3).Write(SkVertexChannel::kTexture1).Flag(false);
    curveSet(out.Write(SkVertexChannel::kTexture0), 4, {0, 0, 5, 5, 1, 2, 5, 5});
    curveSet(out.Write(17), 2, {0, 0, 1, 1});
    return {stream.View().begin(), stream.View().end()};
}

TEST(MorphingMesh, MovesTheVerticesThatHaveCurves)
{
    const auto mesh = ObjectFrom<CSkMorphingMesh>(MorphingChunk());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(BytesOf(*mesh), MorphingChunk());

    const std::uint32_t revision = mesh->GetRevision();
    ASSERT_TRUE(mesh->UpdateMorph(0.5f));
    EXPECT_EQ(mesh->GetRevision(), revision + 1);
    CSkMorphTarget& vertices = *mesh->GetMorphTarget(0);
    EXPECT_EQ(vertices.GetPositions()[1], CSkVector3(1, 2, 3));
    EXPECT_EQ(vertices.GetTexCoords()[1], CSkVector2(0.25f, 0.5f));
    EXPECT_EQ(vertices.GetPositions()[2], CSkVector3(1, -1, 0));
    EXPECT_EQ(vertices.GetTexCoords()[2], CSkVector2(1, 1));

    EXPECT_EQ(mesh->Clone()->GetClassType(), CSkMesh::kType);
    EXPECT_FALSE(SkNew<CSkMorphingMesh>()->UpdateMorph(0));
}

TEST(MorphingMesh, RefusesOrSurvivesDamage)
{
    const auto mesh = SkNew<CSkMorphingMesh>();
    CSkMemoryStream plain(BytesOf(*sample::Shape::Quad(2, 2).ToMesh()));
    EXPECT_FALSE(mesh->SerializeFrom(plain));
    EXPECT_EQ(plain.GetPosition(), 0u);

    ForEachDamagedCopy(MorphingChunk(), [&](ByteView bytes) {
        ReadInto(*mesh, bytes);
        mesh->UpdateMorph(1);
    });
}

} // namespace
