#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/// Downloads one file at a time over HTTP or HTTPS, on a thread of its own. A transfer that fails is taken up again
/// where the local file ends, up to ten times, a second apart on the clock of platform::TickMs. An https address is
/// never followed to a plain http one, and the local file is opened without following a link in its place.
///
/// The getters may be called by any thread, everything else by the owner's.
class MyHttpFile {
public:
    enum class State { Idle = 0, Downloading = 1, Finished = 2, Failed = 3, Cancelled = 4 };

    ~MyHttpFile() { Reset(); }

    /// The address to which remote names are appended.
    void SetUrl(std::string_view baseAddress) { m_baseAddress = baseAddress; }
    /// 0 for the address's own.
    void SetPort(int port) { m_port = port; }
    /// A download that grows past `maxBytes`, or that is still running `timeLimitMs` after its start, retries
    /// included, fails at once and leaves an empty file. 0 lifts either bound. Set them before Start.
    void SetLimits(std::uint64_t maxBytes, std::uint32_t timeLimitMs)
    {
        m_maxBytes = maxBytes;
        m_timeLimitMs = timeLimitMs;
    }

    /// The schemes that a redirect from `url` may lead to: an https address is followed to https alone.
    static const char* RedirectProtocols(std::string_view url);

    /// False, and nothing changes, while a download is running. The local file is emptied first.
    bool Start(std::string_view localFolder, std::string_view remoteName, std::string_view localName);
    /// Whether the download finished.
    bool DownloadAndWait(std::string_view localFolder, std::string_view remoteName, std::string_view localName);
    /// DownloadAndWait up to `attempts` times, a second apart. A server that sends nothing is not asked again.
    bool DownloadWithRetries(std::string_view localFolder, std::string_view remoteName, std::string_view localName,
                             int attempts);

    /// Cancels a download and waits for its thread, a second or so at most. Forgets the address and the progress.
    void Reset();

    State GetState() const { return m_state; }
    bool IsRunning() const { return m_running; }
    /// The server closed the connection without a byte. That ends a download but leaves its state at Downloading.
    bool GotNothing() const { return m_gotNothing; }

    double GetTotalSize() const { return m_totalSize; }
    double GetDownloadedSize() const { return m_downloadedSize; }
    /// Thousands of bytes a second.
    float GetRate() const { return m_rate; }
    /// libcurl's result of every transfer that has failed, oldest first.
    std::vector<int> GetErrors() const;

private:
    class Transfer;

    void ThreadMain(const std::string& url, int port, const std::string& path);
    State Download(const std::string& url, int port, const std::string& path);
    /// False when the download is cancelled meanwhile.
    bool PauseBeforeRetry() const;

    std::string m_baseAddress;
    int m_port = 0;
    std::uint64_t m_maxBytes = 0;
    std::uint32_t m_timeLimitMs = 0;

    std::atomic<State> m_state = State::Idle;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_gotNothing = false;
    std::atomic<double> m_totalSize = 0;
    std::atomic<double> m_downloadedSize = 0;
    std::atomic<float> m_rate = 0;
    mutable std::mutex m_errorLock;
    std::vector<int> m_errors;
    std::thread m_thread;
};

/// Sets libcurl up. Calls nest, and each is paired with an HttpGlobalCleanup after the downloads.
void HttpGlobalInit();
void HttpGlobalCleanup();
