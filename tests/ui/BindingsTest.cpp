#include "UiFixture.h"

#include "engine/renderer/ui/TextureBackdrop.h"
#include "ui/lua/Bindings.h"
#include "ui/lua/Objects.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/StatusBar.h"
#include "ui/widgets/Texture.h"

#include <lua.hpp>

#include <limits>

namespace {

using Bindings = UiFixture;

/// Every kind that the factory makes here, by the name of its global.
constexpr std::pair<UiKind, const char*> kKinds[] = {
    {UiKind::FontString, "AText"}, {UiKind::Texture, "ATexture"},       {UiKind::Frame, "AFrame"},
    {UiKind::Button, "AButton"},   {UiKind::CheckButton, "ACheck"},     {UiKind::RadioButton, "ARadio"},
    {UiKind::StatusBar, "ABar"},   {UiKind::Slider, "ASlider"},         {UiKind::EditBox, "AnEdit"},
    {UiKind::ListBox, "AList"},    {UiKind::MessageFrame, "AMessages"}, {UiKind::ScrollFrame, "AScroll"},
    {UiKind::Tooltip, "ATip"},     {UiKind::Model, "AModel"},
};

TEST_F(Bindings, KindsAnswerTheMethodsOfTheirBasesAndShareOneTable)
{
    CUiFrame& parent = MakeFrame("Parent");
    ui->CreateObject(UiKind::RadioButton, "Radio", &parent);
    ui->CreateObject(UiKind::Button, "Push", &parent);
    ui->CreateObject(UiKind::FontString, "Label", &parent);
    ui->CreateObject(UiKind::Texture, "", &parent);
    Run("Push:SetSize(30, 12) Push:RegisterEvent('SOME_EVENT')\n"
        "width = Push:GetWidth()\n"
        "Radio:SetChecked(1) checked = tostring(Radio:IsChecked()) group = Radio:GetGroupId()\n"
        "Radio:GetParent().mark = 'seen' mark = Push:GetParent().mark\n"
        "ok = tostring(pcall(Push.SetNormalTexture, Label, Label))\n"
        "changed = tostring(Label:GetParent() == Parent)");
    EXPECT_EQ(Number("width"), 30);
    EXPECT_EQ(Text("checked"), "true");
    EXPECT_EQ(Number("group"), 0);
    EXPECT_EQ(Text("mark"), "seen");
    EXPECT_EQ(Text("ok"), "false") << "a font string is no button";
    EXPECT_EQ(Text("changed"), "true") << "and it stayed where it was";
    Run("ok = tostring(pcall(Radio.GetGroupId, Push))");
    EXPECT_EQ(Text("ok"), "false") << "a plain button has no group";
}

TEST_F(Bindings, ArgumentReaders)
{
    EXPECT_EQ(UiParseAnchorPoint("CENTER"), UiPoint::Center);
    EXPECT_EQ(UiParseAnchorPoint("topleft"), UiPoint::None);
    EXPECT_STREQ(UiAnchorPointName(UiPoint::BottomRight), "BOTTOMRIGHT");
    EXPECT_EQ(UiAnchorPointName(UiPoint::None), nullptr);

    lua_settop(lua, 0);
    EXPECT_EQ(UiLuaReadColor(lua, 1), (UiColor{1, 1, 1, 1}));
    lua_pushnumber(lua, 0.25);
    lua_pushnumber(lua, 0.5);
    EXPECT_EQ(UiLuaReadColor(lua, 1), (UiColor{0.25f, 0.5f, 1, 1}));
    lua_settop(lua, 0);

    // A number reads as Lua writes it, whole numbers too, which are written apart from Lua; the slot holds the text.
    for (const double number : {0.0, -0.0, 7.0, -12.0, 2.5, 99999999999999.0, -99999999999999.0, 1e14, 1e300,
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        lua_pushnumber(lua, number);
        lua_pushvalue(lua, 1);
        const std::string luaText = lua_tostring(lua, 2);
        lua_pushnil(lua);
        EXPECT_EQ(UiLuaOptText(lua, -3), luaText) << number;
        EXPECT_EQ(lua_type(lua, 1), LUA_TSTRING) << number;
        lua_settop(lua, 0);
    }
    lua_pushboolean(lua, 1);
    EXPECT_EQ(UiLuaOptText(lua, 1, "none"), "none");
    lua_settop(lua, 0);
}

TEST_F(Bindings, LayoutAndFrameMethods)
{
    CUiFrame& parent = MakeFrame("Holder");
    Place(parent, 100, 50, 200, 100);
    parent.SetScale(2.0f);
    ui->CreateObject(UiKind::Frame, "HolderChild", &parent);
    Run("HolderChild:SetSize(10, 10)\n"
        "HolderChild:SetAnchor('TOPLEFT', 'TOPLEFT', '$parent', 5, 6)\n"
        "p, rp, rel, x, y = HolderChild:GetAnchor(-3)\n"
        "top, bottom = HolderChild:GetTop(), HolderChild:GetBottom()\n"
        "HolderChild:ClearAllAnchors() none = table.concat({tostring(HolderChild:GetAnchor())}, ',')\n"
        "bad = tostring(pcall(HolderChild.SetAnchor, HolderChild, 'TOP', 'TOP', nil, 1, 1))\n"
        "HolderChild:RegisterForClicks('LeftButton', 'RightButton')\n"
        "_, clicks = pcall(HolderChild.RegisterForClicks, HolderChild, 'Thumb')\n"
        "drag = tostring(pcall(HolderChild.RegisterForDrag, HolderChild, 'Thumb'))\n"
        "strata = tostring(pcall(HolderChild.SetFrameStrata, HolderChild, 'medium'))\n"
        "Holder:Hide() shown, deep = tostring(HolderChild:IsVisible()), tostring(HolderChild:IsVisible(true))");
    EXPECT_EQ(Text("p") + Text("rp"), "TOPLEFTTOPLEFT");
    EXPECT_EQ(Text("x") + "," + Text("y"), "5,6");
    EXPECT_TRUE(lua_equal(lua, (lua_getglobal(lua, "rel"), -1), (lua_getglobal(lua, "Holder"), -1)));
    lua_pop(lua, 2);
    EXPECT_EQ(Number("bottom") - Number("top"), 20);
    EXPECT_EQ(Text("none"), "");
    EXPECT_EQ(Text("bad"), "false");
    EXPECT_EQ(Text("clicks"), "[HolderChild]RegisterForClicks argument Thumb is invalid");
    EXPECT_EQ(Text("drag"), "false");
    EXPECT_EQ(Text("strata"), "false") << "names are compared with their case";
    EXPECT_EQ(Text("shown") + Text("deep"), "truefalse");
    const auto* child = CUiFrame::From(ui->FindObject("HolderChild"));
    EXPECT_EQ(child->GetClicksMask(), 3u) << "the bad name left the mask alone";

    // Without a table the backdrop takes its defaults, whose two files are the other way round.
    Run("Holder:SetBackdrop() Holder:SetBackdropTileAlpha(0.5) Holder:SetBackdropTileColor(0, 0, 0)");
    ASSERT_NE(parent.GetBackdrop(), nullptr);
    EXPECT_EQ(parent.GetBackdrop()->GetFileName(), "Interface\\Tooltips\\Tooltip-Border");
    EXPECT_EQ(parent.GetBackdrop()->GetEdgeImage().GetFileName(), "Interface\\Tooltips\\Tooltip-Background");
    Run("Holder:SetBackdrop({bgFile = 'Art/Paper', edgeFile = 7})");
    EXPECT_EQ(parent.GetBackdrop()->GetFileName(), "Art/Paper");
    EXPECT_EQ(parent.GetBackdrop()->GetEdgeImage().GetFileName(), "Interface\\Tooltips\\Tooltip-Background")
        << "a field of the wrong type counts as missing";
}

TEST_F(Bindings, TextureAndScrollMethodsKeepTheirOddities)
{
    auto& texture = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "Sheet"));
    auto& scroll = *static_cast<CUiScrollFrame*>(ui->CreateObject(UiKind::ScrollFrame, "Scroller"));
    scroll.SetScrollChild(&MakeFrame("Content", &scroll));
    Run("Sheet:SetAnimation('x', 2, 4, 5, 2)\n"
        "Scroller:SetVerticalScroll(40) offset = Scroller:GetVerticalScroll()\n"
        "Sheet2 = pcall(Sheet.SetAnimation, Sheet, 'x', 2, 0, 0, 3)");
    ASSERT_EQ(texture.GetTexCoordCount(), 0u) << "no columns, no cells";
    Run("Sheet:SetAnimation('x', 2, 4, 5, 2)");
    ASSERT_EQ(texture.GetTexCoordCount(), 2u);
    EXPECT_EQ(texture.GetTexCoord(0), (SkRect{0.25f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(texture.GetTexCoord(1), (SkRect{0.5f, 0.25f, 0.75f, 0.5f}));
    EXPECT_EQ(Number("offset"), 1) << "the offset is not reported";
    EXPECT_EQ(scroll.GetScrollChild()->GetScrollOffset().y, 40);
    // Frames past the cells of the sheet go on below it, numbered as the others; a huge count stops at the most
    // frames that any animation has.
    Run("Sheet:SetAnimation('x', 2, 2, 0, 6)");
    ASSERT_EQ(texture.GetTexCoordCount(), 6u);
    EXPECT_EQ(texture.GetTexCoord(4), (SkRect{0.0f, 1.0f, 0.5f, 1.5f}));
    EXPECT_EQ(texture.GetTexCoord(5), (SkRect{0.5f, 1.0f, 1.0f, 1.5f}));
    Run("Sheet:SetAnimation('x', 2, 4, 0, 1e9)");
    EXPECT_EQ(texture.GetTexCoordCount(), 256u * 256u);
    Run("Sheet:SetAnimation('x', 2, 1e6, 3, 2 ^ 31 - 1)");
    EXPECT_EQ(texture.GetTexCoordCount(), 256u * 256u);
    Run("Sheet:SetTexCoord(0.5, 0.75)");
    EXPECT_EQ(texture.GetTexCoord(0), (SkRect{0.5f, 0.0f, 0.75f, 1.0f}));
}

TEST_F(Bindings, TextMethodsConvertTheirArguments)
{
    auto& box = *static_cast<CUiEditBox*>(ui->CreateObject(UiKind::EditBox, "Box"));
    auto& label = *static_cast<CUiFontString*>(ui->CreateObject(UiKind::FontString, "Label"));
    ui->CreateObject(UiKind::Button, "Push");
    Run("Box:SetText('3.5 apples') half = Box:GetNumber() Box:SetText('apples') none = Box:GetNumber()\n"
        "Box:SetText(12) twelve = Box:GetText() Box:SetNumber(nil) kept = Box:GetText()\n"
        "Box:SetText(nil) empty = '[' .. Box:GetText() .. ']'\n"
        "Label:SetText(12) label = Label:GetText() Label:SetText({}) blank = '[' .. Label:GetText() .. ']'\n"
        "Push:SetText(nil) results = select('#', Push:GetText())\n"
        "Label:SetJustifyHType('RIGHT') Label:SetJustifyHType('middle')\n"
        "pushed = tostring(pcall(Push.IsButtonPushed, Push, 'Thumb'))");
    EXPECT_EQ(Number("half"), 3.5);
    EXPECT_EQ(Number("none"), 0);
    EXPECT_EQ(Text("twelve") + "," + Text("kept") + "," + Text("empty"), "12,12,[]");
    EXPECT_EQ(Text("label") + Text("blank"), "12[]");
    EXPECT_EQ(Number("results"), 0) << "a button without its normal text answers no value";
    EXPECT_EQ(label.GetJustifyH(), UiJustifyH::Right) << "an unknown word changes nothing";
    EXPECT_EQ(Text("pushed"), "false");

    constexpr std::pair<const char*, double> kNumbers[] = {
        {"3.5 apples", 3.5}, {"apples", 0}, {"  -2.5", -2.5}, {"+4", 4},  {".5", 0.5},
        {"1e3 gold", 1000},  {"0x1A", 0},   {"inf", 0},       {"nan", 0}, {"", 0},
    };
    for (const auto& [text, number] : kNumbers) {
        box.SetText(text);
        Run("number = Box:GetNumber()");
        EXPECT_EQ(Number("number"), number) << text;
    }

    // The caret goes to the end for 0 and is capped there; a selection needs both ends or neither.
    Run("Box:SetText('abcd') Box:SetPlaceCaret(0)");
    EXPECT_EQ(box.GetCaret(), 4);
    Run("Box:SetPlaceCaret(99) far = Box:GetText() Box:HighlightText()\n"
        "half = tostring(pcall(Box.HighlightText, Box, 1))");
    EXPECT_EQ(box.GetCaret(), 4);
    EXPECT_EQ(std::min(box.GetCaret(), box.GetSelectionAnchor()), 0);
    EXPECT_EQ(std::max(box.GetCaret(), box.GetSelectionAnchor()), 4) << "everything is selected";
    EXPECT_EQ(Text("half"), "false");
}

TEST_F(Bindings, ControlMethodsConvertTheirArguments)
{
    auto& list = *static_cast<CUiListBox*>(ui->CreateObject(UiKind::ListBox, "Items"));
    auto& slider = *static_cast<CUiSlider*>(ui->CreateObject(UiKind::Slider, "Knob"));
    auto& bar = *static_cast<CUiStatusBar*>(ui->CreateObject(UiKind::StatusBar, "Health"));
    auto& model = *static_cast<CUiModel*>(ui->CreateObject(UiKind::Model, "Doll"));
    auto& texture = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "Art"));
    Run("Items:InsertItem('a') Items:InsertItem('b') Items:InsertItem('c')\n"
        "Items:InsertItem('last', 100) Items:InsertItem('first', 0)\n"
        "notBoolean = tostring(pcall(Items.SetItemChecked, Items, 1, 1))\n"
        "Items:SetItemChecked(1, true) checked = tostring(Items:IsItemChecked(1)) .. "
        "tostring(Items:IsItemChecked(99))\n"
        "Knob:SetValueStepMode('INT') Knob:SetValueStepMode('int') mode = Knob:GetValueStepMode()\n"
        "Knob:SetMaxValue(9.5) nine = Knob:GetMaxValue() Knob:SetMinMaxValues(nil, 9.6)\n"
        "Health:SetBarColor(0.5)\n"
        "Doll:SetCameraPosition(0, 10, 50) dyes = select('#', Doll:CanDyeFXColors(0))\n"
        "Art:SetAlphaMode('ADD') Art:SetAlphaMode('add') Art:SetTexCoord(nil, nil, 0.25)");
    ASSERT_EQ(list.GetItemSize(), 5);
    EXPECT_EQ(list.GetItemText(0), u"first");
    EXPECT_EQ(list.GetItemText(4), u"last");
    EXPECT_EQ(Text("notBoolean"), "false");
    EXPECT_FALSE(list.IsItemChecked(2)) << "the refused call changed nothing";
    EXPECT_EQ(Text("checked"), "truefalse");
    EXPECT_EQ(Text("mode"), "INT");
    EXPECT_EQ(Number("nine"), 9);
    EXPECT_EQ(slider.GetMaxValue(), 10) << "a missing minimum is left alone and the maximum still set";
    EXPECT_EQ(bar.GetBarColor(), (UiColor{0.5f, 1, 1, 1}));
    EXPECT_EQ(model.GetCameraPosition(), (CSkVector3{0, -10, -50}));
    EXPECT_EQ(Number("dyes"), 0) << "materials are counted from 1";
    EXPECT_EQ(texture.GetAlphaMode(), UiAlphaMode::Add);
    EXPECT_EQ(texture.GetTexCoord(0), (SkRect{0.0f, 0.25f, 1.0f, 1.0f}));

    Run("Items:Clear() Items:InsertItem('only') Items:SetTopItem(0) Items:RemoveItem(0)");
    EXPECT_EQ(list.GetTopItem(), -1);

    // A script's number past the int range is past every item: it does not wrap onto one.
    Run("Items:Clear() Items:InsertItem('a') Items:InsertItem('b') Items:InsertItem('c', 2 ^ 32 + 1)\n"
        "Items:SetItemChecked(1, true) Items:RemoveItem(2 ^ 32) far = tostring(Items:IsItemChecked(2 ^ 32 + 1))");
    ASSERT_EQ(list.GetItemSize(), 3);
    EXPECT_EQ(list.GetItemText(0), u"a");
    EXPECT_EQ(list.GetItemText(2), u"c") << "appended";
    EXPECT_EQ(Text("far"), "false");
}

TEST_F(Bindings, ATableThatIsNoTextureCountsAsNoFile)
{
    auto& art = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "Art"));
    auto& other = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "Other"));
    auto& model = *static_cast<CUiModel*>(ui->CreateObject(UiKind::Model, "Doll"));
    other.SetFile("Interface\\Other");
    Run("Art:SetTexture('Interface/Art') plain = tostring(pcall(Art.SetTexture, Art, {}))");
    EXPECT_EQ(Text("plain"), "true");
    EXPECT_EQ(art.GetImage().GetFileName(), "");
    Run("Art:SetTexture(Other)");
    EXPECT_EQ(art.GetImage().GetFileName(), "Interface\\Other");
    Run("Art:SetTexture(Doll)");
    EXPECT_EQ(art.GetImage().GetFileName(), "") << "a widget of another kind is no texture either";

    Run("Doll:SetDefaultTexture(Other) plain = tostring(pcall(Doll.SetDefaultTexture, Doll, {}))");
    EXPECT_EQ(Text("plain"), "true");
    EXPECT_EQ(model.GetDefaultTexture(), nullptr);
    Run("Doll:SetDefaultTexture(Other)");
    EXPECT_EQ(model.GetDefaultTexture(), &other);
    Run("Doll:SetDefaultTexture(Doll)");
    EXPECT_EQ(model.GetDefaultTexture(), nullptr);
}

// A table counts by the address it carries, as scripts can write it: that of a living widget with a table in this
// state works wherever it stands, and that of a widget that has no table here (the root frame) does not.
TEST_F(Bindings, AnAddressCountsForAWidgetWithItsTableInThisState)
{
    MakeFrame("Holder").SetBaseSize(40, 10);
    for (const auto& [global, widget] : {std::pair{"copy", ui->FindObject("Holder")}, {"rootless", &Root()}}) {
        lua_newtable(lua);
        lua_pushlightuserdata(lua, widget);
        lua_setfield(lua, -2, kUiLuaAddressField);
        lua_setglobal(lua, global);
    }
    Run("width = Holder.GetWidth(copy) ok = tostring(pcall(Holder.GetWidth, rootless))");
    EXPECT_EQ(Number("width"), 40);
    EXPECT_EQ(Text("ok"), "false");
}

/// Every method of every kind, called with nothing, with arguments of the wrong types, on a plain table, on the
/// table of a destroyed widget and on a table that carries a dead widget's address. Each must raise a Lua error or
/// work; none may touch memory that is not a widget's.
TEST_F(Bindings, EveryMethodSurvivesBadArguments)
{
    for (const auto& [kind, name] : kKinds)
        ui->CreateObject(kind, name);
    ui->CreateObject(UiKind::Frame, "Doomed");
    // The tooltip has lines to fill, so that its methods reach its layout.
    CUiLayout* tooltip = ui->FindObject("ATip");
    for (const char* line : {"ATipTextLeft1", "ATipTextRight1", "ATipTextLeft2", "ATipTextRight2", "ATipTextLeft3"})
        ui->CreateObject(UiKind::FontString, line, tooltip);
    for (const char* part : {"ATipSeparator1", "ATipTierBackground", "ATipTierBarFill"})
        ui->CreateObject(UiKind::Texture, part, tooltip);
    // A living widget of another interface, whose address a script here has no business holding.
    lua_State* otherLua = luaL_newstate();
    UiLuaRegisterWidgetTypes(otherLua);
    auto otherUi = std::make_unique<CUi>(otherLua, nullptr);
    lua_newtable(lua);
    lua_pushlightuserdata(lua, otherUi->CreateObject(UiKind::Frame, "Stranger"));
    lua_setfield(lua, -2, kUiLuaAddressField);
    lua_setglobal(lua, "foreign");
    Run(R"(
        kept = Doomed
        address = rawget(Doomed, '_uilua.lightuserdate')
        names = {}
        for _, name in ipairs({'AText', 'ATexture', 'AFrame', 'AButton', 'ACheck', 'ARadio', 'ABar', 'ASlider',
                               'AnEdit', 'AList', 'AMessages', 'AScroll', 'ATip', 'AModel'}) do names[#names + 1] = name end
        function methods(widget)
            local found, meta = {}, getmetatable(widget)
            while meta do
                for key, value in pairs(meta) do
                    if type(value) == 'function' then found[key] = value end
                end
                meta = getmetatable(meta)
            end
            return found
        end
    )");
    delete ui->FindObject("Doomed");
    Run(R"(
        forged = {['_uilua.lightuserdate'] = address}
        calls, failures = 0, 0
        local function pack(...) return {n = select('#', ...), ...} end
        local junk = pack(nil, 'text', {}, -1e9, 1e9, 0 / 0, math.huge, -math.huge, 1e300, 2 ^ 31, -2 ^ 31, 2 ^ 53,
                          true, string.rep('\255', 70000), AText, ATexture, AButton, kept, forged, foreign)
        for _, name in ipairs(names) do
            local widget = _G[name]
            for method, call in pairs(methods(widget)) do
                for _, self in ipairs({widget, {}, kept, forged, foreign, 5}) do
                    local attempts = {{}, {'LEFT'}}
                    for i = 1, junk.n + 1 do
                        attempts[#attempts + 1] = {junk[i], junk[i], junk[i], junk[i]}
                        -- One bad value among sound ones reaches the checks that come after the first.
                        for at = 1, self == widget and 4 or 0 do
                            local arguments = {'CENTER', 2, 3, 1}
                            arguments[at] = junk[i]
                            attempts[#attempts + 1] = arguments
                        end
                    end
                    for _, arguments in ipairs(attempts) do
                        calls = calls + 1
                        local ok = pcall(call, self, arguments[1], arguments[2], arguments[3], arguments[4], 1, 1)
                        if not ok then failures = failures + 1 end
                        if self ~= widget then assert(not ok, name .. ':' .. method .. ' ran on a stale table') end
                    end
                end
            end
        end
    )");
    EXPECT_GT(Number("calls"), 5000);
    EXPECT_GT(Number("failures"), 0);
    otherUi.reset();
    lua_close(otherLua);
}

} // namespace
