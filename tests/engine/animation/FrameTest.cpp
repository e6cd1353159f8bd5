#include "engine/animation/Frame.h"
#include "KeyFrameFixtures.h"
#include "engine/animation/FrameHierarchy.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/engine/RunningEngine.h"

namespace {

const std::string kFrameGuid = "B43884B1 0445 C843 B70518B83265DBA0 ";
const std::string kLinkFrameGuid = "25A1971B 4A4D 39A0 B992F9B7DC633804 ";
/// Scales of 1, 3 and 2, no rotation, and a translation of (1, 0, 0).
const std::string kTransform = "0000803F 00004040 00000040 00000000 00000000 00000000 0000803F "
                               "0000803F 00000000 00000000 ";

class FrameTest : public SceneTest {
protected:
    /// A root with an arm, which has a hand, and a leg. Each lies 1 along x from its parent.
    static SkRef<CSkFrameHierarchy> MakeBody()
    {
        const auto frame = [](std::int32_t key, std::int32_t groups, std::uint32_t topology) {
            return SkHierarchyFrame{key, groups, topology, CSkVector3::All(1), {}, {1, 0, 0}};
        };
        const auto body = SkNew<CSkFrameHierarchy>();
        EXPECT_TRUE(body->Setup({frame(10, 1, 0), frame(11, 2, 2), frame(12, 2, 1), frame(13, 1, 1)},
                                {{2, -1, 8, "Weapon", SkNew<CSkLinkFrame>("Weapon")}, {3, -1, -1, "Empty", nullptr}}));
        return body;
    }

    static std::string OldFrame(const std::string& children = "", const char* count = "00000000 ")
    {
        return kFrameGuid + count + kTransform + children;
    }

    static std::string OldLinkFrame(char name)
    {
        return kLinkFrameGuid + "01000000 00800000 00000000" + kTransform + "02000000 '" + name + "' 00 ";
    }
};

TEST_F(FrameTest, ReadsFramesOfEveryVersion)
{
    const std::string children = OldLinkFrame('a') + OldLinkFrame('b');
    const auto first = ObjectIn<CSkFrame>(Hex(OldFrame(children, "02000000 ")));
    const auto second =
        ObjectIn<CSkFrame>(Hex(kFrameGuid + "FFFFFFFF 02000000 00800000 02000000" + kTransform + children));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Outline(*first), "ba");
    EXPECT_EQ(first->GetScale(SkSpace::Local), 3);
    EXPECT_FALSE(first->HasOption(SkEntityOption::Hidden));
    EXPECT_TRUE(second->HasOption(SkEntityOption::Hidden));

    const auto current = ObjectIn<CSkFrame>(StreamBytesOf(*second));
    ASSERT_TRUE(current);
    EXPECT_EQ(Outline(*current), "ab");
    const auto link = SkClone(*SkCast<CSkLinkFrame>(current->GetFirstChild()));
    EXPECT_EQ(link->GetLinkName(), "a");
    EXPECT_EQ(link->GetTranslation(SkSpace::Local), CSkVector3(1, 0, 0));
    EXPECT_TRUE(link->HasOption(SkEntityOption::Hidden));
}

TEST_F(FrameTest, OldHierarchiesGetLinkFramesForTheirAttachments)
{
    const std::string guid = "0A2D8556 8A41 3783 CEAFB1A606585F76 ";
    const std::string counts = "01000000 01000000 01000000 ";
    const std::string frame = "09000000 01000000 " + kTransform;
    const std::string objects = OldFrame(OldLinkFrame('s'), "01000000 ") + OldLinkFrame('k');
    const std::pair<std::string, std::string> cases[] = {
        {guid + counts + frame + "00000000 FFFFFFFF" + objects, ""},
        {guid + "FFFFFFFF 02000000" + counts + frame + "00000000 FFFFFFFF 00000000" + objects, "unnamed"},
        {guid + "FFFFFFFF 03000000 02000000" + counts + frame + "00000000 FFFFFFFF 01000000 00" + objects, ""},
        {guid + "FFFFFFFF 04000000 02000000" + counts + "09000000 02000000 01000000" + kTransform +
             "00000000 FFFFFFFF 04000000 02000000 'w' 00" + objects,
         "w"},
    };
    for (const auto& [hex, name] : cases) {
        const auto hierarchy = ObjectIn<CSkFrameHierarchy>(Hex(hex));
        ASSERT_TRUE(hierarchy) << hex;
        EXPECT_EQ(Outline(*hierarchy), name + "(s)k");
        EXPECT_TRUE(SkIsKindOf<CSkLinkFrame>(hierarchy->FindAttachment(name)));
        EXPECT_EQ(hierarchy->FindFrameIndex(9), 0);
        EXPECT_EQ(hierarchy->UsesGroupBits(4), name == "w");
    }
    EXPECT_FALSE(ObjectIn<CSkFrameHierarchy>(Hex(guid + counts + frame + "01000000 FFFFFFFF" + objects)))
        << "an attachment on a frame that is not there";
}

TEST_F(FrameTest, TheTopologyGivesTheParents)
{
    const auto body = MakeBody();
    std::vector<std::uint32_t> parentBits;
    for (const SkHierarchyFrame& frame : body->GetFrames())
        parentBits.push_back(frame.topology >> 2);
    EXPECT_THAT(parentBits, testing::ElementsAre(255, 0, 1, 0));
    EXPECT_TRUE(body->UsesGroupBits(8));
    EXPECT_FALSE(body->UsesGroupBits(4));

    std::vector<SkHierarchyFrame> chain(300, {.translation = {1, 0, 0}});
    chain[298].topology = SkHierarchyFrame::kEndsBranch;
    ASSERT_TRUE(body->Setup(chain));
    EXPECT_FALSE(body->GetFirstChild());
    EXPECT_EQ(body->GetParentIndex(299), -1);
    EXPECT_EQ(SkEntity_GetFrameParentTransform(298, *body, body->GetInterpolator()).GetTranslation().x, 298);
}

TEST_F(FrameTest, PosesSkinAndAttachmentsAlsoWhenClonedOrStreamed)
{
    const auto original = MakeBody();
    for (const auto& body : {SkClone(*original), ObjectIn<CSkFrameHierarchy>(StreamBytesOf(*original)), original}) {
        ASSERT_TRUE(body);
        const auto bendArm = body->GetUpdateEvent().Subscribe([&] {
            body->GetInterpolator().RotateTrack(1, kQuarterTurn);
            body->GetInterpolator().OffsetTrack(4, {1, 2, 1}, {}, {0.5f, 0, 0});
        });
        body->Update(0);

        // The arm is at x = 2, so a vertex at the hand swings from (3, 0, 0) to (2, 0, 1).
        EXPECT_THAT(body->GetSkinMatrices()[2].TransformPoint({3, 0, 0}), IsNear(CSkVector3(2, 0, 1)));
        EXPECT_THAT(body->GetSkinMatrices()[3], IsNear(CSkMatrix4x4::Identity()));
        const CSkEntity* weapon = body->FindAttachment("Weapon");
        ASSERT_TRUE(weapon);
        EXPECT_EQ(weapon->GetParent(), body.Get());
        EXPECT_THAT(weapon->GetTranslation(SkSpace::World), IsNear(CSkVector3(2, 0, 1.5f)));
        EXPECT_NEAR(weapon->GetScale(SkSpace::World), 2, 1e-4f);
    }
}

TEST_F(FrameTest, SamplesAtMostSixtyTimesASecond)
{
    const auto body = MakeBody();
    for (const float expected : {0.0f, 0.02f, 0.02f, 0.04f}) {
        body->Update(0.01f);
        EXPECT_FLOAT_EQ(body->GetInterpolator().GetTime(), expected);
    }
}

TEST_F(FrameTest, SurvivesDamagedStreams)
{
    for (const ByteBuffer& valid : {StreamBytesOf(*MakeBody()), Hex(OldFrame(OldLinkFrame('a'), "01000000 "))}) {
        ForEachDamagedCopy(valid, [](ByteView bytes) {
            if (const auto entity = ObjectIn<CSkEntity>(bytes))
                SkClone(*entity)->Update(0.1f);
        });
    }
}

} // namespace
