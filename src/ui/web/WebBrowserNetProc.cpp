#include "ui/web/WebBrowserNetProc.h"

#include "platform/os/DebugOutput.h"
#include "platform/sockets/MessagePipe.h"
#include "ui/web/WebBrowser.h"
#include "util/InterProcCommClient.h"

namespace {

using web::FromRenderer;

std::int32_t NumberAt(ByteView message, std::size_t offset)
{
    return web::ReadNumber(message, offset).value_or(0);
}

std::uint8_t ByteAt(ByteView message, std::size_t offset)
{
    return web::ReadByte(message, offset).value_or(0);
}

/// The length up to the end of the last fixed field that the handler of a message reads; a text after them may be
/// empty. A message shorter than that is dropped, not read with zeros.
std::size_t LeastLength(std::uint32_t id)
{
    switch (static_cast<FromRenderer>(id)) {
    case FromRenderer::Text:
    case FromRenderer::Ping:
    case FromRenderer::CloseRequest: return 4;
    case FromRenderer::EnableInputText:
    case FromRenderer::Message8:
    case FromRenderer::Message9:
    case FromRenderer::OpenExternal:
    case FromRenderer::Message19: return 5;
    case FromRenderer::Title:
    case FromRenderer::Cursor:
    case FromRenderer::DocReady:
    case FromRenderer::FocusTab:
    case FromRenderer::Message21: return 8;
    case FromRenderer::NewView: return 10;
    case FromRenderer::InputTextPosition: return 12;
    case FromRenderer::LoadFinish: return 16;
    case FromRenderer::BeginLoading: return 18;
    case FromRenderer::HoverItem: return 20;
    case FromRenderer::Texture: return 24;
    case FromRenderer::ItemList: return 52;
    case FromRenderer::Message14: return 4108;
    }
    return 4;
}

} // namespace

CSkWebBrowserNetProc::CSkWebBrowserNetProc() = default;

CSkWebBrowserNetProc::~CSkWebBrowserNetProc()
{
    m_client.reset();
    m_handlers.clear();
}

bool CSkWebBrowserNetProc::Connect(std::string_view pipeName)
{
    if (!platform::MessagePipe::Exists(pipeName))
        return false;
    m_client = std::make_unique<CInterProcCommClient>();
    m_client->SetDataCallback([this](ByteView message) { Dispatch(message); });
    m_client->SetLogCallback([](CInterProcCommBase::LogLevel level, std::string_view text) {
        if (level >= CInterProcCommBase::LogLevel::Progress)
            platform::DebugOutput(text);
    });
    m_client->SetPipeName(pipeName);
    FillHandlers();
    return true;
}

void CSkWebBrowserNetProc::Pump()
{
    if (m_client)
        m_client->Tick();
}

bool CSkWebBrowserNetProc::IsLost() const
{
    if (!m_client)
        return false;
    const CInterProcCommBase::State state = m_client->GetState();
    return state == CInterProcCommBase::State::Lost || state == CInterProcCommBase::State::Reconnecting;
}

void CSkWebBrowserNetProc::Send(ByteView message)
{
    if (m_client)
        m_client->QueueWrite(message);
}

void CSkWebBrowserNetProc::Dispatch(ByteView message)
{
    const auto id = web::MessageId(message);
    if (!id) {
        platform::DebugPrint("Renderer message of %zu bytes, shorter than an id, dropped\n", message.size());
        return;
    }
    if (!m_listener)
        return;
    const auto handler = m_handlers.find(*id);
    if (handler == m_handlers.end()) {
        platform::DebugPrint("Renderer message %u has no handler, dropped\n", *id);
        return;
    }
    const std::size_t least = LeastLength(*id);
    if (message.size() < least) {
        platform::DebugPrint("Renderer message %u of %zu bytes, shorter than its %zu, dropped\n", *id, message.size(),
                             least);
        return;
    }
    handler->second(message);
}

void CSkWebBrowserNetProc::FillHandlers()
{
    // A message reaches its handler only as long as its fields; texts end with the message.
    auto on = [this](FromRenderer id, Handler handler) {
        m_handlers[static_cast<std::uint32_t>(id)] = std::move(handler);
    };
    on(FromRenderer::Title,
       [this](ByteView m) { m_listener->OnTitleChanged(NumberAt(m, 4), web::ReadWideText(m, 8)); });
    on(FromRenderer::Text, [this](ByteView m) { m_listener->OnMessage2(web::ReadWideText(m, 4)); });
    on(FromRenderer::InputTextPosition, [this](ByteView m) {
        m_listener->OnInputTextPosChanged(static_cast<float>(NumberAt(m, 4)), static_cast<float>(NumberAt(m, 8)));
    });
    on(FromRenderer::Cursor, [this](ByteView m) { m_listener->OnCursorChanged(NumberAt(m, 4)); });
    on(FromRenderer::Texture, [this](ByteView m) {
        const auto texture = web::ReadTexture(m);
        if (!texture) {
            platform::DebugPrint("Renderer picture of %zu bytes that do not match its sizes, dropped\n", m.size());
            return;
        }
        m_listener->OnTextureChanged(texture->pixels, texture->width, texture->height, texture->unchanged);
        Send(web::Message(web::ToRenderer::TextureReceived));
    });
    on(FromRenderer::EnableInputText, [this](ByteView m) { m_listener->OnEnableInputText(ByteAt(m, 4) != 0); });
    on(FromRenderer::NewView, [this](ByteView m) {
        m_listener->OnNewWebViewWasCreated(NumberAt(m, 4), web::ReadWideText(m, 10), ByteAt(m, 8) != 0);
    });
    on(FromRenderer::Message8, [this](ByteView m) { m_listener->OnMessage8(ByteAt(m, 4)); });
    on(FromRenderer::Message9, [this](ByteView m) { m_listener->OnMessage9(ByteAt(m, 4)); });
    on(FromRenderer::Ping, [this](ByteView) { m_listener->OnPing(); });
    on(FromRenderer::OpenExternal, [this](ByteView m) { m_listener->OnOpenExternal(ByteAt(m, 4)); });
    on(FromRenderer::CloseRequest, [this](ByteView) { m_listener->OnCloseRequest(); });
    on(FromRenderer::BeginLoading, [this](ByteView m) {
        if (const auto loading = web::ReadBeginLoading(m))
            m_listener->OnBeginLoading(*loading);
        else
            platform::DebugOutput("Renderer loading message too short, dropped\n");
    });
    on(FromRenderer::Message14, [this](ByteView m) {
        m_listener->OnMessage14(NumberAt(m, 4), web::ReadWideField(m, 12, 1024), NumberAt(m, 8),
                                web::ReadWideField(m, 2060, 1024));
    });
    on(FromRenderer::LoadFinish,
       [this](ByteView m) { m_listener->OnLoadFinish(NumberAt(m, 4), web::ReadWideText(m, 16)); });
    on(FromRenderer::DocReady, [this](ByteView m) { m_listener->OnDocReady(NumberAt(m, 4), web::ReadWideText(m, 8)); });
    on(FromRenderer::FocusTab, [this](ByteView m) { m_listener->OnFocusTab(NumberAt(m, 4)); });
    on(FromRenderer::Message19, [this](ByteView m) { m_listener->OnMessage19(ByteAt(m, 4)); });
    on(FromRenderer::ItemList, [this](ByteView m) {
        if (const auto list = web::ReadItemList(m))
            m_listener->OnItemList(*list);
        else
            platform::DebugPrint("Renderer item list of %zu bytes that do not hold its items, dropped\n", m.size());
    });
    on(FromRenderer::Message21, [this](ByteView m) { m_listener->OnMessage21(NumberAt(m, 4)); });
    on(FromRenderer::HoverItem, [this](ByteView m) {
        if (const auto hover = web::ReadHoverItem(m))
            m_listener->OnHoverItem(*hover);
        else
            platform::DebugPrint("Renderer hover message of %zu bytes that do not hold its blocks, dropped\n",
                                 m.size());
    });
}
