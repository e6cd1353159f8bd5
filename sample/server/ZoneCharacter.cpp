#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneHouse.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneMaps.h"
#include "sample/server/ZoneRentals.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kCustomTitle = -1;
// Role values of the title system: its fame, level and experience, and the four ancillary titles.
constexpr std::int32_t kFameValue = 65;
constexpr std::int32_t kTitleExperienceValue = 67;
constexpr std::int32_t kAncillaryTitleValue = 68;
// Client actions of the character windows.
constexpr std::int32_t kCheckTitles = 8;
constexpr std::int32_t kSpendFame = 9;
constexpr std::int32_t kBuyWardrobePage = 10;
constexpr std::int32_t kBuySuitTier = 11;
constexpr float kFameSpent = 100;
constexpr std::int32_t kExperiencePerScroll = 50;

ByteBuffer RoleValue(std::int32_t valueId, double value)
{
    auto record = NewRecord<PG_RoleValue_LtoC_SetRoleValue>();
    record.valueId = valueId;
    record.value = value;
    return RecordBytes(record);
}

template <class Record>
ByteBuffer Result(std::int32_t value)
{
    auto record = NewRecord<Record>();
    if constexpr (requires { record.result; })
        record.result = static_cast<decltype(record.result)>(value);
    else if constexpr (requires { record.success; })
        record.success = static_cast<decltype(record.success)>(value);
    else
        record.value = value;
    return RecordBytes(record);
}

/// A called fox as a unit of the zone, at the player's side.
constexpr std::int32_t kPartnerWorldGuid = 7961;
constexpr float kPartnerBeside = 20.0f;
constexpr float kPartnerAhead = 10.0f;

/// The character window's answers: the title chosen and shown over the head, the title check, the wardrobe's pieces
/// stored, swapped and thrown away, the suit pages saved and worn, the ancillary titles put on and their item used,
/// the fame spent, and the partners collected, called and taken back.
class CharacterFeature final : public ZoneFeature {
public:
    explicit CharacterFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_RoleValue_CtoL_SetTitleRequest::kPGId, [this](const GamePacket& r) { return OnSetTitle(r); });
        m_zone.On(PG_Other_CtoL_ClientActionRequest::kPGId, [this](const GamePacket& r) { return OnAction(r); });
        m_zone.On(PG_Item_CtoL_CoolClothBagPut::kPGId, [this](const GamePacket& r) { return OnPutIn(r); });
        m_zone.On(PG_Item_CtoL_CoolClothBagDelete::kPGId, [this](const GamePacket& r) { return OnDelete(r); });
        m_zone.On(PG_Item_CtoL_SwapCoolClothBag::kPGId, [this](const GamePacket& r) { return OnSwap(r); });
        m_zone.On(PG_Item_CtoL_SetCoolSuit::kPGId, [this](const GamePacket& r) { return OnSetSuit(r); });
        m_zone.On(PG_Item_CtoL_ChooseCoolSuit::kPGId, [this](const GamePacket& r) { return OnWearPage(r); });
        m_zone.On(PG_Other_CtoL_TitleRequest::kPGId, [this](const GamePacket& r) { return OnAncillary(r); });
        m_zone.On(PG_Other_CtoL_TitleItemUse::kPGId, [this](const GamePacket& r) { return OnTitleItem(r); });
        m_zone.On(PG_Item_CtoL_AddPartner::kPGId, [this](const GamePacket& r) { return OnAddPartner(r); });
        m_zone.On(PG_Item_CtoL_CallPartner::kPGId, [this](const GamePacket& r) { return OnCallPartner(r); });
        m_zone.On(PG_Item_CtoL_RemovePartner::kPGId, [this](const GamePacket& r) { return OnRemovePartner(r); });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.character)
            return;
        ZoneLooks& looks = state.looks;
        if (!looks.given)
            GiveStartingLooks(state);
        for (const std::int32_t title : looks.titles)
            store.Titles.SetFlag(title - kTitleIdBase);
        store.TitleCount = static_cast<std::int32_t>(looks.titles.size());
        base.TitleID = looks.title;
        state.player.title = looks.title;
        std::memcpy(store.CustomTitle, kSampleCustomTitle.data(), kSampleCustomTitle.size());
        std::ranges::copy(looks.wardrobe, store.Values10000);
        std::ranges::copy(looks.suits, store.CoolSuits);
        store.Value62 = looks.wornPage;
        std::ranges::copy(looks.ancillary, store.AbilityTitles);
        store.Value66 = looks.titleLevel;
        store.Value67 = looks.titleExperience;
        store.AbilityTitlePercent = looks.fame;
        base.KeyItems.SetFlag(RoleDataEx::KeyItemBit(id::kTitleKey));
        std::ranges::fill(store.Partners1, -1);
        for (PartnerEntry& entry : store.Partners2)
            entry = {-1, {-1, -1, -1, -1}};
        store.PartnerCount1 = static_cast<std::int32_t>(looks.partners1.size());
        std::ranges::copy(looks.partners1, store.Partners1);
        store.PartnerCount2 = static_cast<std::int32_t>(looks.partners2.size());
        std::ranges::copy(looks.partners2, store.Partners2);
        std::ranges::copy(state.items.body, store.Body);
    }

    void OnArrived() override
    {
        const ZoneState& state = m_zone.State();
        if (!state.options.character)
            return;
        if (state.looks.title != 0)
            m_zone.SendZone(
                zone_packets::HeadTitle(m_zone.State().player.gItemId, state.looks.title, kSampleCustomTitle));
        // The worn page dresses the player as it comes into the world.
        m_zone.SendZone(zone_packets::WornLook(state));
        // The account's flags tell which bought pages are open.
        auto flags = NewRecord<PG_Other_LtoC_WardrobeFlags>();
        std::ranges::copy(state.looks.accountFlags, flags.flags);
        m_zone.SendZone(RecordBytes(flags));
    }

private:
    /// The player's figure takes the worn page at once, in its own client and in the other account's.
    void ShowLook()
    {
        m_zone.Defer([this] {
            const ByteBuffer look = zone_packets::WornLook(m_zone.State());
            m_zone.SendZone(look);
            if (ZoneScript* peer = m_zone.PeerInWorld(); peer && peer->FindUnit(m_zone.State().player.gItemId))
                peer->SendZone(look);
        });
    }

    static void GiveStartingLooks(ZoneState& state)
    {
        ZoneLooks& looks = state.looks;
        looks.given = true;
        // Beside the titles that the character earned before and kept.
        looks.titles.insert({id::kWolfHunterTitle, id::kWandererTitle, id::kDawnWatcherTitle, id::kPackBreakerTitle});
        looks.wardrobe[0] = id::kFeatheredCap;
        looks.wardrobe[1] = id::kBlueTunic;
        looks.wardrobe[2] = id::kSeaTunic;
        looks.wardrobe[3] = id::kSailorTrousers;
        looks.wardrobe[4] = id::kTravellerCloak;
        // Every page shows every part until the player hides one.
        for (CoolSuitRecord& suit : looks.suits) {
            suit = {};
            suit.ShowFlags[0] = 0xFF;
            suit.ShowFlags[2] = 0x20;
        }
        looks.ancillary = {id::kDawnWatcherTitle, 0, 0, 0};
        looks.titleExperience = 40;
        looks.fame = kSampleTitleFame;
        for (const std::int32_t objectId : {+id::kTitleScroll, +id::kFoxPartner, +id::kOwlPartner}) {
            const std::int32_t slot = FreeBagSlot(state.items);
            if (slot >= 0)
                state.items.body[static_cast<std::size_t>(slot)] =
                    NewItem(state.items, objectId, objectId == id::kTitleScroll ? 3 : 1);
        }
    }

    bool Playing() const
    {
        const ZoneState& state = m_zone.State();
        return state.inWorld && state.options.character;
    }

    std::vector<ByteBuffer> OnSetTitle(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto asked = RecordOf<PG_RoleValue_CtoL_SetTitleRequest>(request.bytes);
        ZoneLooks& looks = m_zone.State().looks;
        // A title that the player does not own leaves the one worn; the answer ends the client's wait either way.
        if (asked.titleId == 0 || asked.titleId == kCustomTitle || looks.titles.contains(asked.titleId))
            looks.title = m_zone.State().player.title = asked.titleId;
        auto answer = NewRecord<PG_RoleValue_LtoC_TitleChanged>();
        answer.value = looks.title;
        answer.flag = 1;
        const ByteBuffer worn = zone_packets::HeadTitle(m_zone.State().player.gItemId, looks.title, kSampleCustomTitle);
        // The other player sees the title change over the player's head.
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && peer->FindUnit(m_zone.State().player.gItemId))
            peer->SendZone(worn);
        return {RecordBytes(answer), worn};
    }

    std::vector<ByteBuffer> OnAction(const GamePacket& request)
    {
        const auto action = RecordOf<PG_Other_CtoL_ClientActionRequest>(request.bytes);
        if (auto rental = AnswerRentalAction(m_zone, action.kind, action.value))
            return *rental;
        if (auto instance = AnswerInstanceAction(m_zone, action.kind, action.value))
            return *instance;
        if (auto house = AnswerHouseAction(m_zone, action.kind, action.value))
            return *house;
        if (!Playing())
            return {};
        ZoneLooks& looks = m_zone.State().looks;
        std::vector<ByteBuffer> replies;
        if (action.kind == kSpendFame) {
            if (looks.fame < kFameSpent)
                return {};
            looks.fame -= kFameSpent;
            replies.push_back(RoleValue(kFameValue, looks.fame));
        } else if (action.kind == kBuyWardrobePage || action.kind == kBuySuitTier) {
            replies = BuyPage(action.kind == kBuyWardrobePage, action.value);
        } else if (action.kind != kCheckTitles) {
            return {};
        }
        replies.push_back(RecordBytes(NewRecord<PG_Other_LtoC_ClientActionDone>()));
        return replies;
    }

    /// Opens a wardrobe page (3 to 10) or a suit page (6 to 10) for its price: its account flag is set and the flags
    /// go to the client. One that is open already, or too dear, is refused with a line in the chat.
    std::vector<ByteBuffer> BuyPage(bool wardrobe, std::int32_t page)
    {
        ZoneState& state = m_zone.State();
        const std::int32_t first = wardrobe ? 3 : 6;
        if (page < first || page > 10)
            return {};
        const std::int32_t bit = (wardrobe ? kWardrobePageFlag : kSuitTierFlag) + page - first;
        const std::int32_t price = (wardrobe ? kWardrobePageGold : kSuitTierGold) * (page - first + 1);
        std::uint8_t& flags = state.looks.accountFlags[static_cast<std::size_t>(bit / 8)];
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        const char* what = wardrobe ? "wardrobe" : "suit";
        if (flags & mask)
            return {ChatLine(FormatText("That %s page is open already.", what))};
        if (state.items.money < price)
            return {ChatLine(FormatText("The %s page costs %d gold.", what, price))};
        state.items.money -= price;
        flags |= mask;
        auto open = NewRecord<PG_Other_LtoC_WardrobeFlags>();
        std::ranges::copy(state.looks.accountFlags, open.flags);
        return {MoneyInfo(state.items), RecordBytes(open),
                ChatLine(FormatText("The %s's page %d is open.", what, page))};
    }

    /// The prices of the wardrobe's and the suits' pages, which the wardrobe tab names.
    void AddExchangeRows(std::vector<ExchangeMoneyRow>& rows) override
    {
        if (!m_zone.State().options.character)
            return;
        for (std::int32_t page = 3; page <= 10; ++page) {
            ExchangeMoneyRow& row = rows.emplace_back();
            row.Key.Assign(FormatText("Wardrobe_PageCost%d", page));
            row.Value[0] = kWardrobePageGold * (page - 2);
        }
        for (std::int32_t tier = 6; tier <= 10; ++tier) {
            ExchangeMoneyRow& row = rows.emplace_back();
            row.Key.Assign(FormatText("Wardrobe_SetCost%d", tier));
            row.Value[0] = kSuitTierGold * (tier - 5);
            // The middle pages ask for the account's password first.
            row.Value[2] = tier >= kFirstPasswordTier && tier <= kLastPasswordTier ? 1 : 0;
        }
    }

    static bool InWardrobe(std::int32_t position)
    {
        return position >= 0 && position < static_cast<std::int32_t>(ZoneLooks::kWardrobeSize);
    }

    std::vector<ByteBuffer> OnPutIn(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto put = RecordOf<PG_Item_CtoL_CoolClothBagPut>(request.bytes);
        ZoneState& state = m_zone.State();
        ItemFieldStruct* item = put.bagPosition >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                    ? Slot(state.items, false, put.bagPosition)
                                    : nullptr;
        const GameObjDbStructEx* record = item ? ObjectRecord(item->ObjID) : nullptr;
        auto& wardrobe = state.looks.wardrobe;
        if (!item || !record || !IsArmor(record) || !InWardrobe(put.wardrobePosition) ||
            wardrobe[static_cast<std::size_t>(put.wardrobePosition)] != 0 ||
            std::ranges::find(wardrobe, item->ObjID) != wardrobe.end())
            return {Result<PG_Item_LtoC_CoolClothBagPutResult>(1)};
        wardrobe[static_cast<std::size_t>(put.wardrobePosition)] = item->ObjID;
        *item = {};
        return {SetItem(*item, ItemContainer::Body, put.bagPosition), Result<PG_Item_LtoC_CoolClothBagPutResult>(0)};
    }

    std::vector<ByteBuffer> OnDelete(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto removed = RecordOf<PG_Item_CtoL_CoolClothBagDelete>(request.bytes);
        auto& wardrobe = m_zone.State().looks.wardrobe;
        const bool done = InWardrobe(removed.wardrobePosition) &&
                          wardrobe[static_cast<std::size_t>(removed.wardrobePosition)] == removed.value &&
                          removed.value != 0;
        if (done)
            wardrobe[static_cast<std::size_t>(removed.wardrobePosition)] = 0;
        return {Result<PG_Item_LtoC_CoolClothBagDeleteResult>(done ? 1 : 0)};
    }

    std::vector<ByteBuffer> OnSwap(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto swap = RecordOf<PG_Item_CtoL_SwapCoolClothBag>(request.bytes);
        auto& wardrobe = m_zone.State().looks.wardrobe;
        const bool done = InWardrobe(swap.position1) && InWardrobe(swap.position2);
        if (done)
            std::swap(wardrobe[static_cast<std::size_t>(swap.position1)],
                      wardrobe[static_cast<std::size_t>(swap.position2)]);
        return {Result<PG_Item_LtoC_CoolClothBagSwapResult>(done ? 1 : 0)};
    }

    std::vector<ByteBuffer> OnSetSuit(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto set = RecordOf<PG_Item_CtoL_SetCoolSuit>(request.bytes);
        ZoneLooks& looks = m_zone.State().looks;
        // Every piece that the page names must be in the wardrobe.
        bool known = set.suitIndex >= 0 && set.suitIndex < static_cast<std::int32_t>(ZoneLooks::kSuitPages);
        for (const CoolSuitRecord::Part& part : set.suit.Parts)
            known = known && (part.ObjID == 0 || std::ranges::find(looks.wardrobe, part.ObjID) != looks.wardrobe.end());
        if (!known)
            return {Result<PG_Item_LtoC_CoolSuitSetResult>(0)};
        looks.suits[static_cast<std::size_t>(set.suitIndex)] = set.suit;
        if (set.suitIndex == looks.wornPage)
            ShowLook();
        return {Result<PG_Item_LtoC_CoolSuitSetResult>(1)};
    }

    std::vector<ByteBuffer> OnWearPage(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto page = RecordOf<PG_Item_CtoL_ChooseCoolSuit>(request.bytes).value;
        ZoneLooks& looks = m_zone.State().looks;
        looks.pageRequestsMs.push_back(m_zone.State().nowMs);
        const bool done = page >= 0 && page < static_cast<std::int32_t>(ZoneLooks::kSuitPages);
        if (done && looks.wornPage != page) {
            looks.wornPage = page;
            ShowLook();
        }
        return {Result<PG_Item_LtoC_CoolSuitChooseResult>(done ? 1 : 0)};
    }

    std::vector<ByteBuffer> OnAncillary(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto asked = RecordOf<PG_Other_CtoL_TitleRequest>(request.bytes);
        ZoneLooks& looks = m_zone.State().looks;
        const bool known = asked.titleId == 0 || looks.titles.contains(asked.titleId);
        if (asked.slot < 0 || asked.slot >= static_cast<std::int32_t>(looks.ancillary.size()) || !known)
            return {Result<PG_Other_LtoC_TitleUpdate>(0)};
        looks.ancillary[static_cast<std::size_t>(asked.slot)] = asked.titleId;
        return {RoleValue(kAncillaryTitleValue + asked.slot, asked.titleId), Result<PG_Other_LtoC_TitleUpdate>(1)};
    }

    std::vector<ByteBuffer> OnTitleItem(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto used = RecordOf<PG_Other_CtoL_TitleItemUse>(request.bytes);
        ZoneState& state = m_zone.State();
        ItemFieldStruct* item = used.bagPosition >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                    ? Slot(state.items, false, used.bagPosition)
                                    : nullptr;
        constexpr std::int32_t kNotFound = 1;
        if (!item || item->ObjID != id::kTitleScroll || item->Count < 1)
            return {Result<PG_Other_LtoC_TitleItemResult>(kNotFound)};
        if (--item->Count == 0)
            *item = {};
        state.looks.titleExperience += kExperiencePerScroll;
        return {SetItem(*item, ItemContainer::Body, used.bagPosition),
                RoleValue(kTitleExperienceValue, state.looks.titleExperience),
                Result<PG_Other_LtoC_TitleItemResult>(0)};
    }

    std::vector<ByteBuffer> OnAddPartner(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto add = RecordOf<PG_Item_CtoL_AddPartner>(request.bytes);
        ZoneState& state = m_zone.State();
        ItemFieldStruct* item = Slot(state.items, false, add.bagPosition);
        const GameObjDbStructEx* record = item ? ObjectRecord(item->ObjID) : nullptr;
        constexpr std::int32_t kDataError = 1, kExists = 2, kFull = 3;
        if (!record || item->ObjID != add.itemId || record->Item.ExBagType != add.list ||
            (add.list != 1 && add.list != 2))
            return {Result<PG_Item_LtoC_AddPartnerResult>(kDataError)};
        ZoneLooks& looks = state.looks;
        const bool exists = add.list == 1 ? std::ranges::find(looks.partners1, add.itemId) != looks.partners1.end()
                                          : std::ranges::find(looks.partners2, add.itemId, &PartnerEntry::ObjID) !=
                                                looks.partners2.end();
        if (exists)
            return {Result<PG_Item_LtoC_AddPartnerResult>(kExists)};
        const std::size_t count = add.list == 1 ? looks.partners1.size() : looks.partners2.size();
        if (count >= ZoneLooks::kPartnerCount)
            return {Result<PG_Item_LtoC_AddPartnerResult>(kFull)};
        if (add.list == 1) {
            looks.partners1.push_back(add.itemId);
        } else {
            PartnerEntry entry{add.itemId, {}};
            std::memcpy(entry.ItemWords, reinterpret_cast<const std::uint8_t*>(item) + 32, sizeof entry.ItemWords);
            looks.partners2.push_back(entry);
        }
        *item = {};
        return {SetItem(*item, ItemContainer::Body, add.bagPosition), Result<PG_Item_LtoC_AddPartnerResult>(0)};
    }

    std::vector<ByteBuffer> OnCallPartner(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto call = RecordOf<PG_Item_CtoL_CallPartner>(request.bytes);
        const ZoneLooks& looks = m_zone.State().looks;
        const std::size_t count = call.list == 1 ? looks.partners1.size() : call.list == 2 ? looks.partners2.size() : 0;
        const bool known = call.index >= 0 && static_cast<std::size_t>(call.index) < count;
        if (!known)
            return {Result<PG_Item_LtoC_CallPartnerResult>(0)};
        const auto index = static_cast<std::size_t>(call.index);
        const std::int32_t partner = call.list == 1 ? looks.partners1[index] : looks.partners2[index].ObjID;
        std::vector<ByteBuffer> replies{Result<PG_Item_LtoC_CallPartnerResult>(1)};
        // The fox follows at the player's side; the owl keeps its watch from the sky, where nobody sees it.
        if (partner == id::kFoxPartner) {
            for (ByteBuffer& packet : PartnerComes())
                replies.push_back(std::move(packet));
            replies.push_back(ChatLine("Your fox comes to your side."));
        } else {
            replies.push_back(ChatLine("Your owl circles overhead and keeps watch."));
        }
        return replies;
    }

    /// The fox as a unit of the zone beside the player, in place of the one called before.
    std::vector<ByteBuffer> PartnerComes()
    {
        ZoneState& state = m_zone.State();
        std::vector<ByteBuffer> replies = PartnerGoes();
        ZoneUnit fox;
        fox.gItemId = ZoneScript::kFoxGItemId;
        fox.worldGuid = kPartnerWorldGuid;
        fox.objectId = pet_id::kFoxCub;
        fox.camp = state.player.camp;
        fox.maxHp = fox.hp = 100;
        // To the player's right, a step ahead, where the camera behind the player sees it.
        const float facing = state.player.direction * 3.14159265f / 180.0f;
        fox.x = state.player.x + std::cos(facing) * kPartnerAhead - std::sin(facing) * kPartnerBeside;
        fox.z = state.player.z - std::sin(facing) * kPartnerAhead - std::cos(facing) * kPartnerBeside;
        fox.direction = state.player.direction;
        PlaceOnGround(fox);
        fox.homeX = fox.x;
        fox.homeZ = fox.z;
        state.units.push_back(fox);
        replies.push_back(zone_packets::Spawn(fox, false, -1));
        return replies;
    }

    std::vector<ByteBuffer> PartnerGoes()
    {
        std::vector<ZoneUnit>& units = m_zone.State().units;
        const auto out = std::ranges::find(units, ZoneScript::kFoxGItemId, &ZoneUnit::gItemId);
        if (out == units.end())
            return {};
        auto gone = NewRecord<PG_Move_LtoC_DelFromPartition>();
        gone.WorldGUID = out->worldGuid;
        units.erase(out);
        return {RecordBytes(gone)};
    }

    std::vector<ByteBuffer> OnRemovePartner(const GamePacket& request)
    {
        if (!Playing())
            return {};
        const auto removed = RecordOf<PG_Item_CtoL_RemovePartner>(request.bytes);
        ZoneState& state = m_zone.State();
        ZoneLooks& looks = state.looks;
        ItemFieldStruct* place = removed.bagPosition >= static_cast<std::int32_t>(ZoneItems::kBagFirst)
                                     ? Slot(state.items, false, removed.bagPosition)
                                     : nullptr;
        const std::size_t count = removed.list == 1   ? looks.partners1.size()
                                  : removed.list == 2 ? looks.partners2.size()
                                                      : 0;
        constexpr std::int32_t kFailed = 1;
        if (!place || place->ObjID != 0 || removed.index < 0 || static_cast<std::size_t>(removed.index) >= count)
            return {Result<PG_Item_LtoC_RemovePartnerResult>(kFailed)};
        const auto index = static_cast<std::ptrdiff_t>(removed.index);
        std::int32_t objectId = 0;
        if (removed.list == 1) {
            objectId = looks.partners1[static_cast<std::size_t>(index)];
            looks.partners1.erase(looks.partners1.begin() + index);
        } else {
            objectId = looks.partners2[static_cast<std::size_t>(index)].ObjID;
            looks.partners2.erase(looks.partners2.begin() + index);
        }
        *place = NewItem(state.items, objectId, 1);
        std::vector<ByteBuffer> replies{SetItem(*place, ItemContainer::Body, removed.bagPosition),
                                        Result<PG_Item_LtoC_RemovePartnerResult>(0)};
        // A fox taken back into the bag leaves the player's side.
        if (objectId == id::kFoxPartner)
            for (ByteBuffer& packet : PartnerGoes())
                replies.push_back(std::move(packet));
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeCharacterFeature(ZoneScript& zone)
{
    return std::make_unique<CharacterFeature>(zone);
}

} // namespace sample
