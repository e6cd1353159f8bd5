#include "net/http/MyHttpFile.h"

#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr int kMaxRetries = 10;
constexpr std::uint32_t kRetryPauseMs = 1000;
constexpr long kConnectTimeoutSeconds = 20;
constexpr long kStallTimeoutSeconds = 60;
constexpr long kMaxRedirects = 30;

std::string WithSeparator(std::string_view text)
{
    std::string result(text);
    if (!text.empty() && text.back() != '/' && text.back() != '\\')
        result += '/';
    return result;
}

} // namespace

/// One download's libcurl handle and local file.
class MyHttpFile::Transfer {
public:
    Transfer(MyHttpFile& owner, const std::string& url, int port, const std::string& path) : m_owner(owner)
    {
        platform::MakeWritable(path);
        m_file = platform::File(path, platform::OpenMode::Create, {.followLinks = false});

        Set(CURLOPT_URL, url.c_str());
        Set(CURLOPT_PORT, long{port});
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect may not take away the protection that the address asked for.
        Set(CURLOPT_REDIR_PROTOCOLS_STR, MyHttpFile::RedirectProtocols(url));
        Set(CURLOPT_FOLLOWLOCATION, 1L);
        Set(CURLOPT_MAXREDIRS, kMaxRedirects);
        Set(CURLOPT_FAILONERROR, 1L);
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        Set(CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
        Set(CURLOPT_WRITEFUNCTION, &OnWrite);
        Set(CURLOPT_WRITEDATA, this);
        Set(CURLOPT_NOPROGRESS, 0L);
        Set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
        Set(CURLOPT_XFERINFODATA, this);
    }

    bool IsReady() const { return m_configured && m_file.IsOpen(); }
    std::uint64_t FileSize() const { return m_file.Size(); }

    /// Whether the last transfer was stopped for going past the owner's size or time limit, which no retry mends.
    const char* LimitExceeded() const { return m_exceeded; }
    void Empty() { m_file.Resize(0); }

    /// Fetches what the file lacks.
    CURLcode Perform()
    {
        m_resumedAt = static_cast<curl_off_t>(m_file.Size());
        Set(CURLOPT_RESUME_FROM_LARGE, m_resumedAt);
        const CURLcode result = curl_easy_perform(m_handle.get());
        // A server that cannot resume is asked for the whole file next time.
        if (result == CURLE_RANGE_ERROR)
            m_file.Resize(0);
        return result;
    }

    /// Whether the server found fault with the request, so that asking again is of no use.
    bool WasRefused() const
    {
        long status = 0;
        curl_easy_getinfo(m_handle.get(), CURLINFO_RESPONSE_CODE, &status);
        return status / 100 == 4;
    }

private:
    template <class Value>
    void Set(CURLoption option, Value value)
    {
        m_configured = m_configured && curl_easy_setopt(m_handle.get(), option, value) == CURLE_OK;
    }

    bool IsTooLarge(std::uint64_t bytes) const { return m_owner.m_maxBytes != 0 && bytes > m_owner.m_maxBytes; }
    bool IsTooLate() const
    {
        return m_owner.m_timeLimitMs != 0 && platform::TickMs() - m_startMs > m_owner.m_timeLimitMs;
    }

    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self)
    {
        Transfer& transfer = *static_cast<Transfer*>(self);
        if (transfer.IsTooLarge(transfer.m_file.Size() + size * count)) {
            transfer.m_exceeded = "size";
            return 0;
        }
        return transfer.m_file.Append(data, size * count) ? size * count : 0;
    }

    /// Any result but 0 aborts the transfer.
    static int OnProgress(void* self, curl_off_t total, curl_off_t downloaded, curl_off_t, curl_off_t)
    {
        Transfer& transfer = *static_cast<Transfer*>(self);
        MyHttpFile& owner = transfer.m_owner;
        if (total > 0)
            owner.m_totalSize = static_cast<double>(transfer.m_resumedAt) + static_cast<double>(total);
        owner.m_downloadedSize = static_cast<double>(transfer.m_resumedAt + downloaded);
        // Bytes a millisecond are thousands of bytes a second.
        owner.m_rate = static_cast<float>(owner.m_downloadedSize / (platform::TickMs() - transfer.m_startMs + 1.0));
        // A server that announces too much, or that trickles to keep the connection alive, is not waited for.
        if (total > 0 && transfer.IsTooLarge(static_cast<std::uint64_t>(transfer.m_resumedAt + total)))
            transfer.m_exceeded = "size";
        else if (transfer.IsTooLate())
            transfer.m_exceeded = "time";
        return owner.m_state == State::Cancelled || transfer.m_exceeded != nullptr;
    }

    MyHttpFile& m_owner;
    std::unique_ptr<CURL, void (*)(CURL*)> m_handle{curl_easy_init(), curl_easy_cleanup};
    bool m_configured = m_handle != nullptr;
    platform::File m_file;
    curl_off_t m_resumedAt = 0;
    const std::uint32_t m_startMs = platform::TickMs();
    const char* m_exceeded = nullptr;
};

const char* MyHttpFile::RedirectProtocols(std::string_view url)
{
    constexpr std::string_view kScheme = "https://";
    const bool https = url.size() >= kScheme.size() &&
                       std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return https ? "https" : "http,https";
}

bool MyHttpFile::Start(std::string_view localFolder, std::string_view remoteName, std::string_view localName)
{
    // A thread that has set its final state is as good as gone.
    if (m_running && m_state == State::Downloading)
        return false;
    if (m_thread.joinable())
        m_thread.join();

    if (m_baseAddress.size() > 1)
        m_baseAddress = WithSeparator(m_baseAddress);
    m_running = true;
    m_gotNothing = false;
    m_state = State::Downloading;
    m_thread = std::thread(&MyHttpFile::ThreadMain, this, m_baseAddress + std::string(remoteName), m_port,
                           WithSeparator(localFolder).append(localName));
    return true;
}

bool MyHttpFile::DownloadAndWait(std::string_view localFolder, std::string_view remoteName, std::string_view localName)
{
    if (!Start(localFolder, remoteName, localName))
        return false;
    m_thread.join();
    return m_state == State::Finished;
}

bool MyHttpFile::DownloadWithRetries(std::string_view localFolder, std::string_view remoteName,
                                     std::string_view localName, int attempts)
{
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (DownloadAndWait(localFolder, remoteName, localName))
            return true;
        if (m_gotNothing || attempt == attempts || !PauseBeforeRetry())
            break;
    }
    return false;
}

void MyHttpFile::Reset()
{
    if (m_thread.joinable()) {
        m_state = State::Cancelled;
        m_thread.join();
    }
    m_state = State::Idle;
    m_totalSize = 0;
    m_downloadedSize = 0;
    m_rate = 0;
    m_baseAddress.clear();
}

std::vector<int> MyHttpFile::GetErrors() const
{
    const std::scoped_lock lock(m_errorLock);
    return m_errors;
}

void MyHttpFile::ThreadMain(const std::string& url, int port, const std::string& path)
{
    State unlessCancelled = State::Downloading;
    m_state.compare_exchange_strong(unlessCancelled, Download(url, port, path));
    m_running = false;
}

MyHttpFile::State MyHttpFile::Download(const std::string& url, int port, const std::string& path)
{
    if (m_state == State::Cancelled)
        return State::Cancelled;
    Transfer transfer(*this, url, port, path);
    if (!transfer.IsReady())
        return State::Failed;

    for (int retries = 0;; ++retries) {
        const CURLcode result = transfer.Perform();
        if (result == CURLE_OK) {
            m_totalSize = m_downloadedSize = static_cast<double>(transfer.FileSize());
            return State::Finished;
        }
        if (result == CURLE_GOT_NOTHING) {
            m_gotNothing = true;
            return State::Downloading;
        }
        {
            const std::scoped_lock lock(m_errorLock);
            m_errors.push_back(result);
        }
        if (const char* limit = transfer.LimitExceeded()) {
            platform::DebugPrint("The download of %s went past its %s limit", url.c_str(), limit);
            transfer.Empty();
            return State::Failed;
        }
        if (retries == kMaxRetries || transfer.WasRefused())
            return State::Failed;
        if (!PauseBeforeRetry())
            return State::Cancelled;
    }
}

bool MyHttpFile::PauseBeforeRetry() const
{
    constexpr std::uint32_t kPollMs = 5;
    const std::uint32_t start = platform::TickMs();
    while (m_state != State::Cancelled && platform::TickMs() - start < kRetryPauseMs)
        platform::SleepMs(kPollMs);
    return m_state != State::Cancelled;
}

void HttpGlobalInit()
{
    curl_global_init(CURL_GLOBAL_ALL);
}

void HttpGlobalCleanup()
{
    curl_global_cleanup();
}
