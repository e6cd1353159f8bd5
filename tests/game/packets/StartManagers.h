#pragma once

#include "game/packets/NetGlobal.h"
#include "net/session/CliNetTavik.h"

/// Both connection managers, made once for the whole test program as the network start-up makes them.
inline void StartManagersOnce()
{
    static const bool started = [] {
        CNetGlobal::GetMainManager().Init();
        CNetGlobal::GetBattleManager().Init();
        return true;
    }();
    (void)started;
}

/// Both managers' packet handlers as they stood when it was made, put back when it goes: a test that
/// makes packet modules holds one from before it makes them until after it releases them, and so leaves the
/// registry as it found it. Also starts the managers.
class PacketRegistryScope {
public:
    PacketRegistryScope()
    {
        StartManagersOnce();
        m_main = CNetGlobal::GetMainManager().SaveRegistry();
        m_battle = CNetGlobal::GetBattleManager().SaveRegistry();
    }
    ~PacketRegistryScope()
    {
        CNetGlobal::GetMainManager().RestoreRegistry(std::move(m_main));
        CNetGlobal::GetBattleManager().RestoreRegistry(std::move(m_battle));
    }
    PacketRegistryScope(const PacketRegistryScope&) = delete;
    PacketRegistryScope& operator=(const PacketRegistryScope&) = delete;

private:
    std::vector<CliNetTavik::Registration> m_main;
    std::vector<CliNetTavik::Registration> m_battle;
};
