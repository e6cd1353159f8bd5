#pragma once

#include "../StartManagers.h"
#include "game/packets/skills/Magic.h"

/// The connection managers and the spell module, made once for the whole test program: its packets stay registered
/// for as long as the managers live.
inline void StartMagicModuleOnce()
{
    StartManagersOnce();
    static const bool made = NetCli_MagicChild::Init();
    (void)made;
}
