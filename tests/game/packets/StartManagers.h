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
