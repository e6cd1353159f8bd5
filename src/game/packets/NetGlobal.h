#pragma once

#include "engine/core/ByteReader.h"

#include <cstdint>
#include <set>
#include <string_view>

class CliNetTavik;
struct GameObjDbStructEx;
class PlayerRoleObject;
class RoleDataEx;
class Schedular;
struct AttributeValues;
struct RoleUpdateEvent;

/// The game's one point of contact with the network: the two connection managers, the game servers that the player
/// is connected to, the sends that pick a manager and a server for each packet, the network's tick, its start-up and
/// the packets held back until the interface is ready. Every packet module derives from it. Main thread only.
class CNetGlobal {
public:
    /// What receives a packet that was held back: the module, the packet's bytes.
    using DeferredHandler = void (*)(void* context, ByteView packet);

    static constexpr std::int32_t kNotConnected = -1;

    // Sends. A send to a server that is not connected is not tried and answers false.

    /// The battleground server while one is connected, else the zone server. True once handed over.
    static bool SendToLocal(ByteView packet);
    static bool SendToBattle(ByteView packet);
    static bool SendToZone(ByteView packet);
    /// The session's own answer once handed over: false when nothing went out, as when the server's link has ended.
    static bool SendToMaster(ByteView packet);
    static bool SendToChat(ByteView packet);
    /// To any server behind the main manager's proxy, with the session's answer.
    static bool SendToServer(std::int32_t serverId, ByteView packet);

    static void SetMasterServerId(std::int32_t id) { s_masterServerId = id; }
    static void SetBattleServerId(std::int32_t id) { s_battleServerId = id; }
    /// Also ends the logout countdown and remembers the id among the zone servers.
    static void SetZoneServerId(std::int32_t id);
    static void SetChatServerId(std::int32_t id) { s_chatServerId = id; }
    static std::int32_t GetMasterServerId() { return s_masterServerId; }
    static std::int32_t GetBattleServerId() { return s_battleServerId; }
    static std::int32_t GetZoneServerId() { return s_zoneServerId; }
    static std::int32_t GetChatServerId() { return s_chatServerId; }
    static std::set<std::int32_t>& GetZoneServers() { return s_zoneServers; }
    static float& LogoutCountdown() { return s_logoutCountdown; }

    /// The battleground side and the main side.
    static CliNetTavik& GetBattleManager();
    static CliNetTavik& GetMainManager();

    static bool Connect(std::string_view host, int port, std::string_view account, std::string_view credential,
                        std::string_view identification, bool credentialIsMd5);
    static bool Logout(int reason);
    /// Milliseconds of the main proxy connection, 0 without one.
    static std::int32_t GetProxyLatency();
    /// Where packet modules schedule their periodic jobs.
    static Schedular& GetSchedular();
    /// Null while there is no game database.
    static const GameObjDbStructEx* GetObj(std::int32_t objectId);

    /// Once a frame, with the engine clock and the frame's time in seconds. Steps of a tenth of a second and of a
    /// second catch up after a long frame.
    static void Tick(double now, float frameSeconds);
    /// The system tick count of the last tenth-second step.
    static std::uint32_t GetTickTimeStamp() { return s_tickTimeStamp; }

    /// Makes the game database and every packet module. False, with the database left out, when it does not load.
    static bool Init(std::string_view path, std::string_view countryCode, std::string_view languageCode);
    /// Undoes Init; harmless when the network never started.
    static void Release();
    static bool IsStarted() { return s_started; }

    /// The player's role data, which windows, packet modules and scripts read.
    static PlayerRoleObject& GetPlayerRole();
    /// The player's attributes as they are without buffs, from the last change of equipment, buffs or level.
    static const AttributeValues& GetUnbuffedAttributes();
    /// What the player's role data tells of its changes: recomputes and interface events.
    static void OnRoleChanged(RoleDataEx* role, RoleUpdateEvent flags);
    /// The player's role data has been filled.
    static void OnRoleDataLoaded();
    static bool IsEnteredWorld() { return s_enteredWorld; }
    static void SetEnteredWorld(bool entered) { s_enteredWorld = entered; }

    /// Keeps a copy of the packet until the interface is ready. Only while it is not; nothing for a null handler.
    static void DeferUntilUIReady(void* context, ByteView packet, DeferredHandler handler);
    /// Becoming ready hands every held packet to its handler, in order, once.
    static void SetUIReady(bool ready);
    static bool IsUIReady() { return s_uiReady; }
    static void ClearDeferred();
    static std::size_t GetDeferredCount();

protected:
    CNetGlobal() = default;

private:
    static void TenthSecondStep();
    static void SecondStep();
    /// Where the role data finds records, runes and constants, and reports its changes.
    static void SetRoleDataHooks();

    static inline std::int32_t s_masterServerId = kNotConnected;
    static inline std::int32_t s_battleServerId = kNotConnected;
    static inline std::int32_t s_zoneServerId = kNotConnected;
    static inline std::int32_t s_chatServerId = kNotConnected;
    static inline std::set<std::int32_t> s_zoneServers;
    static inline float s_logoutCountdown = 0.0f;
    static inline double s_tenthSecondStamp = 0.0;
    static inline double s_secondStamp = 0.0;
    static inline std::uint32_t s_tickTimeStamp = 0;
    static inline bool s_started = false;
    static inline bool s_enteredWorld = false;
    static inline bool s_uiReady = false;
};

/// A 64-byte name field: at most 63 bytes of the text and a zero, the rest zeros; "null" for no text.
void CopyNameField64(char (&field)[64], const char* text);
