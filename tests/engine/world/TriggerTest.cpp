#include "engine/world/objects/Trigger.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/effects/GizmoBox.h"
#include "engine/math/AABB.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <gtest/gtest.h>

namespace {

const std::string kTriggerGuid = "7868E383 324A323C D74DAD97 50737E6A";
const std::string kId = "00112233 44556677 8899AABB CCDDEEFF";

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> left, const std::vector<std::uint8_t>& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

/// The chunk of a plain entity: the bytes that every trigger's and gizmo's chunk begins with.
std::vector<std::uint8_t> EntityChunk()
{
    return BytesOf(*SkNew<CSkEntity>());
}

CSkOBB Box(const CSkVector3& center, const CSkVector3& halfExtents)
{
    CSkOBB box;
    box.SetFromAABB({center - halfExtents, center + halfExtents});
    return box;
}

SkRef<CSkWorld_Trigger> Link(std::string_view text)
{
    auto trigger = SkNew<CSkWorld_Trigger>();
    trigger->SetTriggerType(skTRIGGER_PATH_LINK);
    trigger->SetText(text);
    return trigger;
}

TEST(Trigger, HoldsItsVolumeInAGizmo)
{
    auto trigger = SkNew<CSkWorld_Trigger>();
    trigger->SetTriggerBox(Box({100, 20, -50}, {10, 30, 5}));
    EXPECT_EQ(trigger->GetFirstChild(), &trigger->GetGizmo());
    EXPECT_THAT(trigger->GetTranslation(SkSpace::Local), IsNear(CSkVector3(100, 20, -50)))
        << "the placement is the trigger's";
    const CSkOBB box = trigger->GetTriggerBox();
    EXPECT_THAT(box.center, IsNear(CSkVector3(100, 20, -50)));
    EXPECT_THAT(box.halfExtents, IsNear(CSkVector3(10, 30, 5)));

    CSkCollisionQuery_Segment_Nearest down(CSkSegment3::Between({104, 1000, -52}, {104, -1000, -52}));
    trigger->QueryCollision(down);
    EXPECT_TRUE(down.hit);
    EXPECT_THAT(down.point, IsNear(CSkVector3(104, 50, -52), 1e-3f));
    CSkCollisionQuery_Segment_Nearest beside(CSkSegment3::Between({120, 1000, -52}, {120, -1000, -52}));
    trigger->QueryCollision(beside);
    EXPECT_FALSE(beside.hit);

    // A priority that a file stores as text counts as none, and does not stop the frame that asks for it.
    EXPECT_EQ(trigger->GetPriority(), 0);
    trigger->SetProperty(CSkWorld_Trigger::kPriority, "high");
    EXPECT_EQ(trigger->GetPriority(), 0);
    trigger->SetProperty(CSkWorld_Trigger::kPriority, std::int32_t{7});
    EXPECT_EQ(trigger->GetPriority(), 7);
}

TEST(Trigger, StreamsEveryVersion)
{
    auto trigger = SkNew<CSkWorld_Trigger>();
    trigger->SetGUID(CSkGUID());
    trigger->SetTriggerBox(Box({1, 2, 3}, {4, 5, 6}));
    trigger->SetTriggerType(skTRIGGER_AREA_VALUE);
    trigger->SetZoneID(7);
    trigger->SetTriggerValue(2);
    const auto bytes = BytesOf(*trigger);
    EXPECT_EQ(std::vector(bytes.begin(), bytes.begin() + 20), Hex(kTriggerGuid + "04000000"));
    EXPECT_EQ(std::vector(bytes.end() - 16, bytes.end()), Hex("03000000 07000000 02000000 00000000"))
        << "type, zone, value and no text";
    const auto read = ObjectFrom<CSkWorld_Trigger>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetGUID(), trigger->GetGUID());
    EXPECT_EQ(read->GetText(), "");
    EXPECT_THAT(read->GetTriggerBox().center, IsNear(CSkVector3(1, 2, 3)));
    EXPECT_EQ(BytesOf(*read), bytes);

    // A flat rectangle from -2 to 2 in x and z, of whatever height, becomes a box five high each way.
    const auto version1 = ObjectFrom<CSkWorld_Trigger>(
        Hex(kTriggerGuid + "01000000") + EntityChunk() + Hex(kId + "4820DA16 16457156 34B5259D E1058EDD 01000000") +
        EntityChunk() + Hex("000000C0 00000000 000000C0 00000040 00000000 00000040  00000000 05000000"));
    ASSERT_TRUE(version1);
    EXPECT_THAT(version1->GetTriggerBox().halfExtents, IsNear(CSkVector3(2, 5, 2)));
    EXPECT_EQ(version1->GetZoneID(), 5);

    auto box = SkNew<CSkGizmo_Box>();
    box->SetBox(Box({}, {1, 1, 1}));
    const auto version2 = ObjectFrom<CSkWorld_Trigger>(Hex(kTriggerGuid + "02000000") + EntityChunk() + Hex(kId) +
                                                       BytesOf(*box) + Hex("02000000 03000000"));
    ASSERT_TRUE(version2);
    EXPECT_EQ(version2->GetTriggerType(), skTRIGGER_PATH_LINK);
    char name[16];
    CSkVector3 point;
    EXPECT_FALSE(CSkWorld_Trigger::GetLinkTarget(*version2, name, sizeof name, point)) << "it has no text";

    EXPECT_FALSE(ObjectFrom<CSkWorld_Trigger>(Hex("00000000 00000000 00000000 00000000 04000000")));
    ForEachDamagedCopy(
        bytes, [](ByteView damaged) { ObjectFrom(damaged); }, 200);
}

TEST(Trigger, ReadsLinkTargets)
{
    char name[16];
    CSkVector3 point;
    ASSERT_TRUE(CSkWorld_Trigger::GetLinkTarget(*Link("Inn 100 20.5  -30"), name, sizeof name, point));
    EXPECT_STREQ(name, "Inn");
    EXPECT_EQ(point, CSkVector3(100, 20.5f, -30));
    EXPECT_FALSE(CSkWorld_Trigger::GetLinkTarget(*Link("Inn 100 20.5"), name, sizeof name, point));
    EXPECT_FALSE(CSkWorld_Trigger::GetLinkTarget(*Link("Inn 100 20.5 -30"), name, 3, point));
    EXPECT_TRUE(CSkWorld_Trigger::GetLinkTarget(*Link("Inn 100 20.5 -30"), name, 4, point));
    auto zone = Link("Inn 1 2 3");
    zone->SetTriggerType(skTRIGGER_ZONE);
    EXPECT_FALSE(CSkWorld_Trigger::GetLinkTarget(*zone, name, sizeof name, point));
}

TEST(Trigger, ClonesAllButItsText)
{
    auto trigger = Link("Inn 1 2 3");
    trigger->SetZoneID(4);
    trigger->SetTriggerValue(9);
    trigger->SetTriggerBox(Box({10, 0, 0}, {1, 2, 3}));
    const auto copy = SkClone(*trigger);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetTriggerType(), skTRIGGER_PATH_LINK);
    EXPECT_EQ(copy->GetZoneID(), 4);
    EXPECT_EQ(copy->GetTriggerValue(), 9);
    EXPECT_EQ(copy->GetText(), "");
    EXPECT_THAT(copy->GetTriggerBox().center, IsNear(CSkVector3(10, 0, 0)));
    int children = 0;
    for ([[maybe_unused]] CSkEntity& child : copy->Children())
        ++children;
    EXPECT_EQ(children, 1) << "one volume";
}

} // namespace

namespace {

TEST(GizmoBox, DragsThePickedEdgeAndKeepsItsPlacementInTheEntity)
{
    auto gizmo = SkNew<CSkGizmo_Box>();
    gizmo->SetPickRadius(1.0f);
    ASSERT_TRUE(gizmo->BeginDrag({{1, 10, 0}, {0, -1, 0}}));
    EXPECT_EQ(gizmo->GetPickedEdge(), 10) << "the upper edge at +x is nearer than the lower one";
    EXPECT_FALSE(gizmo->Drag({{2, 10, 0}, {1, 0.01f, 0}})) << "a flat ray drags nothing";
    ASSERT_TRUE(gizmo->Drag({{2, 10, 0}, {0, -1, 0}}));
    EXPECT_THAT(gizmo->GetBox().halfExtents, IsNear(CSkVector3(1.5f, 1, 1)));
    EXPECT_THAT(gizmo->GetBox().center, IsNear(CSkVector3()));
    EXPECT_THAT(gizmo->GetTranslation(SkSpace::Local), IsNear(CSkVector3(0.5f, 0, 0)))
        << "the face at +x moved by the whole drag, the one at -x stayed";

    gizmo->SetMode(CSkGizmo_Box::kVerticalDrag);
    ASSERT_TRUE(gizmo->BeginDrag({{2, 10, 0}, {0, -1, 0}}));
    EXPECT_EQ(gizmo->GetPickedEdge(), 10);
    gizmo->Hover({{-0.5f, 10, -1}, {0, -1, 0}});
    EXPECT_EQ(gizmo->GetHighlightedEdge(), 2);
    gizmo->EndHover();
    EXPECT_EQ(gizmo->GetHighlightedEdge(), CSkGizmo_Box::kNoEdge);
}

} // namespace
