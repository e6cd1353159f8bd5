#pragma once

#include "game/interface/InterfaceBase.h"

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
};
