#pragma once

#include "engine/core/ByteReader.h"

#include <functional>
#include <map>
#include <memory>
#include <string_view>

class CInterProcCommClient;
class ISkWebBrowser;

/// The message link of one connection to the web-page renderer: it sends whole messages and hands each one that
/// arrives to its listener's operation for it. Main thread only.
class CSkWebBrowserNetProc {
public:
    using Handler = std::function<void(ByteView message)>;

    CSkWebBrowserNetProc();
    ~CSkWebBrowserNetProc();
    CSkWebBrowserNetProc(const CSkWebBrowserNetProc&) = delete;
    CSkWebBrowserNetProc& operator=(const CSkWebBrowserNetProc&) = delete;

    /// False while nobody offers the pipe yet. The pipe is opened by the next Pump.
    bool Connect(std::string_view pipeName);
    void SetListener(ISkWebBrowser* listener) { m_listener = listener; }
    /// Connects, and delivers what has arrived.
    void Pump();
    /// Queues one message.
    void Send(ByteView message);
    /// Whether the renderer's end of the pipe has closed since it was opened, which it does when it ends or crashes.
    bool IsLost() const;

private:
    void Dispatch(ByteView message);
    void FillHandlers();

    std::map<std::uint32_t, Handler> m_handlers;
    std::unique_ptr<CInterProcCommClient> m_client;
    ISkWebBrowser* m_listener = nullptr;
};
