#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace sample {
namespace {

using namespace wire;

/// Two pieces stand closer than this, in world units, only on top of each other.
constexpr float kNearestPieces = 25.0f;

bool InHouse(std::int32_t pos)
{
    return pos >= 0 && pos < ZoneGuildHouse::kHousePlaces;
}

bool InStorage(std::int32_t pos)
{
    return pos >= ZoneGuildHouse::kFirstStoragePlace &&
           pos < ZoneGuildHouse::kFirstStoragePlace + ZoneGuildHouse::kStoragePlaces;
}

const GuildHouseStyle* FindStyle(std::int32_t styleId)
{
    const auto style = std::ranges::find(kGuildHouseStyles, styleId, &GuildHouseStyle::id);
    return style == std::end(kGuildHouseStyles) ? nullptr : &*style;
}

/// The guild house's furnishing: its pieces moved between the house's places and its storage, set down and turned
/// where they stand, and sent back to the storage; the house's style, which the guild's leader buys from the coffers;
/// and the rights of the ranks on each page of the guild's bank, which the leader sets.
class GuildFurnishingFeature final : public ZoneFeature {
public:
    explicit GuildFurnishingFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_GuildHouses_CtoL_MoveFurniture::kPGId, [this](const GamePacket& request) {
            const auto move = RecordOf<PG_GuildHouses_CtoL_MoveFurniture>(request.bytes);
            auto result = NewRecord<PG_GuildHouses_LtoC_MoveFurnitureResult>();
            result.Values[0] = move.FurniturePos;
            result.Values[1] = move.TargetPos;
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            const bool valid = house.Owned() && house.furniture.contains(move.FurniturePos) &&
                               (InHouse(move.TargetPos) || InStorage(move.TargetPos));
            if (!valid)
                return std::vector<ByteBuffer>{RecordBytes(result)};
            if (house.furniture.contains(move.TargetPos))
                return std::vector<ByteBuffer>{RecordBytes(result), ChatLine("That place is taken.")};
            std::vector<ByteBuffer> replies = Move(house, move.FurniturePos, move.TargetPos);
            result.Result = 1;
            replies.push_back(RecordBytes(result));
            return replies;
        });
        m_zone.On(PG_GuildHouses_CtoL_FurnitureLayoutRequest::kPGId, [this](const GamePacket& request) {
            const auto asked = RecordOf<PG_GuildHouses_CtoL_FurnitureLayoutRequest>(request.bytes);
            auto result = NewRecord<PG_GuildHouses_LtoC_FurnitureLayoutResult>();
            result.value = asked.FurniturePos;
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            const auto piece = house.furniture.find(asked.FurniturePos);
            if (!house.Owned() || piece == house.furniture.end() || !InHouse(asked.FurniturePos) ||
                !Finite(asked.Layout))
                return std::vector<ByteBuffer>{RecordBytes(result)};
            if ((asked.Layout.Flags & HouseItemLayout::kPlaced) && Crowded(house, asked.FurniturePos, asked.Layout))
                return std::vector<ByteBuffer>{RecordBytes(result), ChatLine("Another piece stands there.")};
            piece->second.Layout = asked.Layout;
            result.flag = 1;
            return std::vector<ByteBuffer>{Fixed(house, asked.FurniturePos), RecordBytes(result)};
        });
        m_zone.On(PG_GuildHouses_CtoL_FurnitureSendBack::kPGId, [this](const GamePacket& request) {
            const std::int32_t pos = RecordOf<PG_GuildHouses_CtoL_FurnitureSendBack>(request.bytes).value;
            auto result = NewRecord<PG_GuildHouses_LtoC_FurnitureSendBackResult>();
            result.value = pos;
            ZoneGuildHouse& house = m_zone.State().guildHouse;
            if (!house.Owned() || !house.furniture.contains(pos) || InStorage(pos))
                return std::vector<ByteBuffer>{RecordBytes(result)};
            std::int32_t free = ZoneGuildHouse::kFirstStoragePlace;
            while (InStorage(free) && house.furniture.contains(free))
                ++free;
            if (!InStorage(free))
                return std::vector<ByteBuffer>{RecordBytes(result), ChatLine("The storage is full.")};
            std::vector<ByteBuffer> replies = Move(house, pos, free);
            result.flag = 1;
            replies.push_back(RecordBytes(result));
            return replies;
        });
        m_zone.On(PG_GuildHouses_CtoL_PlaceBagItem::kPGId, [this](const GamePacket& request) {
            return PlaceBagItem(RecordOf<PG_GuildHouses_CtoL_PlaceBagItem>(request.bytes));
        });
        m_zone.On(PG_GuildHouses_CtoL_HouseStyleRequest::kPGId, [this](const GamePacket&) {
            const ZoneGuildHouse& house = m_zone.State().guildHouse;
            if (!house.inside)
                return std::vector<ByteBuffer>{};
            auto style = NewRecord<PG_GuildHouses_LtoC_HouseStyle>();
            style.value = house.style;
            return std::vector<ByteBuffer>{RecordBytes(style)};
        });
        m_zone.On(PG_GuildHouses_CtoL_ApplyStyle::kPGId, [this](const GamePacket& request) {
            return ApplyStyle(RecordOf<PG_GuildHouses_CtoL_ApplyStyle>(request.bytes).value);
        });
        m_zone.On(PG_GuildHouses_CtoL_SetStoreConfig::kPGId, [this](const GamePacket& request) {
            return SetStoreConfig(RecordOf<PG_GuildHouses_CtoL_SetStoreConfig>(request.bytes).Config);
        });
    }

    /// A member of the guild carries the guild house's bunk in the first free place of the bag.
    void FillRole(RoleBaseBlock&, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.guildFurniture || !IsGuildMember(state) || state.items.bunkGiven)
            return;
        state.items.bunkGiven = true;
        if (const std::int32_t slot = FreeBagSlot(state.items); slot >= 0) {
            ItemFieldStruct& bunk = state.items.body[static_cast<std::size_t>(slot)];
            bunk = NewItem(state.items, id::kGuildBunk, 1);
            store.Body[slot] = bunk;
        }
    }

private:
    /// The guild's leader: a member who did not join the guild of the other account's player.
    bool Leads() const
    {
        const ZoneState& state = m_zone.State();
        return IsGuildMember(state) && !state.options.guildless;
    }

    std::vector<ByteBuffer> ApplyStyle(std::int32_t styleId)
    {
        ZoneState& state = m_zone.State();
        ZoneGuildHouse& house = state.guildHouse;
        auto result = NewRecord<PG_GuildHouses_LtoC_ApplyStyleResult>();
        result.value = styleId;
        const GuildHouseStyle* style = FindStyle(styleId);
        if (!house.Owned() || !style)
            return {RecordBytes(result)};
        if (!Leads())
            return {RecordBytes(result), ChatLine("Only the guild's leader chooses the house's style.")};
        if (styleId == house.style)
            return {RecordBytes(result), ChatLine(std::string("The house is a ") + style->name + " already.")};
        if (style->cost > state.guild.money)
            return {RecordBytes(result),
                    ChatLine(std::string("The guild's coffers hold too little for the ") + style->name + ".")};
        state.guild.money -= style->cost;
        house.style = styleId;
        result.flag = 1;
        // The guild window hears of the coffers that paid.
        auto resources = NewRecord<PG_Guild_LtoC_GuildResourceUpdate>();
        resources.Value = state.guild.money;
        return {RecordBytes(result), RecordBytes(resources), MeadowWardensInfo(m_zone),
                ChatLine("The guild pays " + std::to_string(style->cost) + " gold for the " + style->name + ".")};
    }

    std::vector<ByteBuffer> SetStoreConfig(GuildBankStoreConfig config)
    {
        ZoneGuildHouse& house = m_zone.State().guildHouse;
        auto result = NewRecord<PG_GuildHouses_LtoC_SetStoreConfigResult>();
        if (!house.Owned() || config.Page < 0 || config.Page >= house.pages)
            return {RecordBytes(result)};
        if (!Leads())
            return {RecordBytes(result), ChatLine("Only the guild's leader sets the bank's rights.")};
        for (GuildBankStoreConfig::Rank& rank : config.Ranks)
            rank.Limit = std::clamp(rank.Limit, 0, kGuildBankPlaces - 1);
        house.storeConfigs[config.Page] = config;
        result.Result = 1;
        return {RecordBytes(result), GuildBankStoreConfigRecord(house, config.Page),
                ChatLine("The ranks' rights on page " + std::to_string(config.Page + 1) + " are set.")};
    }

    /// A piece of furniture from a bag place into an empty furniture position, where it does not stand yet; or the
    /// piece of a position into an empty bag place. The answer comes first, then the position and the bag place as
    /// they now are, so that the client lets go of the bag item it holds back either way.
    std::vector<ByteBuffer> PlaceBagItem(const PG_GuildHouses_CtoL_PlaceBagItem& asked)
    {
        ZoneState& state = m_zone.State();
        ZoneGuildHouse& house = state.guildHouse;
        auto result = NewRecord<PG_GuildHouses_LtoC_PlaceBagItemResult>();
        result.Values[0] = asked.BodyPos;
        result.Values[1] = asked.FurniturePos;
        ItemFieldStruct* bag = BagPlaceOf(state.items, asked.BodyPos);
        std::vector<ByteBuffer> replies{RecordBytes(result)};
        const char* refusal = nullptr;
        if (!house.inside)
            refusal = "Furniture goes in and out only inside the guild house.";
        else if (!house.Owned())
            refusal = "A guest furnishes no other guild's house.";
        else if (!IsGuildMember(state))
            refusal = "Only the guild's members furnish its house.";
        else if (!bag || !(InHouse(asked.FurniturePos) || InStorage(asked.FurniturePos)))
            refusal = "There is no such place.";
        else if (bag->ObjID != 0 && house.furniture.contains(asked.FurniturePos))
            refusal = "That place is taken.";
        else if (bag->ObjID != 0 && std::ranges::find(kFurnitureItems, bag->ObjID) == std::end(kFurnitureItems))
            refusal = "Only furniture goes into the guild house.";
        else if (bag->ObjID == 0 && !house.furniture.contains(asked.FurniturePos))
            refusal = "No piece stands in that place.";
        if (refusal) {
            replies.push_back(ChatLine(refusal));
        } else if (bag->ObjID != 0) {
            GuildHouseItem& piece = house.furniture[asked.FurniturePos];
            piece = {};
            piece.PlayerDBID = state.currentKey;
            piece.FurniturePos = asked.FurniturePos;
            piece.Item = *bag;
            *bag = {};
            result.Result = 1;
        } else {
            *bag = house.furniture.at(asked.FurniturePos).Item;
            house.furniture.erase(asked.FurniturePos);
            result.Result = 1;
        }
        replies.front() = RecordBytes(result);
        if (house.inside && (InHouse(asked.FurniturePos) || InStorage(asked.FurniturePos)))
            replies.push_back(Fixed(house, asked.FurniturePos));
        if (bag)
            replies.push_back(SetItem(*bag, ItemContainer::Body, asked.BodyPos));
        return replies;
    }

    /// A piece goes to a free place: the place it left is told empty, then the place it took. A piece put into the
    /// storage no longer stands.
    static std::vector<ByteBuffer> Move(ZoneGuildHouse& house, std::int32_t from, std::int32_t to)
    {
        auto moved = house.furniture.extract(from);
        moved.key() = to;
        moved.mapped().FurniturePos = to;
        if (InStorage(to))
            moved.mapped().Layout.Flags &= ~HouseItemLayout::kPlaced;
        house.furniture.insert(std::move(moved));
        return {Fixed(house, from), Fixed(house, to)};
    }

    /// One furniture position as it is now: its piece, or an empty place.
    static ByteBuffer Fixed(const ZoneGuildHouse& house, std::int32_t pos)
    {
        auto fixed = NewRecord<PG_GuildHouses_LtoC_FixFurniture>();
        if (const auto piece = house.furniture.find(pos); piece != house.furniture.end())
            fixed.Item = piece->second;
        fixed.Item.FurniturePos = pos;
        return RecordBytes(fixed);
    }

    static bool Finite(const HouseItemLayout& layout)
    {
        const float values[] = {layout.Position[0], layout.Position[1], layout.Position[2], layout.Up[0],
                                layout.Up[1],       layout.Up[2],       layout.Angle};
        return std::ranges::all_of(values, [](float v) { return std::isfinite(v); });
    }

    /// Whether another piece that stands in the house is too near the place.
    static bool Crowded(const ZoneGuildHouse& house, std::int32_t pos, const HouseItemLayout& layout)
    {
        return std::ranges::any_of(house.furniture, [&](const auto& entry) {
            const HouseItemLayout& other = entry.second.Layout;
            return entry.first != pos && (other.Flags & HouseItemLayout::kPlaced) &&
                   std::hypot(other.Position[0] - layout.Position[0], other.Position[2] - layout.Position[2]) <
                       kNearestPieces;
        });
    }
};

} // namespace

ByteBuffer GuildBankStoreConfigRecord(const ZoneGuildHouse& house, std::int32_t page)
{
    auto record = NewRecord<PG_GuildHouses_LtoC_StoreConfig>();
    if (const auto set = house.storeConfigs.find(page); set != house.storeConfigs.end()) {
        record.Config = set->second;
    } else {
        // Until the leader says otherwise, every rank puts in and takes out as it likes.
        for (GuildBankStoreConfig::Rank& rank : record.Config.Ranks)
            rank.Flags = GuildBankStoreConfig::Rank::kRight1 | GuildBankStoreConfig::Rank::kRight2;
    }
    record.Config.Page = page;
    return RecordBytes(record);
}

std::unique_ptr<ZoneFeature> MakeGuildFurnishingFeature(ZoneScript& zone)
{
    return std::make_unique<GuildFurnishingFeature>(zone);
}

} // namespace sample
