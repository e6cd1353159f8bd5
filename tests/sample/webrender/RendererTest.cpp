// Starts the renderer program on a display of its own, serves it pages from the loopback address, and speaks the
// client's side of the pipe to it: every request goes in as the client sends it, and every answer is checked by its
// bytes, the pictures by their pixels.

#include "e2e/VirtualDisplay.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "platform/sockets/MessagePipe.h"
#include "platform/text/Unicode.h"
#include "sample/webrender/RendererWire.h"
#include "support/TempFolder.h"
#include "ui/web/WebBrowser.h"
#include "ui/web/WebBrowserMessages.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using web::FromRenderer;
using web::ToRenderer;

namespace {

constexpr std::uint32_t kPatienceMs = 15000;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

/// A web server of a few pages on 127.0.0.1, each connection answered once on a thread of its own.
class PageServer {
public:
    PageServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 16) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot serve pages");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~PageServer()
    {
        m_stop = true;
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
    }

    void Add(const std::string& path, std::string html)
    {
        std::lock_guard lock(m_lock);
        m_pages[path] = std::move(html);
    }
    /// A form posted to `path` is answered by sending the browser on to `to`.
    void AddRedirect(const std::string& path, std::string to)
    {
        std::lock_guard lock(m_lock);
        m_redirects[path] = std::move(to);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int Port() const { return m_port; }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd state{.fd = m_listener, .events = POLLIN, .revents = 0};
            if (poll(&state, 1, 100) <= 0)
                continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd in{.fd = client, .events = POLLIN, .revents = 0};
                if (poll(&in, 1, 2000) <= 0)
                    break;
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // A form's body is read whole before the answer, or closing the connection would cut it off.
            const std::size_t headerEnd = request.find("\r\n\r\n");
            const std::size_t lengthAt = request.find("Content-Length: ");
            if (headerEnd != std::string::npos && lengthAt != std::string::npos && lengthAt < headerEnd) {
                const std::size_t length = std::stoul(request.substr(lengthAt + 16));
                while (request.size() < headerEnd + 4 + length) {
                    pollfd in{.fd = client, .events = POLLIN, .revents = 0};
                    if (poll(&in, 1, 2000) <= 0)
                        break;
                    const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                    if (got <= 0)
                        break;
                    request.append(buffer, static_cast<std::size_t>(got));
                }
            }
            const std::size_t start = request.find(' ') + 1;
            std::string path = request.substr(start, request.find(' ', start) - start);
            path = path.substr(0, path.find('?'));
            std::string body;
            bool found = false;
            std::string location;
            {
                std::lock_guard lock(m_lock);
                if (const auto redirect = m_redirects.find(path);
                    request.starts_with("POST ") && redirect != m_redirects.end())
                    location = redirect->second;
                if (const auto page = m_pages.find(path); page != m_pages.end()) {
                    body = page->second;
                    found = true;
                }
            }
            const std::string reply =
                !location.empty()
                    ? "HTTP/1.1 303 See Other\r\nLocation: " + location +
                          "\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n"
                    : std::string(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + "Content-Type: " +
                          (path.ends_with(".bin") ? "application/octet-stream" : "text/html; charset=utf-8") +
                          "\r\nCache-Control: no-store\r\n"
                          "Content-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t put = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent += static_cast<std::size_t>(put);
            }
            close(client);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, std::string> m_redirects;
    std::thread m_thread;
};

std::uint32_t IdOf(const ByteBuffer& message)
{
    return web::MessageId(message).value_or(0xFFFFFFFF);
}

std::int32_t NumberAt(const ByteBuffer& message, std::size_t offset)
{
    return web::ReadNumber(message, offset).value_or(-999);
}

std::string WideTextAt(const ByteBuffer& message, std::size_t offset)
{
    return platform::Utf16ToUtf8(web::ReadWideText(message, offset));
}

/// 0xRRGGBB of a page picture's pixel.
std::uint32_t PixelOf(const web::Texture& texture, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * texture.width + x) * 4;
    return static_cast<std::uint32_t>(texture.pixels[at] << 16 | texture.pixels[at + 1] << 8 | texture.pixels[at + 2]);
}

bool Near(std::uint32_t rgb, std::uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

/// The processes whose parent is `parent`.
std::vector<int> ChildrenOf(int parent)
{
    std::vector<int> children;
    DIR* folder = opendir("/proc");
    if (!folder)
        return children;
    while (const dirent* entry = readdir(folder)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent && state != 'Z')
            children.push_back(pid);
    }
    closedir(folder);
    return children;
}

bool IsAlive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

/// The renderer program, and the client's end of its pipe.
class Renderer {
public:
    explicit Renderer(const std::string& cid = "5eed_1", int width = kWidth, int height = kHeight)
    {
        m_process =
            platform::StartProcess(WEBRENDER_PROGRAM, {"-pid", std::to_string(platform::CurrentProcessId()), "-cid",
                                                       cid, "-w", std::to_string(width), "-h", std::to_string(height)});
        const std::string name = "ZANT_WEBBROWSER_PIPE_" + std::to_string(platform::CurrentProcessId()) + "_" + cid;
        const std::uint32_t start = platform::TickMs();
        while (m_process && !m_pipe && platform::TickMs() - start < kPatienceMs) {
            m_pipe = platform::MessagePipe::Connect(name, 1000);
            if (!m_pipe)
                platform::SleepMs(20);
        }
    }
    ~Renderer()
    {
        m_pipe.reset();
        if (m_process)
            platform::EndProcess(*m_process, 5000);
    }

    bool Ok() const { return m_pipe.has_value(); }
    platform::ProcessId Process() const { return *m_process; }
    void ClosePipe() { m_pipe.reset(); }

    void Send(const ByteBuffer& message) { ASSERT_TRUE(m_pipe && m_pipe->Write(message)); }
    void Send(ToRenderer id, std::initializer_list<std::int32_t> values = {}) { Send(web::Message(id, values)); }

    /// The next message that passes the test, or nothing after `timeoutMs`. Every message that comes is kept, and a
    /// picture is acknowledged as the client does, unless that is turned off.
    std::optional<ByteBuffer> Next(const std::function<bool(const ByteBuffer&)>& wanted,
                                   std::uint32_t timeoutMs = kPatienceMs)
    {
        const std::uint32_t start = platform::TickMs();
        for (;;) {
            while (m_pipe && m_pipe->Peek() == platform::MessagePipe::Input::Message) {
                auto message = m_pipe->Read();
                if (!message)
                    break;
                m_seen.push_back(*message);
                if (IdOf(*message) == 5) {
                    m_pictures++;
                    if (m_acknowledge)
                        Send(ToRenderer::TextureReceived);
                }
                if (wanted(*message))
                    return message;
            }
            if (platform::TickMs() - start >= timeoutMs)
                return std::nullopt;
            platform::SleepMs(5);
        }
    }
    std::optional<ByteBuffer> Next(FromRenderer id, std::uint32_t timeoutMs = kPatienceMs)
    {
        return Next([id](const ByteBuffer& m) { return IdOf(m) == static_cast<std::uint32_t>(id); }, timeoutMs);
    }
    /// The next title of that text.
    bool Title(const std::string& text)
    {
        return Next([&](const ByteBuffer& m) { return IdOf(m) == 1 && WideTextAt(m, 8) == text; }).has_value();
    }
    /// The next picture whose pixel at (x, y) is near the colour; with `earlier`, also one that has come already.
    std::optional<ByteBuffer> Picture(int x, int y, std::uint32_t rgb, bool earlier = false)
    {
        const auto wanted = [&](const ByteBuffer& m) {
            const auto texture = web::ReadTexture(m);
            return texture && x < texture->width && y < texture->height && Near(PixelOf(*texture, x, y), rgb);
        };
        return earlier ? Any(wanted) : Next(wanted);
    }
    /// A message that passes the test, come already or coming: for messages whose order is not fixed.
    std::optional<ByteBuffer> Any(const std::function<bool(const ByteBuffer&)>& wanted)
    {
        for (const ByteBuffer& message : m_seen)
            if (wanted(message))
                return message;
        return Next(wanted);
    }
    std::optional<ByteBuffer> Any(FromRenderer id)
    {
        return Any([id](const ByteBuffer& m) { return IdOf(m) == static_cast<std::uint32_t>(id); });
    }
    bool Saw(const ByteBuffer& expected)
    {
        return Any([&](const ByteBuffer& m) { return m == expected; }).has_value();
    }
    bool Seen(std::uint32_t id) const
    {
        return std::any_of(m_seen.begin(), m_seen.end(), [&](const ByteBuffer& m) { return IdOf(m) == id; });
    }
    void Forget() { m_seen.clear(); }

    void Acknowledge(bool on) { m_acknowledge = on; }
    int Pictures() const { return m_pictures; }

    void Load(const std::string& url) { Send(web::LoadUrlMessage(url)); }
    void Move(int x, int y) { Send(ToRenderer::Mouse, {0, x, y}); }
    void Click(int x, int y)
    {
        Move(x, y);
        Send(ToRenderer::Mouse, {4, 0, 0});
        Send(ToRenderer::Mouse, {3, 0, 0});
    }
    /// A ping answered: the renderer is still listening.
    bool Answers()
    {
        Send(ToRenderer::Ping);
        return Next(FromRenderer::Ping).has_value();
    }

private:
    std::optional<platform::ProcessId> m_process;
    std::optional<platform::MessagePipe> m_pipe;
    std::vector<ByteBuffer> m_seen;
    bool m_acknowledge = true;
    int m_pictures = 0;
};

class WebRendererTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_display = new VirtualDisplay();
        s_pages = new PageServer();
        // The renderers write their logs where they start.
        s_folder = new TempFolder();
        s_before = platform::CurrentFolder();
        platform::SetCurrentFolder(s_folder->Path());
        const std::string box = "position:absolute;display:block;";
        s_pages->Add("/page.html",
                     "<html><head><title>Shop</title></head><body style='margin:0;background:#fff'>"
                     "<div style='" +
                         box +
                         "left:0;top:0;width:100px;height:50px;background:#f00'></div>"
                         "<a href='/second.html' style='" +
                         box +
                         "left:200px;top:0;width:100px;height:40px;"
                         "background:#00f'></a>"
                         "<input id='box' style='" +
                         box +
                         "left:0;top:100px;width:150px;height:24px' "
                         "oninput='document.title=\"typed:\"+this.value'>"
                         "<select style='" +
                         box +
                         "left:0;top:150px;width:150px;height:24px' "
                         "onchange='document.title=\"picked:\"+this.value'><option value='a'>Apple</option>"
                         "<option value='b'>Bread</option><option value='c'>Cheese</option></select>"
                         "<div style='" +
                         box +
                         "left:0;top:200px;width:100px;height:40px;background:#0f0' "
                         "onmouseover='game.previewItem(42)'></div>"
                         "<a href='/closer.html' target='_blank' style='" +
                         box +
                         "left:200px;top:100px;width:100px;"
                         "height:40px;background:#ff0'></a>"
                         "<a href='http://localhost:" +
                         std::to_string(s_pages->Port()) +
                         "/other.html' target='_blank' "
                         "style='" +
                         box +
                         "left:200px;top:150px;width:100px;height:40px;background:#f0f'></a>"
                         "<a href='file:///etc/hostname' style='" +
                         box +
                         "left:200px;top:200px;width:100px;height:40px;"
                         "background:#0ff'></a>"
                         "<div style='" +
                         box +
                         "left:200px;top:250px;width:100px;height:40px;background:#888' "
                         "onclick='alert(\"hello\")'></div>"
                         "<div style='height:3000px'></div></body></html>");
        s_pages->Add("/buy.html",
                     "<html><head><title>Buy</title></head><body style='margin:0;background:#fff'>"
                     "<form method='post' action='/buy'><input type='hidden' name='item' value='7'>"
                     "<button type='submit' style='" +
                         box +
                         "left:0;top:0;width:100px;height:50px;background:#f00;border:0'></button></form>"
                         "<div style='" +
                         box +
                         "left:0;top:200px;width:100px;height:40px;background:#0f0' "
                         "onmouseover='game.previewItem(7)'></div><select style='" +
                         box +
                         "left:0;top:150px;width:150px;height:24px' onchange='document.title=\"kind:\"+this.value'>"
                         "<option value='a'>All</option><option value='b'>Arms</option></select></body></html>");
        s_pages->AddRedirect("/buy", "/page.html");
        s_pages->Add("/setup.bin", std::string(4096, '\x7F'));
        s_pages->Add("/second.html", "<html><head><title>Second</title></head><body style='background:#00f'>"
                                     "</body></html>");
        s_pages->Add("/closer.html", "<html><head><title>Closer</title></head><body style='margin:0;"
                                     "background:#0f0' onclick='window.close()'><div style='height:2000px'></div>"
                                     "</body></html>");
        s_pages->Add("/bye.html", "<html><head><title>Bye</title></head><body style='margin:0;background:#800' "
                                  "onclick='window.close()'><div style='height:2000px'></div></body></html>");
        s_pages->Add("/cookie.html", "<html><head><script>document.title='cookie:'+document.cookie;"
                                     "document.cookie='k=v; max-age=3600';</script></head><body></body></html>");
    }
    static void TearDownTestSuite()
    {
        delete s_pages;
        delete s_display;
        platform::SetCurrentFolder(s_before);
        delete s_folder;
    }
    void SetUp() override
    {
        if (!s_display->Ok())
            GTEST_SKIP() << "no Xvfb on this machine";
    }

    static VirtualDisplay* s_display;
    static PageServer* s_pages;
    static TempFolder* s_folder;
    static std::string s_before;
};

VirtualDisplay* WebRendererTest::s_display = nullptr;
TempFolder* WebRendererTest::s_folder = nullptr;
std::string WebRendererTest::s_before;
PageServer* WebRendererTest::s_pages = nullptr;

} // namespace

TEST_F(WebRendererTest, APageIsLoadedAndDrawnAndEachPictureWaitsForTheLastToBeTaken)
{
    Renderer renderer;
    ASSERT_TRUE(renderer.Ok());
    EXPECT_TRUE(renderer.Answers());
    renderer.Send(ToRenderer::Reset, {0, 0});
    renderer.Load(s_pages->Url("/page.html"));

    const auto begin = renderer.Next(FromRenderer::BeginLoading);
    ASSERT_TRUE(begin);
    const auto loading = web::ReadBeginLoading(*begin);
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->view, 1);
    EXPECT_TRUE(renderer.Saw(sample::webrender::FlagMessage(FromRenderer::Message19, true))) << "loading";
    const auto ready = renderer.Any(FromRenderer::DocReady);
    ASSERT_TRUE(ready);
    EXPECT_EQ(NumberAt(*ready, 4), 1);
    EXPECT_EQ(WideTextAt(*ready, 8), s_pages->Url("/page.html"));
    const auto finish = renderer.Any(FromRenderer::LoadFinish);
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->size(), 16 + (s_pages->Url("/page.html").size() + 1) * 2);
    EXPECT_EQ(WideTextAt(*finish, 16), s_pages->Url("/page.html"));
    EXPECT_TRUE(renderer.Any([](const ByteBuffer& m) { return IdOf(m) == 1 && WideTextAt(m, 8) == "Shop"; }));
    EXPECT_TRUE(renderer.Seen(21)) << "the loading's progress";

    // The red block in the top-left corner, white beside it, as red, green, blue and alpha.
    const auto picture = renderer.Picture(50, 25, 0xFF0000, true);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), std::size_t{kWidth} * kHeight * 4 + 24);
    const auto texture = web::ReadTexture(*picture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, kWidth);
    EXPECT_EQ(texture->height, kHeight);
    EXPECT_EQ(texture->pixels[3], 255) << "opaque";
    EXPECT_TRUE(Near(PixelOf(*texture, 150, 25), 0xFFFFFF));
    EXPECT_TRUE(Near(PixelOf(*texture, 250, 20), 0x0000FF));
    EXPECT_TRUE(Near(PixelOf(*texture, 99, 49), 0xFF0000)) << "the block's last pixel: nothing is shifted";
    EXPECT_TRUE(Near(PixelOf(*texture, 100, 50), 0xFFFFFF));

    // An unchanged page sends nothing more; the client that forgot its picture gets it again.
    // (A loaded machine may still be drawing the rest of the page.)
    int more = 0;
    while (renderer.Next(FromRenderer::Texture, 800) && ++more < 20) {
    }
    EXPECT_LT(more, 20) << "pictures of a page that stands still";
    renderer.Send(ToRenderer::Reset, {0, 0});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000));

    // Without the client's receipt no picture follows, however the page changes.
    renderer.Acknowledge(false);
    renderer.Click(50, 110);
    renderer.Send(web::TextMessage("x"));
    EXPECT_TRUE(renderer.Title("typed:x"));
    const int before = renderer.Pictures();
    renderer.Next([](const ByteBuffer&) { return false; }, 1000);
    EXPECT_LE(renderer.Pictures(), before + 1);
    const int held = renderer.Pictures();
    renderer.Send(web::TextMessage("y"));
    EXPECT_TRUE(renderer.Title("typed:xy"));
    renderer.Next([](const ByteBuffer&) { return false; }, 600);
    EXPECT_EQ(renderer.Pictures(), held);
    renderer.Acknowledge(true);
    renderer.Send(ToRenderer::TextureReceived);
    EXPECT_TRUE(renderer.Next(FromRenderer::Texture));

    // A larger page, and a larger scale.
    renderer.Send(ToRenderer::Resize, {500, 200});
    const auto resized = renderer.Next([](const ByteBuffer& m) {
        const auto t = web::ReadTexture(m);
        return t && t->width == 500 && t->height == 200;
    });
    EXPECT_TRUE(resized);
    renderer.Send(ToRenderer::ViewScale, {200});
    EXPECT_TRUE(renderer.Picture(150, 60, 0xFF0000)) << "the red block twice as large";
}

TEST_F(WebRendererTest, MouseKeysAndTextReachThePage)
{
    Renderer renderer;
    ASSERT_TRUE(renderer.Ok());
    renderer.Load(s_pages->Url("/page.html"));
    ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));

    // Over a link the cursor is the hand, and the status text names its address; off it, the pointer again.
    renderer.Move(250, 20);
    const auto hand = renderer.Next(FromRenderer::Cursor);
    ASSERT_TRUE(hand);
    EXPECT_EQ(*hand, sample::webrender::NumberMessage(FromRenderer::Cursor, 5));
    const auto status = renderer.Next(FromRenderer::Text);
    ASSERT_TRUE(status);
    EXPECT_EQ(WideTextAt(*status, 4), s_pages->Url("/second.html"));
    renderer.Move(150, 60);
    const auto pointer = renderer.Next(FromRenderer::Cursor);
    ASSERT_TRUE(pointer);
    EXPECT_EQ(NumberAt(*pointer, 4), 0);

    // A click in the text box turns text input on at the box's place; typed text and Backspace edit it.
    renderer.Click(50, 110);
    const auto on = renderer.Next(FromRenderer::EnableInputText);
    ASSERT_TRUE(on);
    EXPECT_EQ(*on, sample::webrender::FlagMessage(FromRenderer::EnableInputText, true));
    const auto place = renderer.Next(FromRenderer::InputTextPosition);
    ASSERT_TRUE(place);
    EXPECT_EQ(NumberAt(*place, 4), 0);
    EXPECT_NEAR(NumberAt(*place, 8), 124, 4) << "the box's bottom";
    renderer.Send(web::TextMessage("rune\xC3\xA9"));
    EXPECT_TRUE(renderer.Title("typed:rune\xC3\xA9"));
    renderer.Send(ToRenderer::Key, {1, 8, 14});
    renderer.Send(ToRenderer::Key, {0, 8, 14});
    EXPECT_TRUE(renderer.Title("typed:rune"));
    renderer.Send(ToRenderer::Key, {1, 36, 71});
    renderer.Send(ToRenderer::Key, {0, 36, 71});
    renderer.Send(ToRenderer::Key, {1, 46, 83});
    renderer.Send(ToRenderer::Key, {0, 46, 83});
    EXPECT_TRUE(renderer.Title("typed:une")) << "Home, then Delete";
    renderer.Click(150, 60);
    const auto off = renderer.Next(FromRenderer::EnableInputText);
    ASSERT_TRUE(off);
    EXPECT_EQ(*off, sample::webrender::FlagMessage(FromRenderer::EnableInputText, false));

    // The wheel scrolls the page: the red block leaves the top.
    renderer.Move(150, 150);
    renderer.Send(ToRenderer::Mouse, {5, -360, 0});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFFFFFF));
    renderer.Send(ToRenderer::Mouse, {5, 360, 0});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000));

    // A click on a link goes to its page; Backspace outside a text box comes back, and the history says so.
    renderer.Click(250, 20);
    EXPECT_TRUE(renderer.Title("Second"));
    EXPECT_TRUE(renderer.Picture(50, 25, 0x0000FF));
    EXPECT_TRUE(renderer.Saw(sample::webrender::FlagMessage(FromRenderer::Message8, true))) << "it can go back";
    renderer.Send(ToRenderer::Key, {1, 8, 14});
    renderer.Send(ToRenderer::Key, {0, 8, 14});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000));
    EXPECT_TRUE(renderer.Saw(sample::webrender::FlagMessage(FromRenderer::Message9, true))) << "and forward";

    // Refresh loads the page again.
    renderer.Forget();
    renderer.Send(ToRenderer::Refresh);
    EXPECT_TRUE(renderer.Any(FromRenderer::BeginLoading));
    EXPECT_TRUE(renderer.Any(FromRenderer::LoadFinish));
}

TEST_F(WebRendererTest, TheGameObjectListsDialogsAndCookiesTalkToTheClient)
{
    Renderer renderer;
    ASSERT_TRUE(renderer.Ok());
    renderer.Load(s_pages->Url("/page.html"));
    ASSERT_TRUE(renderer.Any(FromRenderer::DocReady));
    ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));

    // Before the client gives the page its object, hovering the item calls nothing.
    renderer.Move(50, 220);
    EXPECT_FALSE(renderer.Next(FromRenderer::HoverItem, 800));
    renderer.Move(150, 60);
    renderer.Send(web::ObjectMethodMessage(1, "game", "previewItem"));
    std::optional<ByteBuffer> hover;
    for (int tries = 0; tries < 30 && !hover; ++tries) {
        renderer.Move(150, 60);
        renderer.Move(50, 220);
        hover = renderer.Next(FromRenderer::HoverItem, 500);
    }
    ASSERT_TRUE(hover);
    const auto item = web::ReadHoverItem(*hover);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->view, 1);
    EXPECT_EQ(AsText(item->first), std::string("game", 5));
    EXPECT_EQ(AsText(item->second), std::string("previewItem", 12));
    EXPECT_EQ(item->value.type, 2);
    EXPECT_EQ(item->value.integer, 42);

    // A drop-down list goes to the client, and its choice comes back to the page.
    renderer.Click(75, 162);
    const auto listMessage = renderer.Next(FromRenderer::ItemList);
    ASSERT_TRUE(listMessage);
    const auto list = web::ReadItemList(*listMessage);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->view, 1);
    EXPECT_EQ(list->x, 0);
    EXPECT_NEAR(list->y, 174, 4) << "below the list's box";
    ASSERT_EQ(list->items.size(), 3u);
    EXPECT_EQ(list->items[0].text, u"Apple");
    EXPECT_EQ(list->items[2].text, u"Cheese");
    EXPECT_EQ(list->items[0].flags[1], 1) << "the chosen one";
    renderer.Send(ToRenderer::SelectMenuItem, {2, 0});
    EXPECT_TRUE(renderer.Title("picked:c"));
    // A list closed without a choice changes nothing.
    renderer.Click(75, 162);
    ASSERT_TRUE(renderer.Next(FromRenderer::ItemList));
    renderer.Send(ToRenderer::SelectMenuItem, {-1, 0});
    renderer.Click(75, 162);
    EXPECT_TRUE(renderer.Next(FromRenderer::ItemList)) << "the list opens again";
    renderer.Send(ToRenderer::SelectMenuItem, {0, 0});
    EXPECT_TRUE(renderer.Title("picked:a"));

    // An alert is told to the client, and the page goes on.
    renderer.Click(250, 270);
    const auto dialog = renderer.Next(FromRenderer::Message14);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->size(), 4108u);
    EXPECT_EQ(NumberAt(*dialog, 4), 0) << "an alert";
    EXPECT_EQ(platform::Utf16ToUtf8(web::ReadWideField(*dialog, 12, 1024)), "hello");
    EXPECT_EQ(NumberAt(*dialog, 8), 1) << "its view";

    // Cookies live until the client clears them.
    renderer.Load(s_pages->Url("/cookie.html"));
    EXPECT_TRUE(renderer.Title("cookie:"));
    renderer.Send(ToRenderer::Refresh);
    EXPECT_TRUE(renderer.Title("cookie:k=v"));
    renderer.Send(ToRenderer::ClearCookie, {0});
    renderer.Next([](const ByteBuffer&) { return false; }, 300);
    renderer.Send(ToRenderer::Refresh);
    EXPECT_TRUE(renderer.Title("cookie:"));
}

TEST_F(WebRendererTest, AfterAFormIsPostedAndRedirectedThePageStillHoversAndOpensLists)
{
    Renderer renderer;
    ASSERT_TRUE(renderer.Ok());
    // As the client does: the page gets its object each time that a document is ready.
    const auto hovers = [&](std::int32_t expected) {
        for (int tries = 0; tries < 30; ++tries) {
            renderer.Move(150, 60);
            renderer.Move(50, 220);
            if (const auto hover = renderer.Next(FromRenderer::HoverItem, 500)) {
                const auto item = web::ReadHoverItem(*hover);
                return item && item->value.integer == expected;
            }
        }
        return false;
    };
    renderer.Load(s_pages->Url("/buy.html"));
    ASSERT_TRUE(renderer.Next(FromRenderer::DocReady));
    renderer.Send(web::ObjectMethodMessage(1, "game", "previewItem"));
    ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));
    EXPECT_TRUE(hovers(7));
    // A list is used before the post, as a shop's filter is.
    renderer.Click(75, 162);
    ASSERT_TRUE(renderer.Next(FromRenderer::ItemList));
    renderer.Send(ToRenderer::SelectMenuItem, {1, 0});
    ASSERT_TRUE(renderer.Title("kind:b"));

    renderer.Forget();
    renderer.Click(50, 25);
    const auto ready = renderer.Next([&](const ByteBuffer& m) {
        return IdOf(m) == static_cast<std::uint32_t>(FromRenderer::DocReady) &&
               WideTextAt(m, 8) == s_pages->Url("/page.html");
    });
    ASSERT_TRUE(ready) << "the post is sent on to the page";
    renderer.Send(web::ObjectMethodMessage(1, "game", "previewItem"));
    ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));
    EXPECT_TRUE(hovers(42)) << "the new document calls the client";
    renderer.Click(75, 162);
    EXPECT_TRUE(renderer.Next(FromRenderer::ItemList)) << "the list opens";
}

TEST_F(WebRendererTest, ABlankViewAPageLoadAndTheClosingLeaveTheTerminalQuietAndGoToTheLog)
{
    // The renderer's error output goes to a file of the test's, and it starts in a folder of its own, as the client
    // starts it in the installation.
    TempFolder folder;
    const std::string before = platform::CurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(folder.Path()));
    const std::string errorPath = folder.Path("stderr.txt");
    const int errors = open(errorPath.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(errors, 0);
    const char* echo = std::getenv("CORTHWYNE_DEBUG");
    const std::optional<std::string> echoWas = echo ? std::optional<std::string>(echo) : std::nullopt;
    unsetenv("CORTHWYNE_DEBUG");
    const int saved = dup(STDERR_FILENO);
    dup2(errors, STDERR_FILENO);
    std::optional<Renderer> renderer;
    renderer.emplace();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(errors);
    platform::SetCurrentFolder(before);
    if (echoWas)
        setenv("CORTHWYNE_DEBUG", echoWas->c_str(), 1);
    ASSERT_TRUE(renderer->Ok());

    // A view that has been given no page yet, as at each entry into the world, is looked at several times.
    renderer->Send(ToRenderer::Reset, {0, 0});
    renderer->Next([](const ByteBuffer&) { return false; }, 2500);
    ASSERT_TRUE(renderer->Answers());
    renderer->Load(s_pages->Url("/page.html"));
    EXPECT_TRUE(renderer->Picture(50, 25, 0xFF0000, true)) << "the page is drawn";
    // The client goes, as at Quit.
    renderer->ClosePipe();
    EXPECT_EQ(platform::WaitForProcess(renderer->Process(), kPatienceMs), 0);
    renderer.reset();

    EXPECT_EQ(folder.ReadText("stderr.txt"), "") << "nothing of this is for the player";
    const std::string log = folder.ReadText("WebRenderLog.txt");
    EXPECT_NE(log.find("the client closed the pipe"), std::string::npos) << log;
    EXPECT_EQ(log.find("no picture of the page"), std::string::npos)
        << "no picture is asked of a view before its page comes: " << log;
}

TEST_F(WebRendererTest, NewViewsOpenInsideForTheSameSiteAndOutsideForAnother)
{
    Renderer renderer;
    ASSERT_TRUE(renderer.Ok());
    renderer.Load(s_pages->Url("/page.html"));
    ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));

    // The same site: a new view inside, shown once the client focuses it.
    renderer.Click(250, 120);
    const auto inside = renderer.Next(FromRenderer::NewView);
    ASSERT_TRUE(inside);
    EXPECT_EQ(NumberAt(*inside, 4), 2);
    EXPECT_EQ(inside->at(8), 0) << "inside";
    EXPECT_TRUE(renderer.Title("Closer"));
    renderer.Send(ToRenderer::FocusView, {2});
    EXPECT_TRUE(renderer.Picture(50, 25, 0x00FF00));
    // It closes itself: the client is told to focus the first view again, which is shown.
    renderer.Click(50, 25);
    const auto focus = renderer.Next(FromRenderer::FocusTab);
    ASSERT_TRUE(focus);
    EXPECT_EQ(*focus, sample::webrender::NumberMessage(FromRenderer::FocusTab, 1));
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000));

    // Another site: the client is given the address to open outside, and removes the view.
    renderer.Click(250, 170);
    const auto outside = renderer.Next(FromRenderer::NewView);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->at(8), 1) << "outside";
    EXPECT_EQ(WideTextAt(*outside, 10), "http://localhost:" + std::to_string(s_pages->Port()) + "/other.html");
    renderer.Send(ToRenderer::RemoveView, {NumberAt(*outside, 4)});
    EXPECT_TRUE(renderer.Answers());

    // A view that the client removes is gone; the first one stays.
    renderer.Click(250, 120);
    const auto third = renderer.Next(FromRenderer::NewView);
    ASSERT_TRUE(third);
    renderer.Send(ToRenderer::FocusView, {NumberAt(*third, 4)});
    EXPECT_TRUE(renderer.Picture(50, 25, 0x00FF00));
    renderer.Send(ToRenderer::RemoveView, {NumberAt(*third, 4)});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000));
    renderer.Send(ToRenderer::RemoveView, {1});
    renderer.Send(ToRenderer::Reset, {0, 0});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000));
}

TEST_F(WebRendererTest, BadMessagesAndForbiddenAddressesAreDroppedAndTheRendererGoesOn)
{
    Renderer renderer;
    ASSERT_TRUE(renderer.Ok());
    renderer.Load(s_pages->Url("/page.html"));
    ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));

    const ByteBuffer bad[] = {
        {},
        {9, 0},
        {7, 0, 0, 0},
        {200, 0, 0, 0, 1, 0, 0, 0},
        {9, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 4, 0, 0, 0},
        {3, 0, 0, 0, 0, 'h', 't'},
        {16, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0, 'g', 0},
    };
    for (const ByteBuffer& message : bad)
        renderer.Send(message);
    EXPECT_TRUE(renderer.Answers());

    // Nothing but the web: no file, and no other kind of address.
    renderer.Forget();
    for (const char* url : {"file:///etc/hostname", "FILE:///etc/hostname", "javascript:alert(1)", "ftp://127.0.0.1/"})
        renderer.Load(url);
    renderer.Click(250, 220);
    EXPECT_TRUE(renderer.Answers());
    EXPECT_FALSE(renderer.Next(FromRenderer::BeginLoading, 1000));
    EXPECT_FALSE(renderer.Seen(13));
    renderer.Send(ToRenderer::Reset, {0, 0});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000)) << "still the page";

    // A download is refused, and the client is asked to open the page outside.
    renderer.Load(s_pages->Url("/setup.bin"));
    const auto external = renderer.Next(FromRenderer::OpenExternal);
    ASSERT_TRUE(external);
    EXPECT_EQ(*external, sample::webrender::FlagMessage(FromRenderer::OpenExternal, false));
    renderer.Send(ToRenderer::Reset, {0, 0});
    EXPECT_TRUE(renderer.Picture(50, 25, 0xFF0000)) << "the page stays";

    // The first view's page closing itself asks the client to close the frame.
    renderer.Load(s_pages->Url("/bye.html"));
    ASSERT_TRUE(renderer.Picture(50, 25, 0x880000));
    renderer.Click(50, 25);
    EXPECT_TRUE(renderer.Next(FromRenderer::CloseRequest));
}

TEST_F(WebRendererTest, TheRendererAndItsEnginesProcessesEndWithTheClient)
{
    {
        // The client closes the pipe.
        Renderer renderer("5eed_2");
        ASSERT_TRUE(renderer.Ok());
        renderer.Load(s_pages->Url("/page.html"));
        ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));
        EXPECT_TRUE(s_display->WindowOf(renderer.Process(), "/dev/null").empty()) << "no window on the display";
        const std::vector<int> engine = ChildrenOf(renderer.Process());
        EXPECT_FALSE(engine.empty());
        renderer.ClosePipe();
        EXPECT_EQ(platform::WaitForProcess(renderer.Process(), kPatienceMs), 0);
        const std::uint32_t start = platform::TickMs();
        while (std::any_of(engine.begin(), engine.end(), IsAlive) && platform::TickMs() - start < kPatienceMs)
            platform::SleepMs(50);
        EXPECT_FALSE(std::any_of(engine.begin(), engine.end(), IsAlive));
    }
    {
        // The renderer is killed: its engine's processes do not stay.
        Renderer renderer("5eed_3");
        ASSERT_TRUE(renderer.Ok());
        renderer.Load(s_pages->Url("/page.html"));
        ASSERT_TRUE(renderer.Picture(50, 25, 0xFF0000, true));
        const std::vector<int> engine = ChildrenOf(renderer.Process());
        kill(renderer.Process(), SIGKILL);
        EXPECT_EQ(platform::WaitForProcess(renderer.Process(), kPatienceMs), -1);
        const std::uint32_t start = platform::TickMs();
        while (std::any_of(engine.begin(), engine.end(), IsAlive) && platform::TickMs() - start < kPatienceMs)
            platform::SleepMs(50);
        EXPECT_FALSE(std::any_of(engine.begin(), engine.end(), IsAlive));
    }
    {
        // The client's process ends before it connects; a renderer for a client that is not there does not start.
        const auto client = platform::StartProcess("/bin/sleep", {"30"});
        ASSERT_TRUE(client);
        const auto orphan = platform::StartProcess(
            WEBRENDER_PROGRAM, {"-pid", std::to_string(*client), "-cid", "5eed_4", "-w", "100", "-h", "100"});
        ASSERT_TRUE(orphan);
        platform::SleepMs(500);
        EXPECT_TRUE(platform::IsProcessRunning(*orphan));
        platform::EndProcess(*client);
        EXPECT_EQ(platform::WaitForProcess(*orphan, kPatienceMs), 0);
        const auto missing = platform::StartProcess(
            WEBRENDER_PROGRAM, {"-pid", std::to_string(*client), "-cid", "5eed_5", "-w", "100", "-h", "100"});
        ASSERT_TRUE(missing);
        EXPECT_EQ(platform::WaitForProcess(*missing, kPatienceMs), 1);
        // Another process than the one named may not drive it.
        const auto stranger =
            platform::StartProcess(WEBRENDER_PROGRAM, {"-pid", "1", "-cid", "5eed_6", "-w", "100", "-h", "100"});
        ASSERT_TRUE(stranger);
        std::optional<platform::MessagePipe> pipe;
        const std::uint32_t start = platform::TickMs();
        while (!platform::MessagePipe::Exists("ZANT_WEBBROWSER_PIPE_1_5eed_6") &&
               platform::TickMs() - start < kPatienceMs)
            platform::SleepMs(20);
        pipe = platform::MessagePipe::Connect("ZANT_WEBBROWSER_PIPE_1_5eed_6", 1000);
        if (pipe) {
            ASSERT_TRUE(pipe->Write(web::Message(ToRenderer::Ping)));
            platform::SleepMs(1000);
            EXPECT_NE(pipe->Peek(), platform::MessagePipe::Input::Message) << "no answer to a stranger";
        }
        platform::EndProcess(*stranger, 5000);
    }
}

namespace {

/// The client's own end of the renderer, as the page frame has it, noting the page's title and keeping its pixels.
class ClientBrowser : public ISkWebBrowser {
public:
    void OnTitleChanged(std::int32_t, std::u16string_view title) override
    {
        this->title = platform::Utf16ToUtf8(title);
    }
    void OnTextureChanged(ByteView pixels, std::int32_t width, std::int32_t height, bool) override
    {
        picture = {.width = width, .height = height, .unchanged = false, .pixels = {}};
        bytes.assign(pixels.begin(), pixels.end());
        picture.pixels = bytes;
        ++pictures;
    }
    void OnDocReady(std::int32_t view, std::u16string_view) override { SendObjectMethod(view, "game", "previewItem"); }
    void OnHoverItem(const web::HoverItem& hover) override { hovered = hover.value.integer; }
    void OnDisconnect() override { ++disconnects; }

    bool PumpUntil(const std::function<bool()>& done)
    {
        const std::uint32_t start = platform::TickMs();
        while (!done() && platform::TickMs() - start < kPatienceMs) {
            Update();
            platform::SleepMs(5);
        }
        return done();
    }

    std::string title;
    web::Texture picture;
    ByteBuffer bytes;
    int pictures = 0;
    int hovered = 0;
    int disconnects = 0;
};

} // namespace

TEST_F(WebRendererTest, TheClientsHostStartsTheInstalledRendererAndShowsItsPage)
{
    InTempFolder folder;
    platform::CreateFolders(folder.Path("thirdparty"));
    ASSERT_EQ(symlink(WEBRENDER_PROGRAM, folder.Path("thirdparty/wbp.exe").c_str()), 0);
    ClientBrowser browser;
    browser.SetPageSize(kWidth, kHeight);
    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart | ISkWebBrowser::kInitWaitForPing));
    browser.ResetPage();
    browser.LoadURL(s_pages->Url("/page.html"));
    EXPECT_TRUE(browser.PumpUntil([&] { return browser.title == "Shop"; }));
    EXPECT_TRUE(browser.PumpUntil([&] {
        return browser.pictures > 0 && browser.picture.width == kWidth &&
               Near(PixelOf(browser.picture, 50, 25), 0xFF0000);
    }));
    EXPECT_TRUE(Near(PixelOf(browser.picture, 250, 20), 0x0000FF));

    // The pointer over the item calls the game object that the client gave the page when it was ready.
    // The object may come a little after the document: the pointer goes off the item and back now and then.
    int step = 0;
    EXPECT_TRUE(browser.PumpUntil([&] {
        if (step++ % 20 == 0) {
            browser.SendMouse(web::MouseKind::Move, 150, 60);
            browser.SendMouse(web::MouseKind::Move, 50, 220);
        }
        return browser.hovered == 42;
    }));
    browser.SendMouse(web::MouseKind::Move, 50, 110);
    browser.SendMouse(web::MouseKind::Pressed, 0, 0);
    browser.SendMouse(web::MouseKind::Released, 0, 0);
    browser.SendText("ok");
    EXPECT_TRUE(browser.PumpUntil([&] { return browser.title == "typed:ok"; }));
    browser.Close();
}

TEST_F(WebRendererTest, ARendererThatIsKilledIsLostAtOnceAndANewOneShowsTheNextPage)
{
    InTempFolder folder;
    platform::CreateFolders(folder.Path("thirdparty"));
    ASSERT_EQ(symlink(WEBRENDER_PROGRAM, folder.Path("thirdparty/wbp.exe").c_str()), 0);
    ClientBrowser browser;
    browser.SetPageSize(kWidth, kHeight);
    const auto showsPage = [&](const char* path, std::uint32_t rgb) {
        browser.ResetPage();
        browser.LoadURL(s_pages->Url(path));
        return browser.PumpUntil([&] {
            return browser.pictures > 0 && browser.picture.width == kWidth &&
                   Near(PixelOf(browser.picture, 50, 25), rgb);
        });
    };
    // The renderers, apart from the display that the suite runs.
    const std::vector<int> others = ChildrenOf(getpid());
    const auto renderers = [&] {
        std::vector<int> found;
        for (const int pid : ChildrenOf(getpid()))
            if (std::ranges::find(others, pid) == others.end())
                found.push_back(pid);
        return found;
    };
    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart));
    ASSERT_TRUE(showsPage("/page.html", 0xFF0000));
    const std::vector<int> first = renderers();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(kill(first[0], SIGKILL), 0);
    ASSERT_TRUE(browser.PumpUntil([&] { return browser.disconnects > 0; })) << "the loss is seen";
    EXPECT_FALSE(browser.HasProcessor());

    // The next page starts a renderer of its own, as a page frame does.
    ASSERT_TRUE(browser.Init(ISkWebBrowser::kInitStart));
    browser.pictures = 0;
    EXPECT_TRUE(showsPage("/second.html", 0x0000FF)) << "the new renderer's page";
    EXPECT_EQ(browser.disconnects, 1);
    EXPECT_EQ(renderers().size(), 1u) << "one renderer runs";
    browser.Close();
}
