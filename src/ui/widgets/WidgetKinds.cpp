#include "ui/widgets/WidgetKinds.h"

#include "ui/web/UiWebbrowser.h"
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
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"

namespace {

template <class Widget>
CUiLayout* Create(std::string_view name, CUiLayout* parent, CUi* ui)
{
    return new Widget(name, parent, ui);
}

/// In the order of UiKind.
constexpr UiKindInfo kKinds[] = {
    {UiKind::Layout, "", "_uiLua.Layout"},
    {UiKind::FontString, "FontString", "_uiLua.FontString", Create<CUiFontString>, &CUi::ApplyFontStringElement},
    {UiKind::Texture, "Texture", "_uiLua.Texture", Create<CUiTexture>, &CUi::ApplyTextureElement},
    {UiKind::Frame, "Frame", "_uiLua.Frame", Create<CUiFrame>, &CUi::ApplyFrameElement},
    {UiKind::Model, "Model", "_uiLua.Model", Create<CUiModel>, &CUi::ApplyModelElement},
    {UiKind::Button, "Button", "_uiLua.Button", Create<CUiButton>, &CUi::ApplyButtonElement},
    {UiKind::CheckButton, "CheckButton", "_uiLua.CheckButton", Create<CUiCheckButton>, &CUi::ApplyCheckButtonElement},
    {UiKind::RadioButton, "RadioButton", "_uiLua.RadioButton", Create<CUiRadioButton>, &CUi::ApplyRadioButtonElement},
    {UiKind::StatusBar, "StatusBar", "_uiLua.StatusBar", Create<CUiStatusBar>, &CUi::ApplyStatusBarElement},
    {UiKind::Slider, "Slider", "_uiLua.Slider", Create<CUiSlider>, &CUi::ApplySliderElement},
    {UiKind::EditBox, "EditBox", "_uiLua.EditBox", Create<CUiEditBox>, &CUi::ApplyEditBoxElement},
    {UiKind::ListBox, "ListBox", "_uiLua.ListBox", Create<CUiListBox>, &CUi::ApplyListBoxElement},
    {UiKind::MessageFrame, "MessageFrame", "_uiLua.MessageFrame", Create<CUiMessageFrame>,
     &CUi::ApplyMessageFrameElement},
    {UiKind::ScrollFrame, "ScrollFrame", "_uiLua.ScrollFrame", Create<CUiScrollFrame>, &CUi::ApplyScrollFrameElement},
    {UiKind::Tooltip, "GameTooltip", "_uiLua.Tooltip", Create<CUiTooltip>, &CUi::ApplyFrameElement},
    {UiKind::Webbrowser, "Webbrowser", "_uiLua.Webbrowser", Create<CUiWebbrowser>, &CUi::ApplyWebbrowserElement},
};

} // namespace

const UiKindInfo* FindUiKind(UiKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kKinds) ? &kKinds[index] : nullptr;
}

const UiKindInfo* FindUiKind(std::string_view elementName)
{
    for (const UiKindInfo& info : kKinds) {
        if (info.kind != UiKind::Layout && elementName == info.elementName)
            return &info;
    }
    return nullptr;
}
