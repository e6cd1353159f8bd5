#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/social/FriendListPackets.h"
#include "game/windows/social/PlayerModelInfo.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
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

    /// Puts the role into the first free entry of the friend or hate list, sends it and shows "SYS_SOCIAL_ADDFRIEND"
    /// or "SYS_SOCIAL_ADDHATEFRIEND". False when it is listed already, the list is full or the kind is another.
    bool AddFriend(std::int32_t kind, std::int32_t DBID, const char* name);
    /// Takes the role at the place of the friend, hate or family list off it, tells the zone which role went and
    /// raises "RESET_FRIEND". False when the place is outside the list or holds nobody.
    bool DeleteFriend(std::int32_t kind, std::int32_t place);
    /// Puts the name into the first free place of the blocked list, sends that place and shows
    /// "SYS_SOCIAL_ADDBADFRIEND". False for an empty name, one listed already or a full list.
    bool AddBadFriend(const char* name);

    /// A player who killed the player, or whom the player killed back.
    struct RevengeEntry {
        std::int32_t DBID = 0;
        std::string name;
        std::int32_t kills = 0;    ///< How often they killed the player.
        std::int32_t revenged = 0; ///< How often the player killed them since.
    };
    static constexpr std::size_t kRevengeCount = 20;

    /// The killer enters the revenge list, or counts up there; the oldest entry goes when it is full. Nothing while
    /// the window is locked.
    void RecordKiller(std::int32_t DBID, const char* name);
    /// A listed player killed back counts up; once revenged as often as they killed, the entry goes and
    /// "SYS_SOCIAL_REVENGED" is shown. Raises "RESET_FRIEND".
    void RecordRevenge(std::int32_t DBID, const char* name);
    const std::vector<RevengeEntry>& GetRevengeList() const { return m_revenge; }
    void SetLocked(bool locked) { m_locked = locked; }

    /// The player's own model block, from the player's sprite and the worn equipment; false without a player sprite.
    bool GetPlayerModelInfo(PlayerModelInfo& info) const;
    /// The player asked the named player for its model block; one answer is awaited until the world ends.
    void OnPlayerModelAsked(std::string_view name);
    /// Another player's model block, kept by role id; raises "PLAYER_MODEL_INFO_READY". A block comes without the
    /// name of its sender, so it is kept only while one of the player's questions awaits its answer, and it takes
    /// that question's place; a block nobody asked for is dropped.
    void OnPlayerModelInfo(std::int32_t DBID, const std::uint8_t* block, std::size_t size);
    const std::vector<std::uint8_t>* GetPlayerModel(std::int32_t DBID) const;
    /// The player asked the named player for its social record.
    void OnSocialInfoAsked(std::string_view name);
    /// Another player's social record, kept by name; the window's lists are shown again ("RESET_FRIEND"). Only the
    /// answer of a player whom the player asked is kept, once for each question.
    void OnSocialInfo(const char* name, const std::uint8_t* record, std::size_t size);
    const std::vector<std::uint8_t>* GetSocialInfo(const std::string& name) const;

    /// The relation kinds, as relation requests, their answers and the relation messages number them.
    enum Relation : std::int32_t {
        kRelationNone,
        kRelationStranger,
        kRelationFriend,
        kRelationEnemy,
        kRelationStudent,
        kRelationTeacher,
        kRelationWife,
        kRelationHusband,
        kRelationLover,
        kRelationCount
    };
    /// The list that holds a relation that can be asked for: friends for a friend, the family list for a student, a
    /// teacher, a wife, a husband or a lover; -1 for any other kind, which nobody asks for.
    static std::int32_t ListOfRelation(std::int32_t relation);

    /// Whether relation requests of other players are answered: from the arrival of the social data to the end of
    /// the world.
    void SetAccepting(bool accepting) { m_accepting = accepting; }
    bool IsAccepting() const { return m_accepting; }
    /// The answer to another player's request for a relation: 1 to accept, 0 to refuse. Refused are a requester
    /// without a name or of the player's own, a kind that nobody asks for, a blocked or hated name, a relation held
    /// already (the relation's list holds the name, or it was agreed in this world) and a full list, one whose free
    /// places the relations agreed with others in this world take up. An accepted relation is held from then on.
    std::uint8_t CheckRelationRequest(const char* requester, std::int32_t relation);
    /// The player asked the named player for the relation: its answer is awaited until it comes or the world ends.
    void OnRelationRequestSent(std::string_view target, std::int32_t relation);
    /// The answer to the player's request: shown as a system line, and an accepted relation is held and the lists
    /// are shown again. Nothing for an answer to another player's request, of a kind that nobody asks for, or one
    /// that the player did not ask of the answerer or has had already.
    void OnRelationAnswer(std::int32_t relation, const char* requester, const char* answerer, std::uint8_t answer);
    /// The relation agreed with the name in this world, kRelationNone for none.
    std::int32_t GetHeldRelation(std::string_view name) const;

    /// The friends-zone switch of the zone the player entered.
    void SetZoneFlag(bool friendsZone) { m_zoneFlag = friendsZone; }
    bool GetZoneFlag() const { return m_zoneFlag; }
    /// What the window holds of the world that the player leaves.
    void ClearState();

    void RegisterFunctions() override;
    void OnLeaveWorld() override;

private:
    std::vector<FriendSearchRecord> m_searchResults;
    std::vector<RevengeEntry> m_revenge;
    std::map<std::int32_t, std::vector<std::uint8_t>> m_models;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> m_socialInfo;
    /// The players asked for their model blocks and social records, whose answers are awaited.
    std::vector<std::string> m_modelAsks;
    std::vector<std::string> m_socialAsks;
    std::map<std::string, std::int32_t, std::less<>> m_heldRelations;
    /// The player's requests that await their answers: whom the player asked, and for which relation.
    std::vector<std::pair<std::string, std::int32_t>> m_askedRelations;
    bool m_changed = false;
    bool m_locked = false;
    bool m_accepting = false;
    bool m_zoneFlag = false;
};
