#include "game/packets/world/Move.h"
#include "game/windows/skills/ActionFrame.h"

#include "engine/math/Vector3.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/shell/GameMain.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <cmath>
#include <cstring>

namespace {

using world_packets::Game;

NetCli_MoveChild* Child()
{
    return NetCli_MoveChild::GetInstance();
}

/// Whether a packet waits for the world that is about to load. Loading a world removes every sprite, so a sprite
/// that came before it would be lost with all that follows on it. The arrival itself, which starts the load, goes at
/// once.
bool WaitsForWorld(std::int32_t packetId)
{
    CGameMain* game = Game();
    return packetId != PG_Move_LtoC_SetClientPosMark::kPGId && game != nullptr && game->IsWorldLoadWaiting();
}

/// Registers a record whose handler calls the child, once the child exists.
template <GamePacket Record, class Handler>
void On(Handler handler)
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        const auto run = [handler, packet] {
            if (NetCli_MoveChild* child = Child())
                handler(*child, packet);
        };
        if (WaitsForWorld(Record::kPGId))
            Game()->HoldUntilWorldLoaded(run);
        else
            run();
    });
}

/// Registers a packet that its handler reads itself.
void OnRaw(std::int32_t packetId, std::function<void(ByteView)> handler)
{
    RegisterRawPacket(packetId, [packetId, handler = std::move(handler)](int, ByteView packet) {
        if (!WaitsForWorld(packetId))
            return handler(packet);
        Game()->HoldUntilWorldLoaded(
            [handler, copy = ByteBuffer(packet.begin(), packet.end())] { handler(ByteView(copy)); });
    });
}

/// A signed field of `bits` bits that starts at bit `shift`.
std::int32_t SignedBits(std::uint32_t word, int shift, int bits)
{
    const std::uint32_t field = (word >> shift) & ((1u << bits) - 1);
    const std::uint32_t sign = 1u << (bits - 1);
    return static_cast<std::int32_t>(field ^ sign) - static_cast<std::int32_t>(sign);
}

/// The longest custom title that packet 51 keeps.
constexpr std::size_t kTitleLength = 31;
constexpr std::size_t kTitleOffset = offsetof(PG_Move_LtoC_SetTitle, customTitle);

std::map<std::int32_t, ImplementCooldownRecord>& ImplementCooldowns()
{
    static std::map<std::int32_t, ImplementCooldownRecord> table;
    return table;
}

} // namespace

UnpackedMove UnpackMoveWord(std::uint32_t packed)
{
    return {static_cast<float>(SignedBits(packed, 0, 10)), static_cast<float>(SignedBits(packed, 10, 9)),
            static_cast<float>(SignedBits(packed, 19, 9)), SignedBits(packed, 28, 4)};
}

void Net_Move::_Init()
{
    using C = NetCli_MoveChild;
    On<PG_Move_LtoC_AddToPartition>([](C& c, const auto& p) { c.AddToPartition(p); });
    On<PG_Move_LtoC_DelFromPartition>([](C& c, const auto& p) { c.R_DelFromPartition(p.WorldGUID); });
    On<PG_Move_LtoC_SetPos>([](C& c, const auto& p) { c.SetPos(p.GItemID, p.position); });
    On<PG_Move_LtoC_ObjectMove>(
        [](C& c, const auto& p) { c.ObjectMove(p.GItemID, p.position, p.vx, p.vy, p.vz, p.moveType); });
    On<PG_Move_LtoC_DoAction>([](C& c, const auto& p) { c.DoAction(p.GItemID, p.actionBits, p.actionIds); });
    On<PG_Move_LtoC_MoveSpeed>([](C& c, const auto& p) { c.MoveSpeed(p.GItemID, p.value); });
    On<PG_Move_LtoC_SetJumpFactors>(
        [](C& c, const auto& p) { c.R_SetJumpFactors(p.GItemID, p.gravityFactor, p.jumpFactor); });
    On<PG_Move_LtoC_SetScaleFactor>([](C& c, const auto& p) { c.R_SetScaleFactor(p.GItemID, p.value); });
    On<PG_Move_LtoC_EQInfo>([](C& c, const auto& p) { c.EQInfo(p.GItemID, p.look, p.partBits); });
    On<PG_Move_LtoC_Unused29>([](C&, const auto&) {});
    On<PG_Move_LtoC_LookFace>([](C& c, const auto& p) { c.LookFace(p.GItemID, p); });
    On<PG_Move_LtoC_Unused32>([](C&, const auto&) {});
    On<PG_Move_LtoC_SetStateFlags>([](C& c, const auto& p) { c.R_SetStateFlags(p.GItemID, p.value); });
    On<PG_Move_LtoC_JumpTo>([](C& c, const auto& p) { c.R_JumpTo(p.GItemID, p.position, p.vx, p.vy, p.vz); });
    On<PG_Move_LtoC_SetRelationFlags>([](C& c, const auto& p) { c.R_SetRelationFlags(p.GItemID, p.bits); });
    On<PG_Move_LtoC_SetRaidMemberPos>([](C& c, const auto& p) { c.R_SetRaidMemberPos(p.DBID, p.id, p.x, p.y, p.z); });
    On<PG_Move_LtoC_PlayAction>([](C& c, const auto& p) { c.R_PlayAction(p.GItemID, p.value); });
    On<PG_Move_LtoC_SpecialMove>([](C& c, const auto& p) { c.R_SpecialMove(p); });
    On<PG_Move_LtoC_ZoneNotify>([](C& c, const auto& p) { c.R_ZoneNotify(p.value); });
    On<PG_Move_LtoC_SetClientPosMark>([](C& c, const auto& p) { c.R_SetClientPosMark(p.x, p.y, p.z); });
    On<PG_Move_LtoC_SetTouchAction>([](C& c, const auto& p) { c.R_SetTouchAction(p.GItemID, p.value); });
    On<PG_Move_LtoC_TransferEffect>([](C& c, const auto& p) { c.R_TransferEffect(p.GItemID, p.value); });
    On<PG_Move_LtoC_SetDir>([](C& c, const auto& p) { c.R_SetDir(p.GItemID, p.value); });
    On<PG_Move_LtoC_SetSpriteValue>([](C& c, const auto& p) { c.R_SetSpriteValue(p.GItemID, p.value); });
    On<PG_Move_LtoC_SetGuild>([](C& c, const auto& p) { c.R_SetGuild(p.GItemID, p.value); });
    // The custom title runs to the end of the packet: at least its terminating zero must be there.
    OnRaw(PG_Move_LtoC_SetTitle::kPGId, [](ByteView packet) {
        NetCli_MoveChild* child = Child();
        if (packet.size() < kTitleOffset + 1) {
            ReportDroppedPacket(packet, "shorter than its record");
            return;
        }
        std::int32_t GItemID = 0;
        std::int32_t titleId = 0;
        std::memcpy(&GItemID, packet.data() + 4, sizeof(GItemID));
        std::memcpy(&titleId, packet.data() + 8, sizeof(titleId));
        const bool shown = packet[12] != 0;
        const char* text = reinterpret_cast<const char*>(packet.data() + kTitleOffset);
        const std::size_t room = std::min(packet.size() - kTitleOffset, kTitleLength);
        const std::string_view title(text, strnlen(text, room));
        if (child != nullptr)
            child->R_SetTitle(GItemID, titleId, shown, title);
    });
    On<PG_Move_LtoC_CombatTextNotify>([](C& c, const auto& p) { c.R_CombatTextNotify(p.value); });
    On<PG_Move_LtoC_GuildHouseValue>([](C& c, const auto& p) { c.R_GuildHouseValue(p.key, p.value); });
    On<PG_Move_LtoC_SetSpriteValue2>([](C& c, const auto& p) { c.R_SetSpriteValue2(p.GItemID, p.appearance); });
    On<PG_Move_LtoC_GuildHouseNotify>([](C& c, const auto& p) { c.R_GuildHouseNotify(p.key, p.value); });
    On<PG_Move_LtoC_ZoneValue>([](C& c, const auto& p) { c.R_ZoneValue(p.value); });
    On<PG_Move_LtoC_PingRequest>([](C& c, const auto& p) { c.R_PingRequest(p.a, p.b); });
    On<PG_Move_LtoC_DeadZoneWarning>([](C& c, const auto& p) { c.R_DeadZoneWarning(p.kind, p.value); });
    On<PG_Move_LtoC_AttachObj>([](C& c, const auto& p) { c.R_AttachObj(p); });
    On<PG_Move_LtoC_ResetSprite>([](C& c, const auto& p) { c.R_ResetSprite(p.GItemID); });
    On<PG_Move_LtoC_AddPartyMemberSprite>([](C& c, const auto& p) { c.R_AddPartyMemberSprite(p); });
    On<PG_Move_LtoC_DelPartyMemberSprite>([](C& c, const auto& p) { c.R_DelPartyMemberSprite(p.GItemID); });
    On<PG_Move_LtoC_PartyMemberPos>([](C& c, const auto& p) { c.R_PartyMemberPos(p.GItemID, p.x, p.y, p.z); });
    On<PG_Move_LtoC_PartyMemberValues>([](C& c, const auto& p) { c.R_PartyMemberValues(p); });
    On<PG_Move_LtoC_GameControlNotify>([](C& c, const auto& p) { c.R_GameControlNotify(p.value); });
    // Both kinds of packet 70 have no effect on the client.
    On<PG_Move_LtoC_Unused70>([](C&, const auto&) {});
    On<PG_Move_LtoC_GuildHouseFrameNotify>([](C& c, const auto& p) { c.R_GuildHouseFrameNotify(p.key, p.item); });
    On<PG_Move_LtoC_WedgeDialog>([](C& c, const auto& p) { c.R_WedgeDialog(p.value); });
    On<PG_Move_LtoC_ImplementCooldown>([](C& c, const auto& p) { c.R_ImplementCooldown(p.GItemID, p.cooldowns); });
    OnRaw(PG_Move_LtoC_GuildWarMapIcons::kPGId, [](ByteView packet) {
        const auto head = ReadPacket<PG_Move_LtoC_GuildWarMapIcons>(packet);
        if (!head)
            return;
        const auto icons = ReadPacketTail<GuildWarMapIconRecord>(packet, sizeof(*head), head->count, INT32_MAX);
        if (icons && Child() != nullptr)
            Child()->R_GuildWarMapIcons(*icons);
    });
    // Packet 76 carries what packet 23 does, packed.
    On<PG_Move_LtoC_ObjectMovePacked>([](C& c, const auto& p) {
        const UnpackedMove move = UnpackMoveWord(p.packed);
        c.ObjectMove(p.GItemID, PositionBlock{p.x, p.y, p.z, move.direction}, move.vx, 0.0f, move.vz, move.moveType);
    });
    OnRaw(PG_Move_LtoC_FixPositions::kPGId, [](ByteView packet) {
        const auto head = ReadPacket<PG_Move_LtoC_FixPositions>(packet);
        if (!head)
            return;
        const auto positions = ReadPacketTail<FixPositionRecord>(packet, sizeof(*head), head->count, INT32_MAX);
        if (positions && Child() != nullptr)
            Child()->R_FixPositions(*positions);
    });
}

bool Net_Move::_Release()
{
    NetCli_MoveChild::ClearImplementCooldowns();
    return NetCli_MoveChild::Release();
}

// ---- senders ----------------------------------------------------------------------------------------------------

bool Net_Move::SL_MoveReport(std::int32_t GItemID, float x, float y, float z, float direction, std::int32_t moveFlags,
                             float vx, float vy, float vz, std::int32_t moveKind)
{
    auto packet = NewPacket<PG_Move_CtoL_MoveReport>();
    packet.GItemID = GItemID;
    packet.x = x;
    packet.y = y;
    packet.z = z;
    packet.direction = direction;
    packet.moveFlags = moveFlags;
    packet.vx = vx;
    packet.vy = vy;
    packet.vz = vz;
    packet.moveKind = moveKind;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_DoAction(std::int32_t GItemID, std::uint32_t actionBits, std::uint32_t actionIds)
{
    auto packet = NewPacket<PG_Move_CtoL_DoAction>();
    packet.GItemID = GItemID;
    packet.actionBits = actionBits;
    packet.actionIds = actionIds;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_JumpReport(std::int32_t value, const float (&values)[7])
{
    auto packet = NewPacket<PG_Move_CtoL_JumpReport>();
    packet.value = value;
    std::memcpy(packet.values, values, sizeof(packet.values));
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_Ping(std::int32_t value)
{
    auto packet = NewPacket<PG_Move_CtoL_Ping>();
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_LoadingDone()
{
    return SendPacket(NewPacket<PG_Move_CtoL_LoadingDone>(), PacketTarget::Local);
}

bool Net_Move::SL_PingAnswer(std::int32_t a, std::int32_t b, std::uint32_t milliseconds)
{
    auto packet = NewPacket<PG_Move_CtoL_PingAnswer>();
    packet.a = a;
    packet.b = b;
    packet.milliseconds = milliseconds;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_ClickPosition(float x, float y, float z, std::uint8_t flag)
{
    auto packet = NewPacket<PG_Move_CtoL_ClickPosition>();
    packet.x = x;
    packet.y = y;
    packet.z = z;
    packet.flag = flag;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_ClientPosReport(float x, float y, float z)
{
    auto packet = NewPacket<PG_Move_CtoL_ClientPosReport>();
    packet.x = x;
    packet.y = y;
    packet.z = z;
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_DetachObjRequest(std::int32_t GItemID, std::int32_t otherGItemID)
{
    auto packet = NewPacket<PG_Move_CtoL_AttachObjRequest>();
    packet.GItemID = GItemID;
    packet.otherGItemID = otherGItemID;
    packet.mode = static_cast<std::int32_t>(AttachRequestMode::Detach);
    return SendPacket(packet, PacketTarget::Local);
}

bool Net_Move::SL_AttachObjRequest(std::int32_t GItemID, std::int32_t otherGItemID, const char* pointName,
                                   const char* secondPointName, std::int32_t value)
{
    auto packet = NewPacket<PG_Move_CtoL_AttachObjRequest>();
    packet.GItemID = GItemID;
    packet.otherGItemID = otherGItemID;
    packet.mode = static_cast<std::int32_t>(AttachRequestMode::Attach);
    CopyNameField32(packet.pointName, pointName);
    CopyNameField32(packet.secondPointName, secondPointName);
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

// ---- the implement cooldown table ---------------------------------------------------------------------------------

void NetCli_MoveChild::R_ImplementCooldown(std::int32_t GItemID, const ImplementCooldownRecord& cooldowns)
{
    // The table holds one implement at most: the newest.
    ImplementCooldowns().clear();
    ImplementCooldowns()[GItemID] = cooldowns;
}

void NetCli_MoveChild::StartImplementCooldown(std::int32_t implementGItemID, std::int32_t spellObjectId)
{
    const auto found = ImplementCooldowns().find(implementGItemID);
    const GameObjDbStructEx* spell = CNetGlobal::GetObj(spellObjectId);
    if (found == ImplementCooldowns().end() || spell == nullptr)
        return;
    ImplementCooldownRecord& record = found->second;
    const MagicCollectBody& magic = spell->MagicCollect;
    record.counters[ImplementCooldownRecord::kSharedIndex] = magic.ColdownTimeAllMagic * 10;
    if (magic.ColdownClass >= 1 && magic.ColdownClass <= 3) {
        // An index past the table comes from a bad record and is not written.
        const std::int64_t index =
            std::int64_t{ImplementCooldownRecord::kClassBase[magic.ColdownClass]} + magic.ColdownType;
        if (index >= 0 && index < ImplementCooldownRecord::kCounters)
            record.counters[index] = magic.ColdownTime * 10;
    }
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->SendWorldEvent("IMPLEMENT_ACTIONBAR_UPDATE_COOLDOWN");
}

const ImplementCooldownRecord* NetCli_MoveChild::GetImplementCooldowns(std::int32_t implementGItemID)
{
    const auto found = ImplementCooldowns().find(implementGItemID);
    return found != ImplementCooldowns().end() ? &found->second : nullptr;
}

void NetCli_MoveChild::TickImplementCooldowns()
{
    for (auto& [id, record] : ImplementCooldowns())
        for (std::int32_t& counter : record.counters)
            if (counter > 0)
                --counter;
}

void NetCli_MoveChild::ClearImplementCooldowns()
{
    ImplementCooldowns().clear();
}

CSkVector3 NetCli_MoveChild::FacingOf(float radians)
{
    return CSkVector3(std::cos(radians), 0.0f, -std::sin(radians));
}
