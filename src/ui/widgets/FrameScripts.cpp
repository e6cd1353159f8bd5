#include "ui/widgets/Frame.h"

#include "engine/core/LuaChunk.h"
#include "engine/core/Numeric.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Objects.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>
#include <utility>

namespace {

struct ScriptRow {
    UiScript script;
    const char* name;
    const char* storageKey; ///< Scripts and saved layouts know these spellings.
    const char* parameters;
};

/// In the order of UiScript.
constexpr ScriptRow kScripts[] = {
    {UiScript::OnLoad, "OnLoad", "__uiLuaOnLoad__", "this"},
    {UiScript::OnUpdate, "OnUpdate", "__uiLuaOnUpdate__", "this, elapsedTime"},
    {UiScript::OnSizeChanged, "OnSizeChanged", "__uiLuaOnResize__", "this"},
    {UiScript::OnShow, "OnShow", "__uiLuaOnShow__", "this"},
    {UiScript::OnHide, "OnHide", "__uiLuaOnHide__", "this"},
    {UiScript::OnEnable, "OnEnable", "__uiLuaOnEnable__", "this"},
    {UiScript::OnDisable, "OnDisable", "__uiLuaOnDisable__", "this"},
    {UiScript::OnTabPressed, "OnTabPressed", "__uiLuaOnTabPresssed__", "this"},
    {UiScript::OnEnterPressed, "OnEnterPressed", "__uiLuaOnEnterPresssed__", "this"},
    {UiScript::OnEscapePressed, "OnEscapePressed", "__uiLuaOnEscapePresssed__", "this"},
    {UiScript::OnSpacePressed, "OnSpacePressed", "__uiLuaOnSpacePresssed__", "this"},
    {UiScript::OnArrowUpPressed, "OnArrowUpPressed", "__uiLuaOnArrowUpPresssed__", "this"},
    {UiScript::OnArrowDownPressed, "OnArrowDownPressed", "__uiLuaOnArrowDownPresssed__", "this"},
    {UiScript::OnKeyDown, "OnKeyDown", "__uiLuaOnKeyDown__", "this, key"},
    {UiScript::OnKeyUp, "OnKeyUp", "__uiLuaOnKeyUp__", "this, key"},
    {UiScript::OnChar, "OnChar", "__uiLuaOnChar__", "this, char"},
    {UiScript::OnMouseDown, "OnMouseDown", "__uiLuaOnMouseDown__", "this, key"},
    {UiScript::OnMouseUp, "OnMouseUp", "__uiLuaOnMouseUp__", "this, key"},
    {UiScript::OnMouseWheel, "OnMouseWheel", "__uiLuaOnMouseWheel__", "this, delta"},
    {UiScript::OnEnter, "OnEnter", "__uiLuaOnMouseEnter__", "this"},
    {UiScript::OnLeave, "OnLeave", "__uiLuaOnMouseLeave__", "this"},
    {UiScript::OnClick, "OnClick", "__uiLuaOnClick__", "this, key"},
    {UiScript::OnDoubleClick, "OnDoubleClick", "__uiLuaOnDoubleClick__", "this, key"},
    {UiScript::OnDragStart, "OnDragStart", "__uiLuaOnDragBegin__", "this"},
    {UiScript::OnDragStop, "OnDragStop", "__uiLuaOnDragStop__", "this"},
    {UiScript::OnReceiveDrag, "OnReceiveDrag", "__uiLuaOnReceiveDrag__", "this"},
    {UiScript::OnValueChanged, "OnValueChanged", "__uiLuaOnValueChanged__", "this, arg1"},
    {UiScript::OnTextChanged, "OnTextChanged", "__uiLuaOnTextChanged__", "this"},
    {UiScript::OnScrollRangeChanged, "OnScrollRangeChanged", "__uiLuaOnScrollRangeChanged__", "this, arg1, arg2"},
    {UiScript::OnVerticalScroll, "OnVerticalScroll", "__uiLuaOnVerticalScroll__", "this, arg1"},
    {UiScript::OnHorizontalScroll, "OnHorizontalScroll", "__uiLuaOnHorizontalScroll__", "this, arg1"},
    {UiScript::OnEditFocusGained, "OnEditFocusGained", "__uiLuaOnEditFocusGained__", "this"},
    {UiScript::OnEditFocusLost, "OnEditFocusLost", "__uiLuaOnEditFocusLost__", "this"},
    {UiScript::OnCursorChanged, "OnCursorChanged", "__uiLuaOnEditCursorChanged__", "this, arg1, arg2, arg3, arg4"},
    {UiScript::OnHyperlinkEnter, "OnHyperlinkEnter", "__uiLuaOnHyperlinkEnter__", "this, link"},
    {UiScript::OnHyperlinkLeave, "OnHyperlinkLeave", "__uiLuaOnHyperlinkLeave__", "this, link"},
    {UiScript::OnHyperlinkClick, "OnHyperlinkClick", "__uiLuaOnHyperlinkClick__", "this, link, key"},
    {UiScript::OnEvent, "OnEvent", "__uiLuaOnEvent__", "this, event"},
};
static_assert(std::size(kScripts) == static_cast<std::size_t>(UiScript::Count));

const ScriptRow* RowOf(UiScript script)
{
    const auto index = static_cast<std::size_t>(script);
    return script != UiScript::None && index < std::size(kScripts) ? &kScripts[index] : nullptr;
}

const char* StorageKey(UiScript script)
{
    return kScripts[static_cast<std::size_t>(script)].storageKey;
}

void PushArgument(lua_State* lua, const UiScriptArgument& argument)
{
    if (const double* number = std::get_if<double>(&argument)) {
        lua_pushnumber(lua, *number);
    } else if (const char* text = std::get<const char*>(argument)) {
        lua_pushstring(lua, text);
    } else {
        lua_pushnil(lua);
    }
}

} // namespace

UiScript CUiFrame::GetScriptIndex(std::string_view name)
{
    for (const ScriptRow& row : kScripts) {
        if (name == row.name)
            return row.script;
    }
    return UiScript::None;
}

const char* CUiFrame::GetScriptName(std::string_view storageKey)
{
    for (const ScriptRow& row : kScripts) {
        if (storageKey == row.storageKey)
            return row.name;
    }
    return "Unknow Event";
}

void CUiFrame::SetScript(UiScript script, std::string_view text, const UiSourcePosition& source)
{
    lua_State* const lua = GetLuaState();
    const ScriptRow* row = RowOf(script);
    if (!lua || text.empty() || !row)
        return;
    if (UiLuaIsInsideCall(lua)) {
        m_pendingScripts[script] = PendingScript{std::string(text), source};
        return;
    }
    UiLuaPushObject(lua, this);
    if (!lua_istable(lua, -1)) {
        lua_pop(lua, 1);
        return;
    }
    // The header shares the first line with the body, so that the lines of an error are those of the layout file.
    std::string chunk = "return function (";
    chunk += row->parameters;
    chunk += ") ";
    chunk += text;
    chunk += "\nend";
    // Text that a script gives is not a file of the interface: its chunk is named as no file.
    const std::string chunkName = source.file.empty() ? "=" + GetName() + ":" + row->name : source.file;
    const int top = lua_gettop(lua);
    if (auto error = UiLuaRun(lua, chunk, chunkName, source.line > 0 ? source.line : 1, 1)) {
        UiReportScriptError(*error);
    } else {
        if (lua_isfunction(lua, -1)) {
            lua_pushstring(lua, row->storageKey);
            lua_insert(lua, -2);
            lua_rawset(lua, top);
        }
    }
    lua_settop(lua, top - 1);
    m_hasHandler.set(static_cast<std::size_t>(script));
}

void CUiFrame::SetScriptFlag(UiScript script, bool hasHandler)
{
    if (RowOf(script))
        m_hasHandler.set(static_cast<std::size_t>(script), hasHandler);
}

void CUiFrame::CompilePendingScripts()
{
    const UiWeak<CUiFrame> self(this);
    for (const UiWeak<CUiFrame>& child : CopyChildren()) {
        if (child)
            child->CompilePendingScripts();
    }
    if (!self)
        return;
    auto pending = std::exchange(m_pendingScripts, {});
    for (const auto& [script, entry] : pending) {
        SetScript(script, entry.text, entry.source);
        if (!self)
            return;
    }
}

void CUiFrame::ApplyPendingScripts()
{
    const UiWeak<CUiFrame> self(this);
    CompilePendingScripts();
    if (self)
        OnLoad();
}

void CUiFrame::CallScript(lua_State* lua, const char* storageKey, int argumentCount)
{
    if (!lua)
        return;
    const int base = lua_gettop(lua) - argumentCount;
    UiLuaPushObject(lua, this);
    if (!lua_istable(lua, -1)) {
        lua_settop(lua, base);
        return;
    }
    lua_pushstring(lua, storageKey);
    lua_rawget(lua, -2);
    if (lua_isnil(lua, -1)) {
        lua_settop(lua, base);
        return;
    }
    // What is typed into a password box reaches only the interface's own handlers.
    const std::string_view key = storageKey;
    const bool typed = key == StorageKey(UiScript::OnChar) || key == StorageKey(UiScript::OnKeyDown) ||
                       key == StorageKey(UiScript::OnKeyUp);
    if (typed && HidesTypedText() && !UiLuaIsOwnFunction(lua, -1)) {
        for (int argument = base + 1; argument <= base + argumentCount; ++argument) {
            lua_pushnil(lua);
            lua_replace(lua, argument);
        }
    }
    // From arguments, table, handler to handler, table, arguments.
    lua_insert(lua, base + 1);
    lua_insert(lua, base + 2);
    if (SkLua_ProtectedCall(lua, argumentCount + 1, 0) != 0) {
        const std::string message = UiLuaPopError(lua);
        UiReportScriptError("call " + GetName() + "'s " + GetScriptName(storageKey) + ", line: " + message);
    }
    lua_settop(lua, base);
}

void CUiFrame::RegisterEvent(std::string_view event)
{
    if (CUi* ui = GetUi())
        ui->RegisterEvent(event, this);
}

void CUiFrame::UnregisterEvent(std::string_view event)
{
    if (CUi* ui = GetUi())
        ui->UnregisterEvent(event, this);
}

void CUiFrame::SetHook(UiHook hook, UiFrameHook function)
{
    const auto index = static_cast<std::size_t>(hook);
    if (index >= static_cast<std::size_t>(UiHook::Count))
        return;
    if (!m_hooks) {
        if (!function)
            return;
        m_hooks = std::make_unique<Hooks>();
    }
    (*m_hooks)[index] = std::move(function);
}

UiFrameHook CUiFrame::GetHook(UiHook hook) const
{
    const auto index = static_cast<std::size_t>(hook);
    if (!m_hooks || index >= static_cast<std::size_t>(UiHook::Count))
        return {};
    return (*m_hooks)[index];
}

// The pattern of every handler

void CUiFrame::RunScript(UiScript script, Arguments arguments)
{
    lua_State* const lua = GetLuaState();
    if (!lua || !m_hasHandler.test(static_cast<std::size_t>(script)))
        return;
    for (const UiScriptArgument& argument : arguments)
        PushArgument(lua, argument);
    CallScript(lua, StorageKey(script), static_cast<int>(arguments.size()));
}

int CUiFrame::RunHook(UiHook hook, int value, const UiMouseArguments* mouse)
{
    if (!m_hooks)
        return 0;
    // A copy, because the hook may replace itself.
    const UiFrameHook function = (*m_hooks)[static_cast<std::size_t>(hook)];
    return function ? function(*this, value, mouse) : 0;
}

void CUiFrame::Raise(UiScript script, Arguments arguments)
{
    const auto bit = static_cast<std::size_t>(script);
    if (m_running.test(bit))
        return;
    m_running.set(bit);
    const UiWeak<CUiFrame> self(this);
    RunScript(script, arguments);
    if (self)
        m_running.reset(bit);
}

void CUiFrame::Raise(UiScript script, UiHook hook)
{
    const auto bit = static_cast<std::size_t>(script);
    if (m_running.test(bit))
        return;
    m_running.set(bit);
    const UiWeak<CUiFrame> self(this);
    RunScript(script, {});
    if (self)
        RunHook(hook);
    if (self)
        m_running.reset(bit);
}

void CUiFrame::RaiseForButton(UiScript script, UiHook hook, const UiMouseArguments& mouse)
{
    const auto bit = static_cast<std::size_t>(script);
    if (m_running.test(bit))
        return;
    m_running.set(bit);
    const UiWeak<CUiFrame> self(this);
    RunScript(script, {MouseButtonName(mouse.button)});
    if (self)
        RunHook(hook, static_cast<int>(mouse.button), &mouse);
    if (self)
        m_running.reset(bit);
}

// The handlers

void CUiFrame::OnLoad()
{
    if (m_running.test(static_cast<std::size_t>(UiScript::OnLoad)))
        return;
    const UiWeak<CUiFrame> self(this);
    const auto children = CopyChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (*child)
            (*child)->OnLoad();
    }
    if (self)
        Raise(UiScript::OnLoad);
}

void CUiFrame::OnSizeChanged()
{
    Raise(UiScript::OnSizeChanged);
}

void CUiFrame::OnShow()
{
    if (m_running.test(static_cast<std::size_t>(UiScript::OnShow)))
        return;
    const UiWeak<CUiFrame> self(this);
    const auto children = CopyChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (*child && (*child)->CUiLayout::IsVisible())
            (*child)->OnShow();
    }
    if (self)
        Raise(UiScript::OnShow, UiHook::Show);
}

void CUiFrame::OnHide()
{
    const UiWeak<CUiFrame> self(this);
    ReleaseInput(kReleaseAll);
    if (self)
        Raise(UiScript::OnHide, UiHook::Hide);
}

void CUiFrame::OnEnable()
{
    Raise(UiScript::OnEnable);
}

void CUiFrame::OnDisable()
{
    const UiWeak<CUiFrame> self(this);
    ReleaseInput(kReleaseAll);
    if (self)
        Raise(UiScript::OnDisable);
}

void CUiFrame::OnUpdate(float seconds)
{
    const UiWeak<CUiFrame> self(this);
    Raise(UiScript::OnUpdate, {static_cast<double>(seconds)});
    if (self)
        RunHook(UiHook::Update);
}

void CUiFrame::OnRender(float alpha)
{
    RunHook(UiHook::Render, FloatToInt(alpha) * 100);
}

void CUiFrame::OnLeave(float, float)
{
    Raise(UiScript::OnLeave, UiHook::Leave);
}

void CUiFrame::OnEnter(float, float)
{
    Raise(UiScript::OnEnter, UiHook::Enter);
}

int CUiFrame::OnMouseWheel(float, float, int delta)
{
    const auto bit = static_cast<std::size_t>(UiScript::OnMouseWheel);
    if (m_running.test(bit))
        return 0;
    m_running.set(bit);
    const UiWeak<CUiFrame> self(this);
    RunScript(UiScript::OnMouseWheel, {static_cast<double>(delta)});
    const int result = self ? RunHook(UiHook::Wheel, delta) : 0;
    if (self)
        m_running.reset(bit);
    return result;
}

void CUiFrame::OnClick(float x, float y, UiMouseButton button)
{
    RaiseForButton(UiScript::OnClick, UiHook::Click, {x, y, button});
}

void CUiFrame::OnDoubleClick(float x, float y, UiMouseButton button)
{
    RaiseForButton(UiScript::OnDoubleClick, UiHook::DoubleClick, {x, y, button});
}

void CUiFrame::OnMouseDown(float x, float y, UiMouseButton button)
{
    RaiseForButton(UiScript::OnMouseDown, UiHook::MouseDown, {x, y, button});
}

void CUiFrame::OnMouseUp(float x, float y, UiMouseButton button)
{
    RaiseForButton(UiScript::OnMouseUp, UiHook::MouseUp, {x, y, button});
}

void CUiFrame::OnDragStart()
{
    Raise(UiScript::OnDragStart, UiHook::DragStart);
}

void CUiFrame::OnDragStop()
{
    if (CUi* ui = GetUi())
        ui->SetDragFrame(nullptr);
    Raise(UiScript::OnDragStop, UiHook::DragStop);
}

void CUiFrame::OnReceiveDrag()
{
    Raise(UiScript::OnReceiveDrag, UiHook::ReceiveDrag);
}

void CUiFrame::OnChar(std::uint32_t character, std::intptr_t)
{
    Raise(UiScript::OnChar, {KeyNameFromCode(character)});
}

void CUiFrame::OnKeyDown(std::uint32_t key, std::intptr_t)
{
    Raise(UiScript::OnKeyDown, {KeyNameFromCode(key)});
}

void CUiFrame::OnKeyUp(std::uint32_t key, std::intptr_t)
{
    Raise(UiScript::OnKeyUp, {KeyNameFromCode(key)});
}

void CUiFrame::OnEnterPressed()
{
    Raise(UiScript::OnEnterPressed);
}

void CUiFrame::OnTabPressed()
{
    Raise(UiScript::OnTabPressed);
}

void CUiFrame::OnSpacePressed()
{
    Raise(UiScript::OnSpacePressed);
}

void CUiFrame::OnEscapePressed()
{
    Raise(UiScript::OnEscapePressed);
}

void CUiFrame::OnArrowUpPressed()
{
    Raise(UiScript::OnArrowUpPressed);
}

void CUiFrame::OnArrowDownPressed()
{
    Raise(UiScript::OnArrowDownPressed);
}

void CUiFrame::OnTextChanged()
{
    Raise(UiScript::OnTextChanged);
}

void CUiFrame::OnValueChanged(float value)
{
    Raise(UiScript::OnValueChanged, {static_cast<double>(value)});
}

void CUiFrame::OnVerticalScroll(float offset)
{
    Raise(UiScript::OnVerticalScroll, {static_cast<double>(offset)});
}

void CUiFrame::OnHorizontalScroll(float offset)
{
    Raise(UiScript::OnHorizontalScroll, {static_cast<double>(offset)});
}

void CUiFrame::OnScrollRangeChanged(float horizontal, float vertical)
{
    Raise(UiScript::OnScrollRangeChanged, {static_cast<double>(horizontal), static_cast<double>(vertical)});
}

void CUiFrame::OnEditFocusGained()
{
    Raise(UiScript::OnEditFocusGained);
}

void CUiFrame::OnEditFocusLost()
{
    Raise(UiScript::OnEditFocusLost);
}

void CUiFrame::OnCursorChanged(float x, float y)
{
    Raise(UiScript::OnCursorChanged, {static_cast<double>(x), static_cast<double>(y)});
}

void CUiFrame::OnHyperlinkEnter(std::u16string_view link)
{
    const std::string text = platform::Utf16ToUtf8(link);
    Raise(UiScript::OnHyperlinkEnter, {text.c_str()});
}

void CUiFrame::OnHyperlinkLeave(std::u16string_view link)
{
    const std::string text = platform::Utf16ToUtf8(link);
    Raise(UiScript::OnHyperlinkLeave, {text.c_str()});
}

void CUiFrame::OnHyperlinkClick(std::u16string_view link, UiMouseButton button)
{
    const std::string text = platform::Utf16ToUtf8(link);
    Raise(UiScript::OnHyperlinkClick, {text.c_str(), MouseButtonName(button)});
}

void CUiFrame::OnEvent(const std::string& event)
{
    // The count goes down as each handler returns: were it cleared, a handler that raises its event again after the
    // innermost one had returned would start a new chain, and the events would nest without end.
    if (m_eventNesting >= kMaxEventNesting)
        return;
    ++m_eventNesting;
    const UiWeak<CUiFrame> self(this);
    if (GetLuaState() && m_hasHandler.test(static_cast<std::size_t>(UiScript::OnEvent)))
        RunScript(UiScript::OnEvent, {event.c_str()});
    if (self)
        --m_eventNesting;
}
