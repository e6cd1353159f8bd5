#pragma once

#include "HudFixture.h"

#include "platform/files/FileSystem.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

/// The fixture's game with a world interface over the given windows, and a listener that writes down each event of
/// `events` with its arg1.
class WorldFixture : public HudFixture {
protected:
    static constexpr float kScreenWidth = 1024.0f;
    static constexpr float kScreenHeight = 768.0f;

    WorldFixture(std::vector<InterfaceWindowMaker> windows, std::string_view events,
                 const sample::GameDataSet& data = sample::MakeSampleGameData(), std::string_view bindings = {})
        : HudFixture(data)
    {
        AddInterfaceFile("worldxml.toc", "Listener.xml\n");
        AddInterfaceFile("Listener.xml",
                         ListenerLayout(events, R"(heard = (heard or "") .. event .. "|" .. tostring(arg1) .. ";")"));
        if (!bindings.empty())
            AddInterfaceFile("Bindings.xml", bindings);
        auto made = std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr,
                                                       InterfaceWindowTable{{}, std::move(windows)});
        manager = made.get();
        // The user's files go to the test's own folder itself, never to the home folder that other tests share.
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const std::string previous = dataHome ? dataHome : "";
        setenv("XDG_DATA_HOME", here.Path().c_str(), 1);
        manager->SetUserFolder("ENUS", "ENUS", "US", ".");
        if (previous.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previous.c_str(), 1);
        lua = manager->GetLuaState();
        game.InstallInterface(std::move(made));
        manager->OnScreenResize(kScreenWidth, kScreenHeight);
        LoadWorldInterface(*manager);
        Heard();
    }

    /// The interface goes first, while the test's own folder is still the working folder: leaving the world writes
    /// the key bindings there.
    ~WorldFixture() override { game.InstallInterface(nullptr); }

    /// A file of the world interface, in the folder that the resources are read from.
    void AddInterfaceFile(std::string_view name, std::string_view text)
    {
        const std::string folder = engine.Resources().GetRootPath() + "Interface/WorldXml";
        platform::CreateFolders(folder);
        platform::ReplaceFile(folder + "/" + std::string(name), text);
    }

    /// What the listener heard since the last call.
    std::string Heard() { return TakeGlobalText(lua); }

    std::string Call(const std::string& text) { return HudFixture::Call(lua, text); }

    InterfaceManager* manager = nullptr;
    lua_State* lua = nullptr;
};
