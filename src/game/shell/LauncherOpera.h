#pragma once

#include <string>
#include <string_view>

/// Swaps in the launcher that the running launcher has downloaded for itself, which it cannot overwrite while it runs,
/// and starts it. All files lie in the client's own folder, where the launchers that it stops run from: a launcher in
/// whatever folder the client was started from is not run.
class LauncherOpera {
public:
    /// The files in `folder`; by default the folder of this program.
    explicit LauncherOpera(std::string folder = {});
    static constexpr const char* kLauncher = "launcher.exe";
    static constexpr const char* kNewLauncher = "_launcher.exe";
    static constexpr const char* kOldLauncher = "launcher_old.exe";

    virtual ~LauncherOpera() = default;

    /// Ends the launchers that run from this program's folder, then puts the new file in place of the old. A failed
    /// second move puts the old launcher back.
    void ReplaceLauncher();
    /// Starts the launcher without waiting for it. False when it cannot be started.
    bool StartLauncher();
    /// Ends every process whose program file is exactly this one.
    void StopProcessByPath(std::string_view path);

    /// What ReplaceLauncher waits before and after it stops the launchers; tests make it 0.
    void SetPauses(unsigned beforeMs, unsigned afterMs)
    {
        m_pauseBeforeMs = beforeMs;
        m_pauseAfterMs = afterMs;
    }

private:
    std::string InFolder(const char* name) const { return m_folder + name; }

    std::string m_folder; ///< with its trailing separator
    unsigned m_pauseBeforeMs = 500;
    unsigned m_pauseAfterMs = 1000;
};
