#pragma once

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"

#include "support/TempFolder.h"

#include <string>

/// A game main object whose engine clock the test sets.
class TestGameMain : public CGameMain {
public:
    void SetClock(double seconds) { m_frame.clock = seconds; }
    void SetElapsed(float seconds) { m_frame.elapsed = seconds; }
    bool IsQuitRequested() const { return m_window.quitRequested; }
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
};
