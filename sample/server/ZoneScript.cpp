#include "sample/server/ZoneScript.h"

#include "engine/core/ByteWriter.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/world/SampleZone.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cstring>

namespace sample {
namespace {

enum ToClient : std::int32_t {
    kReturnToCharacterSelect = 220,
    kAttackMode = 432,
};

using FeatureMaker = std::unique_ptr<ZoneFeature> (*)(ZoneScript&);

/// Every feature of the zone, in the order in which each is stepped and asked.
constexpr FeatureMaker kFeatures[] = {
    &MakeAccountFeature,       &MakeCampFeature,       &MakeWorldFeature,
    &MakeCombatFeature,        &MakeTalkFeature,       &MakeItemsFeature,
    &MakeLootFeature,          &MakeSkillsFeature,     &MakeDuelFeature,
    &MakeShopFeature,          &MakeBankFeature,       &MakeAccountBagFeature,
    &MakeItemQueueFeature,     &MakeGiveItemFeature,   &MakeCraftFeature,
    &MakeAuctionFeature,       &MakeLotteryFeature,    &MakeItemMallFeature,
    &MakeMapsFeature,          &MakeQuestsFeature,     &MakeMailFeature,
    &MakePlayerTradeFeature,   &MakeNpcTalkFeature,    &MakeBoardFeature,
    &MakeSocialFeature,        &MakeFriendsFeature,    &MakeGuildFeature,
    &MakeCharacterFeature,     &MakeGmFeature,         &MakeCompanionsFeature,
    &MakeLoginBonusFeature,    &MakeDialogsFeature,    &MakeAppearanceFeature,
    &MakeBattleGroundFeature,  &MakeHouseFeature,      &MakeGuildHouseFeature,
    &MakeTogetherFeature,      &MakeRankingFeature,    &MakePartyLootFeature,
    &MakeDeathFeature,         &MakeGambleFeature,     &MakeRentalsFeature,
    &MakeMagicBoxFeature,      &MakeChatRoomsFeature,  &MakeSuitSkillsFeature,
    &MakeImplementsFeature,    &MakePartyBoardFeature, &MakeGuildFurnishingFeature,
    &MakeGuildHouseWarFeature, &MakeChannelsFeature,
};

/// Where in the world a player stands, as far as who sees whom goes.
enum class Place { Meadow, Arena, Hall, Indoors };

Place PlaceOf(const ZoneState& state)
{
    if (state.house.inside || state.guildHouse.inside)
        return Place::Indoors;
    if (state.houseWar.inside)
        return Place::Hall;
    return state.battle.inside ? Place::Arena : Place::Meadow;
}

} // namespace

bool InMeadow(const ZoneState& state)
{
    return state.inWorld && !state.house.inside && !state.guildHouse.inside && state.maps.inside == 0 &&
           !state.battle.inside && !state.houseWar.inside;
}

const SampleZone& ZoneGround()
{
    static const auto zone = std::make_unique<SampleZone>();
    return *zone;
}

void PlaceAtShore(ZoneUnit& unit)
{
    const SampleZone& zone = ZoneGround();
    const CSkVector3 lake = zone.GetLakeCenter();
    unit.x = lake.x + zone.GetLakeRadius() + 80.0f;
    unit.z = lake.z;
    unit.y = zone.GroundHeight(unit.x, unit.z);
    unit.direction = 180.0f;
}

void PlaceOnGround(ZoneUnit& unit)
{
    unit.y = ZoneGround().GroundHeight(unit.x, unit.z);
}

void PlaceFromShore(ZoneUnit& unit, float dx, float dz, float direction)
{
    PlaceAtShore(unit);
    unit.homeX = unit.x += dx;
    unit.homeZ = unit.z += dz;
    PlaceOnGround(unit);
    unit.direction = direction;
}

ZoneScript::ZoneScript(ScriptedServer& server, ZoneOptions options) : m_server(server)
{
    m_state.options = std::move(options);
    for (const FeatureMaker make : kFeatures)
        m_features.push_back(make(*this));
    // A client cut off in the world leaves it as a logout would, though nobody is left to tell; one cut off before
    // it loses its place in the queue.
    m_server.OnLost([this] {
        m_state.queue = {};
        if (m_state.inWorld)
            LeaveWorld();
    });
}

ZoneScript::~ZoneScript() = default;

void ZoneScript::Step(std::uint32_t nowMs)
{
    m_state.nowMs = nowMs;
    while (!m_deferred.empty()) {
        const auto work = std::move(m_deferred.front());
        m_deferred.pop_front();
        work();
    }
    if (!m_state.inWorld) {
        for (const auto& feature : m_features)
            feature->StepAtLogin(nowMs);
        return;
    }
    if (!m_state.arrivedMs)
        return;
    if (m_state.options.cut == ZoneCut::Play && nowMs - *m_state.arrivedMs >= m_state.options.playCutMs &&
        CutAt(ZoneCut::Play))
        return;
    for (const auto& feature : m_features) {
        feature->Step(nowMs);
        if (!m_state.inWorld)
            return;
    }
}

void ZoneScript::On(std::int32_t packetId, Answer answer)
{
    m_server.On(packetId, std::move(answer));
}

void ZoneScript::OnWord(std::string word, WordAnswer answer)
{
    m_words.emplace_back(std::move(word), std::move(answer));
}

std::vector<ByteBuffer> ZoneScript::AnswerWord(std::string_view line)
{
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    line.remove_prefix(start);
    const std::string_view word = line.substr(0, line.find(' '));
    std::string_view rest = line.substr(word.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    for (const auto& [known, answer] : m_words)
        if (known == word)
            return answer(rest);
    return {};
}

void ZoneScript::OfferAtNpc(std::int32_t npc, std::string text, NpcService answer)
{
    m_npcOptions.push_back({npc, std::move(text), std::move(answer)});
}

void ZoneScript::Defer(std::function<void()> work)
{
    m_deferred.push_back(std::move(work));
}

void ZoneScript::SendZone(ByteView packet)
{
    m_server.SendGamePacket(kZoneServerId, packet);
}

void ZoneScript::SendMaster(ByteView packet)
{
    m_server.SendGamePacket(kMasterServerId, packet);
}

void ZoneScript::SendChat(ByteView packet)
{
    m_server.SendGamePacket(kChatServerId, packet);
}

bool ZoneScript::CutAt(ZoneCut point)
{
    if (m_state.options.cut != point)
        return false;
    m_state.options.cut = ZoneCut::None;
    // A player cut off in the world leaves it as one whose connection was lost: the other player no longer sees it.
    if (m_state.inWorld)
        LeaveWorld();
    m_state.inWorld = false;
    m_state.arrivedMs.reset();
    m_server.Cut(Service::Proxy);
    return true;
}

ZoneScript::Character* ZoneScript::FindCharacter(std::int32_t key)
{
    const auto found = std::ranges::find(m_state.characters, key, &Character::key);
    return found != m_state.characters.end() ? &*found : nullptr;
}

ZoneUnit* ZoneScript::FindUnit(std::int32_t gItemId)
{
    const auto found = std::ranges::find(m_state.units, gItemId, &ZoneUnit::gItemId);
    return found != m_state.units.end() ? &*found : nullptr;
}

std::vector<ByteBuffer> ZoneScript::CharacterList() const
{
    constexpr std::int32_t kCharacterData = 205;
    constexpr std::int32_t kCharacterListEnd = 206;
    std::vector<ByteBuffer> replies;
    for (const Character& character : m_state.characters)
        replies.push_back(ByteWriter().Write(kCharacterData).Write(character.key).Bytes(character.record).Take());
    replies.push_back(ByteWriter().Write(kCharacterListEnd).Write(0).Take());
    return replies;
}

ByteBuffer ZoneScript::RoleSnapshot()
{
    auto base = std::make_unique<RoleBaseBlock>();
    auto store = std::make_unique<PlayerStore>();
    std::memset(base.get(), 0, sizeof(RoleBaseBlock));
    std::memset(store.get(), 0, sizeof(PlayerStore));
    for (const auto& feature : m_features)
        feature->FillRole(*base, *store);
    return zone_packets::RoleData(*base, *store);
}

void ZoneScript::Entering()
{
    for (const auto& feature : m_features)
        feature->OnEntering();
}

void ZoneScript::Arrived()
{
    std::vector<ExchangeMoneyRow> rows;
    for (const auto& feature : m_features)
        feature->AddExchangeRows(rows);
    if (!rows.empty()) {
        constexpr std::int32_t kExchangeMoneyTable = 893;
        const ByteBuffer packed =
            PackBuffer({reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size() * sizeof(ExchangeMoneyRow)});
        SendZone(ByteWriter()
                     .Write(kExchangeMoneyTable)
                     .Write(static_cast<std::int32_t>(rows.size()))
                     .Write(static_cast<std::int32_t>(packed.size()))
                     .Bytes(packed)
                     .Take());
    }
    for (const auto& feature : m_features)
        feature->OnArrived();
}

void ZoneScript::Killed(const ZoneUnit& unit)
{
    for (const auto& feature : m_features)
        feature->OnKilled(unit);
}

void ZoneScript::PlayerDied(const ZoneUnit& killer)
{
    for (const auto& feature : m_features)
        feature->OnPlayerDied(killer);
}

void ZoneScript::Moved(const ZoneMove& move)
{
    for (const auto& feature : m_features)
        feature->OnMoved(move);
}

void ZoneScript::ShowVitalsToPeer()
{
    ZoneScript* peer = PeerInWorld();
    ZoneUnit* shown = peer ? peer->FindUnit(m_state.player.gItemId) : nullptr;
    if (!shown)
        return;
    shown->hp = m_state.player.hp;
    shown->maxHp = m_state.player.maxHp;
    peer->SendZone(zone_packets::Vitals(*shown));
}

void ZoneScript::FelledByCast(ZoneUnit& foe, std::vector<ByteBuffer>& replies)
{
    foe.dead = true;
    if (m_state.attackTarget == foe.gItemId)
        m_state.attackTarget = 0;
    foe.removeCorpseMs = m_state.nowMs + m_state.options.corpseMs;
    replies.push_back(zone_packets::Dead(foe, m_state.player.gItemId));
    Defer([this, fallen = foe.gItemId] {
        if (const ZoneUnit* unit = FindUnit(fallen))
            Killed(*unit);
    });
}

void ZoneScript::ShowStrikeToPeer(const ZoneUnit& foe, std::int32_t damage, bool blow)
{
    ZoneScript* peer = PeerInView();
    // The other player itself, struck in a duel, takes the blow as its own: its zone ends the duel when it is beaten.
    if (peer && foe.gItemId == peer->m_state.player.gItemId && peer->m_state.duel.opponent == m_state.player.gItemId) {
        ZoneUnit& struck = peer->m_state.player;
        struck.hp = std::max(1, foe.hp);
        peer->SendZone(zone_packets::AttackResult(m_state.player.gItemId, struck.gItemId, damage));
        peer->SendZone(zone_packets::Vitals(struck));
        return;
    }
    ZoneUnit* shown = peer && foe.dbid < 0 ? peer->FindUnit(foe.gItemId) : nullptr;
    if (!shown || shown->dead)
        return;
    ZoneState& theirs = peer->m_state;
    shown->hp = std::min(shown->hp, foe.hp);
    if (blow)
        peer->SendZone(zone_packets::AttackResult(m_state.player.gItemId, shown->gItemId, damage));
    peer->SendZone(zone_packets::Vitals(*shown));
    if (shown->hp > 0)
        return;
    shown->dead = true;
    shown->removeCorpseMs = theirs.nowMs + theirs.options.corpseMs;
    peer->SendZone(zone_packets::Dead(*shown, m_state.player.gItemId));
    if (theirs.attackTarget == shown->gItemId) {
        theirs.attackTarget = 0;
        peer->SendZone(
            ByteWriter().Write(std::int32_t{kAttackMode}).Write(shown->gItemId).Write(std::uint8_t{0}).Zeros(3).Take());
    }
}

void ZoneScript::Pair(ZoneScript& first, ZoneScript& second)
{
    first.m_peer = &second;
    second.m_peer = &first;
}

ZoneScript* ZoneScript::PeerInWorld()
{
    return m_peer && m_peer->m_state.inWorld && m_peer->m_state.arrivedMs ? m_peer : nullptr;
}

ZoneScript* ZoneScript::PeerInView()
{
    ZoneScript* peer = PeerInWorld();
    if (!peer || !m_state.inWorld || !m_state.arrivedMs)
        return nullptr;
    const Place mine = PlaceOf(m_state);
    return mine != Place::Indoors && mine == PlaceOf(peer->m_state) ? peer : nullptr;
}

void ZoneScript::LeaveWorld()
{
    m_state.campEndsMs.reset();
    m_state.inWorld = false;
    m_state.arrivedMs.reset();
    m_state.units.clear();
    m_state.attackTarget = 0;
    for (const auto& feature : m_features)
        feature->OnLeft();
}

void ZoneScript::LeaveZone(bool disconnect)
{
    LeaveWorld();
    SendMaster(ByteWriter().Write(std::int32_t{kReturnToCharacterSelect}).Write(0).Take());
    // The client forgot the account's characters on entering the world: the character screen lists them again.
    for (const ByteBuffer& entry : CharacterList())
        SendMaster(entry);
    if (disconnect)
        m_server.DisconnectGameServer(kZoneServerId);
}

bool IsGuildMember(const ZoneState& state)
{
    return state.options.social && !state.guild.gone &&
           (!state.options.guildless || state.joinedGuild.contains(state.currentKey));
}

bool InFoundedGuild(const ZoneState& state)
{
    return state.options.social && (state.guild.founded || state.guild.inFoundedGuild);
}

std::int32_t FoundedGuildOf(const ZoneState& state)
{
    if (!InFoundedGuild(state))
        return 0;
    return state.guild.founded ? state.currentKey : state.guild.signedFor;
}

} // namespace sample
