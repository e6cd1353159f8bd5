#pragma once

#include "platform/window/Message.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <bitset>
#include <functional>
#include <initializer_list>
#include <variant>

class CTextureBackdrop;
class CUiFrame;
struct UiInputState;

/// The happenings that a frame can have a Lua handler for. Each has a row in FrameScripts.cpp.
enum class UiScript : std::int32_t {
    None = -1,
    OnLoad,
    OnUpdate,
    OnSizeChanged,
    OnShow,
    OnHide,
    OnEnable,
    OnDisable,
    OnTabPressed,
    OnEnterPressed,
    OnEscapePressed,
    OnSpacePressed,
    OnArrowUpPressed,
    OnArrowDownPressed,
    OnKeyDown,
    OnKeyUp,
    OnChar,
    OnMouseDown,
    OnMouseUp,
    OnMouseWheel,
    OnEnter,
    OnLeave,
    OnClick,
    OnDoubleClick,
    OnDragStart,
    OnDragStop,
    OnReceiveDrag,
    OnValueChanged,
    OnTextChanged,
    OnScrollRangeChanged,
    OnVerticalScroll,
    OnHorizontalScroll,
    OnEditFocusGained,
    OnEditFocusLost,
    OnCursorChanged,
    OnHyperlinkEnter,
    OnHyperlinkLeave,
    OnHyperlinkClick,
    OnEvent,
    Count,
};

/// The happenings that native code can hook. A hook runs after the Lua handler.
enum class UiHook {
    Render,
    Show,
    Hide,
    MouseDown,
    MouseUp,
    MouseMove,
    Enter,
    Leave,
    Wheel,
    Click,
    DoubleClick,
    DragStart,
    DragStop,
    ReceiveDrag,
    /// Each frame's update, after its Lua handler: windows that draw into a frame of the interface use it.
    Update,
    Count,
};

struct UiMouseArguments {
    float x = 0.0f;
    float y = 0.0f;
    UiMouseButton button = UiMouseButton::Left;
};

/// For a button, `value` is its number and `mouse` is given. For the wheel `value` is its turn, and for Render it is
/// 100 while the frame is opaque. Otherwise it is 0. Only the wheel's result is passed on.
using UiFrameHook = std::function<int(CUiFrame& frame, int value, const UiMouseArguments* mouse)>;

/// A number or a text for a handler. A null text is nil.
using UiScriptArgument = std::variant<double, const char*>;

struct UiBackdrop {
    std::string backgroundFile;
    std::string edgeFile;
    SkRect insets;
    float tileSize = 0.0f;
    float edgeSize = 0.0f;
};

/// A widget that holds others, takes input and runs scripts. Its children are frames; its regions are texts and
/// textures on draw layers. Main thread only.
class CUiFrame : public CUiLayout, private IUiHolder {
public:
    static constexpr float kLargestSize = 2048.0f;
    static constexpr int kMaxEventNesting = 10;

    // What ReleaseInput lets go of, besides a drag.
    static constexpr std::uint32_t kReleaseFocus = 1;
    static constexpr std::uint32_t kReleaseCapture = 2;
    static constexpr std::uint32_t kReleaseAll = kReleaseFocus | kReleaseCapture;

    /// Becomes a child of `parent` at once, if that is a frame. A derived class passes its own kind.
    CUiFrame(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind = UiKind::Frame);
    ~CUiFrame() override;

    /// Null for null and for a region.
    static CUiFrame* From(CUiLayout* widget);

    void Update(float seconds) override;
    void Render(float parentAlpha) override;
    void SetVisible(bool visible) override;
    bool IsVisible(bool checkParents = false) const override;
    /// Within the resize bounds.
    void SetSize(float width, float height, bool updateLayout = true) override;
    void SetScrollParent(CUiLayout* scrollParent) override;
    std::size_t GetMemorySize() const override;

    void SetEnable(bool enabled);
    bool IsEnable() const { return m_enabled; }
    void SetID(std::int32_t id) { m_id = id; }
    std::int32_t GetID() const { return m_id; }

    // Contents

    /// In drawing order. Scripts can change the list, so do not run any while walking it.
    const std::vector<CUiFrame*>& GetChildren() const { return m_children; }
    /// Takes the frame over, and puts it where its strata and level belong.
    virtual void AddChild(CUiFrame* child);
    /// The frame is no longer drawn, but is still this one's to delete.
    void RemoveChild(CUiFrame* child);
    /// Moves the frame into another's children. Layout, scale and GetParent stay with the parent it was made under.
    /// Nothing happens for null, for a web page, for a frame inside this one and for one of another interface.
    void SetParent(CUiFrame* parent);
    /// Takes a text or a texture of the same interface over, and puts it on top of that layer.
    void SetLayers(UiLayer layer, CUiLayout* region);
    /// The region is no longer drawn, but is still this frame's to delete.
    void RemoveRegion(CUiLayout* region);
    /// Takes a widget over without drawing it.
    void Keep(CUiLayout& widget);
    /// Widens `bounds` around the frame and all that is visible in it, before scrolling.
    void GetBoundingRect(SkRect& bounds) const;

    void SetFrameStrata(UiStrata strata);
    UiStrata GetFrameStrata() const { return m_strata; }
    void SetFrameLevel(std::int32_t level);
    std::int32_t GetFrameLevel() const { return m_level; }
    void SetTopLevel(bool topLevel);
    bool IsTopLevel() const { return m_topLevel; }
    /// Brings the frame and its ancestors in front of their equals. While a list is being updated, its frames are
    /// raised once the update of that list ends.
    void ResetFrameOrder();
    /// Whether the frame is drawn after `other`, and so over it where they overlap. A frame is drawn over those that
    /// hold it and under what it holds; false for a frame of another tree.
    bool IsInFrontOf(const CUiFrame& other) const;

    /// Null removes it.
    void SetBackdrop(const UiBackdrop* backdrop);
    CTextureBackdrop* GetBackdrop() const { return m_backdrop.get(); }
    /// The colour's alpha is ignored, here and for the edge.
    void SetBackdropTileColor(std::uint32_t color);
    void SetBackdropTileAlpha(float alpha);
    void SetBackdropEdgeColor(std::uint32_t color);
    void SetBackdropEdgeAlpha(float alpha);

    // Moving and sizing with the mouse. The first two flags only inform.

    void SetMovable(bool movable) { m_movable = movable; }
    bool IsMovable() const { return m_movable; }
    void SetResizable(bool resizable) { m_resizable = resizable; }
    bool IsResizable() const { return m_resizable; }
    void StartMoving() { m_moving = true; }
    bool IsMoving() const { return m_moving; }
    void StartSizing(UiPoint point);
    bool IsSizing() const { return m_sizing; }
    void StopMovingOrSizing() { m_moving = m_sizing = false; }
    void SetMaxResize(float width, float height);
    void SetMinResize(float width, float height);

    // Input

    /// Turns this frame's share of the mouse into handler calls. False when the frame is hidden or disabled.
    virtual bool OnMouseInput(const UiInputState& input);
    /// A key or Char message. Answers whether it was consumed.
    virtual bool OnKeyboardMessage(platform::MessageId message, std::uintptr_t code, std::intptr_t details);
    bool CanReceiveKeyboard() const { return IsVisible() && m_enabled && m_keyboardEnabled; }
    virtual void SetKeyboardEnable(bool enabled);
    bool IsKeyboardEnable() const { return m_keyboardEnabled; }
    virtual void SetMouseEnable(bool enabled);
    bool IsMouseEnable() const { return m_mouseEnabled; }
    /// The masks are made of UiButtonBit.
    void RegisterForDrag(std::uint32_t mask) { m_dragMask = mask; }
    std::uint32_t GetDragMask() const { return m_dragMask; }
    void RegisterForClicks(std::uint32_t mask) { m_clickMask = mask; }
    std::uint32_t GetClicksMask() const { return m_clickMask; }
    void SetFocus();
    void ClearFocus();
    bool HasFocus() const;
    void SetHitRectInsets(const SkRect& insets) { m_hitInsets = insets; }
    bool IsPointInside(float x, float y) const;
    /// The topmost mouse-enabled frame at that point, among this one and its descendants.
    virtual CUiFrame* GetFrameAt(float x, float y, const CUiFrame* excluded = nullptr);
    /// The topmost one that takes keys without having the focus.
    virtual CUiFrame* GetKeyboardTarget(const CUiFrame* excluded = nullptr);
    CUiFrame* GetPressedFrame(UiMouseButton button) const;
    /// For the frame and all its descendants.
    virtual void ReleaseInput(std::uint32_t what);
    /// The frame that was locked last gets all input.
    void Locked();
    void Unlocked();

    // Scripts

    /// None for an unknown name.
    static UiScript GetScriptIndex(std::string_view name);
    /// The name of the handler that is stored under that key.
    static const char* GetScriptName(std::string_view storageKey);
    /// Compiles the body of a handler. While Lua is running, the text waits for ApplyPendingScripts instead.
    void SetScript(UiScript script, std::string_view text, const UiSourcePosition& source = {});
    void SetScriptFlag(UiScript script, bool hasHandler);
    /// Compiles the waiting handlers of the frame and its descendants, and runs their OnLoad.
    void ApplyPendingScripts();
    /// Calls what the frame's table holds under the key, with the table and the arguments on the stack, which it pops.
    void CallScript(lua_State* lua, const char* storageKey, int argumentCount);
    void RegisterEvent(std::string_view event);
    void UnregisterEvent(std::string_view event);
    /// An empty function removes the hook.
    void SetHook(UiHook hook, UiFrameHook function);
    UiFrameHook GetHook(UiHook hook) const;

    // Each of these runs its Lua handler and its hook, unless that handler of this frame is running already.

    virtual void OnLoad();
    virtual void OnSizeChanged();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void OnUpdate(float seconds);
    /// Between the border layer and the artwork layer, with the alpha of the frame and its ancestors.
    virtual void OnRender(float alpha);
    virtual void OnLeave(float x, float y);
    virtual void OnEnter(float x, float y);
    virtual void OnMouseMove(float x, float y);
    virtual int OnMouseWheel(float x, float y, int delta);
    virtual void OnClick(float x, float y, UiMouseButton button);
    virtual void OnDoubleClick(float x, float y, UiMouseButton button);
    virtual void OnMouseDown(float x, float y, UiMouseButton button);
    virtual void OnMouseUp(float x, float y, UiMouseButton button);
    virtual void OnDragStart();
    virtual void OnDragStop();
    virtual void OnReceiveDrag();
    virtual void OnChar(std::uint32_t character, std::intptr_t details);
    virtual void OnKeyDown(std::uint32_t key, std::intptr_t details);
    virtual void OnKeyUp(std::uint32_t key, std::intptr_t details);
    virtual void OnEnterPressed();
    virtual void OnTabPressed();
    virtual void OnSpacePressed();
    virtual void OnEscapePressed();
    virtual void OnArrowUpPressed();
    virtual void OnArrowDownPressed();
    virtual void OnTextChanged();
    virtual void OnValueChanged(float value);
    virtual void OnVerticalScroll(float offset);
    virtual void OnHorizontalScroll(float offset);
    virtual void OnScrollRangeChanged(float horizontal, float vertical);
    virtual void OnEditFocusGained();
    virtual void OnEditFocusLost();
    virtual void OnCursorChanged(float x, float y);
    virtual void OnHyperlinkEnter(std::u16string_view link);
    virtual void OnHyperlinkLeave(std::u16string_view link);
    virtual void OnHyperlinkClick(std::u16string_view link, UiMouseButton button);
    /// Unlike the others it can be entered again, kMaxEventNesting deep.
    virtual void OnEvent(const std::string& event);
    /// Whether the keys and characters typed into it are kept from handlers that are not the interface's own.
    virtual bool HidesTypedText() const { return false; }

protected:
    /// ApplyPendingScripts without OnLoad. For frames that hold others outside their children.
    virtual void CompilePendingScripts();
    /// Whether this frame is `frame` or lies inside it, through child lists and what frames hold besides.
    bool IsInside(const CUiFrame& frame) const;
    /// For a frame that this one holds outside its children, as a scroll frame holds what it scrolls, so that
    /// neither is ever moved into the other.
    void HoldOutsideChildren(CUiFrame& frame) { frame.m_listedIn = this; }

private:
    static constexpr std::size_t kScriptCount = static_cast<std::size_t>(UiScript::Count);
    using Hooks = std::array<UiFrameHook, static_cast<std::size_t>(UiHook::Count)>;
    using Arguments = std::initializer_list<UiScriptArgument>;

    struct Region {
        UiLayer layer;
        CUiLayout* widget;
    };

    struct PendingScript {
        std::string text;
        UiSourcePosition source;
    };

    void LetGo(CUiLayout& widget) override;
    /// The frame that draws this one.
    CUiFrame* GetContainer() const;
    /// Where `child` comes among the children that this frame draws; past them for what it holds besides, which it
    /// draws after them.
    std::ptrdiff_t DrawPosition(const CUiFrame& child) const;
    /// A copy to walk while scripts run.
    std::vector<UiWeak<CUiFrame>> CopyChildren() const { return {m_children.begin(), m_children.end()}; }
    void RenderBackdrop(float alpha);
    void OnButtonDown(float x, float y, UiMouseButton button);
    void OnButtonUp(float x, float y, UiMouseButton button);

    void RunScript(UiScript script, Arguments arguments);
    int RunHook(UiHook hook, int value = 0, const UiMouseArguments* mouse = nullptr);
    void Raise(UiScript script, Arguments arguments = {});
    void Raise(UiScript script, UiHook hook);
    void RaiseForButton(UiScript script, UiHook hook, const UiMouseArguments& mouse);

    std::vector<CUiFrame*> m_children;
    std::vector<Region> m_regions; ///< By layer.
    std::vector<CUiLayout*> m_kept;
    CUiFrame* m_listedIn = nullptr; ///< The frame among whose children this one is, or that holds it besides.

    std::unique_ptr<CTextureBackdrop> m_backdrop;
    std::uint32_t m_tileColor = 0xFFFFFFFF;
    std::uint32_t m_edgeColor = 0xFFFFFFFF;

    SkRect m_hitInsets;
    CSkVector2 m_maxResize{kLargestSize, kLargestSize};
    CSkVector2 m_minResize;
    std::int32_t m_id = 0;
    UiStrata m_strata = UiStrata::Medium;
    std::int32_t m_level = 0;
    std::uint32_t m_clickMask = UiButtonBit(UiMouseButton::Left);
    std::uint32_t m_dragMask = UiButtonBit(UiMouseButton::Left);
    UiPoint m_sizingPoint = UiPoint::None;
    bool m_topLevel = false;
    bool m_enabled = true;
    bool m_mouseEnabled = false;
    bool m_keyboardEnabled = false;
    bool m_movable = false;
    bool m_resizable = false;
    bool m_moving = false;
    bool m_sizing = false;
    bool m_updatingChildren = false;
    /// Children whose order changed while this frame walked them, placed again once the walk is over.
    std::vector<UiWeak<CUiFrame>> m_reorderAfterUpdate;

    std::bitset<kScriptCount> m_hasHandler;
    std::bitset<kScriptCount> m_running;
    int m_eventNesting = 0;
    std::map<UiScript, PendingScript> m_pendingScripts;
    std::unique_ptr<Hooks> m_hooks; ///< Few frames have any.
};
