#include "ui/web/WebBrowser.h"

#include "engine/resources/ResourceManager.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Process.h"
#include "platform/text/Unicode.h"
#include "ui/web/WebBrowserNetProc.h"
#include "util/Format.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace {

constexpr int kConnectAttempts = 500;
constexpr std::uint32_t kConnectRetryMs = 10;
constexpr std::uint32_t kPingWaitMs = 5000;
constexpr std::uint32_t kPingIntervalMs = 1000;
constexpr std::uint32_t kPingWaitStepMs = 10;

SkOpenUrlHandler& OpenHandler()
{
    static SkOpenUrlHandler handler = [](std::string_view url) { return platform::OpenWithDesktop(url); };
    return handler;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != start[i])
            return false;
    return true;
}

} // namespace

SkOpenUrlHandler SetOpenUrlHandler(SkOpenUrlHandler handler)
{
    return std::exchange(OpenHandler(), std::move(handler));
}

bool OpenUrlOutside(std::string_view url)
{
    // Pages and renderers can name anything; only web addresses are handed to the desktop.
    if (!StartsWithIgnoreCase(url, "http://") && !StartsWithIgnoreCase(url, "https://"))
        return false;
    if (url.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        return false;
    const SkOpenUrlHandler handler = OpenHandler();
    return handler && handler(url);
}

ISkWebBrowser::ISkWebBrowser() : m_lastKeepAliveCheck(platform::TickMs()) {}

ISkWebBrowser::~ISkWebBrowser()
{
    ISkWebBrowser::Close();
}

void ISkWebBrowser::ResetState()
{
    m_viewScale = 100;
    m_pingReceived = false;
    m_closeRequested = false;
    m_lastKeepAliveCheck = platform::TickMs();
}

bool ISkWebBrowser::Init(std::uint32_t flags)
{
    ResetState();
    m_processor.reset();
    if (flags & kInitStart) {
        if (!StartProcess())
            return false;
        if ((flags & kInitWaitForPing) && !WaitForPing())
            return false;
    }
    return true;
}

void ISkWebBrowser::Close()
{
    m_processor.reset();
    if (m_process) {
        platform::EndProcess(*m_process);
        m_process.reset();
    }
}

std::string ISkWebBrowser::GetPipeName() const
{
    char name[96];
    std::snprintf(name, sizeof name, "ZANT_WEBBROWSER_PIPE_%d_%lx_%x", platform::CurrentProcessId(),
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)), m_connectionCount);
    return name;
}

void ISkWebBrowser::SetPageSize(std::int32_t width, std::int32_t height)
{
    m_pageWidth = width;
    m_pageHeight = height;
}

std::string ISkWebBrowser::FindRendererProgram()
{
    // A program is run only from where the installation put it: its data root, or beside the client. A loose one in
    // whatever folder the client was started from is not.
    const ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const std::string root = resources != nullptr ? resources->GetRootPath() : std::string();
    const std::string installation = root.empty() || root.ends_with('/') || root.ends_with('\\') ? root : root + "/";
    const std::string programFolder(platform::FolderOf(platform::ProgramPath()));
    for (const std::string& path :
         {installation + "thirdparty/wbp.exe", programFolder + "/thirdparty/wbp.exe", programFolder + "/wbp.exe"})
        if (platform::FileExists(path))
            return platform::ResolvePath(path);
    return {};
}

bool ISkWebBrowser::StartProcess()
{
    // What is left of the last connection goes first.
    m_processor.reset();
    if (m_process) {
        platform::EndProcess(*m_process);
        m_process.reset();
    }
    ++m_connectionCount;
    const std::string pipeName = GetPipeName();
    const std::string program = FindRendererProgram();
    if (program.empty())
        return false;
    char cid[48];
    std::snprintf(cid, sizeof cid, "%lx_%x", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)),
                  m_connectionCount);
    // "-pid %d -cid %x_%x -w %d -h %d", each value an argument of its own.
    m_process =
        platform::StartProcess(program, {"-pid", std::to_string(platform::CurrentProcessId()), "-cid", cid, "-w",
                                         std::to_string(m_pageWidth), "-h", std::to_string(m_pageHeight)});
    if (!m_process)
        return false;
    auto processor = std::make_unique<CSkWebBrowserNetProc>();
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (processor->Connect(pipeName)) {
            processor->SetListener(this);
            m_processor = std::move(processor);
            return true;
        }
        platform::SleepMs(kConnectRetryMs);
    }
    return false;
}

bool ISkWebBrowser::WaitForPing()
{
    m_pingReceived = false;
    const std::uint32_t start = platform::TickMs();
    std::uint32_t lastPing = 0;
    bool pinged = false;
    // Counted as well as timed, so that a clock that stands still cannot hold it.
    for (std::uint32_t step = 0; m_processor && step <= kPingWaitMs / kPingWaitStepMs; ++step) {
        const std::uint32_t elapsed = platform::TickMs() - start;
        if (elapsed > kPingWaitMs)
            break;
        if (!pinged || elapsed - lastPing >= kPingIntervalMs) {
            Send(web::Message(web::ToRenderer::Ping));
            lastPing = elapsed;
            pinged = true;
        }
        if (m_pingReceived)
            return true;
        m_processor->Pump();
        if (m_pingReceived)
            return true;
        platform::SleepMs(kPingWaitStepMs);
    }
    return false;
}

void ISkWebBrowser::Update()
{
    if (m_processor) {
        m_processor->Pump();
        // A renderer that ended or crashed has closed its pipe, which is a disconnect seen at once rather than at the
        // next keep-alive check. The pipe is not opened again: a new start makes a new one.
        if (m_processor && m_processor->IsLost()) {
            platform::DebugOutput("The page renderer closed its pipe\n");
            ISkWebBrowser::Close();
            m_lastKeepAliveCheck = platform::TickMs();
            m_pingReceived = false;
            OnDisconnect();
            return;
        }
    }
    const std::uint32_t now = platform::TickMs();
    if (static_cast<std::int64_t>(now - m_lastKeepAliveCheck) <= m_keepAlivePeriod)
        return;
    const bool pinged = m_pingReceived;
    m_lastKeepAliveCheck = now;
    m_pingReceived = false;
    if (pinged) {
        Send(web::Message(web::ToRenderer::Ping));
        return;
    }
    // A renderer that has not pinged for a whole period hangs: it is ended, so that the next start replaces it.
    ISkWebBrowser::Close();
    OnDisconnect();
}

void ISkWebBrowser::OnNewWebViewWasCreated(std::int32_t view, std::u16string_view url, bool external)
{
    platform::DebugOutput("OnNewWebViewWasCreated\n");
    if (external) {
        OpenUrlOutside(platform::Utf16ToUtf8(url));
        RemoveView(view);
        return;
    }
    FocusView(view);
    if (m_viewScale != 100)
        Send(web::Message(web::ToRenderer::ViewScale, {m_viewScale}));
}

void ISkWebBrowser::Send(ByteView message)
{
    if (m_processor)
        m_processor->Send(message);
}

void ISkWebBrowser::LoadURL(std::string_view url)
{
    m_currentUrl = url;
    Send(web::LoadUrlMessage(url));
}

void ISkWebBrowser::SendText(std::string_view text)
{
    Send(web::TextMessage(text));
}

void ISkWebBrowser::SendKey(bool down, std::uint32_t virtualKey, std::uint32_t scanCode)
{
    Send(web::Message(web::ToRenderer::Key,
                      {down ? 1 : 0, static_cast<std::int32_t>(virtualKey), static_cast<std::int32_t>(scanCode)}));
}

void ISkWebBrowser::SendMouse(web::MouseKind kind, std::int32_t x, std::int32_t y)
{
    Send(web::Message(web::ToRenderer::Mouse, {static_cast<std::int32_t>(kind), x, y}));
}

void ISkWebBrowser::FocusView(std::int32_t view)
{
    Send(web::Message(web::ToRenderer::FocusView, {view}));
}

void ISkWebBrowser::SendObjectMethod(std::int32_t view, std::string_view object, std::string_view method)
{
    Send(web::ObjectMethodMessage(view, object, method));
}

void ISkWebBrowser::ResizePage(std::int32_t width, std::int32_t height)
{
    // A renderer started later, after this one is lost, draws at the size the page has now.
    SetPageSize(width, height);
    Send(web::Message(web::ToRenderer::Resize, {width, height}));
}

void ISkWebBrowser::RemoveView(std::int32_t view)
{
    Send(web::Message(web::ToRenderer::RemoveView, {view}));
}

void ISkWebBrowser::ClearCookie(std::int32_t value)
{
    Send(web::Message(web::ToRenderer::ClearCookie, {value}));
}

void ISkWebBrowser::SelectMenuItem(std::int32_t first, std::int32_t second)
{
    Send(web::Message(web::ToRenderer::SelectMenuItem, {first, second}));
}

void ISkWebBrowser::Refresh()
{
    Send(web::Message(web::ToRenderer::Refresh));
}

void ISkWebBrowser::ResetPage()
{
    Send(web::Message(web::ToRenderer::Reset, {0, 0}));
    Send(web::Message(web::ToRenderer::Ping));
}
