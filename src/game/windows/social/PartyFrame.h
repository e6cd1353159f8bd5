#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <map>

/// The party window's game side: the party's events and the Lua functions through which the interface invites,
/// answers, leaves, promotes, sets the loot rules and manages the raid, and reads the member lists. It draws nothing
/// itself. Main thread only.
class CPartyFrame : public CInterfaceBase {
public:
    explicit CPartyFrame(InterfaceManager* manager);
    ~CPartyFrame() override;

    /// Null while there is none.
    static CPartyFrame* GetInstance();

    void RegisterFunctions() override;
    /// The instance entries belong to the character that leaves.
    void OnLeaveWorld() override;

    /// "PARTY_MEMBER_CHANGED".
    void SendMemberChanged() const;
    /// "PARTY_LEADER_CHANGED".
    void SendLeaderChanged() const;

    static constexpr int kInstanceKeyCount = 100;
    /// Forgets which map each instance index names.
    void ClearInstanceKeys();
    /// Reads the map id of each instance index from the constants "InstanceKey00" to "InstanceKey99", unless they
    /// were read already and `force` is false.
    void BuildInstanceKeys(bool force);
    /// The map id of an instance index, 0 for none or an index outside.
    std::int32_t GetInstanceKey(int index) const;
    /// The index whose map id is the value, -1 for none.
    int FindInstanceIndex(std::int32_t mapId) const;
    /// What the server told of an instance, under the instance's map id (its key).
    struct InstanceEntry {
        std::int32_t savedValue = 0; ///< the server's saved value of the instance
        std::int32_t expiry = 0;     ///< when the save ends, in server seconds
        std::int32_t extended = 0;   ///< nonzero while the save is extended
        /// The role data's saved value that the window asked the server about for this entry, so that the same
        /// difference is asked about once.
        std::int32_t askedRoleValue = 0;
        bool asked = false;
    };
    /// The server's word on an instance: the entry of its key takes the values. When the saved value differs from
    /// the one the role data keeps for the instance, the server is asked again (key, role data's value, index), once
    /// for each difference. A key that names no instance is ignored.
    void OnInstanceInfo(std::int32_t key, std::int32_t savedValue, std::int32_t expiry, std::int32_t extended);
    /// The answer to an extension of the instance `index` under `key`: a result of 0 shows
    /// "SYS_INSTANCE_EXTEND_FAILED"; otherwise the role data's save of the instance ends at `expiry`, the entry is
    /// marked extended and "INSTANCE_RESET" makes the list read it again. A key and index that don't match are
    /// ignored.
    void OnInstanceExtend(std::int32_t key, std::int32_t index, std::int32_t result, std::int32_t expiry);
    /// Null for a key without an entry.
    const InstanceEntry* GetInstanceEntry(std::int32_t key) const;
    /// The extend switch of the instance list's entry `index` (0 to 99): asks the server to extend that instance's
    /// save (its key, the index), as the server's own reminder does; the answer comes to OnInstanceExtend. Nothing
    /// for an index outside or one that names no instance. True when the request went out.
    bool SwitchInstanceExtend(int index);
    /// Ends the battleground party with the world it belonged to.
    static void ClearBGRaidList();

private:
    std::array<std::int32_t, kInstanceKeyCount> m_instanceKeys{};
    bool m_instanceKeysBuilt = false;
    std::map<std::int32_t, InstanceEntry> m_instanceEntries;
};
