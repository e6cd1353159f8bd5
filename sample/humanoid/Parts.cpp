#include "sample/humanoid/Parts.h"

#include "sample/humanoid/Surface.h"

#include <algorithm>

namespace sample::humanoid {

namespace {

using Point = const CSkVector3&;
using Pieces = std::vector<Piece>;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kInk = 0xFF33201A;
constexpr std::uint32_t kRose = 0xFFE8766A;
constexpr CSkVector3 kHeadCenter(0, 15.75f, 0);

/// A colour that others are brushed over.
class Paint {
public:
    explicit Paint(std::uint32_t argb) : m_color(CSkColor4::FromARGB(argb)) {}

    Paint& Over(std::uint32_t argb, float cover)
    {
        m_color = SkMath_Lerp(m_color, CSkColor4::FromARGB(argb), cover);
        return *this;
    }
    Paint& Shade(float amount) { return Over(kBlack, amount); }
    operator CSkColor4() const { return m_color; }

private:
    CSkColor4 m_color;
};

/// 1 between two values and 0 outside, with a soft edge.
float Between(float low, float high, float value, float edge = 0.03f)
{
    return SmoothStep(low - edge, low + edge, value) * SmoothStep(high + edge, high - edge, value);
}

/// 1 inside an ellipse on the figure's front, and inside its mirror image.
float Spot(Point p, const CSkVector2& center, const CSkVector2& radii, float softness = 0.12f)
{
    const float distance = std::hypot((std::abs(p.x) - center.x) / radii.x, (p.y - center.y) / radii.y);
    return p.z < 0 ? SmoothStep(1 + softness, 1 - softness, distance) : 0;
}

/// 1 along a bow on the figure's front, whose ends are `bend` above its middle.
float Stroke(Point p, const CSkVector2& center, float halfLength, float bend, float thickness)
{
    const float along = (std::abs(p.x) - center.x) / halfLength;
    return Spot({p.x, p.y - bend * along * along, p.z}, center, {halfLength, thickness}, 0.3f);
}

/// 0 to 1 and back, `count` times round the figure.
float Pleats(Point p, float count)
{
    return 0.5f + 0.5f * std::cos(std::atan2(p.x, -p.z) * count);
}

auto Plain(std::uint32_t argb)
{
    return [argb](Point) { return Paint(argb); };
}

auto Rigid(Bone bone)
{
    return [bone](Point) { return Influence(bone); };
}

/// How far a point is past a joint, along the bone and over a crease of this half width.
float Past(Bone bone, Point p, float crease)
{
    const Joint& joint = JointOf(bone);
    return SmoothStep(-crease, crease, (p - joint.position).Dot(joint.direction.Normalized()));
}

Influence TrunkSkin(Point p)
{
    // The skirt goes part of the way with the thighs.
    const float skirt = 0.8f * SmoothStep(8.7f, 6.9f, p.y);
    const float left = skirt * SmoothStep(-0.7f, 0.7f, p.x);
    return Influence(kPelvis)
        .Towards(kSpine, Past(kSpine, p, 0.6f))
        .Towards(kSpine1, Past(kSpine1, p, 0.7f))
        .Towards(kSpine2, Past(kSpine2, p, 0.7f))
        .Towards(kRightThigh, (skirt - left) / (1 - left))
        .Towards(kLeftThigh, left);
}

Influence ArmSkin(Point p)
{
    return Influence(kLeftUpperArm)
        .Towards(kLeftForearm, Past(kLeftForearm, p, 0.5f))
        .Towards(kLeftHand, Past(kLeftHand, p, 0.25f));
}

Influence LegSkin(Point p)
{
    return Influence(kPelvis)
        .Towards(kLeftThigh, Past(kLeftThigh, p, 0.7f))
        .Towards(kLeftCalf, Past(kLeftCalf, p, 0.6f))
        .Towards(kLeftFoot, Past(kLeftFoot, p - CSkVector3(0, 0.2f, 0), 0.4f));
}

/// A ring round the left arm.
Ring ArmRing(float height, float radius)
{
    const Joint& shoulder = JointOf(kLeftUpperArm);
    return {shoulder.position + shoulder.direction * (shoulder.position.y - height), radius, radius};
}

/// A ring round the left leg.
Ring LegRing(float height, float radius)
{
    return {{JointOf(kLeftThigh).position.x, height, 0}, radius, radius * 1.05f};
}

CSkColor4 PaintFace(Point p, const Look& look)
{
    const CSkVector2 eye(0.74f, 15.45f);
    const float eyeball = Spot(p, eye, {0.38f, 0.44f});
    // The glints are on the same side of both eyes.
    const float glint = Spot({std::abs(p.x - 0.08f), p.y, p.z}, {eye.x - 0.04f, 15.6f}, {0.09f, 0.1f}, 0.3f);
    const float paint = look.facePaint != 0 ? Spot(p, {0.95f, 14.9f}, {0.55f, 0.2f}, 0.3f) : 0.0f;
    return Paint(look.skin)
        .Over(kRose, 0.4f * Spot(p, {1.12f, 14.85f}, {0.36f, 0.22f}, 0.9f))
        .Over(look.facePaint, paint)
        .Over(kInk, Spot(p, eye + CSkVector2(0.02f, 0.07f), {0.43f, 0.45f}))
        .Over(kWhite, eyeball)
        .Over(look.eyes, eyeball * Spot(p, {0.7f, 15.45f}, {0.28f, 0.38f}))
        .Over(kInk, Spot(p, {0.7f, 15.48f}, {0.16f, 0.23f}, 0.2f))
        .Over(kWhite, glint)
        .Over(look.hair, Stroke(p, {0.76f, 16.24f}, 0.42f, -0.1f, 0.075f))
        .Over(0xFF8E3830, Stroke(p, {0, 14.48f}, 0.48f, 0.19f, 0.06f));
}

Pieces Head(const Look& look)
{
    const Surface skull = Loft({{{0, 17.7f, 0}},
                                {{0, 17.4f, 0}, 1.0f, 1.0f},
                                {{0, 16.7f, 0}, 1.62f, 1.62f},
                                {{0, 15.9f, 0}, 1.8f, 1.78f},
                                {{0, 15.1f, -0.05f}, 1.75f, 1.7f},
                                {{0, 14.4f, -0.2f}, 1.4f, 1.4f},
                                {{0, 13.92f, -0.45f}, 0.75f, 0.8f},
                                {{0, 13.78f, -0.55f}}});
    const auto rosy = [look](Point) { return Paint(look.skin).Over(kRose, 0.15f); };
    return {
        {skull, [look](Point p) { return PaintFace(p, look); }, Rigid(kHead), 20, 14, 13},
        {Ellipsoid({0, 15.0f, -1.72f}, {0.17f, 0.16f, 0.2f}), rosy, Rigid(kHead), 8, 4},
        {Ellipsoid({1.8f, 15.3f, 0.05f}, {0.26f, 0.45f, 0.3f}), rosy, Rigid(kHead), 8, 5, 1, true},
        {Loft({{{0, 14.4f, 0.1f}, 0.6f, 0.6f}, {{0, 12.9f, 0.1f}, 0.62f, 0.62f}}),
         [look](Point) { return Paint(look.skin).Shade(0.15f); },
         [](Point p) { return Influence(kNeck).Towards(kHead, Past(kHead, p, 0.3f)); }, 10, 2},
    };
}

/// From the crown down to a ragged hairline that is high in front and low behind.
CSkVector3 HairCap(float u, float v)
{
    const float fromFace = std::abs(u - 0.5f) * 2;
    const float hairline = 0.37f + 0.14f * SmoothStep(0.2f, 0.4f, fromFace) + 0.22f * SmoothStep(0.5f, 0.8f, fromFace);
    const float tip = 1 - std::abs(std::fmod(u * 12 + 12.25f, 1.0f) * 2 - 1);
    const float reach = hairline + 0.075f * tip;

    // The last row turns in to the scalp, which gives the hair its thickness.
    constexpr float kEdge = 7.0f / 8;
    const float size = v <= kEdge ? 1 + 0.035f * tip * v : SkMath_Lerp(1.03f, 0.75f, (v - kEdge) / (1 - kEdge));
    return Ellipsoid(kHeadCenter + CSkVector3(0, 0.15f, 0.08f),
                     CSkVector3(2.06f, 2.15f, 2.1f) * size)(u, reach * std::min(v / kEdge, 1.0f));
}

Pieces Hair(const Look& look)
{
    const auto strands = [look](Point p) {
        const float streak = look.streaks != 0 ? SmoothStep(0.55f, 0.8f, Pleats(p, 9)) : 0.0f;
        return Paint(look.hair)
            .Over(look.streaks, streak)
            .Over(look.trim, 0.25f * Between(17.15f, 17.5f, p.y + 0.12f * Pleats(p, 23), 0.15f))
            .Shade(0.12f * Pleats(p, 12) + 0.25f * SmoothStep(16.4f, 14.2f, p.y));
    };
    const auto tuft = [&](float size, float lean, float heading) {
        const Surface curl = Loft({{{0, 1.25f, -0.55f}},
                                   {{0, 0.9f, -0.12f}, 0.24f, 0.2f},
                                   {{0, 0.3f, 0}, 0.46f, 0.4f},
                                   {{0, -0.4f, 0}, 0.4f, 0.4f}});
        CSkMatrix4x4 place = CSkMatrix4x4::Scaling(CSkVector3::All(size));
        place.Translate({0, 1.95f, 0}).RotateAboutAxis(CSkVector3::UnitX(), lean);
        place.RotateAboutAxis(CSkVector3::UnitY(), heading).Translate(kHeadCenter);
        return Piece{Transformed(curl, place), strands, Rigid(kHead), 6, 5};
    };
    Pieces hair{{HairCap, strands, Rigid(kHead), 48, 8, 5},
                tuft(1.0f, -0.3f, 0.5f),
                tuft(0.8f, -0.55f, -0.35f),
                tuft(0.8f, 0.2f, 0.2f)};
    if (look.longHair) {
        // Wider than the neck, so that it shows on either side of it from the front.
        const Surface fall = Loft({{{0, 16.4f, 0.5f}},
                                   {{0, 16.1f, 0.6f}, 1.9f, 1.45f},
                                   {{0, 14.6f, 0.85f}, 2.05f, 1.25f},
                                   {{0, 13.3f, 1.15f}, 1.9f, 0.95f},
                                   {{0, 12.5f, 1.35f}, 1.55f, 0.65f},
                                   {{0, 12.2f, 1.4f}}});
        hair.push_back({fall, strands, Rigid(kHead), 24, 8});
    }
    return hair;
}

Pieces Torso(const Look& look)
{
    const Surface tunic = Loft({{{0, 13.35f, 0.05f}, 0.5f, 0.5f},
                                {{0, 12.85f, 0.05f}, 1.55f, 0.98f},
                                {{0, 11.8f, -0.05f}, 1.78f, 1.25f},
                                {{0, 10.5f, 0}, 1.55f, 1.14f},
                                {{0, 9.3f, 0}, 1.42f, 1.06f},
                                {{0, 8.2f, 0}, 1.85f, 1.32f},
                                {{0, 6.9f, 0}, 2.2f, 1.6f},
                                {{0, 6.85f, 0}, 2.05f, 1.45f},
                                {{0, 7.9f, 0}}});
    const auto cloth = [look](Point p) {
        const float buttons =
            Spot({p.x, std::fmod(p.y, 0.8f), p.z}, {0, 0.4f}, {0.14f, 0.14f}) * Between(9.6f, 12.8f, p.y);
        return Paint(look.tunic)
            .Shade(0.2f * Spot(p, {0, 11}, {0.3f, 4}))
            .Over(look.trim, std::max(Between(6.5f, 7.22f, p.y), buttons))
            .Shade(0.16f * Pleats(p, 9) * SmoothStep(9, 7.5f, p.y) + 0.2f * Between(8.6f, 9.9f, p.y, 0.4f));
    };
    const Surface sleeve = Loft({ArmRing(13.05f, 0), ArmRing(12.8f, 0.55f), ArmRing(12.2f, 0.76f), ArmRing(11.1f, 0.7f),
                                 ArmRing(10.95f, 0.68f), ArmRing(11.0f, 0.3f)});
    const auto sleeveCloth = [look](Point p) { return Paint(look.tunic).Over(look.trim, Between(10, 11.2f, p.y)); };
    const Surface arm = Loft({ArmRing(11.4f, 0.5f), ArmRing(10.1f, 0.46f), ArmRing(8.9f, 0.46f)});

    const Surface scarf = Loft({{{0, 13.6f, 0.1f}, 0.5f, 0.5f},
                                {{0, 13.75f, 0.15f}, 1.0f, 0.95f},
                                {{0, 13.3f, 0}, 1.32f, 1.25f},
                                {{0, 12.8f, -0.05f}, 1.15f, 1.15f},
                                {{0, 12.8f, 0}, 0.5f, 0.5f}});
    const Surface scarfEnd = Loft({{{0.55f, 13.2f, -1.05f}, 0.25f, 0.15f},
                                   {{0.68f, 12.3f, -1.25f}, 0.42f, 0.14f},
                                   {{0.8f, 11.5f, -1.25f}, 0.36f, 0.1f},
                                   {{0.86f, 11.1f, -1.2f}}});
    const auto wool = [look](Point p) { return Paint(look.scarf).Shade(0.1f + 0.1f * std::sin(p.y * 14 + p.x * 4)); };
    return {
        {tunic, cloth, TrunkSkin, 20, 16, 9},
        {sleeve, sleeveCloth, ArmSkin, 12, 10, 3, true},
        {arm, Plain(look.skin), ArmSkin, 10, 6, 1, true},
        {scarf, wool, Rigid(kSpine2), 14, 6, 2},
        {scarfEnd, wool, Rigid(kSpine2), 6, 4},
    };
}

Pieces Hand(const Look& look)
{
    const Surface bracer = Loft(
        {ArmRing(9.35f, 0.3f), ArmRing(9.45f, 0.6f), ArmRing(8.8f, 0.55f), ArmRing(8.15f, 0.47f), ArmRing(7.9f, 0.3f)});
    const auto straps = [look](Point p) { return Paint(look.leather).Over(look.trim, Between(9.1f, 9.25f, p.y)); };
    const auto fingers = [look](Point p) {
        const float gaps = Between(0.13f, 0.17f, std::fmod(p.z + 3.15f, 0.3f));
        return Paint(look.skin).Shade(0.3f * gaps * SmoothStep(7.35f, 7.15f, p.y));
    };
    return {
        {bracer, straps, ArmSkin, 10, 6, 3, true},
        {Ellipsoid({3.14f, 7.42f, 0}, {0.52f, 0.7f, 0.62f}), fingers, Rigid(kLeftHand), 10, 6, 3, true},
        {Ellipsoid({2.92f, 7.5f, -0.52f}, {0.22f, 0.38f, 0.24f}), Plain(look.skin), Rigid(kLeftHand), 6, 4, 1, true},
    };
}

Pieces Belt(const Look& look)
{
    const Surface belt = Loft({{{0, 9.55f, 0}, 1.3f, 0.95f},
                               {{0, 9.52f, 0}, 1.53f, 1.17f},
                               {{0, 8.88f, 0}, 1.65f, 1.25f},
                               {{0, 8.85f, 0}, 1.3f, 0.95f}});
    const auto buckle = [look](Point p) {
        return Paint(look.trim).Over(look.leather, Spot(p, {0, 9.2f}, {0.22f, 0.18f}));
    };
    const auto pouch = [look](Point p) { return Paint(look.leather).Shade(0.3f * Between(8.4f, 8.5f, p.y)); };
    return {
        {belt, [look](Point) { return Paint(look.leather).Shade(0.15f); }, TrunkSkin, 20, 3},
        {Ellipsoid({0, 9.2f, -1.22f}, {0.48f, 0.42f, 0.16f}), buckle, TrunkSkin, 10, 6, 2},
        {Ellipsoid({1.45f, 8.45f, 0.95f}, {0.55f, 0.6f, 0.45f}), pouch, Rigid(kPelvis), 8, 6},
    };
}

Pieces Leg(const Look& look)
{
    const Surface trousers = Loft({LegRing(8.4f, 0.3f), LegRing(7.6f, 0.84f), LegRing(6.2f, 0.88f),
                                   LegRing(4.9f, 0.76f), LegRing(4.1f, 0.72f), LegRing(3.3f, 0.55f)});
    const auto cloth = [look](Point p) {
        return Paint(look.trousers).Shade(0.3f * SmoothStep(6.2f, 7.2f, p.y) + 0.15f * SmoothStep(4.3f, 3.6f, p.y));
    };
    return {{trousers, cloth, LegSkin, 12, 12, 1, true}};
}

Pieces Foot(const Look& look)
{
    const Surface shaft = Loft({LegRing(3.5f, 0.5f), LegRing(3.65f, 0.82f), LegRing(3.0f, 0.82f), LegRing(2.85f, 0.68f),
                                LegRing(1.8f, 0.58f), LegRing(0.7f, 0.6f)});
    const float x = JointOf(kLeftFoot).position.x;
    const Surface shoe = Loft({{{x, 1.45f, 0}, 0.4f, 0.4f},
                               {{x, 1.05f, -0.3f}, 0.6f, 0.95f},
                               {{x, 0.6f, -0.55f}, 0.74f, 1.3f},
                               {{x, 0.08f, -0.55f}, 0.76f, 1.33f},
                               {{x, 0.04f, -0.55f}, 0.6f, 1.15f},
                               {{x, 0.04f, -0.55f}}});
    const auto leather = [look](Point p) {
        return Paint(look.leather)
            .Over(look.trousers, 0.25f * Between(2.95f, 4, p.y))
            .Over(kInk, Between(-1, 0.24f, p.y));
    };
    return {{shaft, leather, LegSkin, 12, 10, 1, true}, {shoe, leather, Rigid(kLeftFoot), 12, 8, 1, true}};
}

/// A cap over the crown, down to the brow in front and to the nape behind, with a band round its edge.
Pieces Helmet(const Look& look)
{
    const Surface cap = [](float u, float v) {
        const float fromFace = std::abs(u - 0.5f) * 2;
        const float reach = 0.42f + 0.12f * SmoothStep(0.3f, 0.9f, fromFace);
        return Ellipsoid(kHeadCenter + CSkVector3(0, 0.3f, 0.08f), {2.3f, 2.25f, 2.3f})(u, reach * v);
    };
    const auto cloth = [look](Point p) {
        return Paint(look.tunic).Over(look.trim, Between(15.6f, 16.2f, p.y, 0.08f)).Shade(0.1f * Pleats(p, 8));
    };
    return {{cap, cloth, Rigid(kHead), 32, 8}};
}

struct PartRecipe {
    std::string_view name;
    Pieces (*pieces)(const Look&);
    std::uint32_t textureSize;
};

/// In the order of Part.
constexpr std::array<PartRecipe, kDressedParts.size()> kRecipes = {{
    {"head", Head, 256},
    {"hair", Hair, 128},
    {"torso", Torso, 256},
    {"hand", Hand, 64},
    {"belt", Belt, 64},
    {"leg", Leg, 32},
    {"foot", Foot, 64},
    {"helmet", Helmet, 64},
}};

const PartRecipe& RecipeOf(Part part)
{
    return kRecipes[static_cast<std::size_t>(part)];
}

} // namespace

std::string_view NameOf(Part part)
{
    return RecipeOf(part).name;
}

Shape ShapeOf(Part part, const Look& look)
{
    return BuildShape(RecipeOf(part).pieces(look));
}

platform::gfx::Image TextureOf(Part part, const Look& look)
{
    return PaintTexture(RecipeOf(part).pieces(look), RecipeOf(part).textureSize);
}

} // namespace sample::humanoid
