#include "sample/server/ZoneTestFixture.h"

#include "game/packets/commerce/DepartmentStorePackets.h"
#include "sample/gamedata/SampleGameData.h"

#include <cstring>

using namespace zone_test;
namespace id = sample::id;

namespace {

constexpr int kResult = PG_DepartmentStore_LtoC_GameBarResult::kPGId;
constexpr int kRoleValue = 452;
constexpr int kMoney = 370;
constexpr int kSetItem = 367;
constexpr std::size_t kStore = 4 + 9920 + 4;

class ZoneItemMallTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {kResult, kRoleValue, kMoney, kSetItem});
        LogIn();
        ListCharacters();
        EnterWorld();
        const ByteBuffer& role = received[12].back();
        std::memcpy(store.get(), role.data() + kStore, sizeof *store);
        received.clear();
    }

    /// One spin: whether the reels turned, and what the answers were.
    bool Spin()
    {
        const std::size_t before = received[kResult].size();
        Ask(Request(PG_DepartmentStore_CtoL_GameBarStart::kPGId, 4), {{kResult, before + 1}});
        const ByteBuffer& answer = received[kResult].back();
        EXPECT_EQ(answer.size(), 16u);
        return WordAt(answer, 4) == 0;
    }

    std::int32_t Runestones() const { return zone->State().items.accountMoney; }
    std::int32_t Pelts() const
    {
        std::int32_t count = 0;
        for (const ItemFieldStruct& item : zone->State().items.body)
            if (item.ObjID == id::kWolfPelt)
                count += item.Count;
        return count;
    }

    std::unique_ptr<PlayerStore> store = std::make_unique<PlayerStore>();
};

// The first spin is the free one that the role carries, the next ones cost their price, and without the price the
// reels do not turn and nothing is given or taken.
TEST_F(ZoneItemMallTest, TheFreeSpinComesFirstThenEachSpinCostsItsPrice)
{
    EXPECT_EQ(store->Value75, 1) << "one free spin";
    const std::int32_t runestones = Runestones();
    const std::int32_t pelts = Pelts();

    ASSERT_TRUE(Spin());
    EXPECT_EQ(Runestones(), runestones) << "the free spin costs nothing";
    ASSERT_EQ(received[kRoleValue].size(), 1u);
    EXPECT_EQ(WordAt(received[kRoleValue][0], 4), 75);
    EXPECT_EQ(Pelts(), pelts + 1);
    EXPECT_TRUE(received[kMoney].empty());
    EXPECT_EQ(WordAt(received[kResult].back(), 8), id::kWolfPelt);

    ASSERT_TRUE(Spin());
    EXPECT_EQ(Runestones(), runestones - 50) << "a spin's price";
    ASSERT_EQ(received[kMoney].size(), 1u) << "the balance that is left";
    EXPECT_EQ(received[kRoleValue].size(), 1u) << "no free spin is used";
    EXPECT_EQ(Pelts(), pelts + 2);

    zone->State().items.accountMoney = 49;
    EXPECT_FALSE(Spin()) << "too few runestones";
    EXPECT_EQ(Runestones(), 49);
    EXPECT_EQ(Pelts(), pelts + 2);
    EXPECT_EQ(received[kMoney].size(), 1u);
}

// With the bag full the prize has nowhere to go: the spin fails and the free spin stays.
TEST_F(ZoneItemMallTest, AFullBagKeepsTheFreeSpin)
{
    for (std::size_t slot = sample::ZoneItems::kBagFirst; slot < sample::ZoneItems::kBodyCount; ++slot)
        if (zone->State().items.body[slot].ObjID == 0) {
            zone->State().items.body[slot].ObjID = id::kOakStaff;
            zone->State().items.body[slot].Count = 1;
        }
    EXPECT_FALSE(Spin());
    EXPECT_EQ(zone->State().items.freeSpins, 1);
    EXPECT_TRUE(received[kRoleValue].empty());
}

} // namespace
