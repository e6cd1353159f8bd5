#include "game/windows/battleground/GuildWarScore.h"

namespace {

CGuildWarScore* g_instance = nullptr;

} // namespace

CGuildWarScore::CGuildWarScore(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CGuildWarScore::~CGuildWarScore()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGuildWarScore* CGuildWarScore::GetInstance()
{
    return g_instance;
}

void CGuildWarScore::Update(const GuildWarScore* score, std::int32_t value)
{
    if (!score)
        return;
    m_score = *score;
    m_value = static_cast<float>(value);
    m_seconds[0] = score->Value1;
    m_seconds[1] = score->Value2;
    m_scores[0] = score->Score1;
    m_scores[1] = score->Score2;
    m_keys[0] = score->GuildKey1;
    m_keys[1] = score->GuildKey2;
    SendWorldEvent("GUILDWARSCORE");
}
