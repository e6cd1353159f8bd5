#include "ui/widgets/Ui.h"

#include "ui/lua/Objects.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/WidgetKinds.h"
#include "ui/xml/XmlUi.h"

#include <algorithm>

#include <lua.hpp>

namespace {

constexpr const char* kRootFrameName = "ui_system_root_frame";

} // namespace

CUi::CUi(lua_State* lua, platform::Window* window) : m_lua(lua), m_window(window)
{
    m_root.Reset(new CUiFrame(kRootFrameName, nullptr, this));
    m_root->SetMouseEnable(true);
    m_root->RegisterForClicks(kUiAllMouseButtons);
}

CUi::~CUi()
{
    m_root.Reset();
    // What another interface holds of this one outlives it, and must not reach back.
    for (CUiLayout* widget : CUiLayout::LiveWidgetsOf(*this)) {
        OnObjectDestroyed(*widget);
        widget->m_ui = nullptr;
    }
    m_xmlUi.reset();
    m_lockedFrames.clear();
    m_events.clear();
    m_names.clear();
}

void CUi::Render()
{
    if (m_root)
        m_root->Render(1.0f);
}

void CUi::SetScale(float scale)
{
    if (UiSameValue(scale, m_scale))
        return;
    m_scale = scale;
    if (m_root)
        m_root->SetScale(scale);
}

// Widgets

void CUi::RegisterName(CUiLayout& widget, std::string_view name)
{
    if (name.empty()) {
        widget.m_name.clear();
        return;
    }
    std::string unique(name);
    for (int counter = 1; FindObject(unique); ++counter)
        unique = std::string(name) + std::to_string(counter);
    widget.m_name = std::move(unique);
    if (m_lua) {
        UiLuaPushObject(m_lua, &widget);
        if (lua_istable(m_lua, -1))
            lua_setglobal(m_lua, widget.m_name.c_str());
        else
            lua_pop(m_lua, 1);
    }
    m_names.emplace(widget.m_name, &widget);
}

CUiLayout* CUi::FindObject(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    const auto found = m_names.find(name);
    return found == m_names.end() ? nullptr : found->second;
}

void CUi::CreateLuaTable(CUiLayout& widget)
{
    if (!m_lua)
        return;
    UiLuaCreateObject(m_lua, &widget);
    widget.m_tableState = m_lua;
    widget.SetLuaMetatable(m_lua);
    lua_pop(m_lua, 1);
    if (widget.GetName().empty())
        return;
    UiLuaPushObject(m_lua, &widget);
    lua_setglobal(m_lua, widget.GetName().c_str());
}

CUiLayout* CUi::CreateObject(UiKind kind, std::string_view name, CUiLayout* parent, std::string_view templateName)
{
    const UiKindInfo* info = FindUiKind(kind);
    if (!info || !info->create)
        return nullptr;
    if (!parent)
        parent = m_root;
    CUiLayout* const widget = info->create(name, parent, this);
    if (!widget->GetHolder() && m_root)
        m_root->Keep(*widget);
    CreateLuaTable(*widget);
    if (m_xmlUi && !templateName.empty()) {
        const UiWeak<CUiLayout> weak(widget);
        ApplyTemplate(*widget, templateName);
        return weak.Get();
    }
    return widget;
}

void CUi::ApplyTemplate(CUiLayout& widget, std::string_view templateName)
{
    const UiKindInfo* info = FindUiKind(widget.GetKind());
    if (!info || !info->apply)
        return;
    const CUiLayout* parent = widget.GetParent();
    const CXmlLayout* parentElement = parent ? m_xmlUi->FindNode(parent->GetName()) : nullptr;
    std::unique_ptr<CXmlLayout> element;
    if (widget.IsFrame())
        element = m_xmlUi->CreateFrameNode(info->elementName, parentElement, templateName, widget.GetName());
    else
        element = m_xmlUi->CreateLayerNode(info->elementName, parentElement, templateName, widget.GetName());
    if (element)
        (this->*info->apply)(widget, *element);
}

void CUi::OnObjectDestroyed(CUiLayout& widget)
{
    if (!widget.m_name.empty()) {
        const auto found = m_names.find(std::string_view(widget.m_name));
        if (found != m_names.end() && found->second == &widget)
            m_names.erase(found);
    }
    if (m_lua)
        UiLuaReleaseObject(m_lua, &widget);
    widget.m_tableState = nullptr;
}

void CUi::OnFrameDestroyed(const CUiFrame& frame)
{
    for (auto& [event, frames] : m_events) {
        const auto found = std::find(frames.begin(), frames.end(), &frame);
        if (found != frames.end())
            frames.erase(found);
    }
    std::erase(m_lockedFrames, &frame);
}

// Events

void CUi::RegisterEvent(std::string_view event, CUiFrame* frame)
{
    if (event.empty() || !frame)
        return;
    auto found = m_events.find(event);
    if (found == m_events.end())
        found = m_events.emplace(std::string(event), std::vector<CUiFrame*>()).first;
    if (std::find(found->second.begin(), found->second.end(), frame) == found->second.end())
        found->second.push_back(frame);
}

void CUi::UnregisterEvent(std::string_view event, const CUiFrame* frame)
{
    if (event.empty() || !frame)
        return;
    const auto found = m_events.find(event);
    if (found == m_events.end())
        return;
    const auto entry = std::find(found->second.begin(), found->second.end(), frame);
    if (entry != found->second.end())
        found->second.erase(entry);
}

bool CUi::SendEvent(std::string_view event)
{
    const auto found = event.empty() ? m_events.end() : m_events.find(event);
    if (found == m_events.end())
        return false;
    if (m_eventNesting >= kDeepestEvent) {
        // Said once for each chain, or the error event that says it would nest as well.
        if (!m_eventNestingReported) {
            m_eventNestingReported = true;
            UiReportScriptError("events nested " + std::to_string(kDeepestEvent) + " deep: \"" + std::string(event) +
                                "\" and the events that its handlers raise are not sent");
        }
        return false;
    }
    ++m_eventNesting;
    // Handlers register and unregister frames while the event goes round: it reaches those that were registered when
    // it started and still are when their turn comes.
    const std::string name(event);
    const std::vector<UiWeak<CUiFrame>> frames(found->second.begin(), found->second.end());
    for (const UiWeak<CUiFrame>& weak : frames) {
        CUiFrame* const frame = weak.Get();
        if (!frame)
            continue;
        const auto current = m_events.find(name);
        const std::vector<CUiFrame*>& registered = current->second;
        if (std::find(registered.begin(), registered.end(), frame) != registered.end())
            frame->OnEvent(name);
    }
    if (--m_eventNesting == 0)
        m_eventNestingReported = false;
    return true;
}
