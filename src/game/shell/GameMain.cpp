#include "game/shell/GameMain.h"

#include "engine/core/PatternMatch.h"
#include "engine/renderer/plugins/SubmergeFX.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/RoleSprite.h"
#include "ui/web/UiWebbrowser.h"

#include <cmath>

CGameMain* g_pGameMain = nullptr;

namespace {

constexpr float kFarAway = 100000.0f;          ///< the distance to what is not there
constexpr std::size_t kVersionTextLimit = 255; ///< the texts were 256-byte buffers with their terminator

} // namespace

CGameMain::CGameMain() : m_combatFx(std::make_unique<CombatFxManager>())
{
    // The interface cannot see the game: its web frame reaches the boot configuration and the cursor through these.
    CUiWebbrowser::SetGameHooks({
        .initialSize =
            [this] {
                return std::pair{m_identity.bootConfig.webBrowserWidth, m_identity.bootConfig.webBrowserHeight};
            },
        .setCursor = [this](std::uint32_t kind) { SetCursor(kind); },
    });
}

CGameMain::~CGameMain()
{
    // The device's teardown releases the network through our own hook, which the base's destructor could no longer
    // reach.
    ReleaseDevice();
    CUiWebbrowser::SetGameHooks({});
    m_text.specialWords.clear();
    m_units.partyMembers.clear();
    if (g_pGameMain == this)
        g_pGameMain = nullptr;
}

void CGameMain::SpriteDeleter::operator()(CRoleSprite* sprite) const
{
    IBaseSprite* base = sprite;
    delete base;
}

void CGameMain::SetClientVersion(std::string_view text)
{
    m_identity.clientVersion = text.substr(0, kVersionTextLimit);
}

void CGameMain::SetServerVersion(std::string_view text)
{
    m_identity.serverVersion = text.substr(0, kVersionTextLimit);
}

std::int32_t CGameMain::GetCpuUsage()
{
    return m_inWorld.cpuMeter.GetUsage();
}

std::int32_t CGameMain::GetPartitionID(std::int32_t) const
{
    return m_zone.partitionId;
}

bool CGameMain::AddLoadingSpawn(std::int32_t objectId)
{
    if (!m_zone.collectingLoadingSpawns)
        return false;
    m_zone.loadingSpawnIds.push_back(objectId);
    return true;
}

float CGameMain::GetDistanceToSprite(std::int32_t objectId)
{
    CRoleSprite* sprite = FindSpriteByGItemID(objectId);
    if (sprite == nullptr || GetPlayerSprite() == nullptr)
        return kFarAway;
    return GetDistanceToPlayer(sprite);
}

std::int64_t CGameMain::GetServerTime() const
{
    const auto sinceReceipt = static_cast<std::int64_t>(std::trunc(GetClock() - m_clock.serverTimeReceipt));
    return sinceReceipt + m_clock.serverTime;
}

void CGameMain::ResetCastTarget()
{
    m_combat.castTarget = nullptr;
    m_combat.castSpellId = 0;
}

void CGameMain::SetCommandLineLogin(std::string_view account, std::string_view password)
{
    m_identity.commandLineAccount = account;
    m_identity.commandLinePassword = password;
}

void CGameMain::QueueSpriteLink(std::int32_t firstId, std::int32_t secondId, std::int32_t kind, std::string_view textA,
                                std::string_view textB)
{
    m_zone.spriteLinks.push_back({firstId, secondId, kind, std::string(textA), std::string(textB)});
}
