// Zone packets as a session brings them, with the sample's world interface loaded over every window of the game and
// each of its frames shown: the windows' handlers and scripts meet what the packets leave behind, and what they left
// out (slots, items, quests, members, mails and houses that are stale or were never sent).

#include "fuzz/game/packets/PacketSession.h"

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "sample/interface/SampleUi.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <filesystem>
#include <fstream>

namespace {

constexpr float kFrameSeconds = 0.25f;

class FuzzGameMain : public CGameMain {
public:
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
};

FuzzGameMain* g_game = nullptr;

void SaveInterfaceFile(const std::string& name, std::string_view text)
{
    const std::filesystem::path path = FuzzFolder() + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

/// Every window of the world's interface on screen, as a player who opened them all would have them.
void ShowEveryFrame(InterfaceManager& manager)
{
    CUi* ui = manager.GetWorldUi();
    FuzzCheck(ui && ui->GetRootFrame() && !ui->GetRootFrame()->GetChildren().empty(),
              "the world interface has its windows");
    // Shown one by one from a copy: a window's OnShow may make, move or delete frames.
    const std::vector<CUiFrame*>& children = ui->GetRootFrame()->GetChildren();
    const std::vector<UiWeak<CUiFrame>> windows(children.begin(), children.end());
    for (const UiWeak<CUiFrame>& window : windows)
        if (window)
            window->SetVisible(true);
}

/// The world interface built, every file of it loaded, its saved variables read and all its windows shown.
void EnterWorld(InterfaceManager& interface)
{
    interface.SetCharacterFolder("Hero");
    FuzzCheck(interface.LoadWorldUi(), "the sample's world interface is listed");
    interface.SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 1000 && interface.LoadNextFiles() < 1.0f; ++step) {
    }
    FuzzCheck(interface.LoadVariables(), "the sample's world interface loads");
    ShowEveryFrame(interface);
}

} // namespace

void FuzzSetUp()
{
    StartPacketModules();
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles())
        SaveInterfaceFile(file.name, file.text);
    // The interface writes the user's files below the documents folder, which the fuzz folder stands for.
    setenv("XDG_DATA_HOME", FuzzFolder().c_str(), 1);

    // Both live to the end of the process: the windows reach the game main object from their destructors.
    g_game = new FuzzGameMain;
    g_pGameMain = g_game;
    auto manager = std::make_unique<InterfaceManager>(FuzzFolder(), nullptr);
    InterfaceManager& interface = *manager;
    g_game->InstallInterface(std::move(manager));
    interface.SetUserFolder("ENUS", "ENUS", "US", "");
    interface.OnScreenResize(1024.0f, 768.0f);
    EnterWorld(interface);
}
std::vector<FuzzSeed> FuzzSeeds()
{
    const auto zone = SampleZonePackets();
    std::vector<FuzzSeed> seeds{{"zone", PacketSequence(zone)}};
    for (auto& [id, sequence] : ZoneThenEachPacket())
        seeds.push_back({"zone-then-" + std::to_string(id), std::move(sequence)});
    return seeds;
}

void FuzzInput(ByteView input)
{
    InterfaceManager& interface = *g_game->GetInterfaceManager();
    // A packet before may have left the world or reloaded its interface: this one finds it whole again.
    if (interface.GetMode() != InterfaceManager::Mode::World || !interface.AreVariablesLoaded())
        EnterWorld(interface);
    // The windows' handlers run as the packets come; their updates, once a frame, after the sequence.
    ForEachSequencePacket(input, DeliverPacket);
    interface.Update(kFrameSeconds, UiInputSnapshot{});
    // The next sequence starts as a new session would, over a player who has nothing.
    EndPacketSession();
    CNetGlobal::GetPlayerRole().Reset();
    interface.Update(kFrameSeconds, UiInputSnapshot{});
    // What the scripts left is collected now, not in some later input: otherwise every input would leave blocks
    // behind, and the fuzzer would look for a leak after each.
    lua_gc(interface.GetLuaState(), LUA_GCCOLLECT, 0);
}
