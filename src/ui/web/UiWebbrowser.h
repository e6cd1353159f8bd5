#pragma once

#include "engine/core/Ref.h"
#include "ui/web/WebBrowser.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ISkTexture;

/// A frame that shows a web page: it drives the renderer, shows the pictures that it sends in a texture of its own,
/// hands it the mouse and some keys, and tells the scripts what the page does through interface events. The one made
/// last is the current one, which the global Lua functions act on. Main thread only.
class CUiWebbrowser : public CUiFrame, public ISkWebBrowser {
public:
    /// What the game above the interface lends the web frame; unset parts keep their defaults.
    struct GameHooks {
        /// The page size that the scripts ask for first (808 x 660 without the game).
        std::function<std::pair<std::int32_t, std::int32_t>()> initialSize;
        /// Shows the game's mouse cursor of that kind.
        std::function<void(std::uint32_t kind)> setCursor;
    };
    /// Answers the hooks that were set before.
    static GameHooks SetGameHooks(GameHooks hooks);

    /// The keys that reach the page as keys rather than as text.
    static bool IsForwardedKey(std::uint32_t virtualKey);

    CUiWebbrowser(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiWebbrowser() override;

    /// Null while there is none.
    static CUiWebbrowser* GetCurrent();
    /// Registers the global functions that act on the current web page.
    static void RegisterLuaFunctions(lua_State* lua);

    using ISkWebBrowser::Init;
    /// The page size; starts the renderer and makes the page texture.
    void Init(std::int32_t width, std::int32_t height);
    void SetHomeURL(std::string_view url);
    /// Loads a page. A renderer that was lost or could not be started is started anew first, and when that fails too
    /// the page is closed at once.
    void LoadPage(std::string_view url);
    const std::string& GetHomeURL() const { return m_homeUrl; }
    /// A texture of that size for the page, in place of the one before.
    void InitTexture(std::int32_t width, std::int32_t height);
    CUiTexture* GetPageTexture() const { return m_pageTexture; }
    /// What the page texture shows; null without an engine.
    ISkTexture* GetTexture() const { return m_texture.Get(); }
    const std::vector<std::u16string>& GetItems() const { return m_items; }
    bool IsItemsMenuShown() const { return m_itemsMenuShown; }
    /// Whether pixels wait to be copied into the texture.
    bool HasNewFrame() const { return m_newFrame; }

    // The frame

    using ISkWebBrowser::Update;
    void Update(float seconds) override;
    bool OnKeyboardMessage(platform::MessageId message, std::uintptr_t code, std::intptr_t details) override;
    void OnShow() override;
    void OnUpdate(float seconds) override;
    void OnMouseMove(float x, float y) override;
    int OnMouseWheel(float x, float y, int delta) override;
    void OnMouseDown(float x, float y, UiMouseButton button) override;
    void OnMouseUp(float x, float y, UiMouseButton button) override;

    // The renderer

    void OnTitleChanged(std::int32_t view, std::u16string_view title) override;
    void OnInputTextPosChanged(float x, float y) override;
    void OnEnableInputText(bool enable) override;
    void OnTextureChanged(ByteView pixels, std::int32_t width, std::int32_t height, bool unchanged) override;
    void OnNewWebViewWasCreated(std::int32_t view, std::u16string_view url, bool external) override;
    using CUiFrame::OnCursorChanged;
    void OnCursorChanged(std::int32_t status) override;
    void OnDisconnect() override;
    void OnOpenExternal(std::uint8_t flag) override;
    void OnCloseRequest() override { m_closeRequested = true; }
    void OnBeginLoading(const web::BeginLoading& loading) override;
    void OnLoadFinish(std::int32_t view, std::u16string_view text) override;
    void OnDocReady(std::int32_t view, std::u16string_view text) override;
    void OnFocusTab(std::int32_t view) override;
    void OnItemList(const web::ItemList& list) override;
    void OnHoverItem(const web::HoverItem& hover) override;

private:
    /// Raises "WEBFRAM_CLOSE" and opens the page outside.
    void CloseStep();
    /// True when a renderer was started anew for the next page and none came up.
    bool RestartRendererFailed();
    void HideItemsMenu();
    CSkVector2 PagePosition(float x, float y) const;
    /// The size of the screen, in pixels.
    std::pair<std::int32_t, std::int32_t> ScreenSize() const;
    void SendEvent(const char* event);
    void ClearTexture();

    UiWeak<CUiTexture> m_pageTexture;
    SkRef<ISkTexture> m_texture;
    bool m_keyForwarding = true;
    ByteBuffer m_pixels;
    std::vector<std::u16string> m_items;
    bool m_newFrame = false;
    std::string m_homeUrl;
    CSkVector2 m_lastRelease;
    bool m_itemsMenuShown = false;
    std::pair<std::int32_t, std::int32_t> m_lastScreenSize{0, 0};
    /// Whether Init has given the renderer its page size, and whether the next page may start a renderer.
    bool m_initialised = false;
    bool m_mayRestart = false;
    /// The size the page texture was made for, which a device may have made smaller.
    std::pair<std::int32_t, std::int32_t> m_textureSize{0, 0};
};
