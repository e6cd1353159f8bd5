#include "SceneTest.h"
#include "engine/scene/CameraEntity.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/LightEntity.h"
#include "support/Hex.h"
#include "support/Streaming.h"

#include <cstring>

namespace {

using Option = SkEntityOption;
using EntityStream = SceneTest;

const std::string kEntityGuid = "F451AFD3 3644 5840 A3B56D8366CC24A5";
const std::string kContainerHeader = "3840282C 724A F766 A49F1B8743B5B4F0 01000000";
/// Named "E", without properties.
const std::string kObjectChunk = "B3825990 8A49 48FF 0A4D3393394AB23C 02000000 02000000 'E' 00 00000000";
const std::string kTurnAndPlace = "00000000 0000803F 00000000 00000000  0000803F 00000040 00004040";
/// Scale 2, collision, hidden and lit with the parent.
const std::string kEntityChunk = kEntityGuid + "02000000" + kObjectChunk + "00000040 00000040 00000040" +
                                 kTurnAndPlace + "02800000 02000000 00000000";

TEST_F(EntityStream, HasThisLayout)
{
    const auto entity = ObjectFrom<CSkEntity>(Hex(kEntityChunk));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetWorldTransformMatrix(), SkMath_ComposeMatrixUniform(2, {0, 1, 0, 0}, {1, 2, 3}));
    EXPECT_TRUE(entity->HasOption(Option::Hidden));
    EXPECT_TRUE(entity->HasOption(Option::LitWithParent));
    EXPECT_EQ(BytesOf(*entity), Hex(kEntityChunk));

    const auto version1 = Hex(kEntityGuid + "01000000" + kObjectChunk + "0000803F 00004040 00000040" + kTurnAndPlace +
                              "00000000 00000000");
    ASSERT_TRUE(ReadInto(*entity, version1));
    EXPECT_EQ(entity->GetScale(SkSpace::World), 3);
    EXPECT_FALSE(entity->HasOption(Option::Hidden));
    EXPECT_TRUE(entity->HasOption(Option::LitWithParent));
}

TEST_F(EntityStream, StoresEachOptionInItsOwnBits)
{
    constexpr std::uint64_t kSecondWord = 1ull << 32;
    const std::pair<int, std::uint64_t> cases[] = {
        {0, 0x1},
        {1, 0x2},
        {2, 0x3C},
        {3, 0xC0},
        {4, 0x300},
        {5, 0xC00},
        {6, 0x7000},
        {7, 0x8000},
        {8, 0x10000},
        {9, 0x20000},
        {10, 0xC0000},
        {11, 0x100000},
        {12, 0xE00000},
        {13, 0},
        {14, kSecondWord},
        {20, 0x2000000},
        {21, 2 * kSecondWord},
        {1001, 0x80000000},
        {1002, 0x40000000},
        {1003, 0x20000000},
        {1004, 0x10000000},
        {1005, 0x8000000},
        {1006, 0x4000000},
        {1007, 0},
    };
    for (const auto& [id, bits] : cases) {
        const auto entity = SkNew<CSkEntity>();
        entity->SetOption(Option::Collision, false);
        entity->SetOption(Option{id}, -1);
        const auto bytes = BytesOf(*entity);
        std::uint64_t words = 0;
        std::memcpy(&words, &bytes[bytes.size() - sizeof(std::int32_t) - sizeof words], sizeof words);
        EXPECT_EQ(words, bits) << id;
    }
}

TEST_F(EntityStream, ACameraEntityAddsItsLens)
{
    const auto bytes =
        Hex("5AE24B5A 0047 BD96 0F58E2A67B768B32 01000000" + kEntityChunk + "07000000 0000003F 00000040 0000C842");
    const auto camera = ObjectFrom<CSkEntity_Camera>(bytes);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetLens().farPlane, 100);
    EXPECT_EQ(BytesOf(*SkClone(*camera)), bytes);
}

TEST_F(EntityStream, AContainerReversesItsChildrenAndLeavesOutThoseWithoutAChunk)
{
    const auto container = SkNew<CSkEntity_Container_Impl>();
    AddTo(AddTo<CSkEntity_Container_Impl>(*container, "C"), "D");
    AddTo<CSkEntity_Light>(*container, "l");
    AddTo(AddTo(*container, "B"), "u");
    AddTo(*container, "x").SetOption(Option::NotStreamed, true);
    AddTo(*container, "A");

    const auto read = ObjectFrom<CSkEntity_Container_Impl>(BytesOf(*container));
    ASSERT_TRUE(read);
    EXPECT_EQ(Outline(*read), "C(D)BA");
    EXPECT_EQ(read->GetNumEntities(), 3u);
    EXPECT_STREQ(read->GetEntity(2)->GetObjectName(), "A");
    EXPECT_FALSE(read->RemoveEntityAt(3));
    EXPECT_TRUE(read->RemoveEntityAt(1));
    EXPECT_EQ(Outline(*read), "C(D)A");
}

TEST_F(EntityStream, AContainerDropsOtherObjectsAndRefusesDamage)
{
    const auto container = SkNew<CSkEntity_Container_Impl>();
    const std::string head = kContainerHeader + kEntityChunk;
    const std::string emptyCollision = "D7B7468B C14F B095 102588B99BC9D17C 00000000";
    ASSERT_TRUE(ReadInto(*container, Hex(head + "02000000" + emptyCollision + kEntityChunk)));
    EXPECT_EQ(BytesOf(*container), Hex(head + "01000000" + kEntityChunk));

    const std::string lightGuid = "43C18667 DE4C 3FFD 5740E2A2B86960E9";
    for (const std::string& children :
         {"FFFFFFFF" + kEntityChunk, "02000000" + kEntityChunk, "02000000" + kEntityChunk + kEntityGuid,
          "02000000" + kEntityChunk + "'an unknown class'", "02000000" + lightGuid + kEntityChunk}) {
        EXPECT_FALSE(ReadInto(*container, Hex(head + children))) << children;
        EXPECT_EQ(Outline(*container), "E");
    }

    std::string endless;
    for (int depth = 0; depth < 10'000; ++depth)
        endless += head + "01000000";
    EXPECT_FALSE(ObjectFrom(Hex(endless + kEntityChunk)));
}

} // namespace
