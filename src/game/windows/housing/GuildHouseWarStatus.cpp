#include "game/windows/housing/GuildHouseWarStatus.h"

#include "game/shell/GameMain.h"

#include <algorithm>

namespace {

CGuildHouseWarStatus* g_instance = nullptr;

} // namespace

CGuildHouseWarStatus::CGuildHouseWarStatus(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CGuildHouseWarStatus::~CGuildHouseWarStatus()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGuildHouseWarStatus* CGuildHouseWarStatus::GetInstance()
{
    return g_instance;
}

void CGuildHouseWarStatus::Reset()
{
    m_rows.clear();
    m_counters.fill(0);
    m_playerSide = 0;
    m_playerScores.clear();
    m_score = {};
    m_result = Result::None;
}

void CGuildHouseWarStatus::AddPlayer(std::int32_t, std::int32_t index, const GuildWarPlayer& player)
{
    if (index == 0) {
        m_rows.clear();
        m_counters.fill(0);
    }
    if (m_rows.size() >= kMaxRows)
        return;
    const std::int32_t side = player.GuildKey == m_score.GuildKey1 ? 1 : 2;
    if (g_pGameMain && player.MemberID == g_pGameMain->GetPlayerMemberId())
        m_playerSide = side;
    m_rows.push_back({player, side});
    // The first two counters are the participants of each side.
    ++m_counters[static_cast<std::size_t>(side - 1)];
}

void CGuildHouseWarStatus::SetPlayerScore(std::int32_t memberId, const std::int32_t (&values)[7])
{
    std::copy(std::begin(values), std::end(values), m_playerScores[memberId].begin());
}

CGuildHouseWarStatus::Result CGuildHouseWarStatus::ShowResult()
{
    m_result = m_score.Score1 > m_score.Score2   ? Result::Side1
               : m_score.Score1 < m_score.Score2 ? Result::Side2
                                                 : Result::Draw;
    return m_result;
}

std::int32_t CGuildHouseWarStatus::GetPlayerGuildID() const
{
    if (m_playerSide == 1)
        return m_score.GuildKey1;
    if (m_playerSide == 2)
        return m_score.GuildKey2;
    return 0;
}

const CGuildHouseWarStatus::Row* CGuildHouseWarStatus::FindRow(std::int32_t memberId) const
{
    const auto row =
        std::find_if(m_rows.begin(), m_rows.end(), [memberId](const Row& r) { return r.player.MemberID == memberId; });
    return row == m_rows.end() ? nullptr : &*row;
}
