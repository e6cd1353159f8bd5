#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

/// Fetches the server's version file on a thread of its own, so that the login screen goes on drawing while a slow
/// server answers. Owner's thread only.
class VersionCheck {
public:
    ~VersionCheck() { Cancel(); }

    /// Starts over: downloads "version.txt" from `url` into "version.tmp" in the working folder and compares its
    /// version with `client`.
    void Start(std::string url, std::int32_t port, std::string client);
    /// Stops a check that is running, in a moment at most, and forgets its result.
    void Cancel();

    bool IsRunning() const { return m_thread.joinable(); }
    /// Empty while the check runs or when none was started; then once whether the versions match.
    std::optional<bool> TakeResult();

private:
    bool Run(const std::string& url, std::int32_t port, const std::string& client);

    std::thread m_thread;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_done = false;
    bool m_matches = false;
};
