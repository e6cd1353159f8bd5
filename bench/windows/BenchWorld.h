#pragma once

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "support/engine/RunningEngine.h"

#include <memory>
#include <string>

namespace bench_world {

/// The game as the benches of the world's windows need it: one that can be given an interface of their making.
class BenchGameMain : public CGameMain {
public:
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
};

/// Makes `layout` the only file of the world interface, under the name `file`.
inline void SetWorldLayout(RunningEngine& engine, const std::string& file, const std::string& layout)
{
    engine.AddFile("Interface/WorldXml/worldxml.toc", file + "\n");
    engine.AddFile("Interface/WorldXml/" + file, layout);
}

/// Makes `game` the game and gives it the world interface over the engine's files with `windows`, in the world on a
/// 1024x768 screen with every file loaded.
template <typename Game>
InterfaceManager& OpenWorldInterface(RunningEngine& engine, Game& game, const InterfaceWindowTable& windows)
{
    g_pGameMain = &game;
    game.InstallInterface(std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, windows));
    InterfaceManager& manager = *game.GetInterfaceManager();
    manager.OnScreenResize(1024.0f, 768.0f);
    manager.LoadWorldUi();
    manager.SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 1000 && manager.LoadNextFiles() < 1.0f; ++step) {
    }
    return manager;
}

/// Takes back what `OpenWorldInterface` gave, leaving no game.
template <typename Game>
void CloseWorldInterface(Game& game)
{
    game.InstallInterface(nullptr);
    g_pGameMain = nullptr;
}

} // namespace bench_world
