#pragma once

#include "game/interface/InterfaceManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// A window that writes down every hook the manager calls, into one log that all its instances share.
class RecordingWindow : public CInterfaceBase {
public:
    explicit RecordingWindow(InterfaceManager* manager);

    void Update(float seconds) override;
    void RegisterFunctions() override { Note("register"); }
    void SaveLocalSettings() override { Note("save settings"); }
    void LoadLocalSettings() override { Note("load settings"); }
    void OnUiReloaded() override { Note("reloaded"); }
    void OnLoadWorldUi() override { Note("load world"); }
    void OnLeaveWorld() override { Note("leave world"); }
    void OnGameServerConnected() override { Note("connected"); }
    void SaveClientData() override { Note("save data"); }
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;

    static std::vector<std::string> log;

private:
    void Note(const std::string& what) { log.push_back(std::to_string(m_number) + " " + what); }

    int m_number;
};

/// An engine over an empty installation, a documents folder of its own, and a manager with two recording world
/// windows that can be started and stopped again as the client would be.
class InterfaceFixture : public testing::Test {
protected:
    InterfaceFixture();
    ~InterfaceFixture() override;

    /// A new manager, as at the start of the client.
    void Start();
    void Stop() { manager.reset(); }
    /// Into the world as the shell goes: the lists, every file, then the saved variables.
    void EnterWorld(const char* character = "Ann");
    void Update(float seconds = 0.016f);
    /// Runs Lua text in the manager's state and fails the test on an error.
    void Run(std::string_view text);
    std::string Text(const char* global);
    double Number(const char* global);
    /// A file of the installation, on disk, with its name spelled as given.
    void AddFile(std::string_view name, std::string_view text) { engine.AddFile(name, text); }
    std::string UserFolder() const { return documents.Path("Talvenor"); }

    RunningEngine engine;
    TempFolder documents;
    LogCapture output;
    std::unique_ptr<InterfaceManager> manager;
    std::vector<std::string> errors;
    std::string previousDataHome;
};
