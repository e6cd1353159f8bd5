#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/core/Numeric.h"
#include "platform/text/Unicode.h"
#include "ui/lua/BindingsDetail.h"
#include "ui/lua/Objects.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/MessageFrame.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/StatusBar.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

template <class Widget, UiKind Kind>
Widget& Self(lua_State* lua)
{
    return UiLuaSelf<Widget>(lua, UiIsKind<Kind>);
}

constexpr auto ListBox = Self<CUiListBox, UiKind::ListBox>;
constexpr auto Messages = Self<CUiMessageFrame, UiKind::MessageFrame>;
constexpr auto Scroll = Self<CUiScrollFrame, UiKind::ScrollFrame>;
constexpr auto Slider = Self<CUiSlider, UiKind::Slider>;
constexpr auto StatusBar = Self<CUiStatusBar, UiKind::StatusBar>;
constexpr auto Texture = Self<CUiTexture, UiKind::Texture>;

float Number(lua_State* lua, int index)
{
    return static_cast<float>(luaL_checknumber(lua, index));
}

int Integer(lua_State* lua, int index)
{
    return UiLuaCheckInt(lua, index);
}

// List box

int ListClear(lua_State* lua)
{
    ListBox(lua).Clear();
    return 0;
}

int InsertItem(lua_State* lua)
{
    CUiListBox& list = ListBox(lua);
    std::size_t length = 0;
    const char* text = luaL_checklstring(lua, 2, &length);
    const int index = UiLuaOptInt(lua, 3, -1);
    const std::u16string wide = platform::Utf8ToUtf16({text, length});
    list.InsertItem(index, wide.c_str());
    return 0;
}

int RemoveItem(lua_State* lua)
{
    CUiListBox& list = ListBox(lua);
    list.RemoveItem(Integer(lua, 2));
    return 0;
}

int SetTopItem(lua_State* lua)
{
    CUiListBox& list = ListBox(lua);
    list.SetTopItem(Integer(lua, 2));
    return 0;
}

int GetTopItem(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(ListBox(lua).GetTopItem())});
}

int GetItemSize(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(ListBox(lua).GetItemSize())});
}

int SetItemChecked(lua_State* lua)
{
    CUiListBox& list = ListBox(lua);
    const int index = Integer(lua, 2);
    luaL_checktype(lua, 3, LUA_TBOOLEAN);
    list.SetItemChecked(index, lua_toboolean(lua, 3) != 0);
    return 0;
}

int IsItemChecked(lua_State* lua)
{
    CUiListBox& list = ListBox(lua);
    lua_pushboolean(lua, list.IsItemChecked(Integer(lua, 2)));
    return 1;
}

int GetCurrentItem(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(ListBox(lua).GetCurrentItem())});
}

int SetItemHeight(lua_State* lua)
{
    CUiListBox& list = ListBox(lua);
    list.SetItemHeight(Number(lua, 2));
    return 0;
}

int GetItemHeight(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {ListBox(lua).GetItemHeight()});
}

// Message frame

int AddMessage(lua_State* lua)
{
    CUiMessageFrame& frame = Messages(lua);
    UiColor color;
    if (lua_isnumber(lua, 3)) {
        color = UiLuaReadColor(lua, 3);
    } else if (const CUiFontString* text = frame.GetFontString()) {
        color = text->GetColor();
    }
    frame.AddMessage(UiLuaOptText(lua, 2), PackColor(color));
    return 0;
}

int GetLines(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(Messages(lua).GetLines())});
}

int GetPosition(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(Messages(lua).GetPosition())});
}

int SetPosition(lua_State* lua)
{
    CUiMessageFrame& frame = Messages(lua);
    // The times restart even when the argument turns out to be bad.
    frame.ResetTime();
    frame.SetPosition(Integer(lua, 2));
    return 0;
}

template <void (CUiMessageFrame::*Operation)()>
int Call(lua_State* lua)
{
    (Messages(lua).*Operation)();
    return 0;
}

int MessageSetFontSize(lua_State* lua)
{
    CUiMessageFrame& frame = Messages(lua);
    const std::int32_t height = UiLuaCheckInt(lua, 2);
    CUiFontString* text = frame.GetFontString();
    const CSkFontType* font = text ? text->GetFont() : nullptr;
    if (!font)
        return 0;
    if (CSkFontType* resized =
            CSkFontType::Create(font->GetFace().name, height, font->GetFace().weight, font->GetFace().outline)) {
        text->SetFontObject(resized);
        frame.Relayout();
    }
    return 0;
}

int EnableHyperlink(lua_State* lua)
{
    CUiMessageFrame& frame = Messages(lua);
    frame.EnableHyperlink(lua_toboolean(lua, 2) != 0);
    return 0;
}

int SetLineBytes(lua_State* lua)
{
    CUiMessageFrame& frame = Messages(lua);
    frame.SetLineBytes(Integer(lua, 2));
    return 0;
}

int GetPageLines(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(Messages(lua).GetPageLines())});
}

int GetMessageFontString(lua_State* lua)
{
    UiLuaPushObject(lua, Messages(lua).GetFontString());
    return 1;
}

// Scroll frame

int SetVerticalScroll(lua_State* lua)
{
    CUiScrollFrame& frame = Scroll(lua);
    frame.SetVerticalScroll(Number(lua, 2));
    return 0;
}

int SetHorizontalScroll(lua_State* lua)
{
    CUiScrollFrame& frame = Scroll(lua);
    frame.SetHorizontalScroll(Number(lua, 2));
    return 0;
}

/// Scripts have always read 1 here, whatever the offset, and rely on that.
int GetScrollOne(lua_State* lua)
{
    Scroll(lua);
    return UiLuaPushNumbers(lua, {1.0});
}

int SetScrollRange(lua_State* lua)
{
    CUiScrollFrame& frame = Scroll(lua);
    const float horizontal = Number(lua, 2);
    const float vertical = Number(lua, 3);
    frame.SetScrollRange(horizontal, vertical);
    return 0;
}

int GetScrollRange(lua_State* lua)
{
    const CSkVector2 range = Scroll(lua).GetScrollRange();
    return UiLuaPushNumbers(lua, {range.x, range.y});
}

int UpdateScrollChildRect(lua_State* lua)
{
    Scroll(lua).UpdateScrollChildRect();
    return 0;
}

// Slider

int SliderSetMaxValue(lua_State* lua)
{
    CUiSlider& slider = Slider(lua);
    slider.SetMaxValue(Number(lua, 2));
    return 0;
}

int SliderGetMaxValue(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Slider(lua).GetMaxValue()});
}

int SliderSetMinValue(lua_State* lua)
{
    CUiSlider& slider = Slider(lua);
    slider.SetMinValue(Number(lua, 2));
    return 0;
}

int SliderGetMinValue(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Slider(lua).GetMinValue()});
}

int SetMinMaxValues(lua_State* lua)
{
    CUiSlider& slider = Slider(lua);
    const bool hasMinimum = lua_isnumber(lua, 2) != 0;
    const bool hasMaximum = lua_isnumber(lua, 3) != 0;
    const auto minimum = static_cast<float>(lua_tonumber(lua, 2));
    const auto maximum = static_cast<float>(lua_tonumber(lua, 3));
    const UiWeak<CUiFrame> alive(&slider);
    if (hasMinimum)
        slider.SetMinValue(minimum);
    if (hasMaximum && alive)
        slider.SetMaxValue(maximum);
    return 0;
}

int GetMinMaxValues(lua_State* lua)
{
    const CUiSlider& slider = Slider(lua);
    return UiLuaPushNumbers(lua, {slider.GetMinValue(), slider.GetMaxValue()});
}

int SliderSetValue(lua_State* lua)
{
    CUiSlider& slider = Slider(lua);
    slider.SetValue(Number(lua, 2));
    return 0;
}

int SliderGetValue(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Slider(lua).GetValue()});
}

int SetValueStepMode(lua_State* lua)
{
    CUiSlider& slider = Slider(lua);
    const std::string_view mode = luaL_checkstring(lua, 2);
    if (mode == "INT")
        slider.SetValueStepMode(UiStepMode::Int);
    else if (mode == "FLOAT")
        slider.SetValueStepMode(UiStepMode::Float);
    return 0;
}

int GetValueStepMode(lua_State* lua)
{
    switch (Slider(lua).GetValueStepMode()) {
    case UiStepMode::Int: lua_pushstring(lua, "INT"); break;
    case UiStepMode::Float: lua_pushstring(lua, "FLOAT"); break;
    default: lua_pushnil(lua); break;
    }
    return 1;
}

// Status bar

int BarSetMaxValue(lua_State* lua)
{
    CUiStatusBar& bar = StatusBar(lua);
    bar.SetMaxValue(Number(lua, 2));
    return 0;
}

int BarGetMaxValue(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {StatusBar(lua).GetMaxValue()});
}

int BarSetMinValue(lua_State* lua)
{
    CUiStatusBar& bar = StatusBar(lua);
    bar.SetMinValue(Number(lua, 2));
    return 0;
}

int BarGetMinValue(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {StatusBar(lua).GetMinValue()});
}

int BarSetValue(lua_State* lua)
{
    CUiStatusBar& bar = StatusBar(lua);
    bar.SetValue(Number(lua, 2));
    return 0;
}

int BarGetValue(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {StatusBar(lua).GetValue()});
}

int SetBarColor(lua_State* lua)
{
    CUiStatusBar& bar = StatusBar(lua);
    bar.SetBarColor(UiLuaReadColor(lua, 2));
    return 0;
}

int GetBarColor(lua_State* lua)
{
    const UiColor& color = StatusBar(lua).GetBarColor();
    return UiLuaPushNumbers(lua, {color.red, color.green, color.blue, color.alpha});
}

// Texture

int SetFile(lua_State* lua)
{
    CUiTexture& texture = Texture(lua);
    if (lua_isstring(lua, 2))
        texture.SetFile(UiLuaOptText(lua, 2));
    return 0;
}

int SetRotate(lua_State* lua)
{
    CUiTexture& texture = Texture(lua);
    if (lua_isnumber(lua, 2))
        texture.SetRotate(static_cast<float>(lua_tonumber(lua, 2)));
    return 0;
}

int SetMaskFile(lua_State* lua)
{
    CUiTexture& texture = Texture(lua);
    if (lua_isstring(lua, 2))
        texture.SetMaskFile(UiLuaOptText(lua, 2));
    return 0;
}

int SetTexture(lua_State* lua)
{
    CUiTexture& texture = Texture(lua);
    CUiLayout* other = UiLuaToObject(lua, 2);
    if (lua_type(lua, 2) == LUA_TSTRING)
        texture.SetFile(UiLuaOptText(lua, 2));
    else if (other != nullptr && other->GetKind() == UiKind::Texture)
        texture.CopyFrom(static_cast<CUiTexture*>(other));
    else
        texture.SetFile({});
    return 0;
}

int SetAlphaMode(lua_State* lua)
{
    constexpr std::array<const char*, 4> kNames = {"DISABLE", "BLEND", "ADD", "LUMINANCE"};
    CUiTexture& texture = Texture(lua);
    const std::string_view name = luaL_checkstring(lua, 2);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            texture.SetAlphaMode(static_cast<UiAlphaMode>(i));
    }
    return 0;
}

int SetLuminance(lua_State* lua)
{
    CUiTexture& texture = Texture(lua);
    texture.SetAlphaMode(lua_toboolean(lua, 2) ? UiAlphaMode::Luminance : UiAlphaMode::Blend);
    return 0;
}

int SetTexCoord(lua_State* lua)
{
    CUiTexture& texture = Texture(lua);
    const auto get = [lua](int index, float fallback) {
        return lua_isnumber(lua, index) ? static_cast<float>(lua_tonumber(lua, index)) : fallback;
    };
    const UiTexCoords rectangle{get(2, 0.0f), get(4, 0.0f), get(3, 1.0f), get(5, 1.0f)};
    texture.SetTexCoords({&rectangle, 1});
    return 0;
}

int SetCooldown(lua_State* lua)
{
    CUiTexture& texture = Texture(lua);
    const float total = Number(lua, 2);
    const float remaining = Number(lua, 3);
    texture.SetCooldown(total, remaining);
    return 0;
}

constexpr long long kMaxAnimationFrames = 256 * 256;

int SetAnimation(lua_State* lua)
{
    // Keeps the outer edge of each cell out, against bleeding from its neighbours.
    constexpr float kInset = 1.0f / 256.0f;
    CUiTexture& texture = Texture(lua);
    std::size_t length = 0;
    const char* file = luaL_checklstring(lua, 2, &length);
    const float speed = Number(lua, 3);
    const int columns = Integer(lua, 4);
    const int first = Integer(lua, 5);
    const int count = Integer(lua, 6);
    const float inset = lua_isboolean(lua, 7) && lua_toboolean(lua, 7) ? kInset : 0.0f;
    texture.SetFile({file, length});
    texture.ClearTexCoords();
    // A sheet without columns has no cells. Frames past the last row lie below the sheet, as they are numbered; no
    // animation has more than kMaxAnimationFrames, so that a huge count cannot take all memory.
    std::vector<UiTexCoords> cells;
    if (columns > 0 && count > 0) {
        const long long frames = std::min(static_cast<long long>(count), kMaxAnimationFrames);
        const float cell = 1.0f / static_cast<float>(columns);
        cells.reserve(static_cast<std::size_t>(frames));
        for (long long n = first; n < static_cast<long long>(first) + frames; ++n) {
            const auto row = static_cast<float>(n / columns);
            const auto column = static_cast<float>(n % columns);
            cells.push_back(
                {inset + column * cell, inset + row * cell, column * cell + cell - inset, row * cell + cell - inset});
        }
    }
    texture.SetTexCoords(cells);
    texture.SetAnimationSpeed(speed);
    return 0;
}

int PlayAnimation(lua_State* lua)
{
    Texture(lua).PlayAnimation();
    return 0;
}

int GetAnimationProgress(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Texture(lua).GetAnimationProgress()});
}

int Reload(lua_State* lua)
{
    Texture(lua).Reload();
    return 0;
}

// Model view

CUiModel& Model(lua_State* lua)
{
    return UiLuaSelf<CUiModel>(lua, UiIsKind<UiKind::Model>);
}

int SetTargetBone(lua_State* lua)
{
    CUiModel& model = Model(lua);
    model.SetTargetBone(luaL_checkstring(lua, 2));
    return 0;
}

int SetTargetRotate(lua_State* lua)
{
    CUiModel& model = Model(lua);
    model.SetTargetRotate(Number(lua, 2));
    return 0;
}

int SetModelOffset(lua_State* lua)
{
    CUiModel& model = Model(lua);
    const auto get = [lua](int index) {
        return lua_isnumber(lua, index) ? static_cast<float>(lua_tonumber(lua, index)) : 0.0f;
    };
    model.SetModelOffset({get(2), get(3), get(4)});
    return 0;
}

int SetAlignmentFrames(lua_State* lua)
{
    CUiModel& model = Model(lua);
    const char* from = luaL_checkstring(lua, 2);
    const char* to = luaL_checkstring(lua, 3);
    const float scale = Number(lua, 4);
    const float value = Number(lua, 5);
    model.SetAlignmentFrames(from, to, scale, value);
    return 0;
}

int ModelSetMaskFile(lua_State* lua)
{
    CUiModel& model = Model(lua);
    model.SetMaskFile(luaL_checkstring(lua, 2));
    return 0;
}

int SetCameraPosition(lua_State* lua)
{
    CUiModel& model = Model(lua);
    const float x = Number(lua, 2);
    const float y = Number(lua, 3);
    const float z = Number(lua, 4);
    model.SetCameraPosition({-x, -y, -z});
    return 0;
}

int SetDefaultTexture(lua_State* lua)
{
    CUiModel& model = Model(lua);
    CUiLayout* texture = UiLuaToObject(lua, 2);
    model.SetDefaultTexture(texture != nullptr && texture->GetKind() == UiKind::Texture ? texture : nullptr);
    return 0;
}

int SetComponent(lua_State* lua)
{
    CUiModel& model = Model(lua);
    const char* part = luaL_checkstring(lua, 2);
    const char* component = luaL_checkstring(lua, 3);
    if (CSkEntity* entity = model.GetModelEntity())
        SkEntity_SetPaperdollComponent(*entity, part, component);
    return 0;
}

int SetComponentColors(lua_State* lua)
{
    CUiModel& model = Model(lua);
    const char* part = luaL_checkstring(lua, 2);
    UiColor first{Number(lua, 3), Number(lua, 4), Number(lua, 5), 1.0f};
    UiColor second{Number(lua, 6), Number(lua, 7), Number(lua, 8), 1.0f};
    if (CSkEntity* entity = model.GetModelEntity())
        SkEntity_SetPaperdollComponentColors(*entity, part, PackColor(first), PackColor(second));
    return 0;
}

int SetDyeFXColors(lua_State* lua)
{
    CUiModel& model = Model(lua);
    std::array<std::uint32_t, 4> colors{};
    for (int i = 0; i < 4; ++i)
        colors[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(FloatToInt<std::int64_t>(luaL_checknumber(lua, 2 + i)));
    model.SetDyeFXColors(colors);
    return 0;
}

int GetMaterialCount(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(Model(lua).GetMaterialCount())});
}

int CanDyeFXColors(lua_State* lua)
{
    CUiModel& model = Model(lua);
    // Counted from 1 here and from 0 by the model; a number out of the range of either has no material.
    const int number = UiLuaCheckInt(lua, 2);
    std::array<bool, 4> layers{};
    if (number < 1 || !model.CanDyeFXColors(number - 1, layers))
        return 0;
    lua_pushboolean(lua, 1);
    for (const bool layer : layers)
        lua_pushboolean(lua, layer);
    return 5;
}

int Build(lua_State* lua)
{
    if (CSkEntity* entity = Model(lua).GetModelEntity())
        SkEntity_BuildPaperdolls(*entity, false);
    return 0;
}

int ModelPlayMotion(lua_State* lua)
{
    CUiModel& model = Model(lua);
    const char* name = luaL_checkstring(lua, 2);
    if (CSkEntity* entity = model.GetModelEntity())
        SkEntity_PlayMotion(*entity, name, 0.0f, true);
    return 0;
}

int IsPaperdoll(lua_State* lua)
{
    CSkEntity* entity = Model(lua).GetModelEntity();
    if (!entity || !SkEntity_FindBreadthFirst<ISkPaperdoll>(*entity))
        return 0;
    lua_pushboolean(lua, 1);
    return 1;
}

int InserLinkFrame(lua_State* lua)
{
    CUiModel& model = Model(lua);
    const char* name = luaL_checkstring(lua, 2);
    const float x = Number(lua, 3);
    const float y = Number(lua, 4);
    const float z = Number(lua, 5);
    model.InsertLinkFrame(name, x, y, z);
    return 0;
}

int ReleaseModel(lua_State* lua)
{
    Model(lua).SetModel({});
    return 0;
}

} // namespace

const luaL_Reg kUiLuaListBoxMethods[] = {
    {"Clear", ListClear},
    {"InsertItem", InsertItem},
    {"RemoveItem", RemoveItem},
    {"SetTopItem", SetTopItem},
    {"GetTopItem", GetTopItem},
    {"GetItemSize", GetItemSize},
    {"SetItemChecked", SetItemChecked},
    {"IsItemChecked", IsItemChecked},
    {"GetCurrentItem", GetCurrentItem},
    {"SetItemHeight", SetItemHeight},
    {"GetItemHeight", GetItemHeight},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaMessageFrameMethods[] = {
    {"AddMessage", AddMessage},
    {"GetLines", GetLines},
    {"GetPosition", GetPosition},
    {"SetPosition", SetPosition},
    {"ResetTime", Call<&CUiMessageFrame::ResetTime>},
    {"ScrollDown", Call<&CUiMessageFrame::ScrollDown>},
    {"ScrollUp", Call<&CUiMessageFrame::ScrollUp>},
    {"ScrollBottom", Call<&CUiMessageFrame::ScrollBottom>},
    {"ScrollTop", Call<&CUiMessageFrame::ScrollTop>},
    {"ClearText", Call<&CUiMessageFrame::ClearText>},
    {"SetFontSize", MessageSetFontSize},
    {"EnableHyperlink", EnableHyperlink},
    {"SetLineBytes", SetLineBytes},
    {"GetPageLines", GetPageLines},
    {"GetFontString", GetMessageFontString},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaScrollFrameMethods[] = {
    {"SetVerticalScroll", SetVerticalScroll},
    {"GetVerticalScroll", GetScrollOne},
    {"SetHorizontalScroll", SetHorizontalScroll},
    {"GetHorizontalScroll", GetScrollOne},
    {"SetScrollRange", SetScrollRange},
    {"GetScrollRange", GetScrollRange},
    {"UpdateScrollChildRect", UpdateScrollChildRect},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaSliderMethods[] = {
    {"SetMaxValue", SliderSetMaxValue},
    {"GetMaxValue", SliderGetMaxValue},
    {"SetMinValue", SliderSetMinValue},
    {"GetMinValue", SliderGetMinValue},
    {"SetMinMaxValues", SetMinMaxValues},
    {"GetMinMaxValues", GetMinMaxValues},
    {"SetValue", SliderSetValue},
    {"GetValue", SliderGetValue},
    {"SetValueStepMode", SetValueStepMode},
    {"GetValueStepMode", GetValueStepMode},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaStatusBarMethods[] = {
    {"SetMaxValue", BarSetMaxValue}, {"GetMaxValue", BarGetMaxValue}, {"SetMinValue", BarSetMinValue},
    {"GetMinValue", BarGetMinValue}, {"SetValue", BarSetValue},       {"GetValue", BarGetValue},
    {"SetBarColor", SetBarColor},    {"GetBarColor", GetBarColor},    {nullptr, nullptr},
};

const luaL_Reg kUiLuaTextureMethods[] = {
    {"SetFile", SetFile},
    {"SetRotate", SetRotate},
    {"SetMaskFile", SetMaskFile},
    {"SetTexture", SetTexture},
    {"SetAlphaMode", SetAlphaMode},
    {"SetLuminance", SetLuminance},
    {"SetTexCoord", SetTexCoord},
    {"SetCooldown", SetCooldown},
    {"SetAnimation", SetAnimation},
    {"PlayAnimation", PlayAnimation},
    {"GetAnimationProgress", GetAnimationProgress},
    {"Reload", Reload},
    {nullptr, nullptr},
};

// The windows of the game add their own model methods to this table: the unit, pet, servant and item views.
const luaL_Reg kUiLuaModelMethods[] = {
    {"SetTargetBone", SetTargetBone},
    {"SetTargetRotate", SetTargetRotate},
    {"SetModelOffset", SetModelOffset},
    {"SetAlignmentFrames", SetAlignmentFrames},
    {"SetMaskFile", ModelSetMaskFile},
    {"SetCameraPosition", SetCameraPosition},
    {"SetDefaultTexture", SetDefaultTexture},
    {"SetComponent", SetComponent},
    {"SetComponentColors", SetComponentColors},
    {"SetDyeFXColors", SetDyeFXColors},
    {"GetMaterialCount", GetMaterialCount},
    {"CanDyeFXColors", CanDyeFXColors},
    {"Build", Build},
    {"PlayMotion", ModelPlayMotion},
    {"IsPaperdoll", IsPaperdoll},
    {"InserLinkFrame", InserLinkFrame},
    {"ReleaseModel", ReleaseModel},
    {nullptr, nullptr},
};
