#include "game/packets/login/LoginPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <cstring>
#include <memory>
#include <string>

namespace sample {
namespace {

using namespace wire;

/// The first reward is claimable at once; the second after a minute in the world.
constexpr std::int32_t kFirstReward = 1;
constexpr std::int32_t kSecondReward = 2;
constexpr std::int32_t kWaitSeconds = 60;
constexpr std::int32_t kFirstGold = 5;
constexpr std::int32_t kFirstMoney = 100;
constexpr std::int32_t kSecondPotions = 2;
/// The two pages: today's (0) and tomorrow's (1).
constexpr std::int32_t kLastPage = 1;
constexpr std::int32_t kFirstPage = 0;
/// The page's dates: year, month and day.
constexpr std::int32_t kDates[3] = {2026, 12, 30};
constexpr char16_t kDescription[] = u"Daily rewards";
constexpr std::int32_t kItemReward = 1;
constexpr std::int32_t kSecondsTimer = 1;
/// The answers to a claim.
constexpr std::int32_t kClaimed = 0;
constexpr std::int32_t kNoSuchReward = 1;
constexpr std::int32_t kClaimedBefore = 2;
constexpr std::int32_t kBagFull = 3;
constexpr std::int32_t kNotYet = 6;
/// The entries' states on the wire.
constexpr std::int32_t kClaimable = 0;
constexpr std::int32_t kWaiting = 1;
constexpr std::int32_t kDone = 2;

struct Reward {
    std::int32_t type, id, count, effectTime, extra;
};
static_assert(sizeof(Reward) == sizeof(LoginBonusFirstItem));
struct Timer {
    std::int32_t kind, reserved, time, reserved2[2], amount;
};
static_assert(sizeof(Timer) == sizeof(LoginBonusSecondItem));

template <class T>
void Append(ByteBuffer& packet, const T& value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    packet.insert(packet.end(), bytes, bytes + sizeof value);
}

/// The login bonus: two rewards a day, gold and coins at once and healing potions after a minute; each is claimed
/// once. The client asks for its pages as soon as it is in the world.
class LoginBonusFeature final : public ZoneFeature {
public:
    explicit LoginBonusFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Login_CtoL_LoginBonusPageRequest::kPGId, [this](const GamePacket& request) {
            if (!Active())
                return std::vector<ByteBuffer>{};
            const auto page = RecordOf<PG_Login_CtoL_LoginBonusPageRequest>(request.bytes).value;
            ZoneState& state = m_zone.State();
            if (page == 0 && !state.loginBonus.shownMs)
                state.loginBonus.shownMs = state.nowMs;
            auto range = NewRecord<PG_Login_LtoC_LoginBonusValue>();
            range.low = static_cast<std::uint32_t>(kLastPage);
            range.high = static_cast<std::uint32_t>(kFirstPage);
            return std::vector<ByteBuffer>{RecordBytes(range), Page(page)};
        });
        m_zone.On(PG_Login_CtoL_LoginBonusRequest::kPGId, [this](const GamePacket& request) {
            if (!Active())
                return std::vector<ByteBuffer>{};
            const std::int32_t id = RecordOf<PG_Login_CtoL_LoginBonusRequest>(request.bytes).value;
            auto answer = NewRecord<PG_Login_LtoC_LoginBonusResult>();
            answer.values[0] = id;
            std::vector<ByteBuffer> given;
            answer.values[1] = Claim(id, given);
            given.insert(given.begin(), RecordBytes(answer));
            return given;
        });
    }

private:
    bool Active() const { return m_zone.State().options.loginBonus && m_zone.State().inWorld; }

    /// How long the wait of the later reward has run: since today's page was first given.
    std::int32_t SecondsWaited() const
    {
        const ZoneState& state = m_zone.State();
        const std::optional<std::uint32_t> since = state.loginBonus.shownMs;
        return since ? static_cast<std::int32_t>((state.nowMs - *since) / 1000) : 0;
    }

    /// Claims a reward: its gold goes to the player's money and its potions into the bag, with the packets that
    /// tell the client so in `given`.
    std::int32_t Claim(std::int32_t id, std::vector<ByteBuffer>& given)
    {
        ZoneState& state = m_zone.State();
        ZoneLoginBonus& bonus = state.loginBonus;
        if (id != kFirstReward && id != kSecondReward)
            return kNoSuchReward;
        if (bonus.claimed.contains(id))
            return kClaimedBefore;
        if (id == kSecondReward && SecondsWaited() < kWaitSeconds)
            return kNotYet;
        if (id == kFirstReward) {
            state.items.money += kFirstGold;
            given.push_back(MoneyInfo(state.items));
        } else {
            const auto placed = AddToBag(state.items, id::kHealingPotion, kSecondPotions);
            if (!placed)
                return kBagFull;
            for (const std::int32_t position : *placed)
                given.push_back(
                    SetItem(state.items.body[static_cast<std::size_t>(position)], ItemContainer::Body, position));
        }
        bonus.claimed.insert(id);
        return kClaimed;
    }

    std::int32_t StateOf(std::int32_t id) const
    {
        if (m_zone.State().loginBonus.claimed.contains(id))
            return kDone;
        return id == kSecondReward && SecondsWaited() < kWaitSeconds ? kWaiting : kClaimable;
    }

    /// Page 0 holds today's rewards as they stand; any later page the same rewards, all of them still to come.
    ByteBuffer Page(std::int32_t number) const
    {
        auto head = NewRecord<PG_Login_LtoC_LoginBonusList>();
        std::copy(std::begin(kDates), std::end(kDates), head.values);
        head.values[3] = number;
        head.textBytes = static_cast<std::int32_t>(sizeof kDescription);
        head.entryCount = 2;
        ByteBuffer packet;
        Append(packet, head);
        Append(packet, kDescription);

        LoginBonusEntryHead first{};
        first.values[0] = kFirstReward;
        first.firstCount = 1;
        first.lastValues[0] = kFirstMoney;
        first.lastValues[1] = number == 0 ? StateOf(kFirstReward) : kWaiting;
        Append(packet, first);
        Append(packet, Reward{kItemReward, id::kGold, kFirstGold, 0, 0});

        LoginBonusEntryHead second{};
        second.values[0] = kSecondReward;
        second.firstCount = 1;
        second.secondCount = 1;
        second.lastValues[1] = number == 0 ? StateOf(kSecondReward) : kWaiting;
        Append(packet, second);
        Append(packet, Reward{kItemReward, id::kHealingPotion, kSecondPotions, 0, 0});
        const std::int32_t left = number == 0 ? std::max(0, kWaitSeconds - SecondsWaited()) : kWaitSeconds;
        Append(packet, Timer{kSecondsTimer, 0, kWaitSeconds, {}, left});
        return packet;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeLoginBonusFeature(ZoneScript& zone)
{
    return std::make_unique<LoginBonusFeature>(zone);
}

} // namespace sample
