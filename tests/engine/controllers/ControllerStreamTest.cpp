#include "ControllerFixtures.h"
#include "engine/animation/controllers/HierarchyController.h"
#include "engine/controllers/EventTriggerController.h"
#include "engine/controllers/HighlighterController.h"
#include "engine/controllers/MorphController.h"
#include "engine/controllers/OrientationController.h"
#include "engine/effects/PolyLine.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/SceneTest.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

struct Chunk {
    const char* className;
    const char* header;
    const char* fields;
    bool checksGuid = false;

    std::vector<std::uint8_t> Bytes() const { return Hex(header + kTimingChunk + fields); }
};

const Chunk kChunks[] = {
    {"CSkController_GlobalColor", "9A955B08 38404084 07494BA4 8A7E4704 01000000",
     "01000000 0000803F  0000003F 0000803F 00000000 0000803E"},
    {"CSkController_GlobalAlpha", "3A931574 DD42A77B D852DCA8 2FD04D4C 02000000",
     "01000000 00000000 01000000  01000000 00000000 0000003F  00000000  01000000 0000803F 40"
     "01000000 00000000 05000000"},
    {"CSkController_MaterialTexture", "4EEE77D6 504E3BB0 2500EE8C 455BBBE5 01000000",
     "0E000000  01000000 0000003F 02000000 'a' 00", true},
    {"CSkController_UVFX", "CC5F8D2C 6345DD94 DA358E88 79506350 01000000", "01000000 00000000 0000003F  00000000",
     true},
    {"CSkController_Hierarchy", "4EB9F169 F44B6B48 FDF50B8D 91678AC2 02000000",
     "00000000 04000000 'run' 00  0000803E 0000003F 00000040"},
    {"CSkController_EventTrigger", "0D41C202 574E5B74 96707E96 FA72B75D 02000000",
     "07000000 08000000 09000000 03000000 'hi' 00 0000003F"},
    {"CSkController_Frame", "632FD3C2 1347F23A BFB1A780 FA42040A 01000000",
     "000080BF 0000803E  01000000 00000000 02000000 'a' 00"},
    {"CSkController_Motion", "A2CDADB5 544F510F E36B1BB1 427B013D 01000000", "01000000 00000000 02000000 'a' 00", true},
    {"CSkController_VisibilityChain", "66F21F43 3D4B6AE8 0B603AAD F1460D48 01000000", "", true},
    {"CSkController_PolyLine", "4E60BAAF 264EB742 43E56BB3 63B5737B 01000000",
     "01000000 00000000 02000000 'a' 00  01000000 00000000 00000040  00000000  00000000  01000000 00000000 00008040"},
    {"CSkController_Entity", "8E1E6F02 A2433303 FAE04590 4B982A57 01000000",
     "02000000 'e' 00  02000000 'm' 00  11111111 22222222"},
    {"CSkController_Morph", "9445CD9A 6E41ADA3 7DF08B8B 743923EE 02000000",
     "00000000 0000803F 00004040  00002041 05000000 0F000000"},
};

using ControllerStreamTest = SceneTest;

TEST_F(ControllerStreamTest, ClonesWriteBackWhatWasRead)
{
    for (const Chunk& chunk : kChunks) {
        SCOPED_TRACE(chunk.className);
        const auto controller = ObjectFrom<ISkEntity_Controller>(chunk.Bytes());
        ASSERT_TRUE(controller);
        EXPECT_STREQ(controller->GetClassType().name, chunk.className);
        EXPECT_EQ(BytesOf(*SkClone(*controller)), chunk.Bytes());
    }
}

TEST_F(ControllerStreamTest, RefusesShortChunksAndSkipsTheFieldsOfUnknownVersions)
{
    for (const Chunk& chunk : kChunks) {
        SCOPED_TRACE(chunk.className);
        std::vector<std::uint8_t> bytes = chunk.Bytes();
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(ObjectFrom(ByteView(bytes).first(size))) << size;

        const auto controller = ObjectFrom(bytes);
        bytes[sizeof(SkGuidBytes)] = 99;
        CSkMemoryStream newer{ByteView(bytes)};
        EXPECT_TRUE(controller->SerializeFrom(newer));
        EXPECT_EQ(newer.GetRemaining(), Hex(chunk.fields).size());

        ++bytes[0];
        CSkMemoryStream foreign{ByteView(bytes)};
        EXPECT_EQ(controller->SerializeFrom(foreign), !chunk.checksGuid);
        EXPECT_EQ(foreign.GetPosition() == 0, chunk.checksGuid);
    }
}

TEST_F(ControllerStreamTest, WhatSurvivesDamageCanRun)
{
    for (const Chunk& chunk : kChunks) {
        ForEachDamagedCopy(chunk.Bytes(), [](ByteView bytes) {
            if (const auto controller = ObjectFrom<ISkEntity_Controller>(bytes)) {
                const auto target = SkNew<CSkEntity_PolyLine>();
                controller->SetTarget(target.Get());
                target->AddChild(*controller);
                target->Update(0.7f);
                target->Update(5);
            }
        });
    }
}

TEST_F(ControllerStreamTest, ReadsFirstVersions)
{
    const auto trigger = ObjectFrom<CSkController_EventTrigger>(
        Hex("0D41C202 574E5B74 96707E96 FA72B75D 01000000" + kTimingChunk + "07000000 08000000 09000000 0000003F"));
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->GetParameter2(), 9);
    EXPECT_EQ(trigger->GetEventDuration(), 0.5f);
    EXPECT_EQ(trigger->GetEventText(), nullptr);
    EXPECT_STREQ(ObjectFrom<CSkController_EventTrigger>(BytesOf(*trigger))->GetEventText(), "");

    const auto morph = ObjectFrom<CSkController_Morph>(
        Hex("9445CD9A 6E41ADA3 7DF08B8B 743923EE 01000000" + kTimingChunk + "00002041 05000000 0F000000"));
    ASSERT_TRUE(morph);
    EXPECT_EQ(morph->GetSettings().frameRate, 10);
    EXPECT_EQ(morph->GetSettings().lastFrame, 15);

    const auto hierarchy = ObjectFrom<CSkController_Hierarchy>(Hex(
        "4EB9F169 F44B6B48 FDF50B8D 91678AC2 01000000" + kTimingChunk + "00000000 02000000 'a' 00 0000803E 0000003F"));
    ASSERT_TRUE(hierarchy);
    EXPECT_EQ(hierarchy->GetAnimationName(), "a");
    EXPECT_EQ(hierarchy->GetSpeed(), 1);
}

TEST_F(ControllerStreamTest, AContainerLeavesOutTheControllersThatTheFactoryLacks)
{
    const auto container = SkNew<CSkEntity_Container_Impl>();
    AddTo<CSkController_Highlighter>(*container);
    AddTo<CSkController_Orientation>(*container);
    AddTo<CSkController_Morph>(*container);

    const auto loaded = ObjectFrom<CSkEntity_Container_Impl>(BytesOf(*container));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetNumEntities(), 1u);
}

} // namespace
