#pragma once

// A packet module for the benchmarks, made once for the program as the network start-up makes it. Google Benchmark
// runs a benchmark's function several times; a module made again on each run would register its packets again, and
// every handler that it replaces writes an error line, among which a real registration error would go unseen.

#include "game/packets/NetGlobal.h"
#include "net/session/CliNetTavik.h"

namespace bench {

/// Both connection managers and the module of `Child`, on the first call only.
template <class Child>
void StartPacketModuleOnce()
{
    static const bool made = [] {
        CNetGlobal::GetMainManager().Init();
        CNetGlobal::GetBattleManager().Init();
        return Child::Init();
    }();
    (void)made;
}

} // namespace bench
