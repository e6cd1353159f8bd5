#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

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
    /// Ends the battleground party with the world it belonged to.
    static void ClearBGRaidList();

private:
    std::array<std::int32_t, kInstanceKeyCount> m_instanceKeys{};
    bool m_instanceKeysBuilt = false;
};
