#include "sample/server/ZoneHouse.h"
#include "engine/core/ByteWriter.h"
#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/housing/HousesPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "game/packets/world/OtherPlayerPackets.h"
#include "platform/os/Clock.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sample {
namespace {

using namespace wire;

enum : std::int32_t {
    kZoneInfo = 11,
    kZoneReady = 14,
    kClientPosMark = 44,
};

struct Piece {
    std::int32_t dbid;
    std::int32_t objectId;
    /// Where it stands, from the place where the player arrives.
    float dx, dz;
    float angle;
};

/// The cottage's furniture, every piece placed on the ground ahead of where the player arrives: on the right as the
/// player looks, the flower pot, with a sunflower growing in it, and the chest behind it; the table further right and
/// the bed on the left, with the clothes hanger behind it.
constexpr std::int32_t kPotDbid = ZoneHouse::kChestDbid + 3;
constexpr Piece kFurniture[] = {
    {ZoneHouse::kChestDbid, id::kHouseChest, -80.0f, 26.0f, 0.0f},
    {ZoneHouse::kChestDbid + 1, id::kHouseTable, -50.0f, 55.0f, 1.57f},
    {ZoneHouse::kChestDbid + 2, id::kHouseBed, -50.0f, -50.0f, 0.0f},
    {kPotDbid, id::kHousePot, -50.0f, 14.0f, 0.0f},
    {ZoneHouse::kHangerDbid, id::kHouseHanger, -85.0f, -40.0f, 0.0f},
};
/// The hanger's places that hold a suit, and the slots of the worn set that they go with: the first eight alike, and
/// the last place with the slot after the rings and the hands.
constexpr std::pair<std::int32_t, std::int32_t> kHangerSuit[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3},  {4, 4},
                                                                 {5, 5}, {6, 6}, {7, 7}, {13, 21}};
/// What the hanger keeps at first: the linen robe, in the place of the clothes.
constexpr std::int32_t kHangerRobePlace = 3;
/// What grows in the pot, and the DBID of the seed.
constexpr std::int32_t kSeedDbid = ZoneHouse::kStoredDbid + 50;
/// A hired servant stands ahead of where the player arrives, on the left, the next one beside her; the DBID of the
/// first place's.
constexpr float kServantDx = -35.0f;
constexpr float kServantDz = -22.0f;
constexpr std::int32_t kServantDbid = ZoneHouse::kChestDbid + 10;
/// The bag places of the spring water, the plant food and the magic water, each given once with its count.
struct Tending {
    std::size_t slot;
    std::int32_t objectId;
    std::int32_t count;
};
constexpr Tending kTendings[] = {{ZoneItems::kBagFirst + 20, id::kSpringWater, 3},
                                 {ZoneItems::kBagFirst + 18, id::kPlantFood, 2},
                                 {ZoneItems::kBagFirst + 19, id::kMagicWater, 1}};
/// What the house's energy costs of the account's money, the most bought at once, and the function that adds space
/// with what it costs and adds.
constexpr std::int32_t kEnergyPrice = 2;
constexpr std::int32_t kMostEnergyBought = 100;
constexpr std::int32_t kMoreSpace = 0;
constexpr std::int32_t kSpaceEnergy = 20;
constexpr std::int32_t kSpaceAdded = 10;
/// The pot's slots: a seed, water, plant food and magic water.
constexpr std::int32_t kSeedKind = 0;
constexpr std::int32_t kWaterKind = 1;
constexpr std::int32_t kFoodKind = 2;
constexpr std::int32_t kMagicWaterKind = 3;
/// A servant's talk: the event kind of the talk option, the line she answers with, the script kind of servant lines,
/// and her contentment, the servant's value of kind 3.
constexpr std::int32_t kTalkKind = 2;
constexpr std::int32_t kTalkLine = 5;
constexpr std::int32_t kServantLineKind = 99;
constexpr std::int32_t kContentmentKind = 3;
constexpr std::int32_t kFirstContentment = 50;
constexpr std::int32_t kContentPerTalk = 5;

struct Stored {
    std::int32_t objectId;
    std::int32_t count;
};

/// The rights of the house's friends among a piece's layout flags.
constexpr std::uint32_t kFriendRights =
    HouseItemLayout::kFriendPut | HouseItemLayout::kFriendGet | HouseItemLayout::kFriendView;

/// Whether a piece stands and whether it shows open, the layout's flags besides the friends' rights that the zone
/// keeps.
constexpr std::uint32_t kShownFlags = HouseItemLayout::kPlaced | HouseItemLayout::kOpen;

/// The servants for hire, by their hire ids.
struct Hireling {
    std::int32_t hireId;
    const char* name;
    std::int32_t sex;
};
constexpr Hireling kHirelings[] = {{1, "Mira", 1}, {2, "Tobias", 0}};

/// What lies in the chest.
constexpr Stored kChestContents[] = {{id::kWolfPelt, 3}, {id::kHealingPotion, 2}};

/// Upright on the ground, at (dx, dz) from the place, turned by the angle.
HouseItemLayout Standing(const ZoneUnit& place, float dx, float dz, float angle)
{
    ZoneUnit spot = place;
    spot.x += dx;
    spot.z += dz;
    PlaceOnGround(spot);
    HouseItemLayout layout{};
    layout.Flags = HouseItemLayout::kPlaced;
    layout.Position[0] = spot.x;
    layout.Position[1] = spot.y;
    layout.Position[2] = spot.z;
    layout.Up[1] = 1.0f;
    layout.Angle = angle;
    return layout;
}

/// The player goes to another zone: the zone's switches, its readiness, the player's place and the player itself, as
/// on the entry into the world. The client loads the zone's world and arrives there afresh.
std::vector<ByteBuffer> MoveTo(ZoneState& state, std::int32_t zone)
{
    state.arrivedMs.reset();
    const ZoneUnit& player = state.player;
    ByteBuffer zoneInfo(28);
    WriteAt(zoneInfo, 0, std::int32_t{kZoneInfo});
    WriteAt(zoneInfo, 4, static_cast<std::int16_t>(zone));
    WriteAt(zoneInfo, 8, std::int32_t{id::kMeadowCamps});
    return {zoneInfo, Only(kZoneReady),
            ByteWriter().Write(std::int32_t{kClientPosMark}).Write(player.x).Write(player.y).Write(player.z).Take(),
            zone_packets::Spawn(player, true, state.currentKey)};
}

/// The player leaves a house, its own or the guild's, for the meadow: the house's answer, then, when the player was
/// inside, the zone change back to where it stood before it went in.
std::vector<ByteBuffer> BackToMeadow(ZoneState& state, bool& inside, const ZoneUnit& outside, std::int32_t closed)
{
    std::vector<ByteBuffer> replies{Only(closed)};
    if (!state.inWorld || !inside)
        return replies;
    inside = false;
    ZoneUnit& player = state.player;
    player.x = outside.x;
    player.y = outside.y;
    player.z = outside.z;
    for (ByteBuffer& packet : MoveTo(state, kMeadowZone))
        replies.push_back(std::move(packet));
    return replies;
}

/// The house as the zone sends it: its record, its furniture and what its pot and its servants' places hold, which
/// the entry into the house and a change of its type load.
class HouseRecords : public ZoneFeature {
public:
    using ZoneFeature::ZoneFeature;

    /// The house's load from its start to its end, its friends listed after its record.
    std::vector<ByteBuffer> Load()
    {
        const ZoneHouse& house = m_zone.State().house;
        std::vector<ByteBuffer> replies{Only(PG_Houses_LtoC_HouseInfoLoading::kPGId), BaseInfo()};
        for (const std::int32_t friendDbid : house.friends) {
            auto listed = NewRecord<PG_Houses_LtoC_FriendInfo>();
            listed.HouseDBID = ZoneHouse::kHouseDbid;
            listed.FriendDBID = friendDbid;
            replies.push_back(RecordBytes(listed));
        }
        std::vector<HouseItem> furniture;
        for (const Piece& piece : kFurniture)
            if (StandingPiece(piece.dbid))
                furniture.push_back(Furniture(piece));
        replies.push_back(Items(kHouseFurnitureContainer, furniture));
        std::vector<HouseItem> potted;
        if (house.planted)
            potted.push_back(Item(kSeedDbid, kPotDbid, 0, id::kHouseSeed, 1));
        replies.push_back(Items(kPotDbid, potted));
        std::vector<HouseItem> servants;
        for (std::size_t place = 0; place < house.servants.size(); ++place)
            if (house.servants[place])
                servants.push_back(ServantItem(static_cast<std::int32_t>(place)));
        replies.push_back(Items(kHouseServantContainer, servants));
        replies.push_back(Only(PG_Houses_LtoC_HouseInfoLoadOK::kPGId));
        return replies;
    }

    /// The owner's choice of the house's type: the house changes to it and loads again. Refused, with a line that
    /// says why, outside the house, to a guest, for the type the house has and for a type that the sample lacks.
    std::vector<ByteBuffer> ChangeType(std::int32_t type)
    {
        ZoneState& state = m_zone.State();
        ZoneHouse& house = state.house;
        auto result = NewRecord<PG_Houses_LtoC_ChangeHouseResult>();
        result.value = type;
        const ByteBuffer done = RecordBytes(NewRecord<PG_Other_LtoC_ClientActionDone>());
        const auto refused = [&](std::string_view why) {
            return std::vector<ByteBuffer>{RecordBytes(result), ChatLine(why), done};
        };
        const auto chosen = std::ranges::find(kHouseTypes, type, &HouseTypeName::type);
        if (!state.inWorld || !house.inside)
            return refused("A house's type is chosen inside the house.");
        if (house.visitedDbid != ZoneHouse::kHouseDbid)
            return refused("Only the house's owner chooses its type.");
        if (chosen == std::end(kHouseTypes))
            return refused("There is no such house type.");
        if (type == house.type)
            return refused(FormatText("The house is a %s already.", chosen->name));
        house.type = type;
        result.flag = 1;
        std::vector<ByteBuffer> replies{RecordBytes(result)};
        for (ByteBuffer& packet : Load())
            replies.push_back(std::move(packet));
        replies.push_back(ChatLine(FormatText("The house is now a %s.", chosen->name)));
        replies.push_back(done);
        return replies;
    }

protected:
    static HouseServant Servant(const Hireling& hireling)
    {
        HouseServant servant{};
        std::strncpy(servant.Name, hireling.name, sizeof servant.Name - 1);
        servant.NpcObjectID = id::kVillager;
        servant.Sex = hireling.sex;
        servant.PresenceFlags = 1;
        return servant;
    }

    /// A hired servant's own item, which places her in the house beside the others.
    HouseItem ServantItem(std::int32_t place)
    {
        const ZoneHouse& house = m_zone.State().house;
        HouseItem item = Item(kServantDbid + place, kHouseServantContainer, place, id::kVillager, 1);
        item.Layout = Standing(house.arrival, kServantDx, kServantDz - 12.0f * place, 0.0f);
        return item;
    }

    /// What lies in the chest, which holds its first things until the player changes them.
    std::map<std::int32_t, ZoneHouse::Stored>& Chest()
    {
        ZoneHouse& house = m_zone.State().house;
        if (!house.chestFilled) {
            house.chestFilled = true;
            std::int32_t place = 0;
            for (const auto& [objectId, count] : kChestContents)
                house.chest[place++] = {house.nextStoredDbid++, NewItem(m_zone.State().items, objectId, count)};
        }
        return house.chest;
    }

    /// The piece of furniture with the DBID while it is in the house; null for another DBID and for a piece that
    /// lies in the chest.
    const Piece* StandingPiece(std::int32_t dbid)
    {
        const auto piece = std::ranges::find(kFurniture, dbid, &Piece::dbid);
        if (piece == std::end(kFurniture))
            return nullptr;
        const auto& chest = Chest();
        const bool stored = std::ranges::any_of(chest, [dbid](const auto& place) { return place.second.dbid == dbid; });
        return stored ? nullptr : &*piece;
    }

    /// A piece as it stands: where the owner last set it, else where it stood at first, with its friends' rights.
    HouseItem Furniture(const Piece& piece)
    {
        ZoneHouse& house = m_zone.State().house;
        HouseItem item = Item(piece.dbid, kHouseFurnitureContainer,
                              static_cast<std::int32_t>(&piece - std::begin(kFurniture)), piece.objectId, 1);
        const auto set = house.layouts.find(piece.dbid);
        item.Layout =
            set != house.layouts.end() ? set->second : Standing(house.arrival, piece.dx, piece.dz, piece.angle);
        item.Layout.Flags = (item.Layout.Flags & kShownFlags) | house.friendRights[piece.dbid];
        return item;
    }

    ByteBuffer BaseInfo() const
    {
        const ZoneHouse& house = m_zone.State().house;
        auto info = std::make_unique<PG_Houses_LtoC_HouseBaseInfo>();
        std::memset(info.get(), 0, sizeof *info);
        info->PGId = PG_Houses_LtoC_HouseBaseInfo::kPGId;
        info->House.HouseDBID = ZoneHouse::kHouseDbid;
        info->House.HouseType = house.type;
        info->House.Space = house.space;
        std::memcpy(info->House.HouseName, house.name.data(),
                    std::min(house.name.size(), sizeof info->House.HouseName - 1));
        for (std::size_t place = 0; place < house.servants.size(); ++place)
            if (const auto hired = house.servants[place]) {
                info->House.Servants[place] = Servant(*std::ranges::find(kHirelings, *hired, &Hireling::hireId));
                info->House.Servants[place].Value3 = house.contentment[place];
            }
        // The owner's words to visitors, the third of the regard texts.
        std::memcpy(info->House.FriendRegard + 2 * kFriendRegardTextSize, house.greeting.data(),
                    std::min(house.greeting.size(), kFriendRegardTextSize - 1));
        const std::size_t logged = std::min<std::size_t>(house.itemLog.size(), kHouseItemLogEntries);
        std::copy(house.itemLog.end() - static_cast<std::ptrdiff_t>(logged), house.itemLog.end(), info->House.ItemLog);
        info->House.ItemLogCount = static_cast<std::int32_t>(logged);
        info->House.ItemLogWriteIndex = static_cast<std::int32_t>(logged % kHouseItemLogEntries);
        return RecordBytes(*info);
    }

    HouseItem Item(std::int32_t dbid, std::int32_t container, std::int32_t position, std::int32_t objectId,
                   std::int32_t count)
    {
        HouseItem item{};
        item.ItemDBID = dbid;
        item.ParentItemDBID = container;
        item.Pos = position;
        item.Item = NewItem(m_zone.State().items, objectId, count);
        return item;
    }

    static ByteBuffer Items(std::int32_t container, const std::vector<HouseItem>& items)
    {
        ByteBuffer bytes = ByteWriter()
                               .Write(std::int32_t{PG_Houses_LtoC_ItemInfo::kPGId})
                               .Write(container)
                               .Write(static_cast<std::int32_t>(items.size()))
                               .Take();
        const auto* raw = reinterpret_cast<const std::uint8_t*>(items.data());
        bytes.insert(bytes.end(), raw, raw + items.size() * sizeof(HouseItem));
        return bytes;
    }
};

/// The player's house, Lakeside Cottage: "!house" opens the visit dialog, whose request with house 1 and its password
/// takes the player into the house's zone, as does the request with her own name, where its record, its furniture and
/// its servants come before the load's end. The chest's contents are answered when asked for, the house may be
/// renamed, and leaving goes back to the meadow where the player stood. A wrong password and an unknown house or owner
/// are refused.
class HouseFeature final : public HouseRecords {
public:
    explicit HouseFeature(ZoneScript& zone) : HouseRecords(zone)
    {
        m_zone.OnWord("!house", [this](std::string_view) {
            if (!m_zone.State().inWorld || m_zone.State().house.inside)
                return std::vector<ByteBuffer>{};
            auto open = NewRecord<PG_Houses_LtoC_OpenVisitHouse>();
            open.value = 0;
            open.flag = 0;
            return std::vector<ByteBuffer>{RecordBytes(open)};
        });
        m_zone.On(PG_Houses_CtoL_VisitHouseRequest::kPGId, [this](const GamePacket& request) {
            const auto visit = RecordOf<PG_Houses_CtoL_VisitHouseRequest>(request.bytes);
            return Visit(visit.HouseDBID == ZoneHouse::kHouseDbid, visit.Password);
        });
        // The same visit by the owner's name: the house is the player's own, under her name in any letter case.
        m_zone.On(PG_Houses_CtoL_VisitHouseByNameRequest::kPGId, [this](const GamePacket& request) {
            const auto visit = RecordOf<PG_Houses_CtoL_VisitHouseByNameRequest>(request.bytes);
            const std::string owner(visit.OwnerName, strnlen(visit.OwnerName, sizeof visit.OwnerName));
            const auto sameLetter = [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            };
            return Visit(!owner.empty() && std::ranges::equal(owner, m_zone.State().player.name, sameLetter),
                         visit.Password);
        });
        m_zone.On(PG_Houses_CtoL_CloseVisitHouse::kPGId, [this](const GamePacket&) {
            ZoneState& state = m_zone.State();
            return BackToMeadow(state, state.house.inside, state.house.outside, PG_Houses_LtoC_CloseVisitHouse::kPGId);
        });
        m_zone.On(PG_Houses_CtoL_ItemInfoRequest::kPGId, [this](const GamePacket& request) {
            const std::int32_t container = RecordOf<PG_Houses_CtoL_ItemInfoRequest>(request.bytes).value;
            if (m_zone.State().house.inside && container == ZoneHouse::kHangerDbid)
                return std::vector<ByteBuffer>{HangerItems()};
            if (!m_zone.State().house.inside || container != ZoneHouse::kChestDbid)
                return std::vector<ByteBuffer>{};
            std::vector<HouseItem> items;
            for (const auto& [place, stored] : Chest())
                items.push_back(InChest(place, stored));
            return std::vector<ByteBuffer>{Items(ZoneHouse::kChestDbid, items)};
        });
        m_zone.On(PG_Houses_CtoL_SwapBodyHouseItem::kPGId,
                  [this](const GamePacket& request) { return OnSwapWithBag(request); });
        m_zone.On(PG_Houses_CtoL_SwapHouseItem::kPGId,
                  [this](const GamePacket& request) { return OnSwapInChest(request); });
        m_zone.On(PG_Houses_CtoL_ExchangeEq::kPGId,
                  [this](const GamePacket& request) { return OnExchangeWithHanger(request); });
        m_zone.On(PG_Houses_CtoL_SetHouseName::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            if (!house.inside)
                return std::vector<ByteBuffer>{};
            const auto rename = RecordOf<PG_Houses_CtoL_SetHouseName>(request.bytes);
            const std::string name(rename.Text, strnlen(rename.Text, sizeof rename.Text));
            auto result = NewRecord<PG_Houses_LtoC_SetHouseNameResult>();
            result.value = name.empty() || name == "null" ? 2 : 0;
            if (result.value != 0)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            house.name = name;
            return std::vector<ByteBuffer>{RecordBytes(result), BaseInfo()};
        });
        // A piece's layout: where the owner sets it down, turns it or takes it up, and what the house's friends may do
        // with it. The zone keeps it and sends the piece back as it now stands; a piece in the chest, or a layout that
        // is no place in the world, is refused.
        m_zone.On(PG_Houses_CtoL_HouseItemLayoutRequest::kPGId, [this](const GamePacket& request) {
            const auto layout = RecordOf<PG_Houses_CtoL_HouseItemLayoutRequest>(request.bytes);
            ZoneHouse& house = m_zone.State().house;
            const Piece* piece = StandingPiece(layout.HouseItemDBID);
            auto result = NewRecord<PG_Houses_LtoC_HouseItemLayoutResult>();
            result.value = layout.HouseItemDBID;
            if (!house.inside || !piece || !Finite(layout.Layout))
                return std::vector<ByteBuffer>{RecordBytes(result)};
            result.flag = 1;
            house.friendRights[piece->dbid] = layout.Layout.Flags & kFriendRights;
            house.layouts[piece->dbid] = layout.Layout;
            auto fixed = NewRecord<PG_Houses_LtoC_FixHouseItem>();
            fixed.Item = Furniture(*piece);
            return std::vector<ByteBuffer>{RecordBytes(result), RecordBytes(fixed)};
        });
        m_zone.On(PG_Houses_CtoL_ServantHireListRequest::kPGId, [this](const GamePacket&) {
            if (!m_zone.State().house.inside)
                return std::vector<ByteBuffer>{};
            std::vector<ByteBuffer> replies;
            for (std::size_t index = 0; index < std::size(kHirelings); ++index) {
                auto entry = NewRecord<PG_Houses_LtoC_ServantHireList>();
                entry.HireServantID = kHirelings[index].hireId;
                // The last entry completes the list.
                entry.Show = index + 1 == std::size(kHirelings) ? 1 : 0;
                entry.Servant = Servant(kHirelings[index]);
                replies.push_back(RecordBytes(entry));
            }
            return replies;
        });
        m_zone.On(PG_Houses_CtoL_ServantHireRequest::kPGId, [this](const GamePacket& request) {
            const auto hire = RecordOf<PG_Houses_CtoL_ServantHireRequest>(request.bytes);
            ZoneHouse& house = m_zone.State().house;
            const auto hireling = std::ranges::find(kHirelings, hire.HireServantID, &Hireling::hireId);
            auto result = NewRecord<PG_Houses_LtoC_ServantHireResult>();
            result.ServantIndex = hire.ServantIndex;
            const bool free = hire.ServantIndex >= 0 && hire.ServantIndex < kHouseServantPlaces &&
                              !house.servants[static_cast<std::size_t>(hire.ServantIndex)];
            // A servant who is in the house's service already is not hired a second time.
            const bool serving =
                std::ranges::find(house.servants, std::optional(hire.HireServantID)) != house.servants.end();
            if (!house.inside || hireling == std::end(kHirelings) || !free || serving)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            house.servants[static_cast<std::size_t>(hire.ServantIndex)] = hireling->hireId;
            house.contentment[static_cast<std::size_t>(hire.ServantIndex)] = kFirstContentment;
            result.Servant = Servant(*hireling);
            result.Servant.Value3 = kFirstContentment;
            result.Result = 1;
            // The servant's own item, which places her in the house, follows her hire.
            auto placed = NewRecord<PG_Houses_LtoC_FixHouseItem>();
            placed.Item = ServantItem(hire.ServantIndex);
            return std::vector<ByteBuffer>{RecordBytes(result), RecordBytes(placed)};
        });
        AddUpkeep();
        AddFriends();
        AddPot();
        AddServantTalk();
    }

    void OnEntering() override { m_zone.State().house = {}; }

    /// What tends the pot, in places of the bag's first page that the other features leave free.
    void FillRole(RoleBaseBlock&, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        if (state.house.waterGiven)
            return;
        state.house.waterGiven = true;
        for (const Tending& tending : kTendings) {
            // Where another feature's gift took the usual place, the bag's first free one.
            std::size_t slot = tending.slot;
            if (state.items.body[slot].ObjID != 0) {
                const std::int32_t free = FreeBagSlot(state.items);
                if (free < 0)
                    continue;
                slot = static_cast<std::size_t>(free);
            }
            state.items.body[slot] = NewItem(state.items, tending.objectId, tending.count);
            store.Body[slot] = state.items.body[slot];
        }
    }

    void OnLeft() override { m_zone.State().house = {}; }

    /// The client learns which house is the player's own, so that it knows the player as its owner inside.
    void OnArrived() override
    {
        if (!m_zone.State().inWorld)
            return;
        auto own = NewRecord<PG_Houses_LtoC_BuildHouseResult>();
        own.value = ZoneHouse::kHouseDbid;
        own.flag = 1;
        m_zone.SendZone(RecordBytes(own));
    }

private:
    /// The password, the energy bought with the account's money, and more space, which costs energy.
    void AddUpkeep()
    {
        m_zone.On(PG_Houses_CtoL_SetHousePassword::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            const auto set = RecordOf<PG_Houses_CtoL_SetHousePassword>(request.bytes);
            const std::string password(set.Text, strnlen(set.Text, sizeof set.Text));
            auto result = NewRecord<PG_Houses_LtoC_SetHousePasswordResult>();
            // An empty password is refused: the house would be open to all.
            if (house.inside && !password.empty() && password != "null") {
                house.password = password;
                result.Result = 1;
            }
            return std::vector<ByteBuffer>{RecordBytes(result)};
        });
        m_zone.On(PG_Houses_CtoL_BuyEnergyRequest::kPGId, [this](const GamePacket& request) {
            ZoneState& state = m_zone.State();
            ZoneHouse& house = state.house;
            const auto buy = RecordOf<PG_Houses_CtoL_BuyEnergyRequest>(request.bytes);
            const std::int32_t price = buy.Amount * kEnergyPrice;
            if (!house.inside || buy.Amount <= 0 || buy.Amount > kMostEnergyBought || state.items.accountMoney < price)
                return std::vector<ByteBuffer>{ChatLine("The house's energy could not be bought.")};
            state.items.accountMoney -= price;
            house.energy += buy.Amount;
            auto result = NewRecord<PG_Houses_LtoC_BuyEnergyResult>();
            result.Money_Account = state.items.accountMoney;
            result.Energy = house.energy;
            return std::vector<ByteBuffer>{RecordBytes(result), ChatLine(EnergyLine())};
        });
        // Each function is bought once, for its energy: the first, more space, adds ten places.
        m_zone.On(PG_Houses_CtoL_BuyFunctionRequest::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            const std::int32_t function = RecordOf<PG_Houses_CtoL_BuyFunctionRequest>(request.bytes).value;
            auto result = NewRecord<PG_Houses_LtoC_BuyFunctionResult>();
            result.value = function;
            if (!house.inside || function != kMoreSpace || house.functions.contains(function) ||
                house.energy < kSpaceEnergy)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            house.functions.insert(function);
            house.energy -= kSpaceEnergy;
            house.space += kSpaceAdded;
            result.flag = 1;
            return std::vector<ByteBuffer>{RecordBytes(result), BaseInfo(), ChatLine(EnergyLine())};
        });
    }

    std::string EnergyLine() const
    {
        return "The house has " + std::to_string(m_zone.State().house.energy) + " energy.";
    }

    /// Friends by name, their removal, the owner's words to them, and the log of what they did: Alda, once a friend,
    /// drops by and leaves a pelt in the chest.
    void AddFriends()
    {
        m_zone.On(PG_Houses_CtoL_Friend::kPGId, [this](const GamePacket& request) {
            ZoneState& state = m_zone.State();
            ZoneHouse& house = state.house;
            const auto change = RecordOf<PG_Houses_CtoL_Friend>(request.bytes);
            const bool known =
                change.FriendDBID == ZoneScript::kAldaDbid || change.FriendDBID == ZoneScript::kTravellerDbid;
            const auto listed = std::ranges::find(house.friends, change.FriendDBID);
            if (!house.inside || !known)
                return std::vector<ByteBuffer>{};
            auto result = NewRecord<PG_Houses_LtoC_FriendResult>();
            result.Mode = change.Mode;
            result.FriendDBID = change.FriendDBID;
            if (change.Mode == PG_Houses_CtoL_Friend::kDelete) {
                if (listed == house.friends.end())
                    return std::vector<ByteBuffer>{ChatLine("That player is no friend of the house.")};
                house.friends.erase(listed);
                return std::vector<ByteBuffer>{RecordBytes(result)};
            }
            if (listed != house.friends.end())
                return std::vector<ByteBuffer>{ChatLine("That player is a friend of the house already.")};
            house.friends.push_back(change.FriendDBID);
            std::vector<ByteBuffer> replies{RecordBytes(result)};
            if (change.FriendDBID == ZoneScript::kAldaDbid) {
                auto logged = NewRecord<PG_Houses_LtoC_FriendItemLog>();
                logged.Entry.Time = static_cast<std::uint32_t>(platform::UnixTime());
                logged.Entry.PlayerDBID = ZoneScript::kAldaDbid;
                logged.Entry.ItemObjectID = id::kWolfPelt;
                logged.Entry.Count = 1;
                house.itemLog.push_back(logged.Entry);
                replies.push_back(RecordBytes(logged));
            }
            return replies;
        });
        m_zone.On(PG_Houses_CtoL_SetFriendRegard::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            if (!house.inside || request.bytes.size() < sizeof(PG_Houses_CtoL_SetFriendRegard))
                return std::vector<ByteBuffer>{};
            const auto* third = reinterpret_cast<const char*>(request.bytes.data()) + 4 + 2 * kFriendRegardTextSize;
            house.greeting.assign(third, strnlen(third, kFriendRegardTextSize));
            return std::vector<ByteBuffer>{BaseInfo(), ChatLine("The house's greeting is kept.")};
        });
    }

    /// The pot: the sunflower in it takes water, food and magic water, and gives its seeds back when harvested, which
    /// empties the pot for a seed. Seeds go only into an empty pot, the others only onto a plant, and a locked pot
    /// takes nothing.
    void AddPot()
    {
        m_zone.On(PG_Houses_CtoL_PlantItemRequest::kPGId, [this](const GamePacket& request) {
            ZoneState& state = m_zone.State();
            ZoneHouse& house = state.house;
            const auto plant = RecordOf<PG_Houses_CtoL_PlantItemRequest>(request.bytes);
            auto result = NewRecord<PG_Houses_LtoC_PlantItemResult>();
            result.Kind = plant.Kind;
            result.PotDBID = plant.PotDBID;
            result.Failed = 1;
            ItemFieldStruct* used = BagPlace(plant.BodyPos);
            if (!house.inside || plant.PotDBID != kPotDbid || !used || used->ObjID == 0 || house.potLocked)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            const bool seed = plant.Kind == kSeedKind && used->ObjID == id::kHouseSeed && !house.planted;
            // Water, food and magic water each go only onto a plant, and only from their own slot.
            const bool tended = house.planted && ((plant.Kind == kWaterKind && used->ObjID == id::kSpringWater) ||
                                                  (plant.Kind == kFoodKind && used->ObjID == id::kPlantFood) ||
                                                  (plant.Kind == kMagicWaterKind && used->ObjID == id::kMagicWater));
            if (!seed && !tended)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            result.Failed = 0;
            std::vector<ByteBuffer> replies;
            if (seed) {
                house.planted = true;
                house.tended = 0;
                auto grown = NewRecord<PG_Houses_LtoC_FixHouseItem>();
                grown.Item = Item(kSeedDbid, kPotDbid, 0, id::kHouseSeed, 1);
                replies.push_back(RecordBytes(grown));
            } else {
                ++house.tended;
            }
            if (--used->Count <= 0)
                *used = {};
            replies.push_back(SetItem(*used, ItemContainer::Body, plant.BodyPos));
            replies.push_back(RecordBytes(result));
            return replies;
        });
        m_zone.On(PG_Houses_CtoL_PlantGetProductRequest::kPGId, [this](const GamePacket& request) {
            ZoneState& state = m_zone.State();
            ZoneHouse& house = state.house;
            auto result = PotResult<PG_Houses_LtoC_PlantGetProductResult>(request);
            const auto free =
                std::ranges::find_if(state.items.body.begin() + ZoneItems::kBagFirst, state.items.body.end(),
                                     [](const ItemFieldStruct& item) { return item.ObjID == 0; });
            if (!house.inside || result.PotDBID != kPotDbid || !house.planted || house.potLocked ||
                free == state.items.body.end())
                return std::vector<ByteBuffer>{RecordBytes(result)};
            house.planted = false;
            result.Failed = 0;
            const auto place = static_cast<std::int32_t>(free - state.items.body.begin());
            // A tended plant gives more seeds.
            *free = NewItem(state.items, id::kHouseSeed, 1 + house.tended);
            return std::vector<ByteBuffer>{EmptyPot(), SetItem(*free, ItemContainer::Body, place), RecordBytes(result)};
        });
        m_zone.On(PG_Houses_CtoL_PlantClearRequest::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            auto result = PotResult<PG_Houses_LtoC_PlantClearResult>(request);
            if (!house.inside || result.PotDBID != kPotDbid || !house.planted || house.potLocked)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            house.planted = false;
            result.Failed = 0;
            return std::vector<ByteBuffer>{EmptyPot(), RecordBytes(result)};
        });
        m_zone.On(PG_Houses_CtoL_PlantLockRequest::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            auto result = PotResult<PG_Houses_LtoC_PlantLockResult>(request);
            if (!house.inside || result.PotDBID != kPotDbid || house.potLocked)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            house.potLocked = true;
            result.Failed = 0;
            return std::vector<ByteBuffer>{RecordBytes(result)};
        });
    }

    template <class Result>
    static Result PotResult(const GamePacket& request)
    {
        auto result = NewRecord<Result>();
        result.PotDBID = RecordOf<PG_Value<PG_Houses_CtoL_PlantClearRequest::kPGId>>(request.bytes).value;
        result.Failed = 1;
        return result;
    }

    /// The pot's only place emptied: no object tells the client to drop what lay there.
    static ByteBuffer EmptyPot()
    {
        auto emptied = NewRecord<PG_Houses_LtoC_FixHouseItem>();
        emptied.Item.ItemDBID = kSeedDbid;
        emptied.Item.ParentItemDBID = kPotDbid;
        emptied.Item.Pos = 0;
        return RecordBytes(emptied);
    }

    ItemFieldStruct* BagPlace(std::int32_t position) { return BagPlaceOf(m_zone.State().items, position); }

    /// A servant's talk: she says her line, grows more content for the chat, and goes when she is dismissed.
    void AddServantTalk()
    {
        m_zone.On(PG_Houses_CtoL_ServantEventRequest::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            const auto event = RecordOf<PG_Houses_CtoL_ServantEventRequest>(request.bytes);
            const std::int32_t index = event.ServantDBID - kServantDbid;
            if (!house.inside || index < 0 || index >= kHouseServantPlaces ||
                !house.servants[static_cast<std::size_t>(index)] || event.Kind != kTalkKind)
                return std::vector<ByteBuffer>{};
            std::int32_t& content = house.contentment[static_cast<std::size_t>(index)];
            content = std::min(content + kContentPerTalk, 100);
            const std::string line = std::to_string(kTalkLine) + " WHISPER The sunflower wants water, my lady.";
            ByteBuffer script = ByteWriter()
                                    .Write(std::int32_t{PG_Other_LtoC_PlayMusic::kPGId})
                                    .Write(std::int32_t{0})
                                    .Write(std::int32_t{kServantLineKind})
                                    .Write(std::int32_t{0})
                                    .Take();
            script.insert(script.end(), line.begin(), line.end());
            script.push_back(0);
            auto talk = NewRecord<PG_Houses_LtoC_ServantTalk>();
            talk.ServantIndex = index;
            talk.TalkID = kTalkLine;
            auto value = NewRecord<PG_Houses_LtoC_ServantValue>();
            value.ServantIndex = index;
            value.ValueKind = kContentmentKind;
            value.Value = content;
            return std::vector<ByteBuffer>{script, RecordBytes(talk), RecordBytes(value)};
        });
        m_zone.On(PG_Houses_CtoL_DismissServant::kPGId, [this](const GamePacket& request) {
            ZoneHouse& house = m_zone.State().house;
            const std::int32_t index = RecordOf<PG_Houses_CtoL_DismissServant>(request.bytes).value;
            auto result = NewRecord<PG_Houses_LtoC_DismissServantResult>();
            result.value = index;
            if (!house.inside || index < 0 || index >= kHouseServantPlaces ||
                !house.servants[static_cast<std::size_t>(index)])
                return std::vector<ByteBuffer>{RecordBytes(result)};
            house.servants[static_cast<std::size_t>(index)].reset();
            result.flag = 1;
            auto gone = NewRecord<PG_Houses_LtoC_FixHouseItem>();
            gone.Item.ItemDBID = kServantDbid + index;
            gone.Item.ParentItemDBID = kHouseServantContainer;
            gone.Item.Pos = index;
            return std::vector<ByteBuffer>{RecordBytes(result), RecordBytes(gone)};
        });
    }

    /// A visit of the house, found or not, with the password typed (a zero-ended field of the request): entered on
    /// the house's password, refused otherwise; nothing while the player is not in the meadow.
    template <std::size_t N>
    std::vector<ByteBuffer> Visit(bool found, const char (&password)[N])
    {
        const ZoneState& state = m_zone.State();
        if (!state.inWorld || state.house.inside)
            return {};
        if (!found)
            return {Refusal(2)};
        if (std::string(password, strnlen(password, N)) != state.house.password)
            return {Refusal(1)};
        return Enter();
    }

    static ByteBuffer Refusal(std::int32_t result)
    {
        auto refused = NewRecord<PG_Houses_LtoC_FindHouseResult>();
        refused.value = result;
        return RecordBytes(refused);
    }

    /// Into the house's zone: the zone change, then the house's load from its start to its end, then the player.
    std::vector<ByteBuffer> Enter()
    {
        ZoneState& state = m_zone.State();
        ZoneHouse& house = state.house;
        house.inside = true;
        house.visitedDbid = ZoneHouse::kHouseDbid;
        house.outside = state.player;
        PlaceAtShore(state.player);
        house.arrival = state.player;

        std::vector<ByteBuffer> replies = MoveTo(state, kHouseZone);
        const ByteBuffer player = std::move(replies.back());
        replies.pop_back();
        for (ByteBuffer& packet : Load())
            replies.push_back(std::move(packet));
        replies.push_back(player);
        return replies;
    }

    /// What the hanger keeps, which is the linen robe until the player swaps an outfit with it.
    std::map<std::int32_t, ZoneHouse::Stored>& Hanger()
    {
        ZoneHouse& house = m_zone.State().house;
        if (!house.hangerFilled) {
            house.hangerFilled = true;
            house.hanger[kHangerRobePlace] = {house.nextStoredDbid++, NewItem(m_zone.State().items, id::kLinenRobe, 1)};
        }
        return house.hanger;
    }

    ByteBuffer HangerItems()
    {
        std::vector<HouseItem> items;
        for (const auto& [place, stored] : Hanger()) {
            HouseItem item{};
            item.ItemDBID = stored.dbid;
            item.ParentItemDBID = ZoneHouse::kHangerDbid;
            item.Pos = place;
            item.Item = stored.item;
            items.push_back(item);
        }
        return Items(ZoneHouse::kHangerDbid, items);
    }

    /// A place of the hanger and the slot of the worn set that goes with it change what they hold: the swap of the
    /// hanger's outfit asks for each of its places in turn. Only in the house, for the hanger's own pairs of place and
    /// slot; two empty ones change nothing, and then only the answer goes.
    std::vector<ByteBuffer> OnExchangeWithHanger(const GamePacket& request)
    {
        const auto exchange = RecordOf<PG_Houses_CtoL_ExchangeEq>(request.bytes);
        ZoneState& state = m_zone.State();
        const ByteBuffer done = Only(PG_Houses_LtoC_ExchangeEqResult::kPGId);
        const bool paired =
            std::ranges::find(kHangerSuit, std::pair{exchange.HousePos, exchange.EqPos}) != std::end(kHangerSuit);
        if (!state.house.inside || exchange.HangerDBID != ZoneHouse::kHangerDbid || !paired)
            return {done};
        auto& hanger = Hanger();
        ItemFieldStruct& worn = state.items.worn[static_cast<std::size_t>(exchange.EqPos)];
        const auto kept = hanger.find(exchange.HousePos);
        const bool hangerEmpty = kept == hanger.end();
        if (worn.ObjID == 0 && hangerEmpty)
            return {done};
        const ItemFieldStruct taken = worn;
        worn = hangerEmpty ? ItemFieldStruct{} : kept->second.item;
        if (taken.ObjID == 0)
            hanger.erase(kept);
        else if (hangerEmpty)
            hanger[exchange.HousePos] = {state.house.nextStoredDbid++, taken};
        else
            kept->second.item = taken;
        return {SetItem(worn, ItemContainer::Equipment, exchange.EqPos), HangerItems(), done};
    }

    static std::int32_t ChestPlaces()
    {
        const GameObjDbStructEx* chest = ObjectRecord(id::kHouseChest);
        return chest ? chest->Item.iFurnitureStorageSize : 0;
    }

    static HouseItem InChest(std::int32_t place, const ZoneHouse::Stored& stored)
    {
        HouseItem item{};
        item.ItemDBID = stored.dbid;
        item.ParentItemDBID = ZoneHouse::kChestDbid;
        item.Pos = place;
        item.Item = stored.item;
        return item;
    }

    /// The chest's place as it is now; an emptied place goes with no object, which tells the client to drop it.
    ByteBuffer ChestPlace(std::int32_t place)
    {
        auto fixed = NewRecord<PG_Houses_LtoC_FixHouseItem>();
        const auto& chest = Chest();
        const auto found = chest.find(place);
        fixed.Item = found != chest.end() ? InChest(place, found->second) : InChest(place, {});
        return RecordBytes(fixed);
    }

    /// A bag place and a place of the chest change what they hold. Refused outside the house, for another container,
    /// a place outside the bag or the chest, two empty places, and a bag place that is taken where the client asked
    /// for a move into an empty one.
    std::vector<ByteBuffer> OnSwapWithBag(const GamePacket& request)
    {
        const auto swap = RecordOf<PG_Houses_CtoL_SwapBodyHouseItem>(request.bytes);
        auto result = NewRecord<PG_Houses_LtoC_SwapBodyHouseItemResult>();
        result.BodyPos = swap.BodyPos;
        result.HousePos = swap.HousePos;
        result.HouseParentItemDBID = swap.HouseParentItemDBID;
        ZoneState& state = m_zone.State();
        const bool inBag = swap.BodyPos >= static_cast<std::int32_t>(ZoneItems::kBagFirst) &&
                           swap.BodyPos < static_cast<std::int32_t>(ZoneItems::kBodyCount);
        if (!state.house.inside || swap.HouseParentItemDBID != ZoneHouse::kChestDbid || !inBag || swap.HousePos < 0 ||
            swap.HousePos >= ChestPlaces())
            return {RecordBytes(result)};
        ItemFieldStruct& carried = state.items.body[static_cast<std::size_t>(swap.BodyPos)];
        auto& chest = Chest();
        const auto stored = chest.find(swap.HousePos);
        const bool chestEmpty = stored == chest.end();
        if ((carried.ObjID == 0 && chestEmpty) || (carried.ObjID != 0 && !chestEmpty && swap.Flag == 0))
            return {RecordBytes(result)};

        const ItemFieldStruct fromBag = carried;
        carried = chestEmpty ? ItemFieldStruct{} : stored->second.item;
        if (fromBag.ObjID == 0)
            chest.erase(stored);
        else if (chestEmpty)
            chest[swap.HousePos] = {state.house.nextStoredDbid++, fromBag};
        else
            stored->second.item = fromBag;
        result.Result = 1;
        return {ChestPlace(swap.HousePos), SetItem(carried, ItemContainer::Body, swap.BodyPos), RecordBytes(result)};
    }

    /// Two places of the chest change what they hold, or an item moves to an empty one.
    std::vector<ByteBuffer> OnSwapInChest(const GamePacket& request)
    {
        const auto swap = RecordOf<PG_Houses_CtoL_SwapHouseItem>(request.bytes);
        auto result = NewRecord<PG_Houses_LtoC_SwapHouseItemResult>();
        std::ranges::copy(swap.HousePos, result.HousePos);
        std::ranges::copy(swap.HouseParentItemDBID, result.HouseParentItemDBID);
        const auto inChest = [](std::int32_t container, std::int32_t place) {
            return container == ZoneHouse::kChestDbid && place >= 0 && place < ChestPlaces();
        };
        auto& chest = Chest();
        const std::int32_t from = swap.HousePos[0];
        const std::int32_t to = swap.HousePos[1];
        if (swap.HouseParentItemDBID[0] == kHouseFurnitureContainer)
            return OnSendBack(from, swap.HouseParentItemDBID[1], to, result);
        if (!m_zone.State().house.inside || !inChest(swap.HouseParentItemDBID[0], from) ||
            !inChest(swap.HouseParentItemDBID[1], to) || from == to || !chest.contains(from))
            return {RecordBytes(result)};
        const auto moved = chest.extract(from);
        if (auto other = chest.extract(to))
            chest.insert({from, other.mapped()});
        chest.insert({to, moved.mapped()});
        result.Result = 1;
        return {ChestPlace(from), ChestPlace(to), RecordBytes(result)};
    }

    /// A piece of furniture goes from its place in the house into an empty place of the chest, and is no longer
    /// there. Refused outside the house, for a place that holds no piece, for the chest itself, the pot and the
    /// hanger, which keep what they hold, and for a place of the chest that is taken or that it lacks: a full chest
    /// takes nothing.
    std::vector<ByteBuffer> OnSendBack(std::int32_t from, std::int32_t container, std::int32_t to,
                                       PG_Houses_LtoC_SwapHouseItemResult& result)
    {
        ZoneHouse& house = m_zone.State().house;
        const bool known = from >= 0 && from < static_cast<std::int32_t>(std::size(kFurniture));
        const Piece* piece = known ? StandingPiece(kFurniture[from].dbid) : nullptr;
        const bool holds = piece && (piece->dbid == ZoneHouse::kChestDbid || piece->dbid == kPotDbid ||
                                     piece->dbid == ZoneHouse::kHangerDbid);
        auto& chest = Chest();
        if (!house.inside || !piece || holds || container != ZoneHouse::kChestDbid || to < 0 || to >= ChestPlaces() ||
            chest.contains(to))
            return {RecordBytes(result)};
        chest[to] = {piece->dbid, NewItem(m_zone.State().items, piece->objectId, 1)};
        house.layouts.erase(piece->dbid);
        house.friendRights.erase(piece->dbid);
        auto gone = NewRecord<PG_Houses_LtoC_FixHouseItem>();
        gone.Item.ItemDBID = piece->dbid;
        gone.Item.ParentItemDBID = kHouseFurnitureContainer;
        gone.Item.Pos = from;
        result.Result = 1;
        return {RecordBytes(gone), ChestPlace(to), RecordBytes(result)};
    }

    static bool Finite(const HouseItemLayout& layout)
    {
        const float values[] = {layout.Position[0], layout.Position[1], layout.Position[2], layout.Up[0],
                                layout.Up[1],       layout.Up[2],       layout.Angle};
        return std::ranges::all_of(values, [](float v) { return std::isfinite(v); });
    }
};

/// Where the guild house has room for a building.
constexpr std::string_view kBuildPoints[] = {"North Yard", "South Yard"};

/// What lies in the guild's bank: the page, the place on it, the object and the count. The second page holds more
/// items than the bank's window has rows.
struct Banked {
    std::int32_t page;
    std::int32_t pos;
    std::int32_t objectId;
    std::int32_t count;
};
constexpr Banked kBankContents[] = {
    {0, 0, id::kWolfPelt, 12},  {0, 1, id::kHealingPotion, 5}, {0, 2, id::kHerb, 20},
    {1, 0, id::kShortSword, 1}, {1, 1, id::kOakStaff, 1},      {1, 2, id::kLeatherVest, 1},
    {1, 3, id::kLinenRobe, 1},  {1, 4, id::kRoundShield, 1},   {1, 5, id::kCopperRing, 1},
};

/// The bank's log of its first page: who put in, took out or moved what, how many, between which places, and how
/// many minutes ago. The move is the oldest though it is told last, so that the log shows in time order, not in the
/// order of its answers.
struct Logged {
    std::int32_t kind;
    bool byAlda;
    std::int32_t objectId;
    std::int32_t count;
    std::int32_t from, to;
    std::int32_t minutesAgo;
};
constexpr Logged kBankLog[] = {
    {GuildBankLogEntry::kPut, true, id::kWolfPelt, 12, -1, 0, 180},
    {GuildBankLogEntry::kPut, false, id::kHealingPotion, 5, -1, 1, 120},
    {GuildBankLogEntry::kGet, true, id::kHerb, 4, 2, -1, 60},
    {GuildBankLogEntry::kMove, false, id::kHerb, 20, 3, 2, 240},
};

/// The buildings that stand in the Riverwatch's house: a smithy on the first build point, a storehouse on the second.
constexpr std::pair<std::int32_t, std::string_view> kOpenHouseBuildings[] = {{id::kSmithy, kBuildPoints[0]},
                                                                             {id::kStorehouse, kBuildPoints[1]}};

/// What a guest who reaches for another guild's bank is told.
constexpr const char* kGuestsBank = "A guest has no key to another guild's bank.";

/// The houses of the realm's guilds: "!guildhouse" has the zone offer the visit of one's own guild's house, whose
/// request takes the player into the house's zone, its load from its start to its end. The house has no buildings
/// yet; its bank has two pages, each sent when asked for, and leaving goes back to the meadow where the player
/// stood. The Riverwatch's house takes visitors, who look at its buildings and furniture but change nothing there and
/// have no key to its bank; the Oakshield's is closed to them, and a number that no guild's house bears is refused.
/// A player in no guild asks for no house of its own.
class GuildHouseFeature final : public ZoneFeature {
public:
    explicit GuildHouseFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("!guildhouse", [this](std::string_view) {
            if (!Outside())
                return std::vector<ByteBuffer>{};
            auto open = NewRecord<PG_GuildHouses_LtoC_OpenVisitHouse>();
            open.value = -1;
            open.flag = 1;
            return std::vector<ByteBuffer>{RecordBytes(open)};
        });
        // The keeper of the guild houses offers the visit of any guild's house that takes visitors.
        m_zone.OnWord("!guildvisit", [this](std::string_view) {
            if (!Outside())
                return std::vector<ByteBuffer>{};
            auto open = NewRecord<PG_GuildHouses_LtoC_OpenVisitHouse>();
            open.value = -1;
            open.flag = 0;
            return std::vector<ByteBuffer>{RecordBytes(open)};
        });
        m_zone.On(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, [this](const GamePacket& request) {
            if (!Outside())
                return std::vector<ByteBuffer>{};
            const std::int32_t guild = RecordOf<PG_GuildHouses_CtoL_VisitHouseRequest>(request.bytes).value;
            // The Meadow Wardens' house is its members' own and takes no visitors.
            const ZoneState& state = m_zone.State();
            const bool member = !state.options.social || IsGuildMember(state);
            if ((guild != ZoneGuildHouse::kGuildId || !member) && guild != ZoneGuildHouse::kOpenGuildId) {
                auto refused = NewRecord<PG_GuildHouses_LtoC_VisitHouseResult>();
                return std::vector<ByteBuffer>{
                    RecordBytes(refused),
                    ChatLine(guild == ZoneGuildHouse::kClosedGuildId || guild == ZoneGuildHouse::kGuildId
                                 ? "That guild's house is closed to visitors."
                                 : "No guild's house bears that number.")};
            }
            return Enter(guild);
        });
        m_zone.On(PG_GuildHouses_CtoL_CloseVisitHouse::kPGId, [this](const GamePacket&) {
            ZoneState& state = m_zone.State();
            return BackToMeadow(state, state.guildHouse.inside, state.guildHouse.outside,
                                PG_GuildHouses_LtoC_CloseVisitHouse::kPGId);
        });
        // The client asks by its own guild's id, in another guild's house too: the answer is the buildings of the
        // house the player stands in, under its guild's id.
        m_zone.On(PG_GuildHouses_CtoL_BuildingInfoRequest::kPGId, [this](const GamePacket& request) {
            const std::int32_t guild = RecordOf<PG_GuildHouses_CtoL_BuildingInfoRequest>(request.bytes).value;
            const ZoneGuildHouse& house = m_zone.State().guildHouse;
            if (!house.inside || (guild != house.guildId && guild != ZoneGuildHouse::kGuildId))
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{BuildingList()};
        });
        AddBuildings();
        m_zone.On(PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId, [this](const GamePacket& request) {
            const std::int32_t page = RecordOf<PG_GuildHouses_CtoL_GuildBankPageRequest>(request.bytes).value;
            if (!m_zone.State().guildHouse.Owned() || page < 0 || page >= m_zone.State().guildHouse.pages)
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{BankPage(page), GuildBankStoreConfigRecord(m_zone.State().guildHouse, page)};
        });
        // The log of a page, one kind of entry at a time.
        m_zone.On(PG_GuildHouses_CtoL_GuildBankLogRequest::kPGId, [this](const GamePacket& request) {
            const auto asked = RecordOf<PG_GuildHouses_CtoL_GuildBankLogRequest>(request.bytes);
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            if (!house.Owned() || asked.Page < 0 || asked.Page >= house.pages)
                return std::vector<ByteBuffer>{};
            house.logsAsked.insert(asked.Page);
            return std::vector<ByteBuffer>{BankLog(asked.Page, asked.Kind)};
        });
        // An item moves to another place: onto an empty place of any page the guild has, or, on its own page, in
        // exchange with what lies there. A member's move is answered first, then both places are told again as they
        // now are.
        m_zone.On(PG_GuildHouses_CtoL_MoveGuildBankItem::kPGId, [this](const GamePacket& request) {
            const auto move = RecordOf<PG_GuildHouses_CtoL_MoveGuildBankItem>(request.bytes);
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            const auto place = [&](int which) {
                const bool valid = move.Page[which] >= 0 && move.Page[which] < house.pages && move.Pos[which] >= 0 &&
                                   move.Pos[which] < kGuildBankPlaces;
                return valid ? move.Page[which] * kGuildBankPlaces + move.Pos[which] : -1;
            };
            const std::int32_t from = place(0);
            const std::int32_t to = place(1);
            if (!house.inside || from < 0 || to < 0)
                return std::vector<ByteBuffer>{};
            // The answer's Result is 1 for a move made and 0 for one refused: 0 has the client clear the marks of
            // both places, and a move made is settled by the places told after it.
            auto result = NewRecord<PG_GuildHouses_LtoC_MoveGuildBankItemResult>();
            std::memcpy(result.Pos, move.Pos, sizeof result.Pos);
            std::memcpy(result.Page, move.Page, sizeof result.Page);
            if (!house.Owned())
                return std::vector<ByteBuffer>{RecordBytes(result), ChatLine(kGuestsBank)};
            const bool held = house.bank.contains(from);
            const bool taken = house.bank.contains(to);
            const bool allowed = held && from != to && (!taken || move.Page[0] == move.Page[1]);
            if (allowed) {
                auto moved = house.bank.extract(from);
                if (taken) {
                    auto other = house.bank.extract(to);
                    other.key() = from;
                    other.mapped().Page = move.Page[0];
                    other.mapped().Pos = move.Pos[0];
                    house.bank.insert(std::move(other));
                }
                moved.key() = to;
                moved.mapped().Page = move.Page[1];
                moved.mapped().Pos = move.Pos[1];
                house.bank.insert(std::move(moved));
                result.Result = 1;
            }
            std::vector<ByteBuffer> replies{RecordBytes(result), BankPlace(move.Page[0], move.Pos[0]),
                                            BankPlace(move.Page[1], move.Pos[1])};
            if (!allowed)
                replies.push_back(ChatLine("Only an empty place takes an item from another page."));
            else
                LogEntry(GuildBankLogEntry::kMove, house.bank.at(to), move.Pos[0], move.Pos[1], replies);
            return replies;
        });
        // An item between the bag and the bank: from a bag place into an empty bank place, or from a bank place into
        // an empty bag place. The answer comes first, then both places as they now are.
        m_zone.On(PG_GuildHouses_CtoL_SwapGuildBankItem::kPGId, [this](const GamePacket& request) {
            const auto swap = RecordOf<PG_GuildHouses_CtoL_SwapGuildBankItem>(request.bytes);
            ZoneState& state = m_zone.State();
            ZoneGuildHouse& house = state.guildHouse;
            ItemFieldStruct* bag = BagPlaceOf(state.items, swap.BodyPos);
            if (!house.inside || !bag || swap.Page < 0 || swap.Page >= house.pages || swap.Pos < 0 ||
                swap.Pos >= kGuildBankPlaces)
                return std::vector<ByteBuffer>{};
            if (!house.Owned()) {
                // Refused with Result 0, so that the client lets go of the bag item it holds back.
                auto refused = NewRecord<PG_GuildHouses_LtoC_SwapGuildBankItemResult>();
                refused.BodyPos = swap.BodyPos;
                refused.Page = swap.Page;
                refused.Pos = swap.Pos;
                return std::vector<ByteBuffer>{RecordBytes(refused), ChatLine(kGuestsBank)};
            }
            const std::int32_t key = swap.Page * kGuildBankPlaces + swap.Pos;
            const bool in = swap.Direction == PG_GuildHouses_CtoL_SwapGuildBankItem::kBagToBank && bag->ObjID != 0 &&
                            !house.bank.contains(key);
            const bool out = swap.Direction == PG_GuildHouses_CtoL_SwapGuildBankItem::kBankToBag && bag->ObjID == 0 &&
                             house.bank.contains(key);
            auto result = NewRecord<PG_GuildHouses_LtoC_SwapGuildBankItemResult>();
            result.BodyPos = swap.BodyPos;
            result.Page = swap.Page;
            result.Pos = swap.Pos;
            result.Result = in || out ? 1 : 0;
            std::vector<ByteBuffer> replies{RecordBytes(result)};
            if (in) {
                GuildBankItem& stored = house.bank[key];
                stored = {};
                stored.Page = swap.Page;
                stored.Pos = swap.Pos;
                stored.Item = *bag;
                *bag = {};
                LogEntry(GuildBankLogEntry::kPut, stored, -1, swap.Pos, replies);
            } else if (out) {
                const GuildBankItem taken = house.bank.at(key);
                house.bank.erase(key);
                *bag = taken.Item;
                LogEntry(GuildBankLogEntry::kGet, taken, swap.Pos, -1, replies);
            } else {
                replies.push_back(ChatLine(swap.Direction == PG_GuildHouses_CtoL_SwapGuildBankItem::kBagToBank
                                               ? "That place of the bank is taken."
                                               : "That place of the bag is taken."));
            }
            replies.insert(replies.begin() + 1, BankPlace(swap.Page, swap.Pos));
            replies.insert(replies.begin() + 2, SetItem(*bag, ItemContainer::Body, swap.BodyPos));
            return replies;
        });
        // The next page is bought for the guild, up to the bank's ten.
        m_zone.On(PG_GuildHouses_CtoL_BuyGuildBankPage::kPGId, [this](const GamePacket& request) {
            const std::int32_t page = RecordOf<PG_GuildHouses_CtoL_BuyGuildBankPage>(request.bytes).value;
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            auto result = NewRecord<PG_GuildHouses_LtoC_BuyGuildBankPageResult>();
            result.value = page;
            if (!house.Owned() || page != house.pages || page >= ZoneGuildHouse::kMostBankPages)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            ++house.pages;
            result.flag = 1;
            return std::vector<ByteBuffer>{RecordBytes(result)};
        });
    }

    void OnEntering() override
    {
        m_zone.State().guildHouse = {};
        m_zone.State().otherGuildHouses.clear();
    }

    void OnLeft() override
    {
        m_zone.State().guildHouse = {};
        m_zone.State().otherGuildHouses.clear();
    }

private:
    /// The guild's buildings: one on each of the house's two build points, of the kinds that can be raised there; a
    /// smithy is upgraded once, and each may be switched off and on, or torn down.
    void AddBuildings()
    {
        m_zone.On(PG_GuildHouses_CtoL_CreateBuilding::kPGId, [this](const GamePacket& request) {
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            const auto create = RecordOf<PG_GuildHouses_CtoL_CreateBuilding>(request.bytes);
            const std::string point(create.PointName, strnlen(create.PointName, sizeof create.PointName));
            auto result = NewRecord<PG_GuildHouses_LtoC_CreateBuildingResult>();
            std::memcpy(result.PointName, create.PointName, sizeof result.PointName);
            result.BuildingID = create.BuildingID;
            result.Value = create.Value;
            const bool known = std::ranges::find(kBuildPoints, point) != std::end(kBuildPoints);
            const bool taken = std::ranges::any_of(
                house.buildings, [&](const auto& entry) { return FieldText(entry.second.PointName) == point; });
            const bool raised = create.BuildingID == id::kSmithy || create.BuildingID == id::kStorehouse;
            if (!house.Owned() || !known || taken || !raised)
                return std::vector<ByteBuffer>{RecordBytes(result), ChatLine("Nothing can be built there.")};
            result.Result = 1;
            auto fixed = NewRecord<PG_GuildHouses_LtoC_FixBuilding>();
            fixed.Building.Value0 = 1;
            fixed.Building.BuildingDBID = house.nextBuildingDbid++;
            fixed.Building.BuildingID = create.BuildingID;
            std::memcpy(fixed.Building.PointName, create.PointName, sizeof fixed.Building.PointName);
            house.buildings[fixed.Building.BuildingDBID] = fixed.Building;
            house.active[fixed.Building.BuildingDBID] = true;
            return std::vector<ByteBuffer>{RecordBytes(result), RecordBytes(fixed),
                                           Active(fixed.Building.BuildingDBID, true)};
        });
        m_zone.On(PG_GuildHouses_CtoL_BuildingUpgrade::kPGId, [this](const GamePacket& request) {
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            const auto upgrade = RecordOf<PG_GuildHouses_CtoL_BuildingUpgrade>(request.bytes);
            auto result = NewRecord<PG_GuildHouses_LtoC_BuildingUpgradeResult>();
            result.BuildingDBID = upgrade.BuildingDBID;
            result.BuildingID = upgrade.BuildingID;
            const auto building = house.buildings.find(upgrade.BuildingDBID);
            if (!house.Owned() || building == house.buildings.end() || building->second.BuildingID != id::kSmithy ||
                upgrade.BuildingID != id::kGreatSmithy)
                return std::vector<ByteBuffer>{RecordBytes(result), ChatLine("That building can't be upgraded.")};
            building->second.Value0 = 2;
            building->second.BuildingID = id::kGreatSmithy;
            result.Value0 = 2;
            result.Result = 1;
            return std::vector<ByteBuffer>{RecordBytes(result)};
        });
        m_zone.On(PG_GuildHouses_CtoL_DeleteBuilding::kPGId, [this](const GamePacket& request) {
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            const std::int32_t dbid = RecordOf<PG_GuildHouses_CtoL_DeleteBuilding>(request.bytes).value;
            auto result = NewRecord<PG_GuildHouses_LtoC_DeleteBuildingResult>();
            result.value = dbid;
            if (!house.Owned() || !house.buildings.contains(dbid))
                return std::vector<ByteBuffer>{RecordBytes(result)};
            result.flag = 1;
            auto gone = NewRecord<PG_GuildHouses_LtoC_DelBuilding>();
            gone.value = dbid;
            // The result first, while the client still knows the building's name.
            std::vector<ByteBuffer> replies{RecordBytes(result), RecordBytes(gone)};
            house.buildings.erase(dbid);
            house.active.erase(dbid);
            return replies;
        });
        m_zone.On(PG_GuildHouses_CtoL_SetBuildingActive::kPGId, [this](const GamePacket& request) {
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            const auto set = RecordOf<PG_GuildHouses_CtoL_SetBuildingActive>(request.bytes);
            auto result = NewRecord<PG_GuildHouses_LtoC_SetBuildingActiveResult>();
            result.BuildingDBID = set.value;
            result.Active = set.flag;
            if (!house.Owned() || !house.buildings.contains(set.value))
                return std::vector<ByteBuffer>{RecordBytes(result)};
            result.Result = 1;
            house.active[set.value] = set.flag != 0;
            return std::vector<ByteBuffer>{RecordBytes(result), Active(set.value, set.flag != 0)};
        });
    }

    static ByteBuffer Active(std::int32_t dbid, bool active)
    {
        auto state = NewRecord<PG_GuildHouses_LtoC_BuildingActive>();
        state.value = dbid;
        state.flag = active ? 1 : 0;
        return RecordBytes(state);
    }

    bool Outside() const { return InMeadow(m_zone.State()); }

    /// Into the house's zone: the zone change, then the guild house's load from its start to its end, then the
    /// player.
    std::vector<ByteBuffer> Enter(std::int32_t guild)
    {
        ZoneState& state = m_zone.State();
        ZoneGuildHouse& house = state.guildHouse;
        // Each guild's house keeps its own buildings and furniture: the one last stood in is put by, and the one
        // entered taken up again, or begun afresh.
        if (house.guildId != guild) {
            if (house.guildId != 0)
                state.otherGuildHouses[house.guildId] = std::move(house);
            auto kept = state.otherGuildHouses.extract(guild);
            house = kept.empty() ? ZoneGuildHouse{} : std::move(kept.mapped());
        }
        const bool fresh = house.guildId == 0;
        house.inside = true;
        house.guildId = guild;
        house.outside = state.player;
        PlaceAtShore(state.player);
        auto visited = NewRecord<PG_GuildHouses_LtoC_VisitHouseResult>();
        visited.Result = 1;
        std::vector<ByteBuffer> replies{RecordBytes(visited)};
        for (ByteBuffer& packet : MoveTo(state, kHouseZone))
            replies.push_back(std::move(packet));
        const ByteBuffer player = std::move(replies.back());
        replies.pop_back();
        auto loading = NewRecord<PG_GuildHouses_LtoC_HouseInfoLoading>();
        loading.value = guild;
        replies.push_back(RecordBytes(loading));
        // A house is furnished only when it is begun: one entered again keeps its chest, style and bank as left.
        if (fresh && house.Owned())
            FurnishOwnHouse(state);
        else if (fresh)
            FurnishOpenHouse(state);
        if (!house.Owned())
            replies.push_back(BuildingList());
        for (const auto& [pos, piece] : house.furniture) {
            auto info = NewRecord<PG_GuildHouses_LtoC_FurnitureInfo>();
            info.Item = piece;
            replies.push_back(RecordBytes(info));
        }
        replies.push_back(Only(PG_GuildHouses_LtoC_HouseInfoLoadOK::kPGId));
        replies.push_back(player);
        return replies;
    }

    /// The guild's own chest stands ahead of where the player arrives, on the right; a table waits in the house's
    /// storage; the bank holds the guild's stacks.
    static void FurnishOwnHouse(ZoneState& state)
    {
        ZoneGuildHouse& house = state.guildHouse;
        house.style = id::kFieldstoneStyle;
        PutPiece(state, 0, id::kHouseChest).Layout = Standing(state.player, -80.0f, 26.0f, 0.0f);
        PutPiece(state, ZoneGuildHouse::kFirstStoragePlace, id::kHouseTable);
        for (const Banked& banked : kBankContents) {
            GuildBankItem item{};
            item.Page = banked.page;
            item.Pos = banked.pos;
            item.Item = NewItem(state.items, banked.objectId, banked.count);
            state.guildHouse.bank[banked.page * kGuildBankPlaces + banked.pos] = item;
        }
    }

    /// A piece of furniture at a furniture position of the house the player enters.
    static GuildHouseItem& PutPiece(ZoneState& state, std::int32_t pos, std::int32_t objectId)
    {
        GuildHouseItem& piece = state.guildHouse.furniture[pos];
        piece.FurniturePos = pos;
        piece.Item = NewItem(state.items, objectId, 1);
        return piece;
    }

    /// The Riverwatch's timber hall with its table ahead of the visitor and its two buildings, whose list comes
    /// with the house's load: the client tells a visitor's panel of no building list that comes after the load, as
    /// it asks for its own guild's.
    static void FurnishOpenHouse(ZoneState& state)
    {
        ZoneGuildHouse& house = state.guildHouse;
        house.style = id::kTimberStyle;
        PutPiece(state, 0, id::kHouseTable).Layout = Standing(state.player, -80.0f, 0.0f, 0.0f);
        for (const auto& [kind, point] : kOpenHouseBuildings) {
            GuildBuilding building{};
            building.Value0 = 1;
            building.BuildingDBID = house.nextBuildingDbid++;
            building.BuildingID = kind;
            std::memcpy(building.PointName, point.data(), std::min(point.size(), sizeof building.PointName));
            house.buildings[building.BuildingDBID] = building;
            house.active[building.BuildingDBID] = true;
        }
    }

    /// The buildings of the house the player stands in, under its guild's id.
    ByteBuffer BuildingList() const
    {
        const ZoneGuildHouse& house = m_zone.State().guildHouse;
        ByteBuffer bytes = ByteWriter()
                               .Write(std::int32_t{PG_GuildHouses_LtoC_BuildingInfo::kPGId})
                               .Write(house.guildId)
                               .Write(static_cast<std::int32_t>(house.buildings.size()))
                               .Take();
        for (const auto& [dbid, building] : house.buildings) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&building);
            bytes.insert(bytes.end(), raw, raw + sizeof building);
        }
        return bytes;
    }

    /// A page of the bank: its head, then each of its items with its place.
    ByteBuffer BankPage(std::int32_t page)
    {
        std::vector<GuildBankItem> items;
        const auto& bank = m_zone.State().guildHouse.bank;
        for (auto it = bank.lower_bound(page * kGuildBankPlaces);
             it != bank.end() && it->first < (page + 1) * kGuildBankPlaces; ++it)
            items.push_back(it->second);
        ByteBuffer bytes = ByteWriter()
                               .Write(std::int32_t{PG_GuildHouses_LtoC_GuildBankPage::kPGId})
                               .Write(page)
                               .Write(m_zone.State().guildHouse.pages)
                               .Write(std::int32_t{0})
                               .Write(static_cast<std::int32_t>(items.size()))
                               .Take();
        const auto* raw = reinterpret_cast<const std::uint8_t*>(items.data());
        bytes.insert(bytes.end(), raw, raw + items.size() * sizeof(GuildBankItem));
        return bytes;
    }

    /// One place of the bank as it is now: its item, or an empty place.
    ByteBuffer BankPlace(std::int32_t page, std::int32_t pos) const
    {
        auto fixed = NewRecord<PG_GuildHouses_LtoC_FixGuildBankItem>();
        const auto& bank = m_zone.State().guildHouse.bank;
        if (const auto held = bank.find(page * kGuildBankPlaces + pos); held != bank.end())
            fixed.Item = held->second;
        fixed.Item.Page = page;
        fixed.Item.Pos = pos;
        return RecordBytes(fixed);
    }

    /// What the player did with an item of the bank, of the page that holds or held it, and between which places:
    /// kept in that page's log, and told to a client that has that page's log.
    void LogEntry(std::int32_t kind, const GuildBankItem& moved, std::int32_t fromPos, std::int32_t toPos,
                  std::vector<ByteBuffer>& replies)
    {
        ZoneState& state = m_zone.State();
        GuildBankLogEntry entry{};
        entry.Page = moved.Page;
        entry.Time = static_cast<std::int32_t>(platform::UnixTime());
        entry.Kind = kind;
        entry.PlayerDBID = state.currentKey;
        entry.ItemObjectID = moved.Item.ObjID;
        entry.Count = moved.Item.Count;
        entry.From = fromPos;
        entry.To = toPos;
        state.guildHouse.log.push_back(entry);
        if (state.guildHouse.logsAsked.contains(entry.Page)) {
            auto added = NewRecord<PG_GuildHouses_LtoC_GuildBankLogAdd>();
            added.Entry = entry;
            replies.push_back(RecordBytes(added));
        }
    }

    /// The entries of one kind of a page's log, the oldest first: the first page's from before, and the moves made
    /// since the player came.
    ByteBuffer BankLog(std::int32_t page, std::int32_t kind) const
    {
        const ZoneState& state = m_zone.State();
        const auto now = static_cast<std::int32_t>(platform::UnixTime());
        std::vector<GuildBankLogEntry> entries;
        for (const Logged& logged : kBankLog) {
            if (page != 0 || logged.kind != kind)
                continue;
            GuildBankLogEntry entry{};
            entry.Page = page;
            entry.Time = now - logged.minutesAgo * 60;
            entry.Kind = logged.kind;
            entry.PlayerDBID = logged.byAlda ? ZoneScript::kAldaDbid : state.currentKey;
            entry.ItemObjectID = logged.objectId;
            entry.Count = logged.count;
            entry.From = logged.from;
            entry.To = logged.to;
            entries.push_back(entry);
        }
        for (const GuildBankLogEntry& made : state.guildHouse.log)
            if (made.Page == page && made.Kind == kind)
                entries.push_back(made);
        ByteBuffer bytes = ByteWriter()
                               .Write(std::int32_t{PG_GuildHouses_LtoC_GuildBankLog::kPGId})
                               .Write(static_cast<std::int32_t>(entries.size()))
                               .Take();
        const auto* raw = reinterpret_cast<const std::uint8_t*>(entries.data());
        bytes.insert(bytes.end(), raw, raw + entries.size() * sizeof(GuildBankLogEntry));
        return bytes;
    }
};

} // namespace

std::optional<std::vector<ByteBuffer>> AnswerHouseAction(ZoneScript& zone, std::int32_t kind, std::int32_t value)
{
    constexpr std::int32_t kChooseHouseType = 6;
    if (kind != kChooseHouseType)
        return std::nullopt;
    return HouseRecords(zone).ChangeType(value);
}

std::unique_ptr<ZoneFeature> MakeHouseFeature(ZoneScript& zone)
{
    return std::make_unique<HouseFeature>(zone);
}

std::unique_ptr<ZoneFeature> MakeGuildHouseFeature(ZoneScript& zone)
{
    return std::make_unique<GuildHouseFeature>(zone);
}

std::vector<ByteBuffer> ShowOutOfGuildHouse(ZoneState& state)
{
    if (!state.guildHouse.Owned())
        return {};
    std::vector<ByteBuffer> replies{
        wire::ChatLine("You are no longer of the Meadow Wardens, and are shown out of their house.")};
    for (ByteBuffer& packet : BackToMeadow(state, state.guildHouse.inside, state.guildHouse.outside,
                                           PG_GuildHouses_LtoC_CloseVisitHouse::kPGId))
        replies.push_back(std::move(packet));
    return replies;
}

} // namespace sample
