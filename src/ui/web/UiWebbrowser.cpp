#include "ui/web/UiWebbrowser.h"

#include "engine/device/Engine.h"
#include "engine/device/Texture.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Unicode.h"
#include "platform/window/Keys.h"
#include "platform/window/Message.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/Bindings.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

CUiWebbrowser* g_current = nullptr;

CUiWebbrowser::GameHooks& GameHooksOfWeb()
{
    static CUiWebbrowser::GameHooks hooks;
    return hooks;
}

constexpr std::int32_t kDefaultInitWidth = 808;
constexpr std::int32_t kDefaultInitHeight = 660;
constexpr std::size_t kLongestTitle = 1023;
constexpr std::int32_t kCursorPoint = 0;
constexpr std::int32_t kCursorHyperlink = 5;
constexpr std::uint32_t kGamePointCursor = 2;
constexpr std::uint32_t kGameHyperlinkCursor = 35;

std::int32_t ToInteger(double value)
{
    if (!std::isfinite(value) || value >= 2147483648.0 || value < -2147483648.0)
        return 0;
    return static_cast<std::int32_t>(value);
}

std::int32_t CheckInteger(lua_State* lua, int index)
{
    return UiLuaCheckInteger(lua, index);
}

void SetNumber(lua_State* lua, const char* name, double value)
{
    lua_pushnumber(lua, value);
    lua_setglobal(lua, name);
}

void SetText(lua_State* lua, const char* name, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    lua_setglobal(lua, name);
}

int OnRecvString(lua_State* lua)
{
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent(); browser && lua_isstring(lua, 1)) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, 1, &length);
        // What the player types may be a password: it goes to the page and nowhere else.
        browser->SendText(std::string_view(text, length));
    }
    return 0;
}

int GetItemsList(lua_State* lua)
{
    lua_newtable(lua);
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent()) {
        const auto& items = browser->GetItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string text = platform::Utf16ToUtf8(items[i]);
            lua_pushnumber(lua, static_cast<double>(i));
            lua_pushlstring(lua, text.data(), text.size());
            lua_settable(lua, -3);
        }
    }
    return 1;
}

int SendKeyAct(lua_State* lua)
{
    const std::int32_t action = CheckInteger(lua, 1);
    const char* name = luaL_checkstring(lua, 2);
    CUiWebbrowser* browser = CUiWebbrowser::GetCurrent();
    const std::uint32_t key = KeyCodeFromName(name);
    if (browser && key < 256 && CUiWebbrowser::IsForwardedKey(key))
        browser->SendKey(action == 0, key, platform::ScanCodeOf(static_cast<platform::VirtualKey>(key)));
    return 0;
}

int RemoveWebView(lua_State* lua)
{
    const std::int32_t view = CheckInteger(lua, 1);
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent())
        browser->RemoveView(view);
    return 0;
}

int GoHomePage(lua_State*)
{
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent()) {
        browser->SetHomeURL("about:blank");
    }
    return 0;
}

int SelectMuItem(lua_State* lua)
{
    const std::int32_t first = CheckInteger(lua, 1);
    const std::int32_t second = CheckInteger(lua, 2);
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent())
        browser->SelectMenuItem(first, second);
    return 0;
}

int FocusWebView(lua_State* lua)
{
    const std::int32_t view = CheckInteger(lua, 1);
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent())
        browser->FocusView(view);
    return 0;
}

int GetInitSize(lua_State* lua)
{
    if (!CUiWebbrowser::GetCurrent())
        return 0;
    std::pair<std::int32_t, std::int32_t> size{kDefaultInitWidth, kDefaultInitHeight};
    if (GameHooksOfWeb().initialSize)
        size = GameHooksOfWeb().initialSize();
    lua_pushnumber(lua, size.first);
    lua_pushnumber(lua, size.second);
    return 2;
}

int GetResolution(lua_State* lua)
{
    CUiWebbrowser* browser = CUiWebbrowser::GetCurrent();
    CUi* ui = browser ? browser->GetUi() : nullptr;
    if (!ui)
        return 0;
    const CSkVector2 screen = ui->GetRootFrame()->GetRealSize();
    const bool large = screen.x >= 1024.0f || screen.y >= 768.0f;
    lua_pushnumber(lua, large ? 1016 : 740);
    lua_pushnumber(lua, large ? 655 : 550);
    return 2;
}

int Refresh(lua_State*)
{
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent())
        browser->Refresh();
    return 0;
}

int ClearCookie(lua_State* lua)
{
    const std::int32_t value = CheckInteger(lua, 1);
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent())
        browser->ClearCookie(value);
    return 0;
}

int LoadUrl(lua_State* lua)
{
    std::size_t length = 0;
    const char* url = luaL_checklstring(lua, 1, &length);
    if (CUiWebbrowser* browser = CUiWebbrowser::GetCurrent()) {
        platform::DebugPrint("[INFO] LoadURL (%.*s)\n", static_cast<int>(length), url);
        browser->LoadPage(std::string_view(url, length));
    }
    return 0;
}

constexpr luaL_Reg kGlobalFunctions[] = {
    {"LuaFunc_WebBrowserFrame_OnRecvString", OnRecvString},   {"LuaFunc_WebBrowserFrame_GetItemsList", GetItemsList},
    {"LuaFunc_WebBrowserFrame_SendKeyAct", SendKeyAct},       {"LuaFunc_WebBrowserFrame_RemoveWebView", RemoveWebView},
    {"LuaFunc_WebBrowserFrame_GoHomePage", GoHomePage},       {"LuaFunc_WebBrowserFrame_SelectMuItem", SelectMuItem},
    {"LuaFunc_WebBrowserFrame_FocusWebView", FocusWebView},   {"LuaFunc_WebBrowserFrame_GetInitSize", GetInitSize},
    {"LuaFunc_WebBrowserFrame_GetResolution", GetResolution}, {"LuaFunc_WebBrowserFrame_Refresh", Refresh},
    {"LuaFunc_WebBrowserFrame_ClearCookie", ClearCookie},     {"LuaFunc_WebBrowserFrame_LoadUrl", LoadUrl},
};

} // namespace

bool CUiWebbrowser::IsForwardedKey(std::uint32_t virtualKey)
{
    switch (virtualKey) {
    case 0:
    case 8:
    case 9:
    case 13:
    case 27:
    case 32:
    case 46: return true;
    default: return virtualKey >= 35 && virtualKey <= 40;
    }
}

CUiWebbrowser::CUiWebbrowser(std::string_view name, CUiLayout* parent, CUi* ui)
    : CUiFrame(name, parent, ui, UiKind::Webbrowser)
{
    g_current = this;
    if (lua_State* lua = GetLuaState())
        RegisterLuaFunctions(lua);
    ResetState();
}

CUiWebbrowser::~CUiWebbrowser()
{
    platform::DebugOutput("[INFO] ~CUiWebbrowser\n");
    if (g_current == this)
        g_current = nullptr;
    ISkWebBrowser::Close();
}

CUiWebbrowser::GameHooks CUiWebbrowser::SetGameHooks(GameHooks hooks)
{
    return std::exchange(GameHooksOfWeb(), std::move(hooks));
}

CUiWebbrowser* CUiWebbrowser::GetCurrent()
{
    return g_current;
}

void CUiWebbrowser::RegisterLuaFunctions(lua_State* lua)
{
    for (const luaL_Reg& function : kGlobalFunctions)
        lua_register(lua, function.name, function.func);
}

void CUiWebbrowser::Init(std::int32_t width, std::int32_t height)
{
    platform::DebugOutput("[INFO] CUiWebbrowser::Init\n");
    SetPageSize(width, height);
    InitTexture(width, height);
    const std::uint32_t start = platform::TickMs();
    ISkWebBrowser::Init(kInitStart);
    platform::DebugPrint("InitWBProc CostTime: %u ms\n", platform::TickMs() - start);
    // The first page does not try again at once; a later one does.
    m_initialised = true;
    m_mayRestart = false;
    ResetPage();
    m_lastScreenSize = ScreenSize();
}

void CUiWebbrowser::SetHomeURL(std::string_view url)
{
    platform::DebugPrint("[INFO] SetHomeURL (%.*s)\n", static_cast<int>(url.size()), url.data());
    m_homeUrl = url;
    LoadPage(url);
}

void CUiWebbrowser::LoadPage(std::string_view url)
{
    const bool failed = RestartRendererFailed();
    LoadURL(url);
    if (failed) {
        // The close step, as for a lost renderer: the window can say that the page is not available.
        OnDisconnect();
        return;
    }
    ISkWebBrowser::Update();
}

bool CUiWebbrowser::RestartRendererFailed()
{
    if (HasProcessor() || !m_initialised)
        return false;
    // Just after a start that failed the page goes nowhere; the next one tries again.
    if (!m_mayRestart) {
        m_mayRestart = true;
        return false;
    }
    ISkWebBrowser::Init(kInitStart);
    if (!HasProcessor())
        return true;
    ResetPage();
    return false;
}

void CUiWebbrowser::InitTexture(std::int32_t width, std::int32_t height)
{
    platform::DebugOutput("[INFO] CUiWebbrowser::InitUITexture\n");
    width = std::clamp(width, 1, web::kLargestPageSide);
    height = std::clamp(height, 1, web::kLargestPageSide);
    m_textureSize = {width, height};
    CUi* ui = GetUi();
    if (!ui)
        return;
    SkRef<ISkTexture> texture;
    if (ISkEngine* engine = ISkEngine::GetInstance())
        texture = engine->CreateTexture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1,
                                        SkSurfaceFormat::A8R8G8B8, SkResourcePool::Managed);
    const UiWeak<CUiFrame> self(this);
    auto* page = static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "", this));
    if (!self || !page)
        return;
    page->SetBaseSize(static_cast<float>(width), static_cast<float>(height));
    page->ClearAllAnchors();
    page->SetAnchor(UiAnchor{});
    page->GetImage().SetExternalTexture(texture.Get());
    SetLayers(UiLayer::Background, page);
    if (CUiTexture* previous = m_pageTexture) {
        RemoveRegion(previous);
        delete previous;
    }
    m_pageTexture = page;
    m_texture = texture;
    ClearTexture();
}

void CUiWebbrowser::ClearTexture()
{
    if (!m_texture)
        return;
    const SkLockedLevel level = m_texture->Lock(0);
    if (level) {
        const std::uint32_t rowBytes = m_texture->GetLevelWidth(0) * 4;
        for (std::uint32_t y = 0; y < m_texture->GetLevelHeight(0); ++y)
            std::memset(level.bits + y * level.rowPitch, 0, rowBytes);
    }
    m_texture->Unlock(0);
}

std::pair<std::int32_t, std::int32_t> CUiWebbrowser::ScreenSize() const
{
    const CUi* ui = GetUi();
    if (!ui)
        return {0, 0};
    const CSkVector2 size = ui->GetRootFrame()->GetRealSize();
    return {ToInteger(size.x), ToInteger(size.y)};
}

void CUiWebbrowser::SendEvent(const char* event)
{
    if (CUi* ui = GetUi())
        ui->SendEvent(event);
}

CSkVector2 CUiWebbrowser::PagePosition(float x, float y) const
{
    const float scale = GetRealScale();
    const CSkVector2 offset = CSkVector2{x, y} - GetPos();
    return scale > 0.0f ? offset * (1.0f / scale) : offset;
}

// The frame

void CUiWebbrowser::Update(float seconds)
{
    CUiFrame::Update(seconds);
    if (!m_pageTexture || !m_texture)
        return;
    // A page is never larger than a picture may be, and the texture is compared by the size it was made for, so
    // that a frame sized past either keeps the texture it has rather than making a new one every frame.
    const std::int32_t width = std::min(ToInteger(GetWidth()), web::kLargestPageSide);
    const std::int32_t height = std::min(ToInteger(GetHeight()), web::kLargestPageSide);
    if (width > 0 && height > 0 && m_textureSize != std::pair(width, height)) {
        InitTexture(width, height);
        ResizePage(width, height);
    }
    if (!m_texture || m_pixels.empty() || !m_newFrame)
        return;
    const std::uint32_t textureWidth = m_texture->GetLevelWidth(0);
    const std::uint32_t textureHeight = m_texture->GetLevelHeight(0);
    if (std::size_t{textureWidth} * textureHeight * 4 != m_pixels.size())
        return;
    const SkLockedLevel level = m_texture->Lock(0);
    if (level) {
        for (std::uint32_t y = 0; y < textureHeight; ++y)
            std::memcpy(level.bits + y * level.rowPitch, m_pixels.data() + std::size_t{y} * textureWidth * 4,
                        std::size_t{textureWidth} * 4);
        m_newFrame = false;
    }
    m_texture->Unlock(0);
}

bool CUiWebbrowser::OnKeyboardMessage(platform::MessageId message, std::uintptr_t code, std::intptr_t details)
{
    if (m_keyForwarding && code < 256 && IsForwardedKey(static_cast<std::uint32_t>(code))) {
        platform::DebugPrint("iVCode: %d KeyCode : %d\n", static_cast<int>(message), static_cast<int>(code));
        SendKey(message == platform::MessageId::KeyDown, static_cast<std::uint32_t>(code),
                static_cast<std::uint32_t>((details >> 16) & 0xFF));
    }
    return CUiFrame::OnKeyboardMessage(message, code, details);
}

void CUiWebbrowser::OnShow()
{
    ClearTexture();
    ResetState();
    ResetPage();
    CUiFrame::OnShow();
}

void CUiWebbrowser::OnUpdate(float seconds)
{
    const UiWeak<CUiFrame> self(this);
    if (m_closeRequested) {
        m_closeRequested = false;
        CloseStep();
        if (!self)
            return;
    }
    ISkWebBrowser::Update();
    if (!self)
        return;
    const auto screen = ScreenSize();
    if (screen != m_lastScreenSize) {
        if (lua_State* lua = GetLuaState()) {
            SetNumber(lua, "w", screen.first);
            SetNumber(lua, "h", screen.second);
        }
        m_lastScreenSize = screen;
        SendEvent("WEBFRAME_RESOLUTION_CHANGED");
        if (!self)
            return;
    }
    CUiFrame::OnUpdate(seconds);
}

void CUiWebbrowser::OnMouseMove(float x, float y)
{
    const CSkVector2 page = PagePosition(x, y);
    platform::DebugPrint("[INFO] OnMouseMove (%0.1f, %0.1f)...(%0.1f, %0.1f)\n", x - GetPos().x, y - GetPos().y, page.x,
                         page.y);
    SendMouse(web::MouseKind::Move, ToInteger(page.x), ToInteger(page.y));
    CUiFrame::OnMouseMove(x, y);
}

int CUiWebbrowser::OnMouseWheel(float x, float y, int delta)
{
    platform::DebugPrint("[INFO] OnMouseWheel (%d)\n", delta);
    SendMouse(web::MouseKind::Wheel, delta, 0);
    const UiWeak<CUiFrame> self(this);
    const int result = CUiFrame::OnMouseWheel(x, y, delta);
    if (self)
        HideItemsMenu();
    return result;
}

void CUiWebbrowser::OnMouseDown(float, float, UiMouseButton)
{
    SendMouse(web::MouseKind::Pressed, 0, 0);
    HideItemsMenu();
}

void CUiWebbrowser::OnMouseUp(float x, float y, UiMouseButton)
{
    m_lastRelease = PagePosition(x, y);
    platform::DebugPrint("[INFO] OnMouseUp (%0.1f, %0.1f)\n", m_lastRelease.x, m_lastRelease.y);
    SendMouse(web::MouseKind::Released, 0, 0);
}

void CUiWebbrowser::HideItemsMenu()
{
    if (!m_itemsMenuShown)
        return;
    m_itemsMenuShown = false;
    SendEvent("WEBFRAME_HIDE_ITEMSMENU");
}

void CUiWebbrowser::CloseStep()
{
    const std::string url = GetCurrentURL().empty() ? m_homeUrl : GetCurrentURL();
    SendEvent("WEBFRAM_CLOSE");
    OpenUrlOutside(url);
}

// The renderer

void CUiWebbrowser::OnTitleChanged(std::int32_t view, std::u16string_view title)
{
    // A long title is cut after its last whole character that fits.
    const std::string whole = platform::Utf16ToUtf8(title);
    const std::string_view text = platform::Utf8Prefix(whole, kLongestTitle);
    if (lua_State* lua = GetLuaState()) {
        SetNumber(lua, "id", view);
        SetText(lua, "title", text);
    }
    SendEvent("WEBFRAME_TITLE_TEXT_CHANGED");
}

void CUiWebbrowser::OnInputTextPosChanged(float x, float y)
{
    if (lua_State* lua = GetLuaState()) {
        SetNumber(lua, "x", GetPos().x + x);
        SetNumber(lua, "y", GetPos().y + y);
    }
    SendEvent("INPUT_TEXT_POSCHANGED");
}

void CUiWebbrowser::OnEnableInputText(bool enable)
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushboolean(lua, enable);
        lua_setglobal(lua, "enable");
    }
    SendEvent("ENABLE_INPUT_TEXT");
}

void CUiWebbrowser::OnTextureChanged(ByteView pixels, std::int32_t width, std::int32_t height, bool unchanged)
{
    if (!unchanged) {
        const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
        if (pixels.size() != size)
            return;
        m_pixels.assign(pixels.begin(), pixels.end());
        // The renderer sends red first; the texture wants blue first.
        for (std::size_t at = 0; at + 3 < m_pixels.size(); at += 4)
            std::swap(m_pixels[at], m_pixels[at + 2]);
    }
    m_newFrame = true;
}

void CUiWebbrowser::OnNewWebViewWasCreated(std::int32_t view, std::u16string_view url, bool external)
{
    ISkWebBrowser::OnNewWebViewWasCreated(view, url, external);
    if (lua_State* lua = GetLuaState()) {
        SetNumber(lua, "id", view);
        SetText(lua, "title", "New Page");
    }
    SendEvent("WEBFRAME_ADD_NEW_TABPAGE");
}

void CUiWebbrowser::OnCursorChanged(std::int32_t status)
{
    platform::DebugPrint("Cursor Status: %d\n", status);
    if (!GameHooksOfWeb().setCursor)
        return;
    if (status == kCursorPoint)
        GameHooksOfWeb().setCursor(kGamePointCursor); // "Interface\\Cursor\\Point"
    else if (status == kCursorHyperlink)
        GameHooksOfWeb().setCursor(kGameHyperlinkCursor); // "Interface\\Cursor\\Hyperlink"
}

void CUiWebbrowser::OnDisconnect()
{
    platform::DebugPrint("CInGameBrowser OnDisconnect: %d\n", static_cast<int>(GetConnectionCount()));
    m_mayRestart = true;
    CloseStep();
}

void CUiWebbrowser::OnOpenExternal(std::uint8_t flag)
{
    if (flag == 0)
        OpenUrlOutside(GetCurrentURL().empty() ? m_homeUrl : GetCurrentURL());
}

void CUiWebbrowser::OnBeginLoading(const web::BeginLoading&)
{
    SendEvent("WEBFRAME_WEB_BEGIN_LOADING");
}

void CUiWebbrowser::OnLoadFinish(std::int32_t, std::u16string_view)
{
    SendEvent("WEBFRAME_WEB_LOAD_FINISH");
}

void CUiWebbrowser::OnDocReady(std::int32_t view, std::u16string_view)
{
    SendObjectMethod(view, "game", "previewItem");
    SendEvent("WEBFRAME_WEB_DOC_READY");
}

void CUiWebbrowser::OnFocusTab(std::int32_t view)
{
    if (lua_State* lua = GetLuaState())
        SetNumber(lua, "id", view);
    const UiWeak<CUiFrame> self(this);
    SendEvent("WEBFRAME_FOCUS_TABPAGE");
    if (!self)
        return;
    FocusView(view);
    HideItemsMenu();
}

void CUiWebbrowser::OnItemList(const web::ItemList& list)
{
    m_items.clear();
    for (const web::Item& item : list.items)
        m_items.push_back(item.text);
    if (lua_State* lua = GetLuaState()) {
        SetNumber(lua, "x", GetPos().x + static_cast<float>(list.x));
        SetNumber(lua, "y", GetPos().y + static_cast<float>(list.y));
    }
    m_itemsMenuShown = true;
    SendEvent("WEBFRAME_SHOW_ITEM_DROPDOWN_LIST");
}

void CUiWebbrowser::OnHoverItem(const web::HoverItem& hover)
{
    if (hover.value.type != 2)
        return;
    if (lua_State* lua = GetLuaState())
        SetNumber(lua, "itemID", hover.value.integer);
    SendEvent("WEBFRAME_WEB_HOVER_ITEM");
}
