#pragma once

#include "ui/web/WebBrowserMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CSkWebBrowserNetProc;

/// Opens an address outside the client. Answers whether it could.
using SkOpenUrlHandler = std::function<bool(std::string_view url)>;
/// Answers the handler that it replaces; by default the desktop's own opens the address.
SkOpenUrlHandler SetOpenUrlHandler(SkOpenUrlHandler handler);
/// Only http and https addresses leave the client. False for any other.
bool OpenUrlOutside(std::string_view url);

/// The client's side of the web-page renderer, a program of its own that draws pages off screen: it starts the
/// program, talks to it over a message pipe, keeps the link alive with pings and turns each message that arrives into
/// a call of one of its operations. Without the program every send does nothing. Main thread only.
class ISkWebBrowser {
public:
    static constexpr std::uint32_t kInitStart = 4;
    static constexpr std::uint32_t kInitWaitForPing = 2;
    static constexpr std::int32_t kKeepAlivePeriodMs = 500000;

    ISkWebBrowser();
    virtual ~ISkWebBrowser();
    ISkWebBrowser(const ISkWebBrowser&) = delete;
    ISkWebBrowser& operator=(const ISkWebBrowser&) = delete;

    /// Resets the state and ends the link; kInitStart starts the renderer, with kInitWaitForPing also its first ping.
    virtual bool Init(std::uint32_t flags);
    /// Ends the renderer and the link.
    virtual void Close();
    /// Delivers what has arrived, and checks once a period that the renderer still pings.
    virtual void Update();

    // What the renderer tells. None does anything here, unless said.

    virtual void OnTitleChanged(std::int32_t /*view*/, std::u16string_view /*title*/) {}
    virtual void OnMessage2(std::u16string_view /*text*/) {}
    virtual void OnInputTextPosChanged(float /*x*/, float /*y*/) {}
    virtual void OnEnableInputText(bool /*enable*/) {}
    virtual void OnMessage19(std::uint8_t /*flag*/) {}
    /// The pixels are red, green, blue and alpha.
    virtual void OnTextureChanged(ByteView /*pixels*/, std::int32_t /*width*/, std::int32_t /*height*/,
                                  bool /*unchanged*/)
    {}
    /// Opens an external view outside and removes it; focuses one that stays and gives it the view scale.
    virtual void OnNewWebViewWasCreated(std::int32_t view, std::u16string_view url, bool external);
    virtual void OnCursorChanged(std::int32_t /*status*/) {}
    virtual void OnMessage8(std::uint8_t /*flag*/) {}
    virtual void OnMessage9(std::uint8_t /*flag*/) {}
    /// Notes that the renderer is there.
    virtual void OnPing() { m_pingReceived = true; }
    virtual void OnDisconnect() {}
    virtual void OnOpenExternal(std::uint8_t /*flag*/) {}
    virtual void OnCloseRequest() {}
    virtual void OnBeginLoading(const web::BeginLoading& /*loading*/) {}
    virtual void OnMessage14(std::int32_t /*first*/, std::u16string_view /*firstText*/, std::int32_t /*second*/,
                             std::u16string_view /*secondText*/)
    {}
    virtual void OnLoadFinish(std::int32_t /*view*/, std::u16string_view /*text*/) {}
    virtual void OnDocReady(std::int32_t /*view*/, std::u16string_view /*text*/) {}
    virtual void OnFocusTab(std::int32_t /*view*/) {}
    virtual void OnItemList(const web::ItemList& /*list*/) {}
    virtual void OnMessage21(std::int32_t /*value*/) {}
    virtual void OnHoverItem(const web::HoverItem& /*hover*/) {}

    /// The name of the pipe of the present connection.
    std::string GetPipeName() const;
    /// For the next start.
    void SetPageSize(std::int32_t width, std::int32_t height);
    /// Starts the renderer and connects to it. False when it is missing or cannot be reached.
    bool StartProcess();
    /// Pings every second until the renderer answers, for at most five seconds.
    bool WaitForPing();
    bool HasProcessor() const { return m_processor != nullptr; }
    std::uint32_t GetConnectionCount() const { return m_connectionCount; }
    /// The program of the renderer that would be started, or empty.
    static std::string FindRendererProgram();

    // What the client tells; nothing goes without a processor.

    /// Also keeps the address, with or without a processor.
    void LoadURL(std::string_view url);
    void SendText(std::string_view text);
    void SendKey(bool down, std::uint32_t virtualKey, std::uint32_t scanCode);
    void SendMouse(web::MouseKind kind, std::int32_t x, std::int32_t y);
    void FocusView(std::int32_t view);
    void SendObjectMethod(std::int32_t view, std::string_view object, std::string_view method);
    void ResizePage(std::int32_t width, std::int32_t height);
    void RemoveView(std::int32_t view);
    void ClearCookie(std::int32_t value);
    void SelectMenuItem(std::int32_t first, std::int32_t second);
    void Refresh();
    /// A reset, then a ping.
    void ResetPage();

    const std::string& GetCurrentURL() const { return m_currentUrl; }
    bool IsCloseRequested() const { return m_closeRequested; }

protected:
    /// View scale 100, ping and close flags cleared, and the keep-alive check from now.
    void ResetState();
    void Send(ByteView message);
    void Send(const ByteBuffer& message) { Send(ByteView(message)); }

    std::string m_currentUrl;
    std::int32_t m_viewScale = 100;
    bool m_pingReceived = false;
    bool m_closeRequested = false;
    std::uint32_t m_lastKeepAliveCheck = 0;
    std::int32_t m_keepAlivePeriod = kKeepAlivePeriodMs;

private:
    std::unique_ptr<CSkWebBrowserNetProc> m_processor;
    std::uint32_t m_connectionCount = 0;
    std::int32_t m_pageWidth = 0;
    std::int32_t m_pageHeight = 0;
    std::optional<int> m_process;
};
