#include "game/packets/social/BillboardPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sample {
namespace {

using namespace wire;

/// One role of the meadow's ranking: its name, class, level and what it scored.
struct Ranked {
    const char* name;
    std::int32_t job;
    std::int32_t level;
    std::int32_t score;
};

/// The ranking board, beside the chat server: every kind of ranking lists the same three roles of the meadow, the
/// player first with the most, each page from the rank asked for. Its window is the player's to open; a close or a
/// change of anonymity needs no answer.
class RankingFeature final : public ZoneFeature {
public:
    explicit RankingFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Billboard_CtoL_RankList::kPGId, [this](const GamePacket& request) { return OnRankList(request); });
        for (const int quiet : {PG_Billboard_CtoL_Close::kPGId, PG_Billboard_CtoL_Anonymous::kPGId})
            m_zone.On(quiet, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
    }

private:
    std::vector<ByteBuffer> OnRankList(const GamePacket& request)
    {
        const ZoneState& state = m_zone.State();
        if (!state.options.social || !state.inWorld || request.bytes.size() != sizeof(PG_Billboard_CtoL_RankList))
            return {};
        const auto asked = RecordOf<PG_Billboard_CtoL_RankList>(request.bytes);
        const std::string player = state.player.name;
        const Ranked roles[] = {{player.c_str(), state.player.job, state.player.level, 1250},
                                {"Alda", kMageClass, 10, 980},
                                {"Brann", kWarriorClass, 8, 640}};
        constexpr auto kCount = static_cast<std::int32_t>(std::size(roles));
        // A rank outside the list answers that the page has nothing.
        const bool found = asked.firstRank >= 1 && asked.firstRank <= kCount;
        ByteBuffer info(kRankInfoSize);
        WriteAt(info, 0, PG_Billboard_LtoC_RankInfo::kPGId);
        WriteAt(info, 4, asked.kind);
        WriteAt(info, 8, found ? asked.firstRank : 0);
        WriteAt(info, 12, found ? kCount : 0);
        WriteAt(info, 16, kCount);
        info[20] = found ? 1 : 0;
        std::vector<ByteBuffer> replies{info};
        for (std::int32_t rank = found ? asked.firstRank : kCount + 1; rank <= kCount; ++rank) {
            const Ranked& role = roles[rank - 1];
            auto item = NewRecord<PG_Billboard_LtoC_RankItem>();
            item.record.first = rank;
            item.record.second = role.score;
            std::strncpy(item.record.name, role.name, sizeof item.record.name - 1);
            item.record.mainClass = role.job;
            item.record.mainLevel = role.level;
            replies.push_back(RecordBytes(item));
        }
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeRankingFeature(ZoneScript& zone)
{
    return std::make_unique<RankingFeature>(zone);
}

} // namespace sample
