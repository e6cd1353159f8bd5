#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/items/ItemPackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleItemWindows.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>

namespace sample {
namespace {

using namespace wire;

constexpr std::size_t kResult = 50;
constexpr std::size_t kFirstInput = 51;
constexpr std::size_t kEnd = 60;
/// What the drawing needs: the gear and the scroll beside it.
constexpr std::size_t kDrawnGear = 51;
constexpr std::size_t kScroll = 52;
constexpr std::int32_t kEnergyValue = 42;
constexpr std::int32_t kShardsPerCrystal = 3;
constexpr std::int32_t kStartingEnergy = 2;

ByteBuffer Energy(std::int32_t energy)
{
    auto record = NewRecord<PG_RoleValue_LtoC_SetRoleValue>();
    record.valueId = kEnergyValue;
    record.value = energy;
    return RecordBytes(record);
}

/// The bag's magic box, in body places 50 to 59: three ember shards put in make a crystal, and a scroll of drawing
/// beside a piece of gear draws its first ability out into a stone. Each use spends a point of the box's energy.
class MagicBoxFeature final : public ZoneFeature {
public:
    explicit MagicBoxFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Item_CtoL_MagicBoxRequest::kPGId, [this](const GamePacket&) { return OnCombine(); });
        m_zone.On(PG_Item_CtoL_MagicBoxDrawStone::kPGId, [this](const GamePacket&) { return OnDraw(); });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        ZoneItems& items = m_zone.State().items;
        if (!items.boxGiven) {
            items.boxGiven = true;
            items.boxEnergy = kStartingEnergy;
        }
        base.KeyItems.SetFlag(RoleDataEx::KeyItemBit(item_id::kMagicBoxKey));
        store.Value42 = items.boxEnergy;
    }

private:
    std::vector<ByteBuffer> OnCombine()
    {
        ZoneItems& items = m_zone.State().items;
        auto result = NewRecord<PG_Item_LtoC_MagicBoxResult>();
        std::int32_t shards = 0;
        bool others = false;
        for (std::size_t place = kFirstInput; place < kEnd; ++place) {
            const ItemFieldStruct& item = items.body[place];
            if (item.ObjID == item_id::kEmberShard)
                shards += item.Count;
            else
                others = others || item.ObjID != 0;
        }
        if (!m_zone.State().inWorld || items.boxEnergy <= 0 || others || items.body[kResult].ObjID != 0 ||
            shards == 0 || shards % kShardsPerCrystal != 0)
            return {RecordBytes(result)};
        for (std::size_t place = kFirstInput; place < kEnd; ++place)
            items.body[place] = {};
        items.body[kResult] = NewItem(items, item_id::kEmberCrystal, shards / kShardsPerCrystal);
        --items.boxEnergy;
        result.item = items.body[kResult];
        result.result = 1;
        return {Energy(items.boxEnergy), RecordBytes(result)};
    }

    std::vector<ByteBuffer> OnDraw()
    {
        ZoneItems& items = m_zone.State().items;
        auto result = NewRecord<PG_Item_LtoC_MagicBoxDrawStoneResult>();
        ItemFieldStruct& gear = items.body[kDrawnGear];
        ItemFieldStruct& scroll = items.body[kScroll];
        if (!m_zone.State().inWorld || items.boxEnergy <= 0 || items.body[kResult].ObjID != 0 ||
            scroll.ObjID != item_id::kDrawingScroll || gear.ObjID == 0 || gear.Inherent[0] == 0)
            return {RecordBytes(result)};
        ItemFieldStruct stone = NewItem(items, item_id::kAbilityStone, 1);
        stone.Inherent[0] = gear.Inherent[0];
        items.body[kResult] = stone;
        std::shift_left(std::begin(gear.Inherent), std::end(gear.Inherent), 1);
        gear.Inherent[std::size(gear.Inherent) - 1] = 0;
        if (--scroll.Count <= 0)
            scroll = {};
        --items.boxEnergy;
        result.result = 1;
        return {SetItem(items.body[kResult], ItemContainer::Body, static_cast<std::int32_t>(kResult)),
                SetItem(gear, ItemContainer::Body, static_cast<std::int32_t>(kDrawnGear)),
                SetItem(scroll, ItemContainer::Body, static_cast<std::int32_t>(kScroll)), Energy(items.boxEnergy),
                RecordBytes(result)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeMagicBoxFeature(ZoneScript& zone)
{
    return std::make_unique<MagicBoxFeature>(zone);
}

} // namespace sample
