#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/FriendListPackets.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

/// The player's social data between the zone server and the social window: the whole block at login, friends going
/// on and off line, relation messages and player searches in; the window's edits of entries, blocked names, groups
/// and the self-introduction, and searches, out. Main thread only.
class NetCli_FriendList : public CNetGlobal {
public:
    /// Friends going on and off line are handled this long after they arrive, once the world and the social data are
    /// in place.
    static constexpr int kOnlineDelayMs = 10000;
    /// The size of a field edit of the social data.
    static constexpr std::size_t kFieldSize = 300;

    static bool _Init();
    static bool _Release();

    // Senders, all to the zone server.
    static bool SL_SetFriendEntry(std::int32_t kind, std::int32_t index, const FriendEntry& entry);
    static bool SL_DeleteFriendEntry(std::int32_t kind, std::int32_t DBID);
    static bool SL_UpdateFriendEntry(std::int32_t kind, const FriendEntry& entry);
    /// At most 299 bytes of the text; "null" for none.
    static bool SL_SetIntroduction(const char* text);
    /// The 300 bytes of the player's social data from `field` on, zeros past the block's end. Nothing is sent for a
    /// place outside the block.
    static bool SL_SetSocialDataField(std::int32_t index, const void* field);
    /// The 10 bytes of group settings at `info`.
    static bool SL_SetSocialGroupInfo(const void* info);
    static bool SL_SearchPlayers(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                 std::int32_t f);

    /// The player leaves the world: online notes still on their way belong to the stay that ends.
    static void OnLeaveWorld();
    /// The number of the current stay in the world.
    static std::uint32_t GetStay();

    /// The entries of a list kind of the player's social data; none for another kind.
    static std::span<const FriendEntry> GetFriendList(std::int32_t kind);

    /// The player search being collected, or the last one handed over.
    static const std::vector<FriendSearchRecord>& GetSearchResults();

    // What the child does with each packet.
    virtual void R_FriendOnline(const PG_FriendList_LtoC_FriendOnline& packet) = 0;
    virtual void R_FriendOffline(std::int32_t DBID) = 0;
    virtual void R_SocialData(ByteView packet) = 0;
    virtual void R_RelationMessage(std::int32_t value, std::int32_t relation, std::string_view text) = 0;
    virtual void R_SearchResult(const PG_FriendList_LtoC_SearchResult& packet) = 0;
};

class NetCli_FriendListChild final : public NetCli_FriendList, public PacketModuleChild<NetCli_FriendListChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_FriendOnline(const PG_FriendList_LtoC_FriendOnline& packet) override;
    void R_FriendOffline(std::int32_t DBID) override;
    void R_SocialData(ByteView packet) override;
    void R_RelationMessage(std::int32_t value, std::int32_t relation, std::string_view text) override;
    void R_SearchResult(const PG_FriendList_LtoC_SearchResult& packet) override;
};
