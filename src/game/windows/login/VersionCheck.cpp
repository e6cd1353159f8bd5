#include "game/windows/login/VersionCheck.h"

#include "game/windows/login/AccountLogin.h"
#include "net/http/MyHttpFile.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "util/Ini.h"

namespace {

constexpr int kAttempts = 5;
constexpr std::uint32_t kAttemptPauseMs = 1000;
constexpr std::uint32_t kPollMs = 5;
constexpr std::size_t kVersionLimit = 31;
/// A version file holds one short section; anything larger is not one.
constexpr std::uint64_t kVersionFileLimit = 4 << 10;
/// For the whole check, every attempt and pause included, however slowly the server sends.
constexpr std::uint32_t kTimeLimitMs = 30'000;

constexpr const char* kLocalName = "version.tmp";

} // namespace

void VersionCheck::Start(std::string url, std::int32_t port, std::string client)
{
    Cancel();
    m_thread = std::thread([this, url = std::move(url), port, client = std::move(client)] {
        m_matches = Run(url, port, client);
        m_done = true;
    });
}

void VersionCheck::Cancel()
{
    if (m_thread.joinable()) {
        m_cancelled = true;
        m_thread.join();
    }
    m_cancelled = false;
    m_done = false;
}

std::optional<bool> VersionCheck::TakeResult()
{
    if (!m_done)
        return std::nullopt;
    m_thread.join();
    m_done = false;
    return m_matches;
}

bool VersionCheck::Run(const std::string& url, std::int32_t port, const std::string& client)
{
    MyHttpFile download;
    const auto waitWhile = [&](auto condition) {
        while (condition() && !m_cancelled)
            platform::SleepMs(kPollMs);
        return !m_cancelled;
    };
    const std::uint32_t startMs = platform::TickMs();
    bool finished = false;
    for (int attempt = 1; attempt <= kAttempts && !finished && !m_cancelled; ++attempt) {
        // A retry gets only what is left of the time, so that a server cannot hold the login once per attempt.
        const std::uint32_t elapsedMs = platform::TickMs() - startMs;
        if (elapsedMs >= kTimeLimitMs)
            break;
        download.SetUrl(url);
        download.SetPort(port);
        download.SetLimits(kVersionFileLimit, kTimeLimitMs - elapsedMs);
        if (!download.Start("./", "version.txt", kLocalName))
            break;
        if (!waitWhile([&] { return download.IsRunning(); }))
            break;
        finished = download.GetState() == MyHttpFile::State::Finished;
        if (finished || download.GotNothing() || attempt == kAttempts)
            break;
        const std::uint32_t pauseStart = platform::TickMs();
        if (!waitWhile([&] { return platform::TickMs() - pauseStart < kAttemptPauseMs; }))
            break;
    }
    download.Reset();
    const std::string server =
        CIni(std::string("./") + kLocalName).GetString("Current Version", "Version").substr(0, kVersionLimit);
    platform::RemoveFile(std::string("./") + kLocalName);
    return finished && !m_cancelled && !server.empty() && CAccountLogin::VersionsMatch(client, server);
}
