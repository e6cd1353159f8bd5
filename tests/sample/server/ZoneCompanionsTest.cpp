#include "sample/server/ZoneTestFixture.h"

#include "game/packets/character/CultivatePetPackets.h"
#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneItemWire.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>

using namespace zone_test;

namespace {

namespace pet_id = sample::pet_id;

class ZoneCompanionsTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.companions = true;
        Start(std::move(options),
              {PG_CultivatePet_LtoC_PetNameResult::kPGId, PG_CultivatePet_LtoC_PetEventResult::kPGId,
               PG_CultivatePet_LtoC_LearnSkillResult::kPGId, PG_CultivatePet_LtoC_PetCraftResult::kPGId,
               PG_CultivatePet_LtoC_PetMixResult::kPGId, PG_RoleValue_LtoC_SetRoleValue::kPGId,
               PG_Other_LtoC_PhantomSummonResult::kPGId, PG_Other_LtoC_PhantomRecord::kPGId,
               PG_Other_LtoC_PhantomRefresh::kPGId, PG_CultivatePet_LtoC_PushPetResult::kPGId,
               PG_CultivatePet_LtoC_TakeOutPetResult::kPGId, PG_CultivatePet_LtoC_SwapPetItemResult::kPGId,
               PG_CultivatePet_LtoC_PetItemChanged::kPGId, PG_CultivatePet_LtoC_AddPetCollectionResult::kPGId, 21});
        LogIn();
        ListCharacters();
        EnterWorld();
    }

    const sample::ZoneCompanions& Companions() const { return zone->State().companions; }

    std::int32_t BagPlaceOf(std::int32_t object) const
    {
        const auto& body = zone->State().items.body;
        for (std::size_t slot = 60; slot < body.size(); ++slot)
            if (body[slot].ObjID == object)
                return static_cast<std::int32_t>(slot);
        return -1;
    }

    /// The last answer of a kind, its result byte at `offset`.
    std::uint8_t ResultOf(int packetId, std::size_t offset) const
    {
        const auto& answers = received.at(packetId);
        return answers.empty() || answers.back().size() <= offset ? 0xFF : answers.back()[offset];
    }
};

TEST(SampleCompanions, EachKindOfPetHasAFigureOfItsOwn)
{
    const sample::GameDataSet data = sample::MakeSampleGameData();
    std::set<std::int32_t> images{data.Object(sample::id::kWolf).ImageID};
    for (const std::int32_t pet : {+sample::pet_id::kWolfCub, +sample::pet_id::kFoxCub, +sample::pet_id::kOldWolf}) {
        const std::int32_t image = data.Object(pet).ImageID;
        EXPECT_TRUE(images.insert(image).second) << pet << " shares its figure";
        EXPECT_EQ(data.Object(image).Kind, ObjectKind::Image) << pet;
    }
}

TEST_F(ZoneCompanionsTest, AnEggHatchesGoesBackIntoItsEggAndJoinsTheBookOnce)
{
    const std::int32_t egg = BagPlaceOf(pet_id::kFoxEgg);
    ASSERT_GE(egg, 60);
    using Push = PG_CultivatePet_CtoL_PushPet;
    constexpr int kPushed = PG_CultivatePet_LtoC_PushPetResult::kPGId;
    constexpr std::size_t kPushResult = 4 + 4 + sizeof(CultivatePet);

    // An egg put into a place that holds a pet, or a biscuit put in as an egg, hatches nothing.
    auto push = New<Push>();
    push.PetIndex = 0;
    push.BodyPos = egg;
    Ask(Bytes(push), {{kPushed, 1}});
    EXPECT_EQ(ResultOf(kPushed, kPushResult), 0) << "the first place holds the wolf cub";
    push.PetIndex = 4;
    push.BodyPos = BagPlaceOf(pet_id::kPetBiscuit);
    Ask(Bytes(push), {{kPushed, 2}});
    EXPECT_EQ(ResultOf(kPushed, kPushResult), 0) << "a biscuit is no egg";

    // The fox egg in the empty fifth place: a fox cub of level 1, and the egg leaves the bag.
    push.BodyPos = egg;
    Ask(Bytes(push), {{kPushed, 3}});
    const auto hatched = Read<PG_CultivatePet_LtoC_PushPetResult>(received[kPushed].back());
    EXPECT_EQ(hatched.Result, 1);
    EXPECT_EQ(hatched.PetIndex, 4);
    EXPECT_EQ(hatched.Pet.PetObjectID, pet_id::kFoxCub);
    EXPECT_EQ(hatched.Pet.EggObjectID, pet_id::kFoxEgg);
    EXPECT_EQ(hatched.Pet.Level, 1);
    EXPECT_EQ(Companions().pets[4].PetObjectID, pet_id::kFoxCub);
    EXPECT_EQ(BagPlaceOf(pet_id::kFoxEgg), -1);

    // Back into its egg at a free bag place; a place that is taken is refused.
    constexpr int kTaken = PG_CultivatePet_LtoC_TakeOutPetResult::kPGId;
    auto takeOut = New<PG_CultivatePet_CtoL_TakeOutPet>();
    takeOut.PetIndex = 4;
    takeOut.BodyPos = BagPlaceOf(pet_id::kPetBiscuit);
    Ask(Bytes(takeOut), {{kTaken, 1}});
    EXPECT_EQ(ResultOf(kTaken, 8), 0) << "the biscuits' place is taken";
    EXPECT_TRUE(Companions().pets[4].HasPet());
    takeOut.BodyPos = egg;
    Ask(Bytes(takeOut), {{kTaken, 2}});
    EXPECT_EQ(ResultOf(kTaken, 8), 1);
    EXPECT_FALSE(Companions().pets[4].HasPet());
    EXPECT_EQ(BagPlaceOf(pet_id::kFoxEgg), egg);

    // The egg given to the pet book: the fox's entry is collected and the egg is gone; the wolf's entry was there.
    constexpr int kBooked = PG_CultivatePet_LtoC_AddPetCollectionResult::kPGId;
    auto collect = New<PG_CultivatePet_CtoL_AddPetCollection>();
    collect.value = egg;
    Ask(Bytes(collect), {{kBooked, 1}});
    EXPECT_EQ(ResultOf(kBooked, 4), 1);
    EXPECT_TRUE(Companions().petBook.test(1));
    EXPECT_EQ(BagPlaceOf(pet_id::kFoxEgg), -1);
    Ask(Bytes(collect), {{kBooked, 2}});
    EXPECT_EQ(ResultOf(kBooked, 4), 0) << "no egg there any more";
}

TEST_F(ZoneCompanionsTest, ThePickMovesBetweenTheCubAndTheBagAndOnlyAToolGoesIn)
{
    using Swap = PG_CultivatePet_CtoL_SwapPetItem;
    constexpr int kSwapped = PG_CultivatePet_LtoC_SwapPetItemResult::kPGId;
    const std::int32_t biscuits = BagPlaceOf(pet_id::kPetBiscuit);
    const std::int32_t free = sample::wire::FreeBagSlot(zone->State().items);
    ASSERT_GE(free, 60);

    // The biscuits are no tool: into the tool's place they do not go.
    auto swap = New<Swap>();
    swap.BodyPos = biscuits;
    swap.Value = 1;
    Ask(Bytes(swap), {{kSwapped, 1}});
    EXPECT_EQ(ResultOf(kSwapped, 4), 0);
    EXPECT_EQ(Companions().pets[0].Items[0].ObjID, pet_id::kPetPick);

    // The pick to a free place, and the changed tool place told; then back from there.
    swap.BodyPos = free;
    swap.Value = 0;
    Ask(Bytes(swap), {{kSwapped, 2}, {PG_CultivatePet_LtoC_PetItemChanged::kPGId, 1}});
    EXPECT_EQ(ResultOf(kSwapped, 4), 1);
    EXPECT_EQ(Companions().pets[0].Items[0].ObjID, 0);
    EXPECT_EQ(zone->State().items.body[static_cast<std::size_t>(free)].ObjID, pet_id::kPetPick);
    const auto changed =
        Read<PG_CultivatePet_LtoC_PetItemChanged>(received[PG_CultivatePet_LtoC_PetItemChanged::kPGId].back());
    EXPECT_EQ(changed.PetIndex, 0);
    EXPECT_EQ(changed.Item.ObjID, 0);
    swap.Value = 1;
    Ask(Bytes(swap), {{kSwapped, 3}, {PG_CultivatePet_LtoC_PetItemChanged::kPGId, 2}});
    EXPECT_EQ(ResultOf(kSwapped, 4), 1);
    EXPECT_EQ(Companions().pets[0].Items[0].ObjID, pet_id::kPetPick);
    EXPECT_EQ(zone->State().items.body[static_cast<std::size_t>(free)].ObjID, 0);
}

TEST_F(ZoneCompanionsTest, TheCubsAreNamedTaughtSetToWorkAndMerged)
{
    ASSERT_TRUE(Companions().pets[0].HasPet());
    ASSERT_TRUE(Companions().pets[1].HasPet());
    // The phantoms are open from the arrival.
    AwaitPackets(PG_Other_LtoC_PhantomRefresh::kPGId);

    auto name = New<PG_CultivatePet_CtoL_PetName>();
    std::memcpy(name.Name, "Rex", 4);
    Ask(Bytes(name), {{PG_CultivatePet_LtoC_PetNameResult::kPGId, 1}});
    const auto named = Read<PG_CultivatePet_LtoC_PetNameResult>(received[PG_CultivatePet_LtoC_PetNameResult::kPGId][0]);
    EXPECT_EQ(named.Result, 1);
    EXPECT_STREQ(named.Name, "Rex");
    EXPECT_STREQ(Companions().pets[0].Name, "Rex");

    auto learn = New<PG_CultivatePet_CtoL_LearnSkill>();
    learn.SkillID = pet_id::kBite;
    Ask(Bytes(learn), {{PG_CultivatePet_LtoC_LearnSkillResult::kPGId, 1}, {PG_RoleValue_LtoC_SetRoleValue::kPGId, 1}});
    EXPECT_EQ(received[PG_CultivatePet_LtoC_LearnSkillResult::kPGId][0][16], 1);
    EXPECT_EQ(Companions().pets[0].SkillCount, 1);
    EXPECT_EQ(Companions().pets[0].Skills[0].SkillID, pet_id::kBite);
    // The skill cost a point, which the client hears in the pet's ninth value.
    const auto points = Read<PG_RoleValue_LtoC_SetRoleValue>(received[PG_RoleValue_LtoC_SetRoleValue::kPGId][0]);
    EXPECT_EQ(points.valueId, 3009);
    EXPECT_EQ(points.value, 2.0);

    // Digging starts at once and tells how long it lasts in the pet's fifth value.
    auto dig = New<PG_CultivatePet_CtoL_PetCraft>();
    dig.Value2 = 1;
    Ask(Bytes(dig), {{PG_CultivatePet_LtoC_PetCraftResult::kPGId, 1}, {PG_RoleValue_LtoC_SetRoleValue::kPGId, 2}});
    const auto started =
        Read<PG_CultivatePet_LtoC_PetCraftResult>(received[PG_CultivatePet_LtoC_PetCraftResult::kPGId][0]);
    EXPECT_EQ(started.Result, 1);
    EXPECT_EQ(started.Mode, 0);
    const auto time = Read<PG_RoleValue_LtoC_SetRoleValue>(received[PG_RoleValue_LtoC_SetRoleValue::kPGId].back());
    EXPECT_EQ(time.valueId, 3005);
    EXPECT_EQ(time.value, 10.0);
    EXPECT_EQ(Companions().pets[0].State, CultivatePet::kCrafting);

    // The fox cub goes into the wolf cub: one pet is left, a level up and as strong as the preview says.
    auto mix = New<PG_CultivatePet_CtoL_PetMix>();
    mix.Mode = 2;
    mix.PetIndex[0] = 0;
    mix.PetIndex[1] = 1;
    mix.PetIndex[2] = -1;
    Ask(Bytes(mix), {{PG_CultivatePet_LtoC_PetMixResult::kPGId, 1}});
    const auto merged = Read<PG_CultivatePet_LtoC_PetMixResult>(received[PG_CultivatePet_LtoC_PetMixResult::kPGId][0]);
    EXPECT_EQ(merged.Result, 0);
    EXPECT_EQ(merged.Pet.Level, 4);
    EXPECT_FLOAT_EQ(merged.Pet.STR, 10.0f + 4.0f * 0.45f);
    EXPECT_FALSE(Companions().pets[1].HasPet());

    // A merge that names the wolf cub twice changes nothing.
    mix.PetIndex[1] = 0;
    Ask(Bytes(mix), {{PG_CultivatePet_LtoC_PetMixResult::kPGId, 2}});
    EXPECT_NE(Read<PG_CultivatePet_LtoC_PetMixResult>(received[PG_CultivatePet_LtoC_PetMixResult::kPGId][1]).Result, 0);
    EXPECT_TRUE(Companions().pets[0].HasPet());
}

TEST_F(ZoneCompanionsTest, TheWispIsSummonedOnceAndTheShadeRanksUp)
{
    auto summon = New<PG_Other_CtoL_PhantomRequest>();
    summon.phantomId = pet_id::kWisp;
    summon.kind = 1;
    Ask(Bytes(summon), {{PG_Other_LtoC_PhantomSummonResult::kPGId, 1}, {PG_Other_LtoC_PhantomRecord::kPGId, 1}});
    EXPECT_EQ(received[PG_Other_LtoC_PhantomSummonResult::kPGId][0][5], 1);
    const auto record = Read<PG_Other_LtoC_PhantomRecord>(received[PG_Other_LtoC_PhantomRecord::kPGId][0]);
    EXPECT_EQ(record.phantomId, pet_id::kWisp);
    EXPECT_EQ(record.record.values[PhantomRecord::kRank], 1);
    Ask(Bytes(summon), {{PG_Other_LtoC_PhantomSummonResult::kPGId, 2}});
    EXPECT_EQ(received[PG_Other_LtoC_PhantomSummonResult::kPGId][1][5], 0) << "a phantom is summoned once";

    // Each rank up spends one of the two shards; without one the rank stays.
    summon.phantomId = pet_id::kShade;
    summon.kind = 0;
    for (const auto& [answers, rank, success] : {std::tuple{3u, 2, 1}, std::tuple{4u, 3, 1}, std::tuple{5u, 3, 0}}) {
        Ask(Bytes(summon), {{PG_Other_LtoC_PhantomSummonResult::kPGId, answers}});
        EXPECT_EQ(received[PG_Other_LtoC_PhantomSummonResult::kPGId].back()[5], success);
        EXPECT_EQ(Companions().phantoms[0].values[PhantomRecord::kRank], rank);
    }
    EXPECT_EQ(BagPlaceOf(pet_id::kPhantomShard), -1) << "both shards spent";
}

TEST_F(ZoneCompanionsTest, ASummonedCubStandsBesideThePlayerUntilItIsSentHome)
{
    const std::size_t shown = received[20].size();
    auto summon = New<PG_CultivatePet_CtoL_PetEvent>();
    summon.Kind = static_cast<std::int32_t>(PetEventKind::Summon);
    Ask(Bytes(summon), {{PG_CultivatePet_LtoC_PetEventResult::kPGId, 1}, {20, shown + 1}});
    const ByteBuffer spawn = received[20].back();
    EXPECT_EQ(WordAt(spawn, 12), pet_id::kWolfCub) << "the cub's own creature";
    const float away = std::hypot(FloatAt(spawn, 192) - zone->Player().x, FloatAt(spawn, 200) - zone->Player().z);
    EXPECT_GT(away, 15.0f) << "not where the player stands";
    EXPECT_LT(away, 40.0f) << "beside the player";
    const std::int32_t cub = WordAt(spawn, 4);
    EXPECT_NE(zone->FindUnit(cub), nullptr);

    // A second summon shows it once; Return takes it from view.
    Ask(Bytes(summon), {{PG_CultivatePet_LtoC_PetEventResult::kPGId, 2}, {21, 1}, {20, shown + 2}});
    auto home = New<PG_CultivatePet_CtoL_PetEvent>();
    home.Kind = static_cast<std::int32_t>(PetEventKind::Return);
    Ask(Bytes(home), {{PG_CultivatePet_LtoC_PetEventResult::kPGId, 3}, {21, 2}});
    EXPECT_EQ(WordAt(received[21].back(), 8), WordAt(spawn, 8));
    EXPECT_EQ(zone->FindUnit(cub), nullptr);
}

TEST_F(ZoneCompanionsTest, UnitsThatAGameMasterPlacesLeaveTheCubItsNumber)
{
    // Enough units to reach the cub's number while it is away; then it is summoned, and sent home.
    const std::size_t shown = received[20].size();
    constexpr int kPlaced = 12;
    for (int placed = 1; placed <= kPlaced; ++placed) {
        const std::string line = "CreateObj " + std::to_string(pet_id::kWolfCub) + ",-,,,,0";
        ByteBuffer command = Request(154, 12 + line.size(), {{8, static_cast<std::int32_t>(line.size())}});
        std::memcpy(command.data() + 12, line.data(), line.size());
        Ask(command, {{20, shown + static_cast<std::size_t>(placed)}});
    }
    auto summon = New<PG_CultivatePet_CtoL_PetEvent>();
    summon.Kind = static_cast<std::int32_t>(PetEventKind::Summon);
    Ask(Bytes(summon), {{PG_CultivatePet_LtoC_PetEventResult::kPGId, 1}, {20, shown + kPlaced + 1}});
    std::set<std::int32_t> numbers;
    for (std::size_t spawn = shown; spawn < received[20].size(); ++spawn)
        EXPECT_TRUE(numbers.insert(WordAt(received[20][spawn], 4)).second)
            << "two units under " << WordAt(received[20][spawn], 4);

    auto home = New<PG_CultivatePet_CtoL_PetEvent>();
    home.Kind = static_cast<std::int32_t>(PetEventKind::Return);
    Ask(Bytes(home), {{PG_CultivatePet_LtoC_PetEventResult::kPGId, 2}, {21, 1}});
    for (std::size_t spawn = shown; spawn + 1 < received[20].size(); ++spawn)
        EXPECT_NE(zone->FindUnit(WordAt(received[20][spawn], 4)), nullptr) << "every placed unit stays";
}

} // namespace
