#include "ui/widgets/Ui.h"

#include "ui/web/UiWebbrowser.h"

#include "engine/core/Numeric.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/MessageFrame.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/StatusBar.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/WidgetKinds.h"
#include "ui/xml/Elements.h"

#include <lua.hpp>

namespace {

bool IsStrata(UiStrata strata)
{
    return strata >= UiStrata::Background && strata <= UiStrata::Tooltip;
}

/// Codes other than the thinnest and the heaviest count as the middle one.
template <class Code>
Code MiddleUnlessEnd(Code code)
{
    const auto value = static_cast<std::int32_t>(code);
    return value == 0 || value == 2 ? code : static_cast<Code>(1);
}

template <class Element>
const Element* As(const CXmlLayout& element)
{
    return dynamic_cast<const Element*>(&element);
}

/// A part of a widget made from its element, or null when the element has none.
template <class Widget>
Widget* MakePart(CUi& ui, CUiFrame& owner, const CXmlLayout* element)
{
    return static_cast<Widget*>(element ? ui.CreateRegionFromElement(&owner, element) : nullptr);
}

} // namespace

CUiFrame* CUi::CreateFromElement(CUiLayout* parent, const CXmlLayout* element)
{
    if (!element || element->GetKind() < UiKind::Frame)
        return nullptr;
    return CUiFrame::From(CreateAndApply(parent, *element));
}

CUiLayout* CUi::CreateRegionFromElement(CUiFrame* frame, const CXmlLayout* element)
{
    if (!element || (element->GetKind() != UiKind::FontString && element->GetKind() != UiKind::Texture))
        return nullptr;
    return CreateAndApply(frame, *element);
}

CUiLayout* CUi::CreateAndApply(CUiLayout* parent, const CXmlLayout& element)
{
    const UiKindInfo* info = FindUiKind(element.GetKind());
    if (!info || !info->create || !info->apply)
        return nullptr;
    const UiWeak<CUiLayout> widget = CreateObject(element.GetKind(), element.name, parent);
    if (widget)
        (this->*info->apply)(*widget, element);
    return widget.Get();
}

void CUi::ApplyLayoutElement(CUiLayout& widget, const CXmlLayout& element)
{
    widget.SetVisible(element.visible);
    widget.SetBaseSize(element.size.x, element.size.y);

    std::vector<UiAnchor> anchors;
    for (const CXmlAnchor& source : element.anchors) {
        UiAnchor anchor;
        anchor.offsetX = source.offset.x;
        anchor.offsetY = source.offset.y;
        anchor.point = source.point;
        anchor.relativePoint = source.relativePoint;
        if (!source.relativeTo.empty()) {
            anchor.relativeTo = FindObject(source.relativeTo);
            if (!anchor.relativeTo)
                UiReportScriptError(element.source.file + "(" + std::to_string(element.source.line) +
                                    ") , m_relativeTo = \"" + source.relativeTo + "\"");
        }
        anchors.push_back(anchor);
    }
    if (anchors.empty())
        anchors.emplace_back();
    widget.ClearAllAnchors();
    for (const UiAnchor& anchor : anchors)
        widget.SetAnchor(anchor);
}

void CUi::ApplyFrameElement(CUiLayout& widget, const CXmlLayout& element)
{
    CUiFrame* const frame = CUiFrame::From(&widget);
    const auto* source = As<CXmlFrame>(element);
    if (!frame || !source)
        return;
    const UiWeak<CUiFrame> alive(frame);
    ApplyLayoutElement(widget, element);
    if (!alive)
        return;
    if (IsStrata(source->strata))
        frame->SetFrameStrata(source->strata);
    frame->SetID(source->id);
    frame->SetFrameLevel(source->frameLevel);
    frame->SetTopLevel(source->topLevel);
    frame->SetAlpha(source->alpha);
    frame->SetKeyboardEnable(source->enableKeyboard);
    frame->SetMouseEnable(source->enableMouse);
    frame->SetMovable(source->movable);
    frame->SetHitRectInsets(source->hitRectInsets);
    if (const auto& maximum = source->resizeBounds.maximum)
        frame->SetMaxResize(maximum->x, maximum->y);
    if (const auto& minimum = source->resizeBounds.minimum)
        frame->SetMinResize(minimum->x, minimum->y);
    if (const auto& backdrop = source->backdrop) {
        const UiBackdrop description{backdrop->backgroundFile, backdrop->edgeFile, backdrop->insets, backdrop->tileSize,
                                     backdrop->edgeSize};
        frame->SetBackdrop(&description);
    }
    for (const auto& [layer, region] : source->layers) {
        if (CUiLayout* made = CreateRegionFromElement(frame, region.get()); made && alive)
            frame->SetLayers(static_cast<UiLayer>(static_cast<std::int32_t>(layer) + 1), made);
    }
    for (const auto& child : source->frames) {
        if (alive)
            CreateFromElement(frame, child.get());
    }
    for (const auto& [name, handler] : source->scripts) {
        if (alive)
            frame->SetScript(CUiFrame::GetScriptIndex(name), handler.text, handler.source);
    }
}

void CUi::ApplyFontStringElement(CUiLayout& widget, const CXmlLayout& element)
{
    const auto* source = As<CXmlFontString>(element);
    if (widget.GetKind() != UiKind::FontString || !source)
        return;
    auto& text = static_cast<CUiFontString&>(widget);
    ApplyLayoutElement(widget, element);

    const std::string face = RegisterFontFile(source->font);
    if (face.empty())
        return;
    // A height below the smallest that fonts have gives no font; the text is then kept without one.
    if (CSkFontType* font = CSkFontType::Create(face, FloatToInt(source->fontHeight), MiddleUnlessEnd(source->weight),
                                                MiddleUnlessEnd(source->outline)))
        text.SetFontObject(font);
    text.SetColor(source->color.red, source->color.green, source->color.blue);
    text.SetAlpha(source->color.alpha);
    text.SetMaxLetters(source->bytes);
    text.SetJustifyV(source->justifyV);
    text.SetJustifyH(source->justifyH);
    text.SetSpacing(source->spacing);
    if (const auto& shadow = source->shadow) {
        const UiTextShadow record{PackColor(shadow->color), FloatToInt<std::int16_t>(shadow->offset.x),
                                  FloatToInt<std::int16_t>(shadow->offset.y)};
        text.SetShadow(&record);
    }

    std::string shown = source->text;
    if (m_lua && !source->text.empty()) {
        lua_getglobal(m_lua, source->text.c_str());
        if (lua_type(m_lua, -1) == LUA_TSTRING) {
            std::size_t length = 0;
            const char* global = lua_tolstring(m_lua, -1, &length);
            shown.assign(global, length);
        }
        lua_pop(m_lua, 1);
    }
    text.SetText(shown);
}

void CUi::ApplyTextureElement(CUiLayout& widget, const CXmlLayout& element)
{
    const auto* source = As<CXmlTexture>(element);
    if (widget.GetKind() != UiKind::Texture || !source)
        return;
    auto& texture = static_cast<CUiTexture&>(widget);
    ApplyLayoutElement(widget, element);
    texture.SetFile(source->file);
    texture.SetColor(source->color.red, source->color.green, source->color.blue);
    texture.SetAlpha(source->color.alpha);
    const bool known = source->alphaMode == UiAlphaMode::Disable || source->alphaMode == UiAlphaMode::Add;
    texture.SetAlphaMode(known ? source->alphaMode : UiAlphaMode::Blend);
    texture.SetAnimationSpeed(source->animationSpeed);
    texture.SetTexCoords(source->texCoords);
}

// The frame widgets' own steps. Each runs the frame step first; what is particular to the kind waits for its class.

void CUi::ApplyModelElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::Model || !As<CXmlModel>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& model = static_cast<CUiModel&>(widget);
    const auto& source = *As<CXmlModel>(element);
    const UiWeak<CUiFrame> alive(&model);
    if (!source.file.empty())
        model.SetModel(source.file);
    if (alive && !source.maskFile.empty())
        model.SetMaskFile(source.maskFile);
    if (alive && !source.targetBone.empty())
        model.SetTargetBone(source.targetBone);
}

void CUi::ApplyButtonElement(CUiLayout& widget, const CXmlLayout& element)
{
    const UiKind kind = widget.GetKind();
    if ((kind != UiKind::Button && kind != UiKind::CheckButton && kind != UiKind::RadioButton) ||
        !As<CXmlButton>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& button = static_cast<CUiButton&>(widget);
    const auto& source = *As<CXmlButton>(element);
    const UiWeak<CUiFrame> alive(&button);
    const auto texture = [&](void (CUiButton::*set)(CUiTexture*), const std::unique_ptr<CXmlTexture>& part) {
        if (!alive || !part)
            return;
        CUiTexture* made = MakePart<CUiTexture>(*this, button, part.get());
        if (alive && made)
            (button.*set)(made);
    };
    const auto text = [&](void (CUiButton::*set)(CUiFontString*), const std::unique_ptr<CXmlFontString>& part) {
        if (!alive || !part)
            return;
        CUiFontString* made = MakePart<CUiFontString>(*this, button, part.get());
        if (alive && made)
            (button.*set)(made);
    };
    texture(&CUiButton::SetNormalTexture, source.normalTexture);
    texture(&CUiButton::SetPushedTexture, source.pushedTexture);
    texture(&CUiButton::SetDisabledTexture, source.disabledTexture);
    texture(&CUiButton::SetHighlightTexture, source.highlightTexture);
    text(&CUiButton::SetNormalText, source.normalText);
    text(&CUiButton::SetDisabledText, source.disabledText);
    text(&CUiButton::SetHighlightText, source.highlightText);
    if (!alive)
        return;
    button.SetPushedTextOffset(source.pushedTextOffset);
    if (!source.text.empty()) {
        std::string shown = source.text;
        if (m_lua) {
            lua_getglobal(m_lua, source.text.c_str());
            if (lua_type(m_lua, -1) == LUA_TSTRING)
                shown = lua_tostring(m_lua, -1);
            lua_pop(m_lua, 1);
        }
        button.SetText(shown);
    }
}

void CUi::ApplyCheckButtonElement(CUiLayout& widget, const CXmlLayout& element)
{
    const UiKind kind = widget.GetKind();
    if ((kind != UiKind::CheckButton && kind != UiKind::RadioButton) || !As<CXmlCheckButton>(element))
        return;
    ApplyButtonElement(widget, element);
    auto& button = static_cast<CUiCheckButton&>(widget);
    const auto& source = *As<CXmlCheckButton>(element);
    const UiWeak<CUiFrame> alive(&button);
    if (CUiTexture* made = alive ? MakePart<CUiTexture>(*this, button, source.checkedTexture.get()) : nullptr;
        made && alive)
        button.SetCheckedTexture(made);
    if (CUiTexture* made = alive ? MakePart<CUiTexture>(*this, button, source.disabledCheckedTexture.get()) : nullptr;
        made && alive)
        button.SetDisabledCheckedTexture(made);
    if (!alive)
        return;
    button.SetChecked(source.checked);
    button.SetAutoChecked(source.autoChecked);
}

void CUi::ApplyRadioButtonElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::RadioButton || !As<CXmlRadioButton>(element))
        return;
    ApplyCheckButtonElement(widget, element);
    static_cast<CUiRadioButton&>(widget).SetGroupId(As<CXmlRadioButton>(element)->groupId);
}

void CUi::ApplyStatusBarElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::StatusBar || !As<CXmlStatusBar>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& bar = static_cast<CUiStatusBar&>(widget);
    const auto& source = *As<CXmlStatusBar>(element);
    const UiWeak<CUiFrame> alive(&bar);
    bar.SetMinValue(source.minValue);
    if (alive)
        bar.SetMaxValue(source.maxValue);
    if (alive)
        bar.SetValue(source.defaultValue);
    if (!alive)
        return;
    bar.SetReverse(source.reverse);
    bar.SetBarColor(source.barColor);
    if (CUiTexture* made = MakePart<CUiTexture>(*this, bar, source.barTexture.get()); made && alive)
        bar.SetBarTexture(made);
}

void CUi::ApplySliderElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::Slider || !As<CXmlSlider>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& slider = static_cast<CUiSlider&>(widget);
    const auto& source = *As<CXmlSlider>(element);
    const UiWeak<CUiFrame> alive(&slider);
    slider.SetOrientation(source.horizontal ? UiOrientation::Horizontal : UiOrientation::Vertical);
    slider.SetMinValue(source.minValue);
    if (alive)
        slider.SetMaxValue(source.maxValue);
    if (alive)
        slider.SetValue(source.defaultValue);
    if (!alive)
        return;
    if (CUiTexture* made = MakePart<CUiTexture>(*this, slider, source.thumbTexture.get()); made && alive)
        slider.SetThumbTexture(made);
}

void CUi::ApplyEditBoxElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::EditBox || !As<CXmlEditBox>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& box = static_cast<CUiEditBox&>(widget);
    const auto& source = *As<CXmlEditBox>(element);
    const UiWeak<CUiFrame> alive(&box);
    box.SetHistoryLines(source.historyLines);
    box.SetMaxLetters(source.letters);
    box.SetNumeric(source.numeric);
    box.SetPassword(source.password);
    box.SetMultiLine(source.multiLine);
    box.SetHighlightColor(PackColor(source.highlightColor));
    box.SetTextInsets(source.textInsets);
    if (CUiFontString* made = MakePart<CUiFontString>(*this, box, source.fontString.get()); made && alive)
        box.SetFontString(made);
}

void CUi::ApplyListBoxElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::ListBox || !As<CXmlListBox>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& list = static_cast<CUiListBox&>(widget);
    const auto& source = *As<CXmlListBox>(element);
    const UiWeak<CUiFrame> alive(&list);
    list.SetTextInsets(source.textInsets);
    if (CUiFontString* made = MakePart<CUiFontString>(*this, list, source.fontString.get()); made && alive)
        list.SetFontString(made);
}

void CUi::ApplyMessageFrameElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::MessageFrame || !As<CXmlMessageFrame>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& messages = static_cast<CUiMessageFrame&>(widget);
    const auto& source = *As<CXmlMessageFrame>(element);
    const UiWeak<CUiFrame> alive(&messages);
    if (CUiFontString* made = MakePart<CUiFontString>(*this, messages, source.fontString.get()); made && alive)
        messages.SetFontString(made);
    if (!alive)
        return;
    messages.SetTextInsets(source.textInsets);
    messages.SetMaxLines(source.maxLines);
    messages.SetFadeDuration(source.fadeDuration);
    messages.SetDisplayDuration(source.displayDuration);
}

void CUi::ApplyScrollFrameElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::ScrollFrame || !As<CXmlScrollFrame>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& scroll = static_cast<CUiScrollFrame&>(widget);
    const auto& source = *As<CXmlScrollFrame>(element);
    const UiWeak<CUiFrame> alive(&scroll);
    if (CUiFrame* made = source.scrollChild ? CreateFromElement(&scroll, source.scrollChild.get()) : nullptr;
        made && alive)
        scroll.SetScrollChild(made);
}

void CUi::ApplyWebbrowserElement(CUiLayout& widget, const CXmlLayout& element)
{
    if (widget.GetKind() != UiKind::Webbrowser || !As<CXmlWebbrowser>(element))
        return;
    ApplyFrameElement(widget, element);
    auto& browser = static_cast<CUiWebbrowser&>(widget);
    const auto& source = *As<CXmlWebbrowser>(element);
    const UiWeak<CUiFrame> alive(&browser);
    browser.Init(source.width, source.height);
    if (alive)
        browser.SetHomeURL(source.url);
}
