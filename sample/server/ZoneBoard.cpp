#include "game/packets/quests/ImportBoardPackets.h"
#include "sample/gamedata/SampleBoard.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/BlockPacking.h"

#include <cstring>
#include <vector>

namespace sample {
namespace {

using namespace wire;

/// The meadow's bulletin board: its version is announced when the player arrives, and the notices go, packed, to a
/// client that asks with another version or none.
class BoardFeature final : public ZoneFeature {
public:
    explicit BoardFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_ImportBoard_CtoL_Request::kPGId, [this](const GamePacket&) { return OnRequest(); });
    }

    void OnArrived() override
    {
        auto version = NewRecord<PG_ImportBoard_LtoC_Version>();
        version.value = kBoardVersion;
        m_zone.SendZone(RecordBytes(version));
    }

private:
    /// The whole board, whatever version the client holds: the sample has only the one.
    std::vector<ByteBuffer> OnRequest()
    {
        if (!m_zone.State().inWorld)
            return {};
        std::vector<BulletinBoardRecord> records(kBoardNotices.size());
        for (std::size_t i = 0; i < kBoardNotices.size(); ++i)
            records[i] = Record(kBoardNotices[i]);
        const ByteBuffer packed =
            PackBuffer({reinterpret_cast<const std::uint8_t*>(records.data()), records.size() * sizeof records[0]});
        auto head = NewRecord<PG_ImportBoard_LtoC_List>();
        head.version = kBoardVersion;
        head.count = static_cast<std::int32_t>(records.size());
        head.packedSize = static_cast<std::int32_t>(packed.size());
        ByteBuffer list = RecordBytes(head);
        list.insert(list.end(), packed.begin(), packed.end());
        return {list};
    }

    static BulletinBoardRecord Record(const BoardNotice& notice)
    {
        BulletinBoardRecord record{};
        std::strncpy(record.title, notice.title, sizeof record.title - 1);
        std::strncpy(record.body, notice.body, sizeof record.body - 1);
        record.firstFlag = notice.firstMark ? 1 : 0;
        record.secondFlag = notice.secondMark ? 1 : 0;
        for (std::size_t i = 0; i < notice.rewards.size(); ++i) {
            record.rewardIds[i] = notice.rewards[i].first;
            record.rewardCounts[i] = notice.rewards[i].second;
        }
        record.firstMoney = notice.money;
        record.secondMoney = notice.secondAmount;
        return record;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeBoardFeature(ZoneScript& zone)
{
    return std::make_unique<BoardFeature>(zone);
}

} // namespace sample
