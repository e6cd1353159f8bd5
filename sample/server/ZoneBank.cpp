#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

namespace sample {
namespace {

using namespace wire;

/// The banker by the place of arrival, opened through her speak frame: the moves between the bag and the bank are the
/// items feature's, this one opens, refreshes and closes the bank.
class BankFeature final : public ZoneFeature {
public:
    explicit BankFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OfferAtNpc(ZoneScript::kBankerGItemId, "I would see my bank", [this] { return OnOpen(); });
        m_zone.On(PG_Item_CtoL_CloseBank::kPGId, [this](const GamePacket&) {
            m_zone.State().trade.bankOpen = false;
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Other_CtoL_RefreshBankRequest::kPGId, [this](const GamePacket&) { return OnRefresh(); });
    }

    void OnLeft() override { m_zone.State().trade.bankOpen = false; }

private:
    std::vector<ByteBuffer> OnOpen()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || !m_zone.FindUnit(ZoneScript::kBankerGItemId))
            return {};
        state.trade.bankOpen = true;
        auto open = NewRecord<PG_Item_LtoC_OpenBank>();
        open.value = ZoneScript::kBankerGItemId;
        return {RecordBytes(open)};
    }

    /// Every item of the bank again, and then the word that the refresh is over.
    std::vector<ByteBuffer> OnRefresh()
    {
        ZoneState& state = m_zone.State();
        if (!state.trade.bankOpen)
            return {};
        std::vector<ByteBuffer> replies;
        for (std::size_t position = 0; position < ZoneItems::kBankCount; ++position)
            if (state.items.bank[position].ObjID != 0)
                replies.push_back(
                    SetItem(state.items.bank[position], ItemContainer::Bank, static_cast<std::int32_t>(position)));
        replies.push_back(RecordBytes(NewRecord<PG_Other_LtoC_BankUnlock>()));
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeBankFeature(ZoneScript& zone)
{
    return std::make_unique<BankFeature>(zone);
}

} // namespace sample
