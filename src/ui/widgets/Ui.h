#pragma once

#include "ui/widgets/Frame.h"
#include "ui/widgets/Input.h"

#include <set>

class CXmlLayout;
class CXmlInclude;
class CXmlScript;
class CXmlUi;

/// One interface: a tree of widgets under a root frame, their names and events, and the input on its way to them.
/// Main thread only.
class CUi {
public:
    static constexpr int kDeepestEvent = 16;

    /// Either may be null. Both must outlive the interface.
    CUi(lua_State* lua, platform::Window* window);
    virtual ~CUi();
    CUi(const CUi&) = delete;
    CUi& operator=(const CUi&) = delete;

    lua_State* GetLuaState() const { return m_lua; }
    platform::Window* GetWindow() const { return m_window; }
    /// Its owner gives it the size of the screen, divided by the scale.
    CUiFrame* GetRootFrame() const { return m_root; }

    /// Hands out the mouse input, then updates the widgets.
    void Update(float seconds, const UiInputSnapshot& snapshot);
    void Render();
    /// Keys, characters and the input method. Answers whether the message was consumed.
    bool HandleMessage(platform::MessageId message, std::uintptr_t first, std::intptr_t second);
    void SetScale(float scale);
    float GetScale() const { return m_scale; }
    /// Of the last update.
    float GetElapsedTime() const { return m_elapsedTime; }

    // Widgets

    /// Makes a widget and its Lua table, under the root frame unless a parent is given. Templates exist only while
    /// there is a loader. Null for a number that is no kind.
    CUiLayout* CreateObject(UiKind kind, std::string_view name, CUiLayout* parent = nullptr,
                            std::string_view templateName = {});
    CUiLayout* FindObject(std::string_view name) const;

    // Events. Their arguments are the Lua globals arg1, arg2 and so on.

    void RegisterEvent(std::string_view event, CUiFrame* frame);
    void UnregisterEvent(std::string_view event, const CUiFrame* frame);
    /// Reaches the frames that are registered when it starts and still are when their turn comes. False when no frame
    /// has ever registered for it.
    /// Events that handlers raise nest kDeepestEvent deep at most.
    bool SendEvent(std::string_view event);
    bool IsDispatchingEvent() const { return m_eventNesting > 0; }

    // Files

    /// `rootPath` is the installation, which file names may start with.
    void CreateXmlLoader(std::string_view rootPath);
    /// The templates and key bindings go with it.
    void DestroyXmlLoader();
    CXmlUi* GetXmlLoader() const { return m_xmlUi.get(); }
    /// Runs a ".lua" file, or builds the widgets of an ".xml" file. Needs the loader.
    bool LoadFile(std::string_view fileName);
    bool LoadBindingsFile(std::string_view fileName);
    /// An error is reported through UiReportScriptError.
    bool ExecuteLua(std::string_view text, std::string_view chunkName = {});
    /// Makes the font usable, and answers its face name: empty when the file holds none.
    std::string RegisterFontFile(std::string_view fileName);

    // Widgets from layout elements. No handler runs. A step does nothing for a widget or an element of another class.

    /// Null unless the element is a frame of some kind.
    CUiFrame* CreateFromElement(CUiLayout* parent, const CXmlLayout* element);
    /// Null unless the element is a font string or a texture.
    CUiLayout* CreateRegionFromElement(CUiFrame* frame, const CXmlLayout* element);
    void ApplyLayoutElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyFontStringElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyTextureElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyFrameElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyModelElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyButtonElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyCheckButtonElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyRadioButtonElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyStatusBarElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplySliderElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyEditBoxElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyListBoxElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyMessageFrameElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyScrollFrameElement(CUiLayout& widget, const CXmlLayout& element);
    void ApplyWebbrowserElement(CUiLayout& widget, const CXmlLayout& element);

    // The mouse

    const UiInputState& GetInputState() const { return m_input; }
    /// False while mouse or keyboard input is being handed to frames, or to the game beside them.
    bool IsInputIdle() const { return m_inputIdle; }
    /// The interface manager hands a key that no frame took to the game with the flag cleared, so that what the
    /// key does is known to act on that very key.
    void SetInputIdle(bool idle) { m_inputIdle = idle; }
    CSkVector2 GetMousePosition() const { return m_mousePosition; }
    /// Since the update before, divided by the scale.
    CSkVector2 GetMouseDelta() const { return m_mouseDelta; }
    /// Where the mouse was when the capture last changed.
    CSkVector2 GetPressPosition() const { return m_pressPosition; }
    /// The frame that took the mouse in the last update.
    CUiFrame* GetMouseTarget() const { return m_mouseTarget; }
    CUiFrame* GetMouseOverFrame() const { return m_mouseOver; }
    /// The frame gets all mouse input until that button goes up.
    void SetCapture(CUiFrame* frame, UiMouseButton button = UiMouseButton::Left);
    CUiFrame* GetCapture() const { return m_capture; }
    UiMouseButton GetCaptureButton() const { return m_captureButton; }
    void SetDragFrame(CUiFrame* frame) { m_dragFrame = frame; }
    CUiFrame* GetDragFrame() const { return m_dragFrame; }
    /// Also tells the frame when this press makes a double click.
    void RecordPress(UiMouseButton button, CUiFrame* frame);
    CUiFrame* GetPressedFrame(UiMouseButton button) const;
    void DropOnFrameAt(CSkVector2 position);
    /// The frame that was locked last is modal.
    void LockFrame(CUiFrame* frame);
    void UnlockFrame(const CUiFrame* frame);

    // The keyboard

    /// The input method is on only while an edit box has the focus.
    void SetKeyboardFocus(CUiFrame* frame);
    CUiFrame* GetKeyboardFocus() const { return m_focus; }
    /// False when no frame takes characters.
    bool SendChars(std::u16string_view characters);
    /// Takes the unfinished text of the input method out of the focused frame again.
    void EraseComposition();
    /// Where the input method's window goes.
    void SetImeCaretPosition(CSkVector2 position) { m_imeCaret = position; }
    /// Korean syllables are shown in the edit box while they are being composed.
    void SetKorean(bool korean);
    bool IsKorean() const { return m_korean; }

private:
    friend class CUiFrame;
    friend class CUiLayout;

    struct Press {
        UiWeak<CUiFrame> frame;
        std::uint32_t tickMs = 0;
    };

    /// Gives the widget that name, or the first free one with a number after it.
    void RegisterName(CUiLayout& widget, std::string_view name);
    void OnObjectDestroyed(CUiLayout& widget);
    /// Events and locks; called while the frame is still one.
    void OnFrameDestroyed(const CUiFrame& frame);
    void CreateLuaTable(CUiLayout& widget);

    std::string_view WithoutRootPath(std::string_view fileName) const;
    /// Errors name the chunk and count lines from `firstLine`.
    bool RunLua(std::string_view text, std::string_view chunkName, int firstLine);
    void BuildTopLevelElements();
    void RunScriptElement(const CXmlScript& script);
    void IncludeElement(const CXmlInclude& include);
    void ApplyTemplate(CUiLayout& widget, std::string_view templateName);
    CUiLayout* CreateAndApply(CUiLayout* parent, const CXmlLayout& element);

    /// The last locked frame, or else the root frame.
    CUiFrame* GetInputRoot() const;
    void DispatchMouse(CUiFrame* hit);
    void FinishPresses();
    void SetMouseOver(CUiFrame* frame);
    CUiFrame* ChooseKeyTarget() const;
    bool HandleKeyUp(platform::MessageId message, std::uintptr_t key, std::intptr_t details);
    void StartComposition();
    bool HandleComposition(std::intptr_t flags);
    void UpdateCompositionMode();

    lua_State* const m_lua;
    platform::Window* const m_window;
    std::map<std::string_view, CUiLayout*> m_names; ///< The keys are the widgets' own names.
    std::map<std::string, std::vector<CUiFrame*>, std::less<>> m_events;
    int m_eventNesting = 0;
    bool m_eventNestingReported = false;
    std::string m_rootPath;
    std::unique_ptr<CXmlUi> m_xmlUi;
    std::set<std::string, std::less<>> m_includedFiles;          ///< Lower case, by `\`, since the loader was made.
    std::map<std::string, std::string, std::less<>> m_fontFaces; ///< By file.
    float m_elapsedTime = 0.0f;
    float m_scale = 1.0f;

    UiInputState m_input;
    bool m_inputIdle = true;
    std::vector<CUiFrame*> m_lockedFrames;
    CSkVector2 m_mousePosition;
    CSkVector2 m_mouseDelta;
    CSkVector2 m_pressPosition;
    UiWeak<CUiFrame> m_capture;
    UiMouseButton m_captureButton = UiMouseButton::Left;
    UiWeak<CUiFrame> m_mouseTarget;
    UiWeak<CUiFrame> m_mouseOver;
    UiWeak<CUiFrame> m_dragFrame;
    std::array<Press, kUiMouseButtonCount> m_presses;
    std::array<Press, kUiMouseButtonCount> m_previousPresses;

    UiWeak<CUiFrame> m_focus;
    UiWeak<CUiFrame> m_keyDownTarget;
    CSkVector2 m_imeCaret;
    std::size_t m_compositionLength = 0;
    bool m_korean = false;

    UiOwned<CUiFrame> m_root;
};
