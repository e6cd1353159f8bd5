#include "sample/server/ZoneTestFixture.h"

#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/housing/HousesPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleGameData.h"

#include <cstring>
#include <string>

using namespace zone_test;

namespace {

namespace id = sample::id;

class ZoneCharacterTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.character = true;
        Start(std::move(options),
              {PG_RoleValue_LtoC_TitleChanged::kPGId, PG_Move_LtoC_SetTitle::kPGId,
               PG_Houses_LtoC_OpenVisitHouse::kPGId, PG_Houses_LtoC_HouseInfoLoadOK::kPGId, PG_Move_LtoC_EQInfo::kPGId,
               PG_Other_LtoC_ClientActionDone::kPGId, PG_Item_LtoC_CoolClothBagPutResult::kPGId,
               PG_Item_LtoC_CoolSuitSetResult::kPGId, PG_Item_LtoC_CoolSuitChooseResult::kPGId,
               PG_RoleValue_LtoC_SetRoleValue::kPGId, PG_Other_LtoC_TitleUpdate::kPGId,
               PG_Other_LtoC_TitleItemResult::kPGId, PG_Item_LtoC_AddPartnerResult::kPGId,
               PG_Item_LtoC_RemovePartnerResult::kPGId, PG_Other_LtoC_PasswordResult::kPGId});
        LogIn();
        ListCharacters();
        EnterWorld();
    }

    const sample::ZoneLooks& Looks() const { return zone->State().looks; }

    /// The body slot that holds the first item of the object, or -1.
    std::int32_t SlotOf(std::int32_t objectId) const
    {
        const auto& body = zone->State().items.body;
        for (std::size_t slot = sample::ZoneItems::kBagFirst; slot < body.size(); ++slot)
            if (body[slot].ObjID == objectId)
                return static_cast<std::int32_t>(slot);
        return -1;
    }
};

TEST_F(ZoneCharacterTest, AChosenTitleIsWornAndShownOverTheHeadWithTheCustomText)
{
    // A title that the player does not own is not worn; the answer says which one is.
    Ask(Request(PG_RoleValue_CtoL_SetTitleRequest::kPGId, 12, {{4, id::kLakeKeeperTitle}, {8, 1}}),
        {{PG_RoleValue_LtoC_TitleChanged::kPGId, 1}});
    EXPECT_EQ(WordAt(received[PG_RoleValue_LtoC_TitleChanged::kPGId][0], 4), 0);
    EXPECT_EQ(Looks().title, 0);

    Ask(Request(PG_RoleValue_CtoL_SetTitleRequest::kPGId, 12, {{4, id::kWandererTitle}, {8, 1}}),
        {{PG_RoleValue_LtoC_TitleChanged::kPGId, 2}, {PG_Move_LtoC_SetTitle::kPGId, 2}});
    const ByteBuffer& changed = received[PG_RoleValue_LtoC_TitleChanged::kPGId][1];
    ASSERT_EQ(changed.size(), 12u);
    EXPECT_EQ(WordAt(changed, 4), id::kWandererTitle);
    EXPECT_EQ(changed[8], 1);
    // The head label carries the custom text whatever title is worn, so that the client keeps it.
    const ByteBuffer& label = received[PG_Move_LtoC_SetTitle::kPGId][1];
    const std::size_t textAt = offsetof(PG_Move_LtoC_SetTitle, customTitle);
    ASSERT_EQ(label.size(), textAt + sample::kSampleCustomTitle.size() + 1);
    EXPECT_EQ(WordAt(label, 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(label, 8), id::kWandererTitle);
    EXPECT_EQ(label[12], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(label.data() + textAt)), sample::kSampleCustomTitle);
    EXPECT_EQ(label.back(), 0);

    // The player comes into view of its own client with the title still worn after a change of zone: into the house.
    Say("!house", {{PG_Houses_LtoC_OpenVisitHouse::kPGId, 1}});
    ByteBuffer visit = Request(PG_Houses_CtoL_VisitHouseRequest::kPGId, 40, {{4, 1}});
    std::memcpy(visit.data() + 8, sample::ZoneHouse::kPassword, 4);
    const std::size_t spawned = received[20].size();
    Ask(visit, {{PG_Houses_LtoC_HouseInfoLoadOK::kPGId, 1}, {20, spawned + 1}});
    const ByteBuffer& arrival = received[20][spawned];
    ASSERT_EQ(WordAt(arrival, 4), ZoneScript::kPlayerGItemId);
    EXPECT_EQ(WordAt(arrival, 120), id::kWandererTitle);
    EXPECT_EQ(arrival[160], 1) << "the title shown";
}

TEST_F(ZoneCharacterTest, TheWardrobeTakesOnlyArmourAndTheSuitOnlyPiecesOfIt)
{
    // A title scroll is no armour: the wardrobe refuses it and the bag keeps it.
    const std::int32_t scroll = SlotOf(id::kTitleScroll);
    ASSERT_GE(scroll, 0);
    Ask(Request(PG_Item_CtoL_CoolClothBagPut::kPGId, 12, {{4, scroll}, {8, 10}}),
        {{PG_Item_LtoC_CoolClothBagPutResult::kPGId, 1}});
    EXPECT_EQ(WordAt(received[PG_Item_LtoC_CoolClothBagPutResult::kPGId][0], 4), 1);
    EXPECT_EQ(Looks().wardrobe[10], 0);
    EXPECT_GE(SlotOf(id::kTitleScroll), 0);

    // A page that names a piece outside the wardrobe is refused; one of its pieces is kept.
    auto suit = New<PG_Item_CtoL_SetCoolSuit>();
    suit.suitIndex = 2;
    suit.suit.Parts[3].ObjID = id::kLeatherVest;
    Ask(Bytes(suit), {{PG_Item_LtoC_CoolSuitSetResult::kPGId, 1}});
    EXPECT_EQ(received[PG_Item_LtoC_CoolSuitSetResult::kPGId][0][4], 0);
    suit.suit.Parts[3].ObjID = id::kSeaTunic;
    suit.suit.ShowFlags[0] = 0xFE; // all but the helmet
    Ask(Bytes(suit), {{PG_Item_LtoC_CoolSuitSetResult::kPGId, 2}});
    EXPECT_EQ(received[PG_Item_LtoC_CoolSuitSetResult::kPGId][1][4], 1);
    EXPECT_EQ(Looks().suits[2].Parts[3].ObjID, id::kSeaTunic);

    // Pages outside the ten are not worn.
    for (const std::int32_t page : {10, -1, 4}) {
        const std::size_t before = received[PG_Item_LtoC_CoolSuitChooseResult::kPGId].size();
        Ask(Request(PG_Item_CtoL_ChooseCoolSuit::kPGId, 8, {{4, page}}),
            {{PG_Item_LtoC_CoolSuitChooseResult::kPGId, before + 1}});
        EXPECT_EQ(received[PG_Item_LtoC_CoolSuitChooseResult::kPGId].back()[4], page == 4 ? 1 : 0) << page;
    }
    EXPECT_EQ(Looks().wornPage, 4);

    // The page worn dresses the player's figure: its tunic over the gear, its helmet hidden. Saving a page that is not
    // worn shows nothing.
    AwaitPackets(PG_Move_LtoC_EQInfo::kPGId, 2); // the looks of the arrival and of page 4
    Step(50);
    const std::size_t looks = received[PG_Move_LtoC_EQInfo::kPGId].size();
    Ask(Request(PG_Item_CtoL_ChooseCoolSuit::kPGId, 8, {{4, 2}}), {{PG_Move_LtoC_EQInfo::kPGId, looks + 1}});
    const auto look = Read<PG_Move_LtoC_EQInfo>(received[PG_Move_LtoC_EQInfo::kPGId].back());
    EXPECT_EQ(look.GItemID, ZoneScript::kPlayerGItemId);
    EXPECT_EQ(look.look.torso, id::kSeaTunic);
    EXPECT_NE(look.partBits & LookParts::kTorso, 0u);
    EXPECT_EQ(look.partBits & LookParts::kHelmet, 0u) << "the page hides the helmet";
    suit.suitIndex = 5;
    Ask(Bytes(suit), {{PG_Item_LtoC_CoolSuitSetResult::kPGId, 3}});
    Step(50);
    EXPECT_EQ(received[PG_Move_LtoC_EQInfo::kPGId].size(), looks + 1);
}

TEST_F(ZoneCharacterTest, AncillaryTitlesScrollsAndFame)
{
    Ask(Request(PG_Other_CtoL_TitleRequest::kPGId, 12, {{4, 2}, {8, id::kPackBreakerTitle}}),
        {{PG_RoleValue_LtoC_SetRoleValue::kPGId, 1}, {PG_Other_LtoC_TitleUpdate::kPGId, 1}});
    const ByteBuffer& value = received[PG_RoleValue_LtoC_SetRoleValue::kPGId][0];
    EXPECT_EQ(WordAt(value, 4), 70) << "the third ancillary title";
    EXPECT_EQ(Looks().ancillary[2], id::kPackBreakerTitle);
    // A slot outside the four changes nothing.
    Ask(Request(PG_Other_CtoL_TitleRequest::kPGId, 12, {{4, 4}, {8, id::kPackBreakerTitle}}),
        {{PG_Other_LtoC_TitleUpdate::kPGId, 2}});
    EXPECT_EQ(received[PG_Other_LtoC_TitleUpdate::kPGId][1][4], 0);

    // A scroll used takes one of three and adds experience; a place without one is not found.
    const std::int32_t scroll = SlotOf(id::kTitleScroll);
    Ask(Request(PG_Other_CtoL_TitleItemUse::kPGId, 12, {{8, scroll}}), {{PG_Other_LtoC_TitleItemResult::kPGId, 1}});
    EXPECT_EQ(WordAt(received[PG_Other_LtoC_TitleItemResult::kPGId][0], 4), 0);
    EXPECT_EQ(zone->State().items.body[static_cast<std::size_t>(scroll)].Count, 2);
    EXPECT_EQ(Looks().titleExperience, 90);
    Ask(Request(PG_Other_CtoL_TitleItemUse::kPGId, 12, {{8, 239}}), {{PG_Other_LtoC_TitleItemResult::kPGId, 2}});
    EXPECT_EQ(WordAt(received[PG_Other_LtoC_TitleItemResult::kPGId][1], 4), 1);

    // Fame of 120 pays for one press of 100, and not a second.
    Ask(Request(PG_Other_CtoL_ClientActionRequest::kPGId, 12, {{4, 9}}), {{PG_Other_LtoC_ClientActionDone::kPGId, 1}});
    EXPECT_FLOAT_EQ(Looks().fame, sample::kSampleTitleFame - 100);
    Ask(Request(PG_Other_CtoL_ClientActionRequest::kPGId, 12, {{4, 9}}), {});
    Ask(Request(PG_Other_CtoL_ClientActionRequest::kPGId, 12, {{4, 8}}), {{PG_Other_LtoC_ClientActionDone::kPGId, 2}});
    EXPECT_EQ(received[PG_Other_LtoC_ClientActionDone::kPGId].size(), 2u) << "the second press of fame is refused";
}

TEST_F(ZoneCharacterTest, PartnersAreCollectedFromTheBagAndTakenBackIntoIt)
{
    const std::int32_t owl = SlotOf(id::kOwlPartner);
    ASSERT_GE(owl, 0);
    // The owl is of the second list: asked for in the first, it is a data error.
    Ask(Request(PG_Item_CtoL_AddPartner::kPGId, 16, {{4, 1}, {8, id::kOwlPartner}, {12, owl}}),
        {{PG_Item_LtoC_AddPartnerResult::kPGId, 1}});
    EXPECT_EQ(WordAt(received[PG_Item_LtoC_AddPartnerResult::kPGId][0], 4), 1);
    Ask(Request(PG_Item_CtoL_AddPartner::kPGId, 16, {{4, 2}, {8, id::kOwlPartner}, {12, owl}}),
        {{PG_Item_LtoC_AddPartnerResult::kPGId, 2}});
    EXPECT_EQ(WordAt(received[PG_Item_LtoC_AddPartnerResult::kPGId][1], 4), 0);
    ASSERT_EQ(Looks().partners2.size(), 1u);
    EXPECT_EQ(SlotOf(id::kOwlPartner), -1) << "the item left the bag";

    // Back into a taken place, or from past the list's end, fails; into a free place it comes back.
    const std::int32_t taken = SlotOf(id::kFoxPartner);
    for (const auto& [index, place, result] : {std::tuple{0, taken, 1}, std::tuple{1, owl, 1}, std::tuple{0, owl, 0}}) {
        const std::size_t before = received[PG_Item_LtoC_RemovePartnerResult::kPGId].size();
        Ask(Request(PG_Item_CtoL_RemovePartner::kPGId, 16, {{4, 2}, {8, index}, {12, place}}),
            {{PG_Item_LtoC_RemovePartnerResult::kPGId, before + 1}});
        EXPECT_EQ(WordAt(received[PG_Item_LtoC_RemovePartnerResult::kPGId].back(), 4), result) << index << " " << place;
    }
    EXPECT_TRUE(Looks().partners2.empty());
    EXPECT_EQ(SlotOf(id::kOwlPartner), owl);
}

TEST_F(ZoneCharacterTest, APurchaseTakesOnlyTheAccountsPassword)
{
    const auto check = [this](std::string_view password, std::size_t answers) {
        ByteBuffer request = Request(PG_Other_CtoL_PasswordCheck::kPGId, sizeof(PG_Other_CtoL_PasswordCheck));
        std::memcpy(request.data() + 4, password.data(), password.size());
        Ask(request, {{PG_Other_LtoC_PasswordResult::kPGId, answers}});
        const ByteBuffer& answer = received[PG_Other_LtoC_PasswordResult::kPGId][answers - 1];
        EXPECT_EQ(answer.size(), PG_Other_LtoC_PasswordResult::kSize);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer.data() + 4)), password) << "it comes back";
        return answer[PG_Other_LtoC_PasswordResult::kResultAt];
    };
    EXPECT_EQ(check("wrong", 1), 0);
    EXPECT_EQ(check("PW", 2), 0) << "the login password keeps its case";
    EXPECT_EQ(check("pw", 3), 1);
}

} // namespace
