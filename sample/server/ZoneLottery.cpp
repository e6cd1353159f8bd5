#include "game/packets/commerce/LotteryPackets.h"
#include "gamedata/database/TableRows.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kMaxPrizeMoney = 100000;
/// How near the keeper the player stands to deal with the lottery, as its windows stay open only there.
constexpr float kKeeperReach = 65.0f;
constexpr std::int32_t kCombinationCost = 500;
/// What one winning combination of each tier pays: five, four and three numbers matched.
constexpr std::int32_t kTierPrizes[3] = {5000, 500, 50};
constexpr std::size_t kTicketVersion = 32;
constexpr std::size_t kTicketCount = 36;

std::int32_t Choose(std::int32_t n, std::int32_t k)
{
    if (k < 0 || n < k)
        return 0;
    std::int64_t result = 1;
    for (std::int32_t i = 1; i <= k; ++i)
        result = result * (n - k + i) / i;
    return static_cast<std::int32_t>(result);
}

/// The lottery keeper by the place of arrival: tickets sold for chosen numbers and paid in runestones (the word
/// "lottery"), the draw (the word "draw") and the exchange of a drawn ticket for its prize (the word "prize").
class LotteryFeature final : public ZoneFeature {
public:
    explicit LotteryFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("lottery", [this](std::string_view) { return Open<PG_Lottery_LtoC_OpenBuyLottery>(); });
        m_zone.OnWord("prize", [this](std::string_view) { return Open<PG_Lottery_LtoC_OpenExchangePrize>(); });
        m_zone.OfferAtNpc(ZoneScript::kLotteryKeeperGItemId, "I would buy a ticket",
                          [this] { return Open<PG_Lottery_LtoC_OpenBuyLottery>(); });
        m_zone.OfferAtNpc(ZoneScript::kLotteryKeeperGItemId, "I would claim a prize",
                          [this] { return Open<PG_Lottery_LtoC_OpenExchangePrize>(); });
        m_zone.OnWord("draw", [this](std::string_view) { return OnDraw(); });
        m_zone.On(PG_Lottery_CtoL_LotteryInfoRequest::kPGId, [this](const GamePacket&) {
            auto info = NewRecord<PG_Lottery_LtoC_LotteryInfo>();
            info.MaxPrizeMoney = kMaxPrizeMoney;
            info.Version = Lottery().version;
            return std::vector<ByteBuffer>{RecordBytes(info)};
        });
        m_zone.On(PG_Lottery_CtoL_LotteryHistoryRequest::kPGId, [this](const GamePacket&) { return History(); });
        m_zone.On(PG_Lottery_CtoL_BuyLottery::kPGId, [this](const GamePacket& request) { return OnBuy(request); });
        m_zone.On(PG_Lottery_CtoL_ExchangePrize::kPGId,
                  [this](const GamePacket& request) { return OnExchange(request); });
        for (const std::int32_t close :
             {PG_Lottery_CtoL_CloseBuyLottery::kPGId, PG_Lottery_CtoL_CloseExchangePrize::kPGId})
            m_zone.On(close, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& /*store*/) override
    {
        if (Lottery().version == 0)
            Lottery().version = kLotteryVersion;
    }

private:
    ZoneLottery& Lottery() { return m_zone.State().lottery; }

    template <class Record>
    std::vector<ByteBuffer> Open()
    {
        const ZoneUnit* keeper = m_zone.FindUnit(ZoneScript::kLotteryKeeperGItemId);
        if (!m_zone.State().inWorld || !keeper)
            return {};
        if (!UnitWithin(m_zone, ZoneScript::kLotteryKeeperGItemId, kKeeperReach))
            return {TooFarLine(keeper->name)};
        auto open = NewRecord<Record>();
        open.GItemID = ZoneScript::kLotteryKeeperGItemId;
        return {RecordBytes(open)};
    }

    /// The draw of the lottery whose tickets are sold; the next lottery's tickets are sold from then on.
    std::vector<ByteBuffer> OnDraw()
    {
        ZoneLottery& lottery = Lottery();
        if (!m_zone.State().inWorld || lottery.drawn)
            return {};
        lottery.drawn = true;
        auto draw = NewRecord<PG_Lottery_LtoC_RunLottery>();
        draw.Draw.Version = lottery.version++;
        std::ranges::copy(kLotteryDrawnNumbers, draw.Draw.Number);
        std::ranges::copy(kTierPrizes, draw.Draw.Values);
        return {RecordBytes(draw)};
    }

    /// The last five draws, the newest first: the sample's draw once it has been, and earlier ones before it.
    std::vector<ByteBuffer> History()
    {
        const ZoneLottery& lottery = Lottery();
        auto history = NewRecord<PG_Lottery_LtoC_LotteryHistoryInfo>();
        const std::int32_t newest = lottery.version - 1;
        for (int row = 0; row < kLotteryHistoryRows; ++row) {
            LotteryDraw& draw = history.Draws[row];
            draw.Version = row == kLotteryHistoryRows - 1 ? -1 : newest - row;
            for (int n = 0; n < kLotteryDrawnCount; ++n)
                draw.Number[n] = row == 0 && lottery.drawn ? kLotteryDrawnNumbers[n] : 1 + (row * 3 + n * 4) % 20;
            std::ranges::copy(kTierPrizes, draw.Values);
        }
        return {RecordBytes(history)};
    }

    std::vector<ByteBuffer> OnBuy(const GamePacket& request)
    {
        const auto buy = RecordOf<PG_Lottery_CtoL_BuyLottery>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Lottery_LtoC_BuyLotteryResult>();
        const std::int32_t cost = Choose(buy.Count, 5) * kCombinationCost;
        const std::int32_t free = FreeBagSlot(state.items);
        // The keeper takes runestones for the ticket's price.
        if (buy.Count < 5 || buy.Count > kLotteryNumberCount || cost != buy.Cost || cost > state.items.accountMoney ||
            free < 0)
            return {RecordBytes(result)};
        state.items.accountMoney -= cost;
        ItemFieldStruct ticket = NewItem(state.items, id::kLotteryTicket, 1);
        auto* bytes = reinterpret_cast<std::uint8_t*>(&ticket);
        std::memcpy(bytes + kTicketVersion, &Lottery().version, sizeof(std::int32_t));
        bytes[kTicketCount] = static_cast<std::uint8_t>(buy.Count);
        for (std::int32_t i = 0; i < buy.Count; ++i)
            bytes[kTicketCount + 1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(buy.Number[i]);
        state.items.body[static_cast<std::size_t>(free)] = ticket;
        result.Result = 1;
        return {RecordBytes(result), SetItem(ticket, ItemContainer::Body, free), MoneyInfo(state.items)};
    }

    /// A ticket of the drawn lottery pays each of its winning combinations by its tier.
    std::vector<ByteBuffer> OnExchange(const GamePacket& request)
    {
        const auto exchange = RecordOf<PG_Lottery_CtoL_ExchangePrize>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Lottery_LtoC_ExchangePrizeResult>();
        ItemFieldStruct* held = Slot(state.items, false, exchange.BodyPos);
        if (!held || held->ObjID != id::kLotteryTicket || !SameItem(*held, exchange.Ticket))
            return {RecordBytes(result)};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(held);
        std::int32_t version = 0;
        std::memcpy(&version, bytes + kTicketVersion, sizeof version);
        const std::int32_t count = std::min<std::int32_t>(bytes[kTicketCount], kLotteryNumberCount);
        std::int32_t matches = 0;
        for (std::int32_t i = 0; i < count; ++i)
            if (std::ranges::find(kLotteryDrawnNumbers, bytes[kTicketCount + 1 + static_cast<std::size_t>(i)]) !=
                std::end(kLotteryDrawnNumbers))
                ++matches;
        if (!Lottery().drawn || version != kLotteryVersion)
            return {RecordBytes(result)};
        for (int tier = 0; tier < 3; ++tier) {
            result.PrizeCount[tier] = Choose(matches, 5 - tier) * Choose(count - matches, tier);
            result.Money += result.PrizeCount[tier] * kTierPrizes[tier];
        }
        result.Result = 1;
        state.items.money += result.Money;
        const std::int32_t position = exchange.BodyPos;
        *held = {};
        return {RecordBytes(result), SetItem({}, ItemContainer::Body, position), MoneyInfo(state.items)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeLotteryFeature(ZoneScript& zone)
{
    return std::make_unique<LotteryFeature>(zone);
}

} // namespace sample
