#pragma once

#include "ui/lua/Scripts.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace platform {
class Window;
}

/// An interface with a Lua state of its own, whose script errors are collected rather than printed.
class UiFixture : public testing::Test {
protected:
    UiFixture();
    ~UiFixture() override;

    CUiFrame& MakeFrame(std::string_view name = {}, CUiLayout* parent = nullptr);
    CUiFrame& Root() const { return *ui->GetRootFrame(); }
    /// Runs Lua text and fails the test on an error.
    void Run(std::string_view text);
    double Number(const char* global);
    std::string Text(const char* global);
    bool IsNil(const char* global);

    /// Defines the Lua function Log, which appends its arguments, each followed by a blank, and a ';' to "log".
    void DefineLog();
    /// What Log wrote since the last call.
    std::string TakeLog();
    /// The window's messages go to the interface.
    void RouteMessages(platform::Window& window);
    /// Of the window's mouse state and cursor, as the program gives it to the interface every frame.
    static UiInputSnapshot MouseSnapshot(platform::Window& window);

    lua_State* lua;
    std::unique_ptr<CUi> ui;
    std::vector<std::string> errors;

private:
    UiScriptErrorReporter m_previousReporter;
};

/// Places a frame at (x, y) under its parent, with that size.
void Place(CUiLayout& widget, float x, float y, float width, float height);
