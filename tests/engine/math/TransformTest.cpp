#include "RandomShapes.h"
#include "engine/math/Plane4.h"
#include "engine/math/Quaternion.h"
#include "support/MathMatchers.h"

namespace {

constexpr CSkVector3 kX = CSkVector3::UnitX(), kY = CSkVector3::UnitY(), kZ = CSkVector3::UnitZ();
constexpr CSkMatrix4x4 kIdentity = CSkMatrix4x4::Identity();
constexpr CSkMatrix4x4 kProjective{{2, 0, 0, 1}, {0, 3, 0, 2}, {0, 0, 4, 3}, {5, 6, 7, 4}};

CSkMatrix4x4 Euler(const CSkVector3& angles)
{
    return CSkMatrix4x4().SetFromEulerAngles(angles.x, angles.y, angles.z);
}

CSkQuaternion EulerQuaternion(const CSkVector3& angles)
{
    return CSkQuaternion().SetFromEulerAngles(angles.x, angles.y, angles.z);
}

CSkMatrix4x4 Recompose(const SkDecomposition& parts)
{
    const CSkMatrix4x4 shear = SkMath_MatrixFromRows(kX, {parts.shear.x, 1, 0}, {parts.shear.y, parts.shear.z, 1});
    return (CSkMatrix4x4::Scaling(parts.scale) * shear * Euler(parts.rotation)).Translate(parts.translation);
}

TEST(Transform, MatricesTurnByTheRightHandAndQuaternionsTheOtherWay)
{
    EXPECT_THAT(SkMath_AxisAngleToMatrix(kZ, kHalfPi).TransformVector(kX), IsNear(kY));
    const CSkQuaternion quarter = CSkQuaternion::FromAngleAxis(kZ, kHalfPi);
    EXPECT_THAT(quarter, IsNear(CSkQuaternion(0, 0, 0.7071f, 0.7071f)));
    EXPECT_THAT(quarter.TransformVector(kX), IsNear(-kY));
    EXPECT_THAT(quarter.GetMatrix().Row(0), IsNear(-kY));
}

TEST(Transform, EveryFormOfARotationAgrees)
{
    RandomShapes random;
    for (int i = 0; i < 100; ++i) {
        const CSkVector3 angles = random.Angles(), axis = random.Direction(), v = random.Point();
        CSkMatrix4x4 stepwise = kIdentity;
        stepwise.RotateAboutAxis(kX, angles.x).RotateAboutAxis(kY, angles.y).RotateAboutAxis(kZ, angles.z);
        const CSkQuaternion first = EulerQuaternion(angles), second = CSkQuaternion::FromAngleAxis(axis, angles.x);
        ASSERT_THAT(Euler(angles), IsNear(stepwise));
        ASSERT_THAT(first.GetMatrix(), IsNear(stepwise));
        ASSERT_THAT(first.TransformVector(v), IsNear(stepwise.TransformVector(v)));
        ASSERT_THAT((first * second).GetMatrix(), IsNear(stepwise * SkMath_AxisAngleToMatrix(axis, -angles.x)));

        CSkVector3 foundAxis;
        float foundAngle = 0;
        first.GetAngleAxis(foundAxis, foundAngle);
        ASSERT_THAT(CSkQuaternion::FromAngleAxis(foundAxis, foundAngle), IsNear(first));
    }
}

TEST(Transform, NoTurnHasTheUpAxis)
{
    for (const float w : {1.0f, -1.0f, 1.0001f}) {
        CSkVector3 axis;
        float angle = 1;
        CSkQuaternion(0, 0, 0, w).GetAngleAxis(axis, angle);
        EXPECT_EQ(CSkVector4(axis, angle), CSkVector4(kY, 0));
    }
}

TEST(Transform, StepsApplyInTheOrderWritten)
{
    const CSkQuaternion turn = CSkQuaternion::FromAngleAxis(kZ, -kHalfPi);
    const CSkMatrix4x4 composed = SkMath_ComposeMatrix({2, 3, 4}, turn, {10, 20, 30});
    EXPECT_THAT(composed.TransformPoint({1, 1, 1}), IsNear(CSkVector3(7, 22, 34)));
    EXPECT_THAT(CSkMatrix4x4(kIdentity).PostScale({2, 3, 4}).RotateByQuaternion(turn).Translate({10, 20, 30}),
                IsNear(composed));
}

TEST(Transform, TheProjectiveColumn)
{
    EXPECT_EQ(kProjective.TransformPoint({1, 1, 1}), CSkVector3(7, 9, 11));
    EXPECT_EQ(kProjective.TransformPoint4({1, 1, 1}), CSkVector4(7, 9, 11, 10));
    EXPECT_EQ(kProjective.TransformPointProjective({1, 1, 1}), CSkVector3(0.7f, 0.9f, 1.1f));
    EXPECT_EQ(kProjective.TransformVectorProjective({1, 1, 1}), CSkVector3(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(CSkMatrix4x4(kProjective).Translate({1, 2, 3}), kProjective * CSkMatrix4x4::Translation({1, 2, 3}));
    EXPECT_EQ(CSkMatrix4x4(kProjective).PostScale({2, 1, 3}),
              CSkMatrix4x4({4, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 12, 0}, {10, 6, 21, 4}));
}

TEST(Transform, TheInverseUndoesAnyMatrix)
{
    RandomShapes random;
    for (int i = 0; i < 100; ++i) {
        const CSkMatrix4x4 matrix = random.Rotation().Translate(random.Point()) * kProjective * random.Rotation();
        ASSERT_THAT(matrix * matrix.GetInverse(), IsNear(kIdentity, 1e-3f));
    }
}

TEST(Transform, DecomposeFindsScaleShearRotationAndTranslation)
{
    const SkDecomposition parts{{2, 3, 4}, {0.1f, 0.2f, 0.3f}, {0.4f, -0.5f, 2.6f}, {7, 8, 9}};
    CSkMatrix4x4 doubled = Recompose(parts);
    for (auto& row : doubled.m) {
        for (float& element : row)
            element *= 2;
    }
    EXPECT_THAT(doubled.Decompose().value(), IsNear(parts));

    const CSkMatrix4x4 mirror = CSkMatrix4x4::Scaling({2, -3, 4});
    EXPECT_THAT(mirror.Decompose().value().scale, IsNear(CSkVector3(-2, -3, -4)));
    EXPECT_THAT(Recompose(*mirror.Decompose()), IsNear(mirror));

    for (const CSkVector3& flat : {kY + kZ, kX + kZ, kX + kY})
        EXPECT_FALSE(CSkMatrix4x4::Scaling(flat).Decompose());
    EXPECT_FALSE(CSkMatrix4x4({kX, 0}, {kY, 0}, {kZ, 0}, {}).Decompose());
}

TEST(Transform, DecomposeSurvivesAQuarterTurnAboutY)
{
    RandomShapes random;
    for (int i = 0; i < 100; ++i) {
        CSkVector3 angles = random.Angles();
        angles.y = i % 2 ? kHalfPi : -kHalfPi;
        const CSkMatrix4x4 matrix = EulerQuaternion(angles).GetMatrix();
        ASSERT_THAT(Recompose(matrix.Decompose().value()), IsNear(matrix));
    }
}

TEST(Transform, ARotationArcCarriesTheSecondDirectionOntoTheFirst)
{
    const CSkVector3 slanted(1, 2, 2);
    const std::pair<CSkVector3, CSkVector3> cases[] = {
        {kX * 5, kZ * 2}, {slanted, {-3, 1, 0}}, {-kX, kX}, {-kY, kY}, {-slanted, slanted}};
    for (const auto& [to, from] : cases) {
        const CSkMatrix4x4 turn = CSkQuaternion().SetRotationArc(to, from).GetMatrix();
        EXPECT_THAT(turn.TransformVector(from.Normalized()), IsNear(to.Normalized()));
    }
    EXPECT_EQ(CSkQuaternion().SetRotationArc(slanted, slanted), CSkQuaternion());
    EXPECT_EQ(CSkQuaternion().SetRotationArc({}, slanted), CSkQuaternion());
}

TEST(Transform, TurnsAboutAnAxisFollowTheProjectedTarget)
{
    for (const CSkVector3& flat : {kX, -kX, kZ, CSkVector3(0.6f, 0, -0.8f)}) {
        const CSkVector3 target = flat + kY * 3;
        EXPECT_THAT(CSkQuaternion().SetRotationAboutAxis(target, -kZ, kY).TransformVector(-kZ), IsNear(flat));
        const CSkMatrix4x4 view = SkMath_MatrixFromColumns({}, {}, -target);
        EXPECT_THAT(SkMath_RotationTowardAboutAxis(view, kY, -kZ).TransformVector(-kZ), IsNear(flat));
    }
    EXPECT_THAT(CSkQuaternion().SetRotationAboutAxis(kY, -kZ, kY), IsNear(CSkQuaternion()));
}

TEST(Transform, ABasisRotationMatchesTheView)
{
    const CSkMatrix4x4 view = Euler({0.3f, 1.1f, -0.7f});
    const CSkMatrix4x4 turn = SkMath_BuildBasisRotation(kZ, view, kX);
    EXPECT_THAT(turn, IsNear(SkMath_MatrixFromRows(-view.Column(2), -view.Column(0), view.Column(1))));
}

TEST(Transform, InterpolationTakesTheShorterArc)
{
    const auto turn = [](float angle) { return CSkQuaternion::FromAngleAxis(kY, angle); };
    EXPECT_THAT(SkMath_QuaternionSlerp(turn(0), turn(2), 0.25f), IsNear(turn(0.5f)));
    EXPECT_THAT(SkMath_QuaternionSlerp(turn(0), -turn(2), 0.25f), IsNear(turn(0.5f)));
    EXPECT_THAT(SkMath_QuaternionSlerp(turn(1), -turn(1), 0.7f), IsNear(turn(1)));
    EXPECT_EQ(SkMath_QuaternionLerp({0, 0, 0, 1}, {0, 0.5f, 0, -0.5f}, 0.5f), CSkQuaternion(0, -0.25f, 0, 0.75f));
}

TEST(Transform, Planes)
{
    const CSkPlane4 plane({0, 3, 4}, CSkVector3(0, 0, 5));
    EXPECT_THAT(plane, IsNear(CSkPlane4(0, 0.6f, 0.8f, -4)));
    EXPECT_THAT(CSkPlane4(0, 3, 4, -20).Normalize(), IsNear(plane));
    EXPECT_THAT(plane.ProjectPoint({1, 3, 9}), IsNear(CSkVector3(1, 0, 5)));
    EXPECT_THAT(SkMath_ReflectionMatrix(plane).TransformPoint({1, 3, 9}), IsNear(CSkVector3(1, -3, 1)));

    const CSkMatrix4x4 matrix = Euler({1, 2, 3}).PostScale({1, 2, 3}).Translate({4, 5, 6});
    EXPECT_NEAR(SkMath_TransformPlane(matrix, plane).Distance(matrix.TransformPoint({1, 3, 9})), 5, 1e-4f);
}

TEST(Transform, AnglesAndDirections)
{
    EXPECT_FLOAT_EQ(SkMath_SignedAngle(kX, kY, kZ), -kHalfPi);
    EXPECT_FLOAT_EQ(SkMath_SignedAngle(kY, kX, kZ), kHalfPi);
    EXPECT_EQ(SkMath_SignedAngle(kX, {0.999995f, 0.00316f, 0}, kZ), 0.0f);
    EXPECT_EQ(SkMath_SignedAngle(kX, -kX, kZ), kPi);
    EXPECT_THAT(SkMath_ProjectOntoDirection({0, 5, 0}, {1, 2, 3}), IsNear(kY * 2));
    EXPECT_THAT(SkMath_DirectionFromAngles(kHalfPi, kPi / 6), IsNear(CSkVector3(0, -0.5f, 0.866025f)));
}

} // namespace
