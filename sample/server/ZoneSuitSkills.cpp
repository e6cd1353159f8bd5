#include "game/packets/items/EQPackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

using namespace wire;

/// How near the scribe the player must stand while he reads a suit's runes.
constexpr float kScribeReach = 65.0f;
/// The answers to a reading: learned, or why not.
constexpr std::int32_t kLearned = 0;
constexpr std::int32_t kSuitNotWhole = 1;
constexpr std::int32_t kKnownAlready = 2;
constexpr std::int32_t kNoMoney = 3;
constexpr std::int32_t kCannotRead = 4;
/// The answers to a change of the plate.
constexpr std::int32_t kPlateSet = 0;
constexpr std::int32_t kPlateLocked = 2;
/// A laid piece's word: its place in the low half, where it lies (0 the bag, 1 what is worn) in the high one.
constexpr std::int32_t kFromBag = 0;
constexpr std::int32_t kFromWorn = 1;

/// The scribe reads the runes of a suit whose pieces the player lays before him, and teaches one of the suit's
/// skills for its fee; the player's skill plate keeps the learned skills that it uses, in the places it has.
class SuitSkillsFeature final : public ZoneFeature {
public:
    explicit SuitSkillsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OfferAtNpc(ZoneScript::kScribeGItemId, "Read the runes of a suit", [this] {
            m_zone.State().suits.open = true;
            auto open = NewRecord<PG_EQ_LtoC_SuitSkillOpen>();
            open.value = ZoneScript::kScribeGItemId;
            return std::vector<ByteBuffer>{RecordBytes(open)};
        });
        m_zone.On(PG_EQ_CtoL_SuitSkillClose::kPGId, [this](const GamePacket&) {
            m_zone.State().suits.open = false;
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_EQ_CtoL_SuitSkillLearn::kPGId, [this](const GamePacket& request) { return OnLearn(request); });
        m_zone.On(PG_EQ_CtoL_SuitSkillSet::kPGId, [this](const GamePacket& request) { return OnPlate(request); });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        ZoneSuits& suits = state.suits;
        if (!suits.started) {
            // The Traveller's Garb's Quake is learned and on the plate's first place from the start.
            suits.started = true;
            suits.learned = {id::kQuake};
            suits.plate[0] = id::kQuake;
        }
        if (state.options.suits && !suits.given) {
            suits.given = true;
            // And the breeches of the Traveller's Garb, whose vest is worn.
            for (const std::int32_t piece : {+id::kWardenHood, +id::kWardenGloves, +id::kTravellerBreeches})
                if (const std::int32_t slot = FreeBagSlot(state.items); slot >= 0)
                    state.items.body[static_cast<std::size_t>(slot)] = NewItem(state.items, piece, 1);
            std::ranges::copy(state.items.body, store.Body);
        }
        store.Value8000 = static_cast<std::int32_t>(suits.learned.size());
        std::ranges::copy(suits.learned, store.Values8200);
        store.IdListCount = ZoneSuits::kUnlockedSlots;
        std::ranges::copy(suits.plate, store.IdList);
    }

    void OnLeft() override { m_zone.State().suits.open = false; }

private:
    bool NearTheScribe() const
    {
        const ZoneState& state = m_zone.State();
        const ZoneUnit* scribe = m_zone.FindUnit(ZoneScript::kScribeGItemId);
        return scribe && std::hypot(scribe->x - state.player.x, scribe->z - state.player.z) <= kScribeReach;
    }

    static ByteBuffer LearnResult(std::int32_t skillId, std::int32_t code)
    {
        auto result = NewRecord<PG_EQ_LtoC_SuitSkillLearnResult>();
        result.value1 = skillId;
        result.value2 = code;
        return RecordBytes(result);
    }

    /// A reading: the laid pieces, from the bag or worn, must be the whole suit, and the skill one of the suit's that
    /// the player does not know yet; the fee is paid from the bag's money.
    std::vector<ByteBuffer> OnLearn(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        const auto asked = RecordOf<PG_EQ_CtoL_SuitSkillLearn>(request.bytes);
        if (!state.suits.open || !NearTheScribe() || asked.count < 1 ||
            asked.count > static_cast<std::int32_t>(PG_EQ_CtoL_SuitSkillLearn::kMaxValues))
            return {LearnResult(asked.value, kCannotRead)};
        // The suit is the one that the first laid piece belongs to; every piece of it must be laid.
        std::vector<std::int32_t> laid;
        for (std::int32_t i = 0; i < asked.count; ++i) {
            const auto word = static_cast<std::uint32_t>(asked.values[i]);
            const std::size_t place = word & 0xFFFFu;
            const auto from = static_cast<std::int32_t>(word >> 16);
            if (from == kFromBag && place < ZoneItems::kBodyCount)
                laid.push_back(state.items.body[place].ObjID);
            else if (from == kFromWorn && place < ZoneItems::kWornCount)
                laid.push_back(state.items.worn[place].ObjID);
            else
                return {LearnResult(asked.value, kSuitNotWhole)};
        }
        const GameObjDbStructEx* first = ObjectRecord(laid.front());
        const GameObjDbStructEx* suit = first ? ObjectRecord(first->Item.SuitID) : nullptr;
        if (!IsSuit(suit))
            return {LearnResult(asked.value, kCannotRead)};
        std::vector<std::int32_t> pieces(suit->Suit.SuitList,
                                         suit->Suit.SuitList + std::clamp(suit->Suit.TotalCount, 0, 10));
        for (const std::int32_t piece : laid)
            std::erase(pieces, piece);
        if (!pieces.empty())
            return {LearnResult(asked.value, kSuitNotWhole)};
        const std::int32_t* skills = suit->Suit.SuitISkillD;
        if (asked.value == 0 || std::find(skills, skills + 4, asked.value) == skills + 4)
            return {LearnResult(asked.value, kCannotRead)};
        if (std::ranges::find(state.suits.learned, asked.value) != state.suits.learned.end())
            return {LearnResult(asked.value, kKnownAlready)};
        if (state.items.money < suit->Suit.SuitSkillMoney)
            return {LearnResult(asked.value, kNoMoney)};
        state.items.money -= suit->Suit.SuitSkillMoney;
        state.suits.learned.push_back(asked.value);
        return {MoneyInfo(state.items), LearnResult(asked.value, kLearned)};
    }

    /// A place of the plate takes a learned suit skill, or is emptied with 0; only the unlocked places change.
    std::vector<ByteBuffer> OnPlate(const GamePacket& request)
    {
        ZoneSuits& suits = m_zone.State().suits;
        const auto asked = RecordOf<PG_EQ_CtoL_SuitSkillSet>(request.bytes);
        auto result = NewRecord<PG_EQ_LtoC_SuitSkillResult>();
        const bool learned = asked.value1 == 0 || std::ranges::find(suits.learned, asked.value1) != suits.learned.end();
        if (asked.value2 < 0 || asked.value2 >= ZoneSuits::kUnlockedSlots || !learned) {
            result.value = kPlateLocked;
            return {RecordBytes(result)};
        }
        suits.plate[static_cast<std::size_t>(asked.value2)] = asked.value1;
        result.value = kPlateSet;
        return {RecordBytes(result)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeSuitSkillsFeature(ZoneScript& zone)
{
    return std::make_unique<SuitSkillsFeature>(zone);
}

} // namespace sample
