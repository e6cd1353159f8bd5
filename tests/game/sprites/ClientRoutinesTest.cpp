#include "game/sprites/ClientRoutines.h"
#include "engine/effects/PolyLine.h"
#include "engine/math/Vector3.h"
#include "engine/scene/EntityContainer.h"
#include "game/shell/BootConfig.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ClientRoutines, PolyLinesDeepInATreeTakeTheirValues)
{
    const auto root = SkNew<CSkEntity_Container_Impl>();
    const auto branch = SkNew<CSkEntity_Container_Impl>();
    root->AddChild(*branch);
    EXPECT_FALSE(SetPolyLineParameters(root.Get(), 0.0f, -1.0f, 0.0f, 2.0f));
    EXPECT_FALSE(SetPolyLineParameters(nullptr, 0.0f, -1.0f, 0.0f, 2.0f));
    branch->AddChild(*SkNew<CSkEntity_PolyLine>());
    EXPECT_TRUE(SetPolyLineParameters(root.Get(), 0.0f, -1.0f, 5.0f, 2.0f));
}

TEST(ClientRoutines, SmallRecordsStartAndCompareAsTheyShould)
{
    EXPECT_TRUE((CSkVector3{0, 0, 1}).NotEqualScalar(0.0f));
    EXPECT_FALSE((CSkVector3{}).NotEqualScalar(0.0f));
    EXPECT_TRUE((CSkVector3{1, 2, 3}) != (CSkVector3{1, 2, 4}));

    ItemFieldStruct item{};
    item.ObjID = 123;
    item.Count = 0;
    item.DurableRate = 5;
    EXPECT_TRUE(ItemFieldIsEmpty(item));
    const ItemFieldStruct zero{};
    EXPECT_EQ(std::memcmp(&item, &zero, sizeof item), 0);

    const BootConfig boot;
    EXPECT_EQ(boot.downloadPort, 80);
    EXPECT_EQ(boot.disableVoice, 1);
    EXPECT_EQ(boot.enableZShop, 0);
    EXPECT_TRUE(boot.noticeUrl.empty());
}

} // namespace
