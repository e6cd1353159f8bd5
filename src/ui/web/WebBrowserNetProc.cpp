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

void CSkWebBrowserNetProc::Send(ByteView message)
{
    if (m_client)
        m_client->QueueWrite(message);
}

void CSkWebBrowserNetProc::Dispatch(ByteView message)
{
    const auto id = web::MessageId(message);
    if (!id || !m_listener)
        return;
    const auto handler = m_handlers.find(*id);
    if (handler != m_handlers.end())
        handler->second(message);
}

void CSkWebBrowserNetProc::FillHandlers()
{
    // Fields that a short message lacks read as zero, and texts end with the message.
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
        if (!texture)
            return;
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
    });
    on(FromRenderer::Message21, [this](ByteView m) { m_listener->OnMessage21(NumberAt(m, 4)); });
    on(FromRenderer::HoverItem, [this](ByteView m) {
        if (const auto hover = web::ReadHoverItem(m))
            m_listener->OnHoverItem(*hover);
    });
}
