#include "sample/server/ZoneRentals.h"

#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/commerce/AuctionPackets.h"
#include "game/packets/commerce/MailPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"

#include <algorithm>
#include <array>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kRemoteService = 3;
constexpr std::int32_t kRent = 4;
constexpr std::int32_t kRemoteBank = 1;
constexpr std::int32_t kRemoteAuction = 2;
constexpr std::int32_t kRemoteMail = 3;
/// A rent time's role value is its entry counted from here.
constexpr std::int32_t kRentTimeValue = 1200;
constexpr std::int32_t kNotRented = -1;
/// The rent times of the bag's pages three to six, and of the bank's pages two to five.
constexpr std::size_t kFirstBagPageEntry = 0;
constexpr std::size_t kFirstBankPageEntry = 10;
constexpr std::size_t kPageEntries = 4;

/// What the sample rents out: the entry of its time, the price row's key of its one option, how many minutes that
/// option adds and what it costs in runestones.
struct RentOffer {
    std::int32_t entry;
    const char* key;
    std::int32_t minutes;
    std::int32_t price;
};
constexpr std::array<RentOffer, 9> kOffers = {{
    {0, "BagLet00", 7 * 24 * 60, 30},
    {1, "BagLet00", 7 * 24 * 60, 30},
    {10, "BankBagLet00", 30 * 24 * 60, 50},
    {11, "BankBagLet00", 30 * 24 * 60, 50},
    {12, "BankBagLet00", 30 * 24 * 60, 50},
    {13, "BankBagLet00", 30 * 24 * 60, 50},
    {24, "BankLet00", 24 * 60, 20},
    {25, "AuctionLet00", 24 * 60, 20},
    {26, "MailLet00", 24 * 60, 20},
}};
/// The rent entry that each remote service needs.
constexpr std::int32_t kServiceEntries[] = {0, 24, 25, 26};

ByteBuffer RentTime(std::int32_t entry, std::int32_t minutes)
{
    auto record = NewRecord<PG_RoleValue_LtoC_SetRoleValue>();
    record.valueId = kRentTimeValue + entry;
    record.value = minutes;
    return RecordBytes(record);
}

ByteBuffer Done()
{
    return RecordBytes(NewRecord<PG_Other_LtoC_ClientActionDone>());
}

/// The rent times as the zone keeps them, and what the client is told of prices.
class RentalsFeature final : public ZoneFeature {
public:
    explicit RentalsFeature(ZoneScript& zone) : ZoneFeature(zone) {}

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& store) override
    {
        ZoneItems& items = m_zone.State().items;
        if (!items.rentsGiven) {
            items.rentsGiven = true;
            items.rents.fill(kNotRented);
            // The bag's third page and the bank's second are rented for a while, and so is the auction from afar.
            items.rents[0] = 90;
            items.rents[10] = 120;
            items.rents[25] = 45;
        }
        // Only the entries of what is rented out here and of the bag's and the bank's pages, which are shut unless
        // rented: the post's stationery and parcel are the mail's to set.
        for (std::size_t entry = 0; entry < kPageEntries; ++entry) {
            store.TimedCounter[kFirstBagPageEntry + entry] = items.rents[kFirstBagPageEntry + entry];
            store.TimedCounter[kFirstBankPageEntry + entry] = items.rents[kFirstBankPageEntry + entry];
        }
        for (const RentOffer& offer : kOffers)
            store.TimedCounter[static_cast<std::size_t>(offer.entry)] =
                items.rents[static_cast<std::size_t>(offer.entry)];
    }

    /// The price rows of the rentals, which the client reads when it offers them.
    void AddExchangeRows(std::vector<ExchangeMoneyRow>& rows) override
    {
        for (const RentOffer& offer : kOffers) {
            if (std::ranges::any_of(rows, [&](const ExchangeMoneyRow& row) { return row.Key.View() == offer.key; }))
                continue;
            ExchangeMoneyRow& row = rows.emplace_back();
            row.Key.Assign(offer.key);
            row.Value[0] = offer.minutes;
            row.Value[1] = offer.price;
        }
    }
};

std::vector<ByteBuffer> Rent(ZoneState& state, std::int32_t value)
{
    ZoneItems& items = state.items;
    const std::int32_t entry = value / 100;
    const std::int32_t option = value % 100;
    const auto offer = std::ranges::find(kOffers, entry, &RentOffer::entry);
    if (option != 0 || offer == kOffers.end() || items.accountMoney < offer->price)
        return {Done()};
    items.accountMoney -= offer->price;
    std::int32_t& minutes = items.rents[static_cast<std::size_t>(entry)];
    minutes = (minutes < 0 ? 0 : minutes) + offer->minutes;
    return {RentTime(entry, minutes), MoneyInfo(items), Done()};
}

std::vector<ByteBuffer> OpenFromAfar(ZoneState& state, std::int32_t service)
{
    if (service < kRemoteBank || service > kRemoteMail)
        return {Done()};
    if (state.items.rents[static_cast<std::size_t>(kServiceEntries[service])] < 0)
        return {ChatLine("That service is not rented: rent it at the banker first."), Done()};
    const std::int32_t self = state.player.gItemId;
    switch (service) {
    case kRemoteBank: {
        state.trade.bankOpen = true;
        auto open = NewRecord<PG_Item_LtoC_OpenBank>();
        open.value = self;
        return {RecordBytes(open), Done()};
    }
    case kRemoteAuction: {
        state.auction.open = true;
        auto open = NewRecord<PG_AC_LtoC_OpenAC>();
        open.flags = 0xC0;
        open.openValue = self;
        return {RecordBytes(open), Done()};
    }
    default: {
        auto open = NewRecord<PG_Mail_LtoC_OpenMail>();
        open.GItemID = self;
        return {RecordBytes(open), Done()};
    }
    }
}

} // namespace

std::optional<std::vector<ByteBuffer>> AnswerRentalAction(ZoneScript& zone, std::int32_t kind, std::int32_t value)
{
    ZoneState& state = zone.State();
    if (kind == kRent)
        return state.inWorld ? Rent(state, value) : std::vector<ByteBuffer>{};
    if (kind == kRemoteService)
        return state.inWorld ? OpenFromAfar(state, value) : std::vector<ByteBuffer>{};
    return std::nullopt;
}

std::unique_ptr<ZoneFeature> MakeRentalsFeature(ZoneScript& zone)
{
    return std::make_unique<RentalsFeature>(zone);
}

} // namespace sample
