#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/social/PartyPackets.h"
#include "game/windows/social/PartyBoardPost.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The party board's game side: the posts of both kinds by poster, the player who asked to join, and the raid list of
/// a post. It draws nothing itself. Main thread only.
class CPartyBoardFrame : public CInterfaceBase {
public:
    struct Post {
        std::int32_t value = 0;
        std::vector<std::uint8_t> bytes; ///< the kind and the body
    };

    explicit CPartyBoardFrame(InterfaceManager* manager);
    ~CPartyBoardFrame() override;

    /// Null while there is none.
    static CPartyBoardFrame* GetInstance();

    void RegisterFunctions() override;

    /// A post of kind 1 or 2 replaces the poster's post of that kind or is added; others are dropped.
    void OnPostUpdate(std::int32_t posterKey, std::int32_t value, std::span<const std::uint8_t> post);
    /// "PARTY_BOARD_POST_DELETED" for the player's own key; "PARTY_BOARD_REFRESH" when a post went.
    void OnPostDeleted(std::int32_t posterKey);
    void SetAskerName(std::string_view name) { m_askerName = name; }
    std::string GetAskerName() const { return m_askerName; }
    /// The player's own post allows turning the party into a raid.
    bool CanAutoRaid() const;
    /// Posts the named player's post again under the player's name and tells him to delete his.
    void TakeOverPost(std::string_view name);
    /// "PB_RAIDINFO_REFRESH".
    void SetRaidInfoList(std::int32_t postKey, const std::vector<PartyBoardRaidEntry>& list);
    void ClearBoard();

    /// The post of that kind and poster, or null.
    const Post* FindPost(std::int32_t kind, std::int32_t posterKey) const;
    std::int32_t GetRaidInfoKey() const { return m_raidInfoKey; }
    const std::vector<PartyBoardRaidEntry>& GetRaidInfoList() const { return m_raidInfo; }
    /// The posts of a kind, by poster key; none for another kind.
    const std::map<std::int32_t, Post>* GetPosts(std::int32_t kind) const;

private:
    std::map<std::int32_t, Post>* Posts(std::int32_t kind);
    const Post* FindPostByName(std::string_view name, std::int32_t& posterKey) const;

    std::map<std::int32_t, Post> m_partyPosts;
    std::map<std::int32_t, Post> m_raidPosts;
    std::string m_askerName;
    std::int32_t m_raidInfoKey = 0;
    std::vector<PartyBoardRaidEntry> m_raidInfo;
};
