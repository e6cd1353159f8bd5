#include "platform/text/Unicode.h"
#include "ui/lua/BindingsDetail.h"
#include "ui/lua/Objects.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/Ui.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

CUiButton& Button(lua_State* lua)
{
    return UiLuaSelf<CUiButton>(lua, UiIsButtonKind);
}

CUiCheckButton& CheckButton(lua_State* lua)
{
    return UiLuaSelf<CUiCheckButton>(lua, UiIsCheckButtonKind);
}

CUiEditBox& EditBox(lua_State* lua)
{
    return UiLuaSelf<CUiEditBox>(lua, UiIsKind<UiKind::EditBox>);
}

CUiFontString& FontString(lua_State* lua)
{
    return UiLuaSelf<CUiFontString>(lua, UiIsKind<UiKind::FontString>);
}

CUiTexture* TextureArgument(lua_State* lua)
{
    luaL_checktype(lua, 2, LUA_TTABLE);
    return static_cast<CUiTexture*>(UiLuaOptObject(lua, 2, UiIsKind<UiKind::Texture>));
}

/// A name that matches none of the table's raises the error whose value is the stack top.
template <std::size_t Count>
std::size_t Keyword(lua_State* lua, int index, const std::array<const char*, Count>& names)
{
    const std::string_view name = luaL_checkstring(lua, index);
    for (std::size_t i = 0; i < Count; ++i) {
        if (name == names[i])
            return i;
    }
    return Count;
}

// Button

template <CUiTexture* (CUiButton::*Get)() const>
int GetTexture(lua_State* lua)
{
    UiLuaPushObject(lua, (Button(lua).*Get)());
    return 1;
}

template <void (CUiButton::*Set)(CUiTexture*)>
int SetTexture(lua_State* lua)
{
    CUiButton& button = Button(lua);
    CUiTexture* texture = TextureArgument(lua);
    (button.*Set)(texture);
    return 0;
}

template <CUiFontString* (CUiButton::*Get)() const>
int GetFontString(lua_State* lua)
{
    UiLuaPushObject(lua, (Button(lua).*Get)());
    return 1;
}

int ButtonSetText(lua_State* lua)
{
    Button(lua).SetText(UiLuaOptText(lua, 2));
    return 0;
}

int ButtonGetText(lua_State* lua)
{
    const CUiFontString* text = Button(lua).GetNormalText();
    if (!text)
        return 0;
    UiLuaPushWide(lua, text->GetText());
    return 1;
}

int GetTextWidth(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Button(lua).GetTextWidth()});
}

int GetTextHeight(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Button(lua).GetTextHeight()});
}

template <void (CUiButton::*Operation)()>
int Lock(lua_State* lua)
{
    (Button(lua).*Operation)();
    return 0;
}

int SetTextAnchor(lua_State* lua)
{
    CUiButton& button = Button(lua);
    const UiAnchor anchor = UiLuaReadAnchor(lua, button);
    button.SetTextAnchor(anchor);
    return 0;
}

int ButtonSetTextColor(lua_State* lua)
{
    CUiButton& button = Button(lua);
    const UiColor color = UiLuaReadColor(lua, 2);
    button.SetTextColor(color.red, color.green, color.blue);
    return 0;
}

int IsButtonPushed(lua_State* lua)
{
    constexpr std::array<const char*, 4> kNames = {"LeftButton", "RightButton", "MiddleButton", "OtherButton"};
    CUiButton& button = Button(lua);
    const std::size_t index = Keyword(lua, 2, kNames);
    if (index == kNames.size())
        return lua_error(lua);
    lua_pushboolean(lua, button.GetPressedFrame(static_cast<UiMouseButton>(index)) == &button);
    return 1;
}

// Check and radio buttons

int GetCheckedTexture(lua_State* lua)
{
    UiLuaPushObject(lua, CheckButton(lua).GetCheckedTexture());
    return 1;
}

int GetDisabledCheckTexture(lua_State* lua)
{
    UiLuaPushObject(lua, CheckButton(lua).GetDisabledCheckedTexture());
    return 1;
}

int SetChecked(lua_State* lua)
{
    CUiCheckButton& button = CheckButton(lua);
    button.SetChecked(lua_toboolean(lua, 2) != 0);
    return 0;
}

int IsChecked(lua_State* lua)
{
    lua_pushboolean(lua, CheckButton(lua).IsChecked());
    return 1;
}

int GetGroupId(lua_State* lua)
{
    const auto& button = UiLuaSelf<CUiRadioButton>(lua, UiIsKind<UiKind::RadioButton>);
    return UiLuaPushNumbers(lua, {static_cast<double>(button.GetGroupId())});
}

// Edit box

int SetFocus(lua_State* lua)
{
    EditBox(lua).SetFocus();
    return 0;
}

int ClearFocus(lua_State* lua)
{
    EditBox(lua).ClearFocus();
    return 0;
}

/// A password box's text is told only to the interface's own files, which hand it to the login.
bool HidesText(lua_State* lua, const CUiEditBox& box)
{
    return box.IsPassword() && !UiLuaIsOwnCall(lua);
}

int EditGetText(lua_State* lua)
{
    const CUiEditBox& box = EditBox(lua);
    const std::string text = HidesText(lua, box) ? std::string() : platform::Utf16ToUtf8(box.GetTextW());
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

int EditSetText(lua_State* lua)
{
    EditBox(lua).SetText(UiLuaOptText(lua, 2));
    return 0;
}

int SetNumber(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    if (lua_isstring(lua, 2)) {
        const std::u16string text = platform::Utf8ToUtf16(UiLuaOptText(lua, 2));
        box.SetTextW(text.c_str());
    }
    return 0;
}

/// The decimal number that the text starts with, after blanks: digits with a point and an exponent, whatever the
/// user's locale. A text that starts otherwise, also with "inf", "nan" or a hexadecimal "0x", reads as 0.
double LeadingDecimal(std::string_view text)
{
    const auto digit = [&text](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    if (!digit(start) && !(start < text.size() && text[start] == '.' && digit(start + 1)))
        return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return start ? -HUGE_VAL : HUGE_VAL;
    return error == std::errc{} ? value : 0.0;
}

int GetNumber(lua_State* lua)
{
    const CUiEditBox& box = EditBox(lua);
    const std::string text = HidesText(lua, box) ? std::string() : platform::Utf16ToUtf8(box.GetTextW());
    return UiLuaPushNumbers(lua, {LeadingDecimal(text)});
}

int EditSetTextColor(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    const UiColor color = UiLuaReadColor(lua, 2);
    box.SetTextColor(color.red, color.green, color.blue);
    return 0;
}

int SetTextInset(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    box.SetTextInsets(UiLuaReadInsets(lua));
    return 0;
}

int SetCaretColor(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    box.SetCaretColor(PackColor(UiLuaReadColor(lua, 2)));
    return 0;
}

int GetCaretColor(lua_State* lua)
{
    const UiColor color = UnpackColor(EditBox(lua).GetCaretColor());
    return UiLuaPushNumbers(lua, {color.red, color.green, color.blue});
}

int AddHistoryLine(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    std::size_t length = 0;
    const char* text = luaL_checklstring(lua, 2, &length);
    box.AddHistoryLine({text, length});
    return 0;
}

int HighlightText(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    if (lua_gettop(lua) < 2) {
        box.HighlightText(0, -1);
        return 0;
    }
    const auto start = UiLuaCheckInt(lua, 2);
    const auto end = UiLuaCheckInt(lua, 3);
    box.HighlightText(start, end);
    return 0;
}

int InsertChar(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    if (lua_isstring(lua, 2))
        box.InsertChar(UiLuaOptText(lua, 2));
    return 0;
}

int InsertText(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    if (lua_isstring(lua, 2))
        box.InsertText(UiLuaOptText(lua, 2));
    return 0;
}

int SetPasswordMode(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    box.SetPassword(lua_toboolean(lua, 2) != 0);
    return 0;
}

int SetPlaceCaret(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    box.SetPlaceCaret(UiLuaOptInt(lua, 2, 0));
    return 0;
}

int GetMultiMaxLines(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(EditBox(lua).GetMultiMaxLines())});
}

int GetMultiRangeLines(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(EditBox(lua).GetMultiRangeLines())});
}

int GetMultiFirstLine(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(EditBox(lua).GetMultiFirstLine())});
}

int SetMultiFirstLine(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    box.SetMultiFirstLine(UiLuaCheckInt(lua, 2));
    return 0;
}

int SetKeyboardInputEnable(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    box.SetKeyboardInputEnable(lua_toboolean(lua, 2) != 0);
    return 0;
}

int EditSetRTL(lua_State* lua)
{
    CUiEditBox& box = EditBox(lua);
    box.SetRTL(lua_toboolean(lua, 2) != 0);
    return 0;
}

// Font string

int TextSetText(lua_State* lua)
{
    FontString(lua).SetText(UiLuaOptText(lua, 2));
    return 0;
}

int TextGetText(lua_State* lua)
{
    UiLuaPushWide(lua, FontString(lua).GetText());
    return 1;
}

SkFontWeight WeightOf(lua_State* lua)
{
    constexpr std::array<const char*, 3> kNames = {"THIN", "NORMAL", "BOLD"};
    const std::string_view name = UiLuaOptText(lua, 4);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            return static_cast<SkFontWeight>(i);
    }
    return static_cast<SkFontWeight>(1);
}

SkFontOutline OutlineOf(lua_State* lua)
{
    constexpr std::array<const char*, 3> kNames = {"NONE", "NORMAL", "THICK"};
    const std::string_view name = UiLuaOptText(lua, 5);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            return static_cast<SkFontOutline>(i);
    }
    return SkFontOutline::None;
}

int SetFont(lua_State* lua)
{
    CUiFontString& text = FontString(lua);
    const char* name = luaL_checkstring(lua, 2);
    const auto height = UiLuaCheckInt(lua, 3);
    lua_pushboolean(lua, text.SetFont(name, height, WeightOf(lua), OutlineOf(lua)));
    return 1;
}

int SetFontSize(lua_State* lua)
{
    CUiFontString& text = FontString(lua);
    const auto height = UiLuaCheckInt(lua, 2);
    if (const CSkFontType* font = text.GetFont()) {
        if (CSkFontType* resized =
                CSkFontType::Create(font->GetFace().name, height, font->GetFace().weight, font->GetFace().outline))
            text.SetFontObject(resized);
    }
    return 0;
}

int HideLastDot(lua_State* lua)
{
    FontString(lua).HideLastDot(true);
    return 0;
}

int IsDrawDot(lua_State* lua)
{
    lua_pushboolean(lua, FontString(lua).IsDrawDot());
    return 1;
}

int SetJustifyHType(lua_State* lua)
{
    constexpr std::array<const char*, 3> kNames = {"LEFT", "CENTER", "RIGHT"};
    CUiFontString& text = FontString(lua);
    const std::size_t index = Keyword(lua, 2, kNames);
    if (index < kNames.size())
        text.SetJustifyH(static_cast<UiJustifyH>(index));
    return 0;
}

int GetDisplayWidth(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {FontString(lua).GetDisplayWidth(CUiFontString::WidthMode::AllLines)});
}

int TextSetRTL(lua_State* lua)
{
    CUiFontString& text = FontString(lua);
    text.SetRTL(lua_toboolean(lua, 2) != 0);
    return 0;
}

int GetPaintLines(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(FontString(lua).GetPaintLines())});
}

} // namespace

const luaL_Reg kUiLuaButtonMethods[] = {
    {"GetNormalTexture", GetTexture<&CUiButton::GetNormalTexture>},
    {"SetNormalTexture", SetTexture<&CUiButton::SetNormalTexture>},
    {"GetPushedTexture", GetTexture<&CUiButton::GetPushedTexture>},
    {"SetPushedTexture", SetTexture<&CUiButton::SetPushedTexture>},
    {"GetDisabledTexture", GetTexture<&CUiButton::GetDisabledTexture>},
    {"SetDisabledTexture", SetTexture<&CUiButton::SetDisabledTexture>},
    {"GetHighlightTexture", GetTexture<&CUiButton::GetHighlightTexture>},
    {"SetHighlightTexture", SetTexture<&CUiButton::SetHighlightTexture>},
    {"GetNormalText", GetFontString<&CUiButton::GetNormalText>},
    {"GetDisabledText", GetFontString<&CUiButton::GetDisabledText>},
    {"GetHighlightText", GetFontString<&CUiButton::GetHighlightText>},
    {"SetText", ButtonSetText},
    {"GetText", ButtonGetText},
    {"GetTextWidth", GetTextWidth},
    {"GetTextHeight", GetTextHeight},
    {"LockHighlight", Lock<&CUiButton::LockHighlight>},
    {"UnlockHighlight", Lock<&CUiButton::UnlockHighlight>},
    {"LockPushed", Lock<&CUiButton::LockPushed>},
    {"UnlockPushed", Lock<&CUiButton::UnlockPushed>},
    {"SetTextAnchor", SetTextAnchor},
    {"SetTextColor", ButtonSetTextColor},
    {"IsButtonPushed", IsButtonPushed},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaCheckButtonMethods[] = {
    {"GetCheckedTexture", GetCheckedTexture},
    {"GetDisabledCheckTexture", GetDisabledCheckTexture},
    {"SetChecked", SetChecked},
    {"IsChecked", IsChecked},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaRadioButtonMethods[] = {
    {"GetGroupId", GetGroupId},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaEditBoxMethods[] = {
    {"SetFocus", SetFocus},
    {"ClearFocus", ClearFocus},
    {"GetText", EditGetText},
    {"SetText", EditSetText},
    {"SetNumber", SetNumber},
    {"GetNumber", GetNumber},
    {"SetTextColor", EditSetTextColor},
    {"SetTextInset", SetTextInset},
    {"SetCaretColor", SetCaretColor},
    {"GetCaretColor", GetCaretColor},
    {"AddHistoryLine", AddHistoryLine},
    {"HighlightText", HighlightText},
    {"InsertChar", InsertChar},
    {"InsertText", InsertText},
    {"SetPasswordMode", SetPasswordMode},
    {"SetPlaceCaret", SetPlaceCaret},
    {"GetMultiMaxLines", GetMultiMaxLines},
    {"GetMultiRangeLines", GetMultiRangeLines},
    {"GetMultiFirstLine", GetMultiFirstLine},
    {"SetMultiFirstLine", SetMultiFirstLine},
    {"SetKeyboardInputEnable", SetKeyboardInputEnable},
    {"SetRTL", EditSetRTL},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaFontStringMethods[] = {
    {"SetText", TextSetText},
    {"GetText", TextGetText},
    {"SetFont", SetFont},
    {"SetFontSize", SetFontSize},
    {"HideLastDot", HideLastDot},
    {"IsDrawDot", IsDrawDot},
    {"SetJustifyHType", SetJustifyHType},
    {"GetDisplayWidth", GetDisplayWidth},
    {"SetRTL", TextSetRTL},
    {"GetPaintLines", GetPaintLines},
    {nullptr, nullptr},
};
