#pragma once

#include "../StartManagers.h"
#include "game/packets/items/EQ.h"
#include "game/packets/items/Item.h"

/// The connection managers and the item and equipment modules, made once for the whole test program: their packets
/// stay registered for as long as the managers live.
inline void StartItemModulesOnce()
{
    StartManagersOnce();
    static const bool made = [] {
        NetCli_ItemChild::Init();
        NetCli_EQChild::Init();
        return true;
    }();
    (void)made;
}
