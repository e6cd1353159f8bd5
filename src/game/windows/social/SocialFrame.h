#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/social/FriendListPackets.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

/// The social window's state: the friend, hate and family lists that live in the player's social data, friends going
/// on and off line, relation messages and the last player search. The sample's scripts draw it. Main thread only.
class CUI_Socal : public CInterfaceBase {
public:
    /// The values that a friend's online note carries, in the order in which they are stored in the entry.
    using OnlineValues = std::array<std::int32_t, FriendEntry::kValueCount>;

    explicit CUI_Socal(InterfaceManager* manager);
    ~CUI_Socal() override;

    /// Null while there is none.
    static CUI_Socal* GetInstance();

    /// Set when new social data arrived: the lists are to be rebuilt from it.
    void SetChanged(bool changed) { m_changed = changed; }
    bool IsChanged() const { return m_changed; }

    /// A friend came on line: each entry of that role in the friend, hate and family lists takes the values and the
    /// time, goes back to the server, and the list's line is shown.
    void OnFriendOnline(std::int32_t DBID, const char* name, const OnlineValues& values);
    /// A friend went off line: each list that holds the role shows its line.
    void OnFriendOffline(std::int32_t DBID);
    /// The text of the relation's message, with the text of the packet; nothing for a relation it does not know.
    void OnRelationMessage(std::int32_t value, std::int32_t relation, std::string_view text);
    void OnSearchResult(const std::vector<FriendSearchRecord>& results);
    const std::vector<FriendSearchRecord>& GetSearchResults() const { return m_searchResults; }

    void OnLeaveWorld() override;

private:
    std::vector<FriendSearchRecord> m_searchResults;
    bool m_changed = false;
};
