#include "sample/webrender/WebRenderer.h"

#include "sample/webrender/RendererWire.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

namespace sample::webrender {

namespace {

using web::FromRenderer;
using web::ToRenderer;

/// Pictures go out at most this often (30 a second); a page that changes faster shows every few of its frames.
constexpr guint kFrameIntervalMs = 33;
/// A page that nobody uses and that has not changed for a while is looked at this often: nothing tells of an
/// animation or a blinking caret.
constexpr guint kIdleCheckMs = 250;
/// How long a page is looked at often after it was used or changed.
constexpr gint64 kBusyMs = 1000;
/// A client that has not connected by then is not coming.
constexpr guint kConnectWaitMs = 30000;
/// The name by which the page's scripts post to the renderer.
constexpr const char* kHandlerName = "corthwyne";
/// The first view, which the client's page frame shows; views that pages open count up from it.
constexpr std::int32_t kMainView = 1;
constexpr std::int32_t kWheelStep = 120;
/// How long keys and text wait after a mouse button.
constexpr gint64 kClickSettleMs = 150;

// Watches the page for what the client wants to hear of: a text box that takes or loses the keyboard, and the page
// closing itself. Runs in every page's top frame before the page's own scripts. Views that a page opens share its
// scripts, so what they post is taken as coming from the view that is shown, the only one that the player uses.
constexpr const char* kPageScript = R"script((() => {
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.corthwyne;
    if (!handler)
        return;
    const post = message => handler.postMessage(message);
    const plain = ['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'file', 'range', 'color', 'hidden'];
    const editable = element => element && (element.isContentEditable || element.tagName === 'TEXTAREA' ||
        (element.tagName === 'INPUT' && !plain.includes(element.type)));
    document.addEventListener('focusin', event => {
        if (!editable(event.target))
            return;
        const box = event.target.getBoundingClientRect();
        post({kind: 'input', on: true, x: Math.round(box.left), y: Math.round(box.bottom)});
    }, true);
    document.addEventListener('focusout', event => {
        if (editable(event.target))
            post({kind: 'input', on: false, x: 0, y: 0});
    }, true);
    // Closing the page asks the client to close it, whatever the page's history.
    window.close = () => post({kind: 'close'});
})();)script";

// Ends when the page's document is ready, and gives its address.
constexpr const char* kReadyScript = R"script(
    if (document.readyState === 'loading')
        await new Promise(resolve => document.addEventListener('DOMContentLoaded', resolve, {once: true}));
    return location.href;)script";

// Gives the page's scripts one method of an object that the client names; a call reaches the client with its first
// argument.
constexpr const char* kMethodScript = R"script(
    const handler = window.webkit.messageHandlers.corthwyne;
    if (typeof window[object] !== 'object' || window[object] === null)
        window[object] = {};
    window[object][method] = function(value) {
        handler.postMessage({kind: 'call', object: object, method: method, value: value});
    };)script";

/// The renderer's own lines go here, in the folder that the client starts it in (the installation), beside the
/// client's debug log, so that the terminal keeps what the player needs.
constexpr const char* kLogFile = "WebRenderLog.txt";
/// The size past which the log starts afresh when the renderer starts, as it is started at every entry into the world.
constexpr long kLogLimitBytes = 1L << 20;
/// Set to anything but "0" or nothing, as for the client, it has the renderer's lines shown on stderr as well.
constexpr const char* kDebugVariable = "CORTHWYNE_DEBUG";

std::FILE* Log()
{
    static std::FILE* const log = [] {
        std::FILE* file = std::fopen(kLogFile, "a");
        if (file && std::ftell(file) > kLogLimitBytes) {
            std::fclose(file);
            file = std::fopen(kLogFile, "w");
        }
        if (file)
            fcntl(fileno(file), F_SETFD, FD_CLOEXEC);
        return file;
    }();
    return log;
}

bool EchoAsked()
{
    const char* value = std::getenv(kDebugVariable);
    return value && *value && std::string_view(value) != "0";
}

void WriteLine(std::FILE* to, const char* format, auto... values)
{
    std::fprintf(to, "webrender: ");
    if constexpr (sizeof...(values) == 0)
        std::fputs(format, to);
    else
        std::fprintf(to, format, values...);
    std::fputc('\n', to);
    std::fflush(to);
}

/// A line that the player never needs: to the log, and to stderr only when asked for.
void Debug(const char* format, auto... values)
{
    if (std::FILE* log = Log())
        WriteLine(log, format, values...);
    if (EchoAsked())
        WriteLine(stderr, format, values...);
}

/// A line that the player must act on, without which the renderer cannot work: to stderr, and to the log too.
void Warn(const char* format, auto... values)
{
    if (std::FILE* log = Log())
        WriteLine(log, format, values...);
    WriteLine(stderr, format, values...);
}

std::u16string Wide(const char* text)
{
    if (!text)
        return {};
    glong units = 0;
    gunichar2* wide = g_utf8_to_utf16(text, -1, nullptr, &units, nullptr);
    if (!wide)
        return {};
    std::u16string out(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(units));
    g_free(wide);
    return out;
}

std::string SchemeOf(std::string_view url)
{
    std::string scheme;
    for (const char c : url) {
        if (c == ':')
            return scheme;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return {};
}

/// Addresses that a page may show: the web's own, and the empty page.
bool IsAllowedAddress(std::string_view url)
{
    const std::string scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https" || url == "about:blank";
}

/// "scheme://host:port" of an address, empty for one without a host.
std::string OriginOf(const char* url)
{
    if (!url)
        return {};
    GUri* uri = g_uri_parse(url, G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    std::string origin;
    if (const char* host = g_uri_get_host(uri); host && *host)
        origin = std::string(g_uri_get_scheme(uri)) + "://" + host + ":" + std::to_string(g_uri_get_port(uri));
    g_uri_unref(uri);
    return origin;
}

/// The keyval of a Windows virtual-key code; 0 for one that has none here.
guint KeyvalOf(std::int32_t virtualKey)
{
    switch (virtualKey) {
    case 8: return GDK_KEY_BackSpace;
    case 9: return GDK_KEY_Tab;
    case 13: return GDK_KEY_Return;
    case 16: return GDK_KEY_Shift_L;
    case 17: return GDK_KEY_Control_L;
    case 18: return GDK_KEY_Alt_L;
    case 27: return GDK_KEY_Escape;
    case 32: return GDK_KEY_space;
    case 33: return GDK_KEY_Page_Up;
    case 34: return GDK_KEY_Page_Down;
    case 35: return GDK_KEY_End;
    case 36: return GDK_KEY_Home;
    case 37: return GDK_KEY_Left;
    case 38: return GDK_KEY_Up;
    case 39: return GDK_KEY_Right;
    case 40: return GDK_KEY_Down;
    case 45: return GDK_KEY_Insert;
    case 46: return GDK_KEY_Delete;
    default: break;
    }
    if (virtualKey >= '0' && virtualKey <= '9')
        return GDK_KEY_0 + static_cast<guint>(virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return GDK_KEY_a + static_cast<guint>(virtualKey - 'A');
    if (virtualKey >= 0x70 && virtualKey <= 0x7B)
        return GDK_KEY_F1 + static_cast<guint>(virtualKey - 0x70);
    return 0;
}

class Renderer;

struct View {
    Renderer* renderer = nullptr;
    std::int32_t id = 0;
    GtkWidget* window = nullptr;
    WebKitWebView* web = nullptr;
    std::int32_t opener = 0;
    /// What the client asked to be given to the page's scripts: object and method names.
    std::set<std::pair<std::string, std::string>> methods;
    bool textInput = false;
    bool canGoBack = false;
    bool canGoForward = false;
    int progress = -1;
    /// Whether a page has come into the view: before that, the engine has drawn nothing to take a picture of.
    bool committed = false;
};

class Renderer {
public:
    explicit Renderer(const RendererOptions& options)
        : m_options(options), m_width(options.width), m_height(options.height)
    {}
    ~Renderer();

    int Run();

    // Called by the web engine's signals.
    void OnTitle(View& view);
    void OnLoadChanged(View& view, WebKitLoadEvent event);
    void OnProgress(View& view);
    void OnHistoryChanged(View& view);
    void OnScriptMessage(WebKitJavascriptResult* result);
    void OnDocumentReady(std::int32_t view, JSCValue* address);
    WebKitWebView* OnCreate(View& opener, WebKitNavigationAction* action);
    void OnReadyToShow(View& view);
    void OnClose(View& view);
    void OnMouseTarget(View& view, WebKitHitTestResult* hit);
    bool OnOptionMenu(View& view, WebKitOptionMenu* menu, const GdkRectangle& box);
    void OnOptionMenuClosed();
    bool OnScriptDialog(View& view, WebKitScriptDialog* dialog);
    bool OnDecidePolicy(View& view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void OnDownload(WebKitDownload* download);
    void OnDamage() { MarkBusy(); }
    void OnSnapshot(std::int32_t view, cairo_surface_t* surface, const GError* error);

private:
    bool Listen();
    bool Accept();
    bool WatchClientProcess();
    void MakeRoomForPictures();
    void Quit(const char* why);
    void QuitOnPipeError();

    void ReadMessages();
    void Handle(const ClientMessage& message);
    void Send(ByteBuffer message);
    void Flush();

    View* CreateView(WebKitWebView* related, std::int32_t opener);
    void DestroyView(std::int32_t id);
    View* Find(std::int32_t id);
    View* Shown() { return Find(m_shownView); }
    void Show(std::int32_t id);
    void LoadUrl(const std::string& url);
    void ResizeViews(std::int32_t width, std::int32_t height);
    void AddMethod(std::int32_t view, const std::string& object, const std::string& method);

    /// Keys and text wait until the page has had the last click, which the web engine delivers later than them.
    void QueueInput(const ClientMessage& message);
    void FlushInput();
    void SendMouse(std::int32_t kind, std::int32_t x, std::int32_t y);
    void SendKey(bool down, std::int32_t virtualKey, std::int32_t scanCode);
    void SendText(const std::string& text);
    void SelectMenuItem(std::int32_t index);

    void Frame();
    /// The next picture goes out whatever it shows: the client has forgotten the last one.
    void ForgetPicture();
    /// The page is being used or changes: it is looked at often for a while.
    void MarkBusy() { m_busyUntil = g_get_monotonic_time() + kBusyMs * 1000; }

    RendererOptions m_options;
    std::string m_pipePath;
    GMainLoop* m_loop = nullptr;
    int m_exitCode = 0;
    int m_listener = -1;
    int m_client = -1;
    int m_clientProcessHandle = -1;
    std::vector<guint> m_sources;
    guint m_writeSource = 0;
    guint m_acceptSource = 0;
    std::deque<ByteBuffer> m_outgoing;

    WebKitWebContext* m_context = nullptr;
    WebKitSettings* m_settings = nullptr;
    WebKitUserContentManager* m_content = nullptr;
    std::map<std::int32_t, std::unique_ptr<View>> m_views;
    /// Views that the client opens outside: their removal is expected.
    std::set<std::int32_t> m_outsideViews;
    std::int32_t m_nextView = kMainView;
    std::int32_t m_shownView = kMainView;
    std::int32_t m_width;
    std::int32_t m_height;
    double m_zoom = 1.0;

    // Pictures: one at a time, and only once the client has taken the last.
    bool m_awaitingReceipt = false;
    bool m_snapshotRunning = false;
    /// The engine gives no picture while a page cannot be drawn, at every look: that is told once, not each time.
    bool m_snapshotFailing = false;
    gint64 m_busyUntil = 0;
    gint64 m_snapshotStart = 0;
    ByteBuffer m_lastPicture;

    // Input.
    double m_mouseX = 0;
    double m_mouseY = 0;
    guint m_buttons = 0;
    std::int32_t m_cursor = -1;
    std::string m_statusText;

    std::deque<ClientMessage> m_pendingInput;
    gint64 m_holdInputUntil = 0;
    guint m_inputSource = 0;

    WebKitOptionMenu* m_menu = nullptr;
};

// The signals' trampolines. Each view's handlers get the view, which outlives them.

void TitleChanged(GObject*, GParamSpec*, View* view)
{
    view->renderer->OnTitle(*view);
}

void LoadChanged(WebKitWebView*, WebKitLoadEvent event, View* view)
{
    view->renderer->OnLoadChanged(*view, event);
}

void ProgressChanged(GObject*, GParamSpec*, View* view)
{
    view->renderer->OnProgress(*view);
}

void HistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, View* view)
{
    view->renderer->OnHistoryChanged(*view);
}

GtkWidget* Create(WebKitWebView*, WebKitNavigationAction* action, View* view)
{
    return GTK_WIDGET(view->renderer->OnCreate(*view, action));
}

void ReadyToShow(WebKitWebView*, View* view)
{
    view->renderer->OnReadyToShow(*view);
}

void CloseView(WebKitWebView*, View* view)
{
    view->renderer->OnClose(*view);
}

void MouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, View* view)
{
    view->renderer->OnMouseTarget(*view, hit);
}

gboolean ShowOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle* box, View* view)
{
    return view->renderer->OnOptionMenu(*view, menu, *box);
}

void OptionMenuClosed(WebKitOptionMenu*, Renderer* renderer)
{
    renderer->OnOptionMenuClosed();
}

gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, View* view)
{
    return view->renderer->OnScriptDialog(*view, dialog);
}

gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, View* view)
{
    return view->renderer->OnDecidePolicy(*view, decision, type);
}

gboolean Damaged(GtkWidget*, GdkEvent*, Renderer* renderer)
{
    renderer->OnDamage();
    return FALSE;
}

void ScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, Renderer* renderer)
{
    renderer->OnScriptMessage(result);
}

void DownloadStarted(WebKitWebContext*, WebKitDownload* download, Renderer* renderer)
{
    renderer->OnDownload(download);
}

struct SnapshotRequest {
    Renderer* renderer;
    std::int32_t view;
};

void SnapshotDone(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<SnapshotRequest> request(static_cast<SnapshotRequest*>(data));
    GError* error = nullptr;
    cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    request->renderer->OnSnapshot(request->view, surface, error);
    if (error)
        g_error_free(error);
    if (surface)
        cairo_surface_destroy(surface);
}

void IgnoreResult(GObject* source, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    if (JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error))
        g_object_unref(value);
    if (error) {
        Debug("a script failed: %s", error->message);
        g_error_free(error);
    }
}

// Renderer.

Renderer::~Renderer()
{
    for (const guint source : m_sources)
        g_source_remove(source);
    if (m_writeSource)
        g_source_remove(m_writeSource);
    if (m_acceptSource)
        g_source_remove(m_acceptSource);
    if (m_inputSource)
        g_source_remove(m_inputSource);
    if (m_menu)
        OnOptionMenuClosed();
    while (!m_views.empty())
        DestroyView(m_views.begin()->first);
    if (m_settings)
        g_object_unref(m_settings);
    if (m_content) {
        g_signal_handlers_disconnect_by_data(m_content, this);
        g_object_unref(m_content);
    }
    if (m_context)
        g_object_unref(m_context);
    if (m_client >= 0)
        close(m_client);
    if (m_listener >= 0)
        close(m_listener);
    if (m_clientProcessHandle >= 0)
        close(m_clientProcessHandle);
    if (!m_pipePath.empty())
        unlink(m_pipePath.c_str());
    if (m_loop)
        g_main_loop_unref(m_loop);
}

bool Renderer::Listen()
{
    const std::string name = m_options.PipeName();
    m_pipePath = PipePath(name);
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    if (m_pipePath.size() >= sizeof address.sun_path) {
        Warn("the pipe's path is too long: %s", m_pipePath.c_str());
        m_pipePath.clear();
        return false;
    }
    m_pipePath.copy(address.sun_path, m_pipePath.size());
    // A socket left by a renderer that crashed is in the way; anything else of that name stays.
    struct stat status {};
    if (lstat(m_pipePath.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
        unlink(m_pipePath.c_str());
    m_listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return false;
    const mode_t mask = umask(077);
    const bool bound = bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(mask);
    if (!bound || listen(m_listener, 1) != 0) {
        Warn("cannot serve the pipe %s: %s", m_pipePath.c_str(), std::strerror(errno));
        if (!bound)
            m_pipePath.clear();
        return false;
    }
    return true;
}

bool Renderer::Accept()
{
    const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return false;
    // Only the client that started the renderer may drive it.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid() ||
        peer.pid != m_options.clientProcess) {
        Debug("refused a connection from process %d", static_cast<int>(peer.pid));
        close(client);
        return false;
    }
    m_client = client;
    MakeRoomForPictures();
    close(m_listener);
    m_listener = -1;
    unlink(m_pipePath.c_str());
    m_pipePath.clear();
    m_sources.push_back(g_unix_fd_add(
        m_client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](gint, GIOCondition, gpointer self) -> gboolean {
            static_cast<Renderer*>(self)->ReadMessages();
            return G_SOURCE_CONTINUE;
        },
        this));
    return true;
}

bool Renderer::WatchClientProcess()
{
#ifdef SYS_pidfd_open
    m_clientProcessHandle = static_cast<int>(syscall(SYS_pidfd_open, m_options.clientProcess, 0));
#endif
    if (m_clientProcessHandle >= 0) {
        m_sources.push_back(g_unix_fd_add(
            m_clientProcessHandle, G_IO_IN,
            [](gint, GIOCondition, gpointer self) -> gboolean {
                static_cast<Renderer*>(self)->Quit("the client has ended");
                return G_SOURCE_CONTINUE;
            },
            this));
        return true;
    }
    if (kill(m_options.clientProcess, 0) != 0 && errno == ESRCH)
        return false;
    m_sources.push_back(g_timeout_add(
        1000,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<Renderer*>(data);
            if (kill(self->m_options.clientProcess, 0) != 0 && errno == ESRCH)
                self->Quit("the client has ended");
            return G_SOURCE_CONTINUE;
        },
        this));
    return true;
}

void Renderer::MakeRoomForPictures()
{
    // A picture is one message, and the pipe takes no message larger than its send buffer.
    const std::int64_t picture = std::int64_t{m_width} * m_height * 4 + 24;
    const int wanted = static_cast<int>(std::min<std::int64_t>(picture + 65536, INT_MAX / 2));
    if (setsockopt(m_client, SOL_SOCKET, SO_SNDBUFFORCE, &wanted, sizeof wanted) != 0)
        setsockopt(m_client, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
    int room = 0;
    socklen_t size = sizeof room;
    getsockopt(m_client, SOL_SOCKET, SO_SNDBUF, &room, &size);
    if (room < picture + 64)
        Warn("the system lets the pipe carry %d bytes at once, and a page picture needs %lld: raise "
             "net.core.wmem_max to at least %lld",
             room, static_cast<long long>(picture), static_cast<long long>(picture / 2 + 65536));
}

void Renderer::Quit(const char* why)
{
    Debug("%s", why);
    if (m_loop)
        g_main_loop_quit(m_loop);
}

int Renderer::Run()
{
    if (!WatchClientProcess()) {
        Warn("the client %d is not running", m_options.clientProcess);
        return 1;
    }
    m_loop = g_main_loop_new(nullptr, FALSE);
    if (!Listen())
        return 1;

    // Nothing of a page is kept on disk, and pages see no file of the player's.
    m_context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    g_signal_connect(m_context, "download-started", G_CALLBACK(DownloadStarted), this);
    m_settings = webkit_settings_new();
    g_object_set(m_settings, "enable-javascript", TRUE, "allow-file-access-from-file-urls", FALSE,
                 "allow-universal-access-from-file-urls", FALSE, "enable-developer-extras", FALSE, "enable-webgl",
                 FALSE, "enable-webaudio", FALSE, "enable-media", FALSE, "enable-media-stream", FALSE,
                 "enable-back-forward-navigation-gestures", FALSE, "enable-smooth-scrolling", FALSE,
                 "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
    m_content = webkit_user_content_manager_new();
    g_signal_connect(m_content, (std::string("script-message-received::") + kHandlerName).c_str(),
                     G_CALLBACK(ScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler(m_content, kHandlerName);
    WebKitUserScript* script = webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, script);
    webkit_user_script_unref(script);

    if (!CreateView(nullptr, 0))
        return 1;

    m_acceptSource = g_unix_fd_add(
        m_listener, G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
            auto* self = static_cast<Renderer*>(data);
            if (!self->Accept())
                return G_SOURCE_CONTINUE;
            self->m_acceptSource = 0;
            return G_SOURCE_REMOVE;
        },
        this);
    m_sources.push_back(g_timeout_add(
        kConnectWaitMs,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<Renderer*>(data);
            if (self->m_client < 0) {
                self->m_exitCode = 1;
                self->Quit("no client connected");
            }
            return G_SOURCE_CONTINUE;
        },
        this));
    m_sources.push_back(g_timeout_add(
        kFrameIntervalMs,
        [](gpointer data) -> gboolean {
            static_cast<Renderer*>(data)->Frame();
            return G_SOURCE_CONTINUE;
        },
        this));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        m_sources.push_back(g_unix_signal_add(
            signal,
            [](gpointer data) -> gboolean {
                static_cast<Renderer*>(data)->Quit("asked to end");
                return G_SOURCE_CONTINUE;
            },
            this));
    g_main_loop_run(m_loop);
    return m_exitCode;
}

// A client that goes while a message is on its way shows as a reset or a broken pipe rather than as the pipe's end.
void Renderer::QuitOnPipeError()
{
    Quit(errno == EPIPE || errno == ECONNRESET ? "the client closed the pipe" : "the pipe broke");
}

void Renderer::ReadMessages()
{
    for (;;) {
        const ssize_t size = recv(m_client, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            QuitOnPipeError();
            return;
        }
        ByteBuffer message(static_cast<std::size_t>(size));
        const ssize_t got = recv(m_client, message.data(), message.size(), MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            QuitOnPipeError();
            return;
        }
        if (size == 0) {
            // An empty read is either an empty message or the end of the pipe; only the end leaves it readable.
            pollfd state{.fd = m_client, .events = POLLIN, .revents = 0};
            if (poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLRDHUP))) {
                Quit("the client closed the pipe");
                return;
            }
        }
        std::string why;
        if (const auto read = ReadClientMessage(message, why))
            Handle(*read);
        else
            Debug("dropped a message of %zu bytes: %s", message.size(), why.c_str());
    }
}

void Renderer::Send(ByteBuffer message)
{
    if (m_client < 0)
        return;
    m_outgoing.push_back(std::move(message));
    Flush();
}

void Renderer::Flush()
{
    while (!m_outgoing.empty()) {
        const ByteBuffer& message = m_outgoing.front();
        const ssize_t sent = send(m_client, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
            if (!m_writeSource)
                m_writeSource = g_unix_fd_add(
                    m_client, G_IO_OUT,
                    [](gint, GIOCondition, gpointer data) -> gboolean {
                        auto* self = static_cast<Renderer*>(data);
                        self->m_writeSource = 0;
                        self->Flush();
                        return G_SOURCE_REMOVE;
                    },
                    this);
            return;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EMSGSIZE) {
            Debug("a message of %zu bytes is larger than the pipe takes", message.size());
            // No receipt comes for a picture that never went; the next one that differs is tried.
            if (message.size() >= 4 && message[0] == static_cast<std::uint8_t>(FromRenderer::Texture) &&
                message[1] == 0 && message[2] == 0 && message[3] == 0)
                m_awaitingReceipt = false;
        } else if (sent < 0) {
            m_outgoing.clear();
            QuitOnPipeError();
            return;
        }
        m_outgoing.pop_front();
    }
}

void Renderer::Handle(const ClientMessage& message)
{
    const auto* values = message.values;
    switch (message.id) {
    case ToRenderer::Mouse: SendMouse(values[0], values[1], values[2]); break;
    case ToRenderer::Key:
    case ToRenderer::Text: QueueInput(message); break;
    case ToRenderer::LoadUrl: LoadUrl(message.text); break;
    case ToRenderer::FocusView: Show(values[0]); break;
    case ToRenderer::TextureReceived:
        m_awaitingReceipt = false;
        Frame();
        break;
    case ToRenderer::Refresh:
        if (View* view = Shown())
            webkit_web_view_reload(view->web);
        break;
    case ToRenderer::Ping: Send(EmptyMessage(FromRenderer::Ping)); break;
    case ToRenderer::ViewScale:
        if (values[0] < 10 || values[0] > 1000) {
            Debug("dropped a view scale of %d", values[0]);
            break;
        }
        m_zoom = values[0] / 100.0;
        for (auto& [id, view] : m_views)
            webkit_web_view_set_zoom_level(view->web, m_zoom);
        break;
    case ToRenderer::Resize:
        if (values[0] < 1 || values[0] > kLargestSide || values[1] < 1 || values[1] > kLargestSide) {
            Debug("dropped a page size of %d x %d", values[0], values[1]);
            break;
        }
        ResizeViews(values[0], values[1]);
        break;
    case ToRenderer::Reset: ForgetPicture(); break;
    case ToRenderer::RemoveView:
        if (m_outsideViews.erase(values[0]))
            break;
        if (values[0] == kMainView || !Find(values[0])) {
            Debug("view %d cannot be removed", values[0]);
            break;
        }
        DestroyView(values[0]);
        break;
    case ToRenderer::SelectMenuItem: SelectMenuItem(values[0]); break;
    case ToRenderer::ObjectMethod: AddMethod(values[0], message.text, message.method); break;
    case ToRenderer::ClearCookie:
        webkit_website_data_manager_clear(webkit_web_context_get_website_data_manager(m_context),
                                          WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr, nullptr);
        break;
    }
}

View* Renderer::CreateView(WebKitWebView* related, std::int32_t opener)
{
    auto view = std::make_unique<View>();
    view->renderer = this;
    view->id = m_nextView++;
    view->opener = opener;
    if (related)
        view->web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", m_settings,
                                                 "user-content-manager", m_content, nullptr));
    else
        view->web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context, "settings", m_settings,
                                                 "user-content-manager", m_content, nullptr));
    webkit_web_view_set_zoom_level(view->web, m_zoom);
    view->window = gtk_offscreen_window_new();
    // The client finds its renderer's window by the pipe's name.
    gtk_window_set_title(GTK_WINDOW(view->window), m_options.PipeName().c_str());
    gtk_window_set_default_size(GTK_WINDOW(view->window), m_width, m_height);
    gtk_widget_set_size_request(GTK_WIDGET(view->web), m_width, m_height);
    gtk_container_add(GTK_CONTAINER(view->window), GTK_WIDGET(view->web));
    gtk_widget_show_all(view->window);

    View* raw = view.get();
    g_signal_connect(view->web, "notify::title", G_CALLBACK(TitleChanged), raw);
    g_signal_connect(view->web, "load-changed", G_CALLBACK(LoadChanged), raw);
    g_signal_connect(view->web, "notify::estimated-load-progress", G_CALLBACK(ProgressChanged), raw);
    g_signal_connect(webkit_web_view_get_back_forward_list(view->web), "changed", G_CALLBACK(HistoryChanged), raw);
    g_signal_connect(view->web, "create", G_CALLBACK(Create), raw);
    g_signal_connect(view->web, "ready-to-show", G_CALLBACK(ReadyToShow), raw);
    g_signal_connect(view->web, "close", G_CALLBACK(CloseView), raw);
    g_signal_connect(view->web, "mouse-target-changed", G_CALLBACK(MouseTarget), raw);
    g_signal_connect(view->web, "show-option-menu", G_CALLBACK(ShowOptionMenu), raw);
    g_signal_connect(view->web, "script-dialog", G_CALLBACK(ScriptDialog), raw);
    g_signal_connect(view->web, "decide-policy", G_CALLBACK(DecidePolicy), raw);
    g_signal_connect(view->window, "damage-event", G_CALLBACK(Damaged), this);
    m_views[raw->id] = std::move(view);
    return raw;
}

void Renderer::DestroyView(std::int32_t id)
{
    const auto found = m_views.find(id);
    if (found == m_views.end())
        return;
    std::unique_ptr<View> view = std::move(found->second);
    m_views.erase(found);
    g_signal_handlers_disconnect_by_data(view->web, view.get());
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view->web), view.get());
    g_signal_handlers_disconnect_by_data(view->window, this);
    gtk_widget_destroy(view->window);
    if (id == m_shownView && !m_views.empty()) {
        const std::int32_t next = Find(view->opener) ? view->opener : m_views.begin()->first;
        Show(next);
        Send(NumberMessage(FromRenderer::FocusTab, next));
    }
}

View* Renderer::Find(std::int32_t id)
{
    const auto found = m_views.find(id);
    return found == m_views.end() ? nullptr : found->second.get();
}

void Renderer::Show(std::int32_t id)
{
    View* view = Find(id);
    if (!view) {
        Debug("there is no view %d to show", id);
        return;
    }
    if (m_menu)
        webkit_option_menu_close(m_menu);
    m_shownView = id;
    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    focus->focus_change.window = gtk_widget_get_window(GTK_WIDGET(view->web));
    if (focus->focus_change.window)
        g_object_ref(focus->focus_change.window);
    focus->focus_change.in = TRUE;
    gtk_widget_grab_focus(GTK_WIDGET(view->web));
    gtk_widget_send_focus_change(GTK_WIDGET(view->web), focus);
    gdk_event_free(focus);
    m_cursor = -1;
    ForgetPicture();
}

void Renderer::LoadUrl(const std::string& url)
{
    if (!IsAllowedAddress(url)) {
        Debug("refused to load an address that is neither http nor https");
        return;
    }
    if (View* view = Shown())
        webkit_web_view_load_uri(view->web, url.c_str());
}

void Renderer::ResizeViews(std::int32_t width, std::int32_t height)
{
    m_width = width;
    m_height = height;
    for (auto& [id, view] : m_views) {
        // The default size is also the offscreen window's least size: it shrinks only with it.
        gtk_window_set_default_size(GTK_WINDOW(view->window), width, height);
        gtk_widget_set_size_request(GTK_WIDGET(view->web), width, height);
        gtk_window_resize(GTK_WINDOW(view->window), width, height);
    }
    if (m_client >= 0)
        MakeRoomForPictures();
    ForgetPicture();
}

void Renderer::AddMethod(std::int32_t id, const std::string& object, const std::string& method)
{
    View* view = Find(id);
    if (!view) {
        Debug("there is no view %d for a method", id);
        return;
    }
    view->methods.emplace(object, method);
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "object", "s", object.c_str());
    g_variant_dict_insert(&arguments, "method", "s", method.c_str());
    webkit_web_view_call_async_javascript_function(view->web, kMethodScript, -1, g_variant_dict_end(&arguments),
                                                   nullptr, nullptr, nullptr, IgnoreResult, nullptr);
}

void Renderer::ForgetPicture()
{
    m_lastPicture.clear();
    m_awaitingReceipt = false;
    MarkBusy();
}

// Input.

void Renderer::QueueInput(const ClientMessage& message)
{
    m_pendingInput.push_back(message);
    FlushInput();
}

void Renderer::FlushInput()
{
    const gint64 now = g_get_monotonic_time();
    if (now < m_holdInputUntil) {
        if (!m_inputSource)
            m_inputSource = g_timeout_add(
                static_cast<guint>((m_holdInputUntil - now) / 1000 + 1),
                [](gpointer data) -> gboolean {
                    auto* self = static_cast<Renderer*>(data);
                    self->m_inputSource = 0;
                    self->FlushInput();
                    return G_SOURCE_REMOVE;
                },
                this);
        return;
    }
    while (!m_pendingInput.empty()) {
        const ClientMessage message = std::move(m_pendingInput.front());
        m_pendingInput.pop_front();
        if (message.id == ToRenderer::Key)
            SendKey(message.values[0] != 0, message.values[1], message.values[2]);
        else
            SendText(message.text);
    }
}

void Renderer::SendMouse(std::int32_t kind, std::int32_t x, std::int32_t y)
{
    View* view = Shown();
    if (!view)
        return;
    GtkWidget* widget = GTK_WIDGET(view->web);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window)
        return;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
    GdkEvent* event = nullptr;
    switch (static_cast<web::MouseKind>(kind)) {
    case web::MouseKind::Move:
        m_mouseX = x;
        m_mouseY = y;
        event = gdk_event_new(GDK_MOTION_NOTIFY);
        event->motion.x = event->motion.x_root = m_mouseX;
        event->motion.y = event->motion.y_root = m_mouseY;
        event->motion.state = m_buttons;
        break;
    case web::MouseKind::Pressed:
    case web::MouseKind::Released: {
        const bool pressed = kind == static_cast<std::int32_t>(web::MouseKind::Pressed);
        if (!pressed && !(m_buttons & GDK_BUTTON1_MASK))
            return;
        event = gdk_event_new(pressed ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
        event->button.x = event->button.x_root = m_mouseX;
        event->button.y = event->button.y_root = m_mouseY;
        event->button.button = 1;
        event->button.state = m_buttons;
        m_buttons = pressed ? m_buttons | GDK_BUTTON1_MASK : m_buttons & ~GDK_BUTTON1_MASK;
        m_holdInputUntil = g_get_monotonic_time() + kClickSettleMs * 1000;
        break;
    }
    case web::MouseKind::Wheel: {
        if (x == 0)
            return;
        const int steps = std::max(1, std::abs(x) / kWheelStep);
        for (int step = 0; step < steps; ++step) {
            GdkEvent* scroll = gdk_event_new(GDK_SCROLL);
            scroll->scroll.window = GDK_WINDOW(g_object_ref(window));
            scroll->scroll.time = GDK_CURRENT_TIME;
            scroll->scroll.x = scroll->scroll.x_root = m_mouseX;
            scroll->scroll.y = scroll->scroll.y_root = m_mouseY;
            scroll->scroll.direction = x > 0 ? GDK_SCROLL_UP : GDK_SCROLL_DOWN;
            gdk_event_set_device(scroll, pointer);
            gtk_widget_event(widget, scroll);
            gdk_event_free(scroll);
        }
        MarkBusy();
        return;
    }
    default: Debug("dropped a mouse message of kind %d", kind); return;
    }
    event->any.window = GDK_WINDOW(g_object_ref(window));
    if (event->type == GDK_MOTION_NOTIFY)
        event->motion.time = GDK_CURRENT_TIME;
    else
        event->button.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, pointer);
    gtk_widget_event(widget, event);
    gdk_event_free(event);
    MarkBusy();
}

void Renderer::SendKey(bool down, std::int32_t virtualKey, std::int32_t scanCode)
{
    View* view = Shown();
    if (!view)
        return;
    // Backspace outside a text box goes back a page, as a browser did.
    if (down && virtualKey == 8 && !view->textInput) {
        if (webkit_web_view_can_go_back(view->web))
            webkit_web_view_go_back(view->web);
        return;
    }
    const guint keyval = KeyvalOf(virtualKey);
    GtkWidget* widget = GTK_WIDGET(view->web);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!keyval || !window) {
        Debug("dropped key %d (scan code %d)", virtualKey, scanCode);
        return;
    }
    GdkEvent* event = gdk_event_new(down ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)), keyval, &keys,
                                          &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window)));
    gdk_event_set_device(event, keyboard);
    gtk_widget_event(widget, event);
    gdk_event_free(event);
    MarkBusy();
}

void Renderer::SendText(const std::string& text)
{
    View* view = Shown();
    if (!view || text.empty())
        return;
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        Debug("dropped typed text that is not UTF-8");
        return;
    }
    // Control characters come as keys.
    std::string printable;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            printable += c;
    if (printable.empty())
        return;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "text", "s", printable.c_str());
    webkit_web_view_call_async_javascript_function(view->web, "document.execCommand('insertText', false, text);", -1,
                                                   g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
                                                   IgnoreResult, nullptr);
    MarkBusy();
}

void Renderer::SelectMenuItem(std::int32_t index)
{
    if (!m_menu) {
        Debug("no list is open to choose from");
        return;
    }
    WebKitOptionMenu* menu = m_menu;
    if (index >= 0 && static_cast<guint>(index) < webkit_option_menu_get_n_items(menu))
        webkit_option_menu_activate_item(menu, static_cast<guint>(index));
    if (m_menu == menu)
        webkit_option_menu_close(menu);
    MarkBusy();
}

// Pictures.

void Renderer::Frame()
{
    if (m_client < 0 || m_awaitingReceipt || m_snapshotRunning)
        return;
    // The page is looked at often while it changes or is used, and seldom while it stands still.
    const gint64 now = g_get_monotonic_time();
    const gint64 interval = gint64{now < m_busyUntil ? kFrameIntervalMs : kIdleCheckMs} * 1000;
    if (now - m_snapshotStart < interval)
        return;
    View* view = Shown();
    if (!view || !view->committed)
        return;
    m_snapshotRunning = true;
    m_snapshotStart = now;
    webkit_web_view_get_snapshot(view->web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 SnapshotDone, new SnapshotRequest{this, view->id});
}

void Renderer::OnSnapshot(std::int32_t view, cairo_surface_t* surface, const GError* error)
{
    m_snapshotRunning = false;
    if (error && !m_snapshotFailing)
        Debug("no picture of the page: %s", error->message);
    m_snapshotFailing = surface == nullptr;
    if (!surface || view != m_shownView || m_client < 0)
        return;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return;
    ByteBuffer message = TextureMessage(width, height);
    std::span<std::uint8_t> pixels = TexturePixels(message);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            // Cairo keeps premultiplied 0xAARRGGBB words.
            const std::uint32_t pixel = row[x];
            const std::uint32_t alpha = pixel >> 24;
            std::uint32_t red = (pixel >> 16) & 0xFF;
            std::uint32_t green = (pixel >> 8) & 0xFF;
            std::uint32_t blue = pixel & 0xFF;
            if (alpha != 0 && alpha != 255) {
                red = std::min<std::uint32_t>(255, (red * 255 + alpha / 2) / alpha);
                green = std::min<std::uint32_t>(255, (green * 255 + alpha / 2) / alpha);
                blue = std::min<std::uint32_t>(255, (blue * 255 + alpha / 2) / alpha);
            }
            out[0] = static_cast<std::uint8_t>(red);
            out[1] = static_cast<std::uint8_t>(green);
            out[2] = static_cast<std::uint8_t>(blue);
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    if (message == m_lastPicture)
        return;
    m_lastPicture = message;
    m_awaitingReceipt = true;
    MarkBusy();
    Send(std::move(message));
}

// What the pages do.

void Renderer::OnTitle(View& view)
{
    Send(ViewTextMessage(FromRenderer::Title, view.id, Wide(webkit_web_view_get_title(view.web))));
}

void Renderer::OnLoadChanged(View& view, WebKitLoadEvent event)
{
    const std::u16string url = Wide(webkit_web_view_get_uri(view.web));
    if (event == WEBKIT_LOAD_COMMITTED) {
        view.committed = true;
        // The new document tells when it is ready; one that is left before that tells nothing.
        struct Waiting {
            Renderer* renderer;
            std::int32_t view;
        };
        webkit_web_view_call_async_javascript_function(
            view.web, kReadyScript, -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Waiting> waiting(static_cast<Waiting*>(data));
                JSCValue* address =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                if (address) {
                    waiting->renderer->OnDocumentReady(waiting->view, address);
                    g_object_unref(address);
                }
            },
            new Waiting{this, view.id});
    }
    if (event == WEBKIT_LOAD_STARTED) {
        view.textInput = false;
        view.methods.clear();
        Send(BeginLoadingMessage(view.id, 0, 0, 0, 0, url));
        Send(FlagMessage(FromRenderer::Message19, true));
    } else if (event == WEBKIT_LOAD_FINISHED) {
        Send(LoadFinishMessage(view.id, url));
        Send(FlagMessage(FromRenderer::Message19, false));
    }
    // The history's own signal can come before the engine counts the new page.
    OnHistoryChanged(view);
    if (view.id == m_shownView)
        MarkBusy();
}

void Renderer::OnDocumentReady(std::int32_t id, JSCValue* address)
{
    View* view = Find(id);
    if (!view || !jsc_value_is_string(address))
        return;
    char* url = jsc_value_to_string(address);
    Send(ViewTextMessage(FromRenderer::DocReady, id, Wide(url)));
    g_free(url);
}

void Renderer::OnProgress(View& view)
{
    const int progress = static_cast<int>(std::lround(webkit_web_view_get_estimated_load_progress(view.web) * 100));
    if (progress == view.progress || view.id != m_shownView)
        return;
    view.progress = progress;
    Send(NumberMessage(FromRenderer::Message21, progress));
}

void Renderer::OnHistoryChanged(View& view)
{
    const bool back = webkit_web_view_can_go_back(view.web);
    const bool forward = webkit_web_view_can_go_forward(view.web);
    if (back != view.canGoBack)
        Send(FlagMessage(FromRenderer::Message8, back));
    if (forward != view.canGoForward)
        Send(FlagMessage(FromRenderer::Message9, forward));
    view.canGoBack = back;
    view.canGoForward = forward;
}

void Renderer::OnScriptMessage(WebKitJavascriptResult* result)
{
    View* shown = Shown();
    if (!shown)
        return;
    View& view = *shown;
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_object(message))
        return;
    const auto property = [&](const char* name) { return jsc_value_object_get_property(message, name); };
    const auto text = [&](const char* name) {
        JSCValue* value = property(name);
        std::string out;
        if (jsc_value_is_string(value)) {
            char* chars = jsc_value_to_string(value);
            out = chars;
            g_free(chars);
        }
        g_object_unref(value);
        return out;
    };
    const auto number = [&](const char* name) {
        JSCValue* value = property(name);
        const double out = jsc_value_is_number(value) ? jsc_value_to_double(value) : 0;
        g_object_unref(value);
        return std::isfinite(out) ? std::clamp(out, -1e9, 1e9) : 0.0;
    };
    const std::string kind = text("kind");
    if (kind == "close") {
        OnClose(view);
    } else if (kind == "input") {
        JSCValue* on = property("on");
        view.textInput = jsc_value_to_boolean(on);
        g_object_unref(on);
        if (view.id != m_shownView)
            return;
        Send(FlagMessage(FromRenderer::EnableInputText, view.textInput));
        if (view.textInput)
            Send(InputTextPositionMessage(static_cast<std::int32_t>(number("x")),
                                          static_cast<std::int32_t>(number("y"))));
    } else if (kind == "call") {
        const std::string object = text("object");
        const std::string method = text("method");
        // A page may call only what the client gave it.
        if (!view.methods.contains({object, method}))
            return;
        JSCValue* argument = property("value");
        web::TypedValue value;
        if (jsc_value_is_number(argument)) {
            const double real = jsc_value_to_double(argument);
            if (std::isfinite(real) && real == std::trunc(real) && real >= INT32_MIN && real <= INT32_MAX) {
                value.type = 2;
                value.integer = static_cast<std::int32_t>(real);
            } else {
                value.type = 4;
                std::memcpy(&value.wide, &real, sizeof real);
            }
        } else if (jsc_value_is_string(argument)) {
            char* chars = jsc_value_to_string(argument);
            value.type = 1;
            value.text = chars;
            g_free(chars);
        } else if (jsc_value_is_boolean(argument)) {
            value.type = 3;
            value.word = jsc_value_to_boolean(argument) ? 1 : 0;
        }
        g_object_unref(argument);
        std::string first = object;
        std::string second = method;
        first.push_back('\0');
        second.push_back('\0');
        Send(HoverItemMessage(view.id, AsBytes(first), AsBytes(second), value));
    }
}

WebKitWebView* Renderer::OnCreate(View& opener, WebKitNavigationAction* action)
{
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string url = uri ? uri : "";
    const bool blank = url.empty() || url == "about:blank";
    if (!blank && !IsAllowedAddress(url)) {
        Debug("refused a new view of an address that is neither http nor https");
        return nullptr;
    }
    // A page of the same site stays inside the game; another site goes to the desktop's browser.
    const bool inside = blank || OriginOf(uri) == OriginOf(webkit_web_view_get_uri(opener.web));
    if (!inside) {
        const std::int32_t id = m_nextView++;
        m_outsideViews.insert(id);
        Send(NewViewMessage(id, true, Wide(uri)));
        return nullptr;
    }
    View* view = CreateView(opener.web, opener.id);
    return view ? view->web : nullptr;
}

void Renderer::OnReadyToShow(View& view)
{
    Send(NewViewMessage(view.id, false, Wide(webkit_web_view_get_uri(view.web))));
}

void Renderer::OnClose(View& view)
{
    if (view.id == kMainView) {
        Send(EmptyMessage(FromRenderer::CloseRequest));
        return;
    }
    // Not inside the view's own signal: it goes once that is over.
    struct Closing {
        Renderer* renderer;
        std::int32_t view;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            const auto* closing = static_cast<Closing*>(data);
            closing->renderer->DestroyView(closing->view);
            return G_SOURCE_REMOVE;
        },
        new Closing{this, view.id}, [](gpointer data) { delete static_cast<Closing*>(data); });
}

void Renderer::OnMouseTarget(View& view, WebKitHitTestResult* hit)
{
    if (view.id != m_shownView)
        return;
    const bool link = webkit_hit_test_result_context_is_link(hit);
    const std::int32_t cursor = link ? 5 : 0;
    if (cursor != m_cursor) {
        m_cursor = cursor;
        Send(NumberMessage(FromRenderer::Cursor, cursor));
    }
    const char* target = link ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
    const std::string status = target ? target : "";
    if (status != m_statusText) {
        m_statusText = status;
        Send(TextMessage(Wide(status.c_str())));
    }
}

bool Renderer::OnOptionMenu(View& view, WebKitOptionMenu* menu, const GdkRectangle& box)
{
    if (m_menu)
        OnOptionMenuClosed();
    m_menu = WEBKIT_OPTION_MENU(g_object_ref(menu));
    g_signal_connect(m_menu, "close", G_CALLBACK(OptionMenuClosed), this);
    web::ItemList list;
    list.view = view.id;
    list.x = box.x;
    list.y = box.y + box.height;
    list.values[0] = box.width;
    list.values[1] = box.height;
    list.values[2] = -1;
    const guint count = webkit_option_menu_get_n_items(menu);
    for (guint i = 0; i < count; ++i) {
        WebKitOptionMenuItem* item = webkit_option_menu_get_item(menu, i);
        web::Item entry;
        entry.id = static_cast<std::int32_t>(i);
        entry.text = Wide(webkit_option_menu_item_get_label(item));
        entry.secondText = Wide(webkit_option_menu_item_get_tooltip(item));
        entry.flags[0] = webkit_option_menu_item_is_enabled(item) ? 1 : 0;
        entry.flags[1] = webkit_option_menu_item_is_selected(item) ? 1 : 0;
        entry.flags[2] = webkit_option_menu_item_is_group_label(item) ? 1 : 0;
        if (entry.flags[1])
            list.values[2] = entry.id;
        list.items.push_back(std::move(entry));
    }
    list.extra = static_cast<std::int32_t>(count);
    Send(ItemListMessage(list));
    return true;
}

void Renderer::OnOptionMenuClosed()
{
    if (!m_menu)
        return;
    g_signal_handlers_disconnect_by_data(m_menu, this);
    g_object_unref(m_menu);
    m_menu = nullptr;
}

bool Renderer::OnScriptDialog(View& view, WebKitScriptDialog* dialog)
{
    // The client shows no dialog: it hears of it, and the page gets the cautious answer (no, cancelled, stay).
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    const char* prompt =
        type == WEBKIT_SCRIPT_DIALOG_PROMPT ? webkit_script_dialog_prompt_get_default_text(dialog) : nullptr;
    Send(TwoTextsMessage(static_cast<std::int32_t>(type), Wide(webkit_script_dialog_get_message(dialog)), view.id,
                         Wide(prompt)));
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM);
    return true;
}

bool Renderer::OnDecidePolicy(View&, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // A response that the page cannot show would be a download.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response) ||
            webkit_response_policy_decision_is_mime_type_supported(response))
            return false;
        Debug("refused a download");
        webkit_policy_decision_ignore(decision);
        Send(FlagMessage(FromRenderer::OpenExternal, false));
        return true;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return false;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string url = uri ? uri : "";
    const std::string scheme = SchemeOf(url);
    if (IsAllowedAddress(url) || scheme == "data" || scheme == "blob" || scheme == "about")
        return false;
    Debug("refused to go to an address that is neither http nor https");
    webkit_policy_decision_ignore(decision);
    return true;
}

void Renderer::OnDownload(WebKitDownload* download)
{
    Debug("cancelled a download");
    webkit_download_cancel(download);
}

} // namespace

int RunRenderer(const RendererOptions& options)
{
    if (!gtk_init_check(nullptr, nullptr)) {
        Warn("no display to draw on");
        return 1;
    }
    Renderer renderer(options);
    return renderer.Run();
}

} // namespace sample::webrender
