#include "game/packets/NetGlobal.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/PacketModule.h"
#include "game/packets/commerce/Gather.h"
#include "game/packets/items/Treasure.h"
#include "game/packets/login/Login.h"
#include "game/packets/social/Guild.h"
#include "game/packets/world/Move.h"
#include "game/windows/commerce/TradeFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/skills/SkillBook.h"
#include "gamedata/database/ObjDbFile.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "net/session/RequestTags.h"
#include "net/session/SessionLog.h"
#include "net/transport/NetBridge.h"
#include "platform/os/Clock.h"
#include "util/TextLog.h"

#include <lua.hpp>

#include <cassert>
#include <cstring>
#include <vector>

namespace {

constexpr double kTenthSecond = static_cast<double>(0.1f); ///< the step was counted in single precision
constexpr double kSecond = 1.0;

struct DeferredPacket {
    void* context = nullptr;
    ByteBuffer data;
    CNetGlobal::DeferredHandler handler = nullptr;
};

constexpr int kInventorySlots = 22;

void RaiseWorldEvent(std::string_view event)
{
    if (const InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->SendWorldEvent(event);
}

std::vector<DeferredPacket>& DeferredQueue()
{
    static std::vector<DeferredPacket> queue;
    return queue;
}

} // namespace

CliNetTavik& CNetGlobal::GetBattleManager()
{
    static CliNetTavik manager;
    return manager;
}

CliNetTavik& CNetGlobal::GetMainManager()
{
    static CliNetTavik manager;
    return manager;
}

namespace {

// The managers are made while the program starts, before anything that their packet handlers use, so that they are
// destroyed after all of it when the program ends.
[[maybe_unused]] const bool managersMade = (CNetGlobal::GetBattleManager(), CNetGlobal::GetMainManager(), true);

// A packet for a server there is no id of goes nowhere: the values attached to it go with it rather than ride on the
// next packet, whose answer would read them.
bool NotSent()
{
    NetTavikRequestTags::Instance().DiscardPending();
    return false;
}

} // namespace

bool CNetGlobal::SendToLocal(ByteView packet)
{
    if (s_battleServerId != kNotConnected) {
        GetBattleManager().SendToSrv(s_battleServerId, packet);
        return true;
    }
    return SendToZone(packet);
}

bool CNetGlobal::SendToBattle(ByteView packet)
{
    if (s_battleServerId == kNotConnected)
        return NotSent();
    GetBattleManager().SendToSrv(s_battleServerId, packet);
    return true;
}

bool CNetGlobal::SendToZone(ByteView packet)
{
    if (s_zoneServerId == kNotConnected)
        return NotSent();
    GetMainManager().SendToSrv(s_zoneServerId, packet);
    return true;
}

bool CNetGlobal::SendToMaster(ByteView packet)
{
    if (s_masterServerId == kNotConnected)
        return NotSent();
    return GetMainManager().SendToSrv(s_masterServerId, packet);
}

bool CNetGlobal::SendToChat(ByteView packet)
{
    if (s_chatServerId == kNotConnected)
        return NotSent();
    return GetMainManager().SendToSrv(s_chatServerId, packet);
}

bool CNetGlobal::SendToServer(std::int32_t serverId, ByteView packet)
{
    return GetMainManager().SendToSrv(serverId, packet);
}

void CNetGlobal::SetZoneServerId(std::int32_t id)
{
    s_logoutCountdown = 0.0f;
    s_zoneServerId = id;
    s_zoneServers.insert(id);
}

bool CNetGlobal::Connect(std::string_view host, int port, std::string_view account, std::string_view credential,
                         std::string_view identification, bool credentialIsMd5)
{
    GetMainManager().Connect(host, port, account, credential, identification, credentialIsMd5);
    return true;
}

bool CNetGlobal::Logout(int reason)
{
    GetMainManager().Logout(reason);
    GetBattleManager().Logout(reason);
    return true;
}

std::int32_t CNetGlobal::GetProxyLatency()
{
    if (!s_started)
        return 0;
    CliNetTavikClass& client = GetMainManager().GetClient();
    return static_cast<std::int32_t>(client.GetProxyBridge().GetLatency(client.GetProxyNetId()));
}

Schedular& CNetGlobal::GetSchedular()
{
    return GetMainManager().GetClient().GetSchedular();
}

const GameObjDbStructEx* CNetGlobal::GetObj(std::int32_t objectId)
{
    const ObjectDataClass* database = ObjectDataClass::GetInstance();
    return database != nullptr ? database->GetObj(objectId) : nullptr;
}

void CNetGlobal::Tick(double now, float frameSeconds)
{
    if (s_tenthSecondStamp == 0.0)
        s_tenthSecondStamp = now;
    if (s_secondStamp == 0.0)
        s_secondStamp = now;
    if (s_started)
        NetBridge_Process(0);
    while (now - s_tenthSecondStamp > kTenthSecond) {
        TenthSecondStep();
        s_tenthSecondStamp += kTenthSecond;
    }
    while (now - s_secondStamp > kSecond) {
        SecondStep();
        s_secondStamp += kSecond;
    }
    if (CNetCli_Gather_Child* gather = CNetCli_Gather_Child::GetInstance())
        gather->OnFrame(frameSeconds);
    if (ObjectDataClass* database = ObjectDataClass::GetInstance())
        database->GetObjDB().ReleaseUnused(5000);
}

void CNetGlobal::TenthSecondStep()
{
    GetMainManager().Process();
    s_tickTimeStamp = platform::TickMs();
    GetBattleManager().Process();
    GetPlayerRole().TickCooldowns();
    CNetCli_Login::Tick();
    NetCli_MoveChild::TickImplementCooldowns();
}

void CNetGlobal::SecondStep()
{
    GetPlayerRole().TickUpdate();
    RoleDataEx::ClockTick();
}

namespace {

AttributeValues& UnbuffedAttributes()
{
    static AttributeValues values{};
    return values;
}

} // namespace

const AttributeValues& CNetGlobal::GetUnbuffedAttributes()
{
    return UnbuffedAttributes();
}

void CNetGlobal::OnRoleChanged(RoleDataEx*, RoleUpdateEvent event)
{
    // The role that the hook names is not used: the change is always the player's.
    RoleDataEx& player = GetPlayerRole();
    std::uint32_t low = event.Flags & 0xFF;
    std::uint32_t high = event.Flags >> 8 & 0xFF;
    if ((low & 0x58) != 0) {
        player.ApplyEquipmentStage();
        UnbuffedAttributes() = player.Attr().Values;
        player.ComputeFinals(UnbuffedAttributes());
        player.ApplyBuffStage();
        player.ComputeFinals();
    }
    if ((low & 0x02) != 0) {
        RaiseWorldEvent("PLAYER_BAG_CHANGED");
        RaiseWorldEvent("RESET_QUESTTRACK");
        RaiseWorldEvent("RESET_QUESTBOOK");
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->UpdateCurrencyCount();
        if (CTradeFrame* trade = CTradeFrame::GetInstance())
            trade->UnlockTradeItems();
    }
    // A change of job or level changes the experience and the abilities too.
    if ((low & 0xC0) != 0) {
        low |= 0x30;
        high |= 0x80;
    }
    if ((low & 0x20) != 0)
        RaiseWorldEvent("PLAYER_EXP_CHANGED");
    if ((high & 0x01) != 0) {
        RaiseWorldEvent("PLAYER_ABILITY_CHANGED");
        UpdateSkillBookPages(-1);
    }
    if ((low & 0x18) != 0) {
        RaiseWorldEvent("PLAYER_ABILITY_CHANGED");
        const InterfaceManager* manager = InterfaceManager::GetInstance();
        if (lua_State* lua = manager != nullptr ? manager->GetLuaState() : nullptr) {
            for (int slot = 0; slot < kInventorySlots; ++slot) {
                lua_pushnumber(lua, slot);
                lua_setglobal(lua, "arg1");
                RaiseWorldEvent("PLAYER_INVENTORY_CHANGED");
            }
        }
    }
    if ((high & 0x80) != 0)
        RaiseWorldEvent("PLAYER_SKILLED_CHANGED");
    if ((low & 0xC0) != 0 || (high & 0x40) != 0)
        UpdateSkillBookPages(-1);
}

bool CNetGlobal::Init(std::string_view path, std::string_view countryCode, std::string_view languageCode)
{
    s_started = true;
    // The session's connect and logout lines go to the log.
    SetSessionLog([](std::string_view line) { LogFilePrintf("%s", line); });
    const bool databaseLoaded = ObjectDataClass::Init(path, countryCode, languageCode, false);
    GetMainManager().Init();
    GetBattleManager().Init();
    // The transport's own diagnostics are not wanted here.
    for (CliNetTavik* manager : {&GetMainManager(), &GetBattleManager()}) {
        manager->GetClient().GetSwitchBridge().SetLogCallback([](NetLogLevel, std::string_view) {});
        manager->GetClient().GetProxyBridge().SetLogCallback([](NetLogLevel, std::string_view) {});
    }
    InitPacketModules();
    SetRoleDataHooks();
    return databaseLoaded;
}

void CNetGlobal::Release()
{
    if (!s_started)
        return;
    ObjectDataClass::Release();
    ReleasePacketModules();
    s_started = false;
}

PlayerRoleObject& CNetGlobal::GetPlayerRole()
{
    static PlayerRoleObject role;
    return role;
}

void CNetGlobal::SetRoleDataHooks()
{
    RoleDataHooks& hooks = RoleDataEx::Hooks();
    hooks.getObj = &CNetGlobal::GetObj;
    hooks.onChange = [](RoleDataEx* role, RoleUpdateEvent flags) { OnRoleChanged(role, flags); };
    hooks.runePair = [](const GameObjDbStructEx* a, const GameObjDbStructEx* b) -> const GameObjDbStructEx* {
        const ObjectDataClass* database = ObjectDataClass::GetInstance();
        return database ? database->GetRuneFusionResult(a, b) : nullptr;
    };
    hooks.nextRune = [](const GameObjDbStructEx* rune) -> const GameObjDbStructEx* {
        const ObjectDataClass* database = ObjectDataClass::GetInstance();
        return database ? database->GetNextLevelRune(rune) : nullptr;
    };
    hooks.constants = []() -> const SysKeyValueStruct* {
        const ObjectDataClass* database = ObjectDataClass::GetInstance();
        return database ? &database->GetSysKeyValueStruct() : nullptr;
    };
    // The database names no spell for the special key items, so that lookup keeps its default.
}

void CNetGlobal::OnRoleDataLoaded()
{
    s_enteredWorld = true;
    if (const std::int32_t guild = GetPlayerRole().GetGuildID(); guild != 0) {
        NetCli_Guild::SL_GuildInfoRequest(guild);
        NetCli_Guild::SL_GuildMemberListRequest(guild);
        NetCli_Treasure::ClearTreasureItems();
    }
}

void CNetGlobal::DeferUntilUIReady(void* context, ByteView packet, DeferredHandler handler)
{
    assert(!s_uiReady);
    if (handler == nullptr || packet.data() == nullptr)
        return;
    DeferredQueue().push_back({context, ByteBuffer(packet.begin(), packet.end()), handler});
}

void CNetGlobal::SetUIReady(bool ready)
{
    if (ready == s_uiReady)
        return;
    s_uiReady = ready;
    if (!ready)
        return;
    // A handler may defer nothing more now, but it may clear the queue: replay a queue of our own.
    std::vector<DeferredPacket> queue;
    queue.swap(DeferredQueue());
    for (const DeferredPacket& entry : queue)
        entry.handler(entry.context, entry.data);
}

void CNetGlobal::ClearDeferred()
{
    DeferredQueue().clear();
}

std::size_t CNetGlobal::GetDeferredCount()
{
    return DeferredQueue().size();
}

void CopyNameField64(char (&field)[64], const char* text)
{
    std::memset(field, 0, sizeof(field));
    if (text == nullptr) {
        std::memcpy(field, "null", 5);
        return;
    }
    std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), sizeof(field) - 1));
}
