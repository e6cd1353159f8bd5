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

/// One row of the meadow's score boards: who, how many tries and the best result, with a note of its own.
struct Scored {
    const char* name;
    std::int32_t guildId;
    std::int32_t tries;
    std::int32_t value;
    const char* note;
};

/// The guilds that the sample's guild feature names: the player's and Alda's, and Brann's.
constexpr std::int32_t kMeadowGuild = 10;
constexpr std::int32_t kOakshieldGuild = 20;

/// The ranking board, beside the chat server: every kind of ranking lists the same three roles of the meadow, the
/// player first with the most, but for the second kind, honour, each page from the rank asked for. Its window is the
/// player's to open; a close or a change of anonymity needs no answer.
///
/// The score boards beside it: every board lists the same three rows, Alda first and the player second, and the
/// player's own line; the note that the player sets is kept for the player's row.
class RankingFeature final : public ZoneFeature {
public:
    explicit RankingFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Billboard_CtoL_RankList::kPGId, [this](const GamePacket& request) { return OnRankList(request); });
        // The meadow's ranking board hangs by the banker: her option opens it, by her own id as the board's.
        if (zone.State().options.social)
            m_zone.OfferAtNpc(ZoneScript::kBankerGItemId, "Show me the ranking board", [] {
                auto open = NewRecord<PG_Billboard_LtoC_Open>();
                open.objectId = ZoneScript::kBankerGItemId;
                return std::vector<ByteBuffer>{RecordBytes(open)};
            });
        for (const int quiet : {PG_Billboard_CtoL_Close::kPGId, PG_Billboard_CtoL_Anonymous::kPGId})
            m_zone.On(quiet, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
        m_zone.On(PG_Billboard_CtoL_SortScoreList::kPGId,
                  [this](const GamePacket& request) { return OnScoreList(request); });
        m_zone.On(PG_Billboard_CtoL_SortScoreMyInfo::kPGId,
                  [this](const GamePacket& request) { return OnMyScore(request); });
        m_zone.On(PG_Billboard_CtoL_SortScoreSetNote::kPGId, [this](const GamePacket& request) {
            if (Asked<PG_Billboard_CtoL_SortScoreSetNote>(request)) {
                const auto asked = RecordOf<PG_Billboard_CtoL_SortScoreSetNote>(request.bytes);
                m_note.assign(asked.note, strnlen(asked.note, sizeof asked.note));
            }
            return std::vector<ByteBuffer>{};
        });
    }

private:
    /// The player's row: second, after 9 tries with 1850.
    static constexpr std::int32_t kOwnScoreRank = 2;
    static constexpr std::int32_t kOwnTries = 9;
    static constexpr std::int32_t kOwnScore = 1850;

    template <class Record>
    bool Asked(const GamePacket& request) const
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld && request.bytes.size() == sizeof(Record) &&
               RecordOf<Record>(request.bytes).sortType >= 0;
    }

    std::vector<ByteBuffer> OnScoreList(const GamePacket& request)
    {
        if (!Asked<PG_Billboard_CtoL_SortScoreList>(request))
            return {};
        const auto asked = RecordOf<PG_Billboard_CtoL_SortScoreList>(request.bytes);
        const std::string player = m_zone.State().player.name;
        const Scored rows[] = {{"Alda", kMeadowGuild, 12, 2100, "First up the hill"},
                               {player.c_str(), kMeadowGuild, kOwnTries, kOwnScore, m_note.c_str()},
                               {"Brann", kOakshieldGuild, 15, 1500, "Next time"}};
        constexpr auto kCount = static_cast<std::int32_t>(std::size(rows));
        std::vector<ByteBuffer> replies;
        const std::int64_t end = std::int64_t{asked.start} + std::max(asked.limit, 0);
        for (std::int32_t position = std::max(asked.start, 0); position < kCount && position < end; ++position) {
            const Scored& row = rows[position];
            auto item = NewRecord<PG_Billboard_LtoC_SortScoreItem>();
            item.sortType = asked.sortType;
            item.listSize = kCount;
            item.position = position;
            item.record.rank = position + 1;
            item.record.score = row.tries;
            std::strncpy(item.record.name, row.name, sizeof item.record.name - 1);
            item.record.guildId = row.guildId;
            item.record.value = row.value;
            std::strncpy(item.record.note, row.note, sizeof item.record.note - 1);
            replies.push_back(RecordBytes(item));
        }
        return replies;
    }

    std::vector<ByteBuffer> OnMyScore(const GamePacket& request)
    {
        if (!Asked<PG_Billboard_CtoL_SortScoreMyInfo>(request))
            return {};
        auto own = NewRecord<PG_Billboard_LtoC_SortScoreMyInfo>();
        own.sortType = RecordOf<PG_Billboard_CtoL_SortScoreMyInfo>(request.bytes).sortType;
        own.rank = kOwnScoreRank;
        own.value = kOwnScore;
        own.score = kOwnTries;
        std::strncpy(own.note, m_note.c_str(), sizeof own.note - 1);
        return {RecordBytes(own)};
    }

    std::string m_note;

    std::vector<ByteBuffer> OnRankList(const GamePacket& request)
    {
        const ZoneState& state = m_zone.State();
        if (!state.options.social || !state.inWorld || request.bytes.size() != sizeof(PG_Billboard_CtoL_RankList))
            return {};
        const auto asked = RecordOf<PG_Billboard_CtoL_RankList>(request.bytes);
        const std::string player = state.player.name;
        // The first kind ranks by level, the second by honour, where Brann leads and the player comes last.
        const Ranked byLevel[] = {{player.c_str(), state.player.job, state.player.level, 1250},
                                  {"Alda", kMageClass, 10, 980},
                                  {"Brann", kWarriorClass, 8, 640}};
        const Ranked byHonor[] = {{"Brann", kWarriorClass, 8, 310},
                                  {"Alda", kMageClass, 10, 120},
                                  {player.c_str(), state.player.job, state.player.level, 40}};
        const Ranked(&roles)[3] = asked.kind == 1 ? byHonor : byLevel;
        constexpr auto kCount = static_cast<std::int32_t>(std::size(byLevel));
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
