// The miscellaneous module's server dialogs: request, message, speak-list, input and pet-event dialogs that the
// server assembles packet by packet or that other modules open with a callback, the speak frame's text, window
// panels opened by number and the timekeeper.

#include "game/packets/world/Other.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/quests/Script.h"
#include "game/packets/world/OtherSupport.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using other_module::IntAt;
using other_module::OnAtLeast;

constexpr const char* kSpeakFrameName = "SpeakFrame";
constexpr std::int32_t kFirstScoreBoardPanel = 10000;
constexpr std::int32_t kLastScoreBoardPanel = 19999;
constexpr std::int32_t kGuildHousePanel = 13;
constexpr std::int32_t kFirstCraftPanel = 14;
constexpr std::int32_t kLastCraftPanel = 24;
/// A craft panel's number plus this is the craft skill's id as the skill book shows it.
constexpr std::int32_t kCraftPanelSkillBase = 540001;

/// The dialog being assembled or shown.
struct DialogState {
    std::int32_t kind = NetCli_Other::kNoDialog;
    NetCli_Other::DialogCallback callback;
    std::int32_t context = 0;
    std::string text;
    std::vector<std::string> options;
    std::string speakListTitle;
};

DialogState& Dialog()
{
    static DialogState state;
    return state;
}

NetCli_OtherChild* Child()
{
    return NetCli_OtherChild::GetInstance();
}

const InterfaceManager* Manager()
{
    return InterfaceManager::GetInstance();
}

/// The world interface's Lua state, or null while there is none.
lua_State* WorldLua()
{
    const InterfaceManager* manager = Manager();
    return manager && manager->GetWorldUi() ? manager->GetLuaState() : nullptr;
}

void Event(const char* name)
{
    if (const InterfaceManager* manager = Manager())
        manager->SendWorldEvent(name);
}

void SetArgument(lua_State* lua, int index, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    lua_setglobal(lua, FormatText("arg%d", index).c_str());
}

void SetArgument(lua_State* lua, int index, double value)
{
    lua_pushnumber(lua, value);
    lua_setglobal(lua, FormatText("arg%d", index).c_str());
}

CUiFrame* SpeakFrame()
{
    const InterfaceManager* manager = Manager();
    CUi* ui = manager ? manager->GetWorldUi() : nullptr;
    CUiLayout* widget = ui ? ui->FindObject(kSpeakFrameName) : nullptr;
    return widget && widget->IsFrame() ? static_cast<CUiFrame*>(widget) : nullptr;
}

void EnableSpeakFrame(bool enabled)
{
    if (CUiFrame* frame = SpeakFrame())
        frame->SetEnable(enabled);
}

std::string Expand(std::string_view text)
{
    return CNetCli_Script_Child::ReplaceSystemKeyword(text);
}

/// The option, or an empty text for one that was not given.
std::string_view OptionAt(const std::vector<std::string>& options, std::size_t index)
{
    return index < options.size() ? std::string_view(options[index]) : std::string_view();
}

/// Hands the choice to the dialog's owner, or sends it to the server. The owner is called through a copy, as it may
/// close the dialog or open another one.
void Choose(std::int32_t choice)
{
    const DialogState& dialog = Dialog();
    if (!dialog.callback) {
        NetCli_Other::SL_DialogSelect(choice);
        return;
    }
    const NetCli_Other::DialogCallback callback = dialog.callback;
    callback(choice, dialog.context);
}

void ShowSpeakList(const std::string& text, const std::vector<std::string>& options, const char* listTitle)
{
    EnableSpeakFrame(true);
    SpeakOptionList& list = CNetCli_Script::SpeakOptions();
    list.Clear();
    if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
        script->SetSpeakText(text);
    for (const std::string& option : options) {
        if (list.count >= static_cast<std::int32_t>(SpeakOptionList::kCapacity))
            break;
        SpeakOptionRecord& record = list.options[list.count++];
        record.icon = CNetCli_Script_Child::kDefaultOptionIcon;
        const std::string expanded = Expand(option);
        std::memcpy(record.text, expanded.data(), std::min(expanded.size(), sizeof(record.text) - 1));
    }
    if (lua_State* lua = WorldLua())
        SetArgument(lua, 1, Expand(listTitle ? std::string_view(listTitle) : Dialog().speakListTitle));
    Event("SHOW_REQUESTLIST_DIALOG");
}

/// Packets that the client reads and does nothing with, and their least sizes.
constexpr std::pair<std::int32_t, std::size_t> kIgnoredPackets[] = {
    {871, 13}, {928, 8}, {937, 9}, {945, 12}, {947, 9}, {983, 12}, {990, 5}, {4216, 8},
};

} // namespace

void NetCli_Other::RegisterDialogPackets()
{
    using C = NetCli_OtherChild;
    constexpr std::size_t kId = sizeof(std::int32_t);
    OnAtLeast(PG_Other_LtoC_OpenDialog::kPGId, 9,
              [](C& c, ByteView b) { c.R_OpenDialog(IntAt(b, kId), TailText(b, sizeof(PG_Other_LtoC_OpenDialog))); });
    OnAtLeast(kDialogOptionId, 5, [](C&, ByteView b) {
        std::vector<std::string>& options = Dialog().options;
        if (options.size() < kMaxDialogOptions)
            options.emplace_back(TailText(b, kId));
    });
    OnAtLeast(PG_Other_LtoC_CloseDialog::kPGId, 4, [](C& c, ByteView) { c.R_CloseDialog(); });
    OnAtLeast(PG_Other_LtoC_ShowDialog::kPGId, 4, [](C& c, ByteView) {
        const DialogState& dialog = Dialog();
        c.ShowServerDialog(dialog.kind, nullptr, std::string(dialog.text), std::vector<std::string>(dialog.options),
                           nullptr, 0);
    });
    OnAtLeast(kSpeakTextId, 5, [](C& c, ByteView b) { c.R_SpeakText(TailText(b, kId)); });
    OnAtLeast(PG_Other_LtoC_ShowUIPanel::kPGId, 8, [](C& c, ByteView b) { c.R_ShowUIPanel(IntAt(b, kId)); });
    OnAtLeast(kSpeakListTitleId, 5, [](C& c, ByteView b) { c.R_SpeakListTitle(TailText(b, kId)); });
    RegisterPacket<PG_Other_LtoC_TimeKeeper>(
        [](int, const auto& p) {
            if (C* child = Child())
                child->R_TimeKeeper(p.a, p.b, p.c, p.kind);
        },
        {.untilUiReady = true});
    for (const auto& [id, size] : kIgnoredPackets)
        OnAtLeast(id, size, [](C&, ByteView) {});
}

bool NetCli_Other::SL_DialogSelect(std::int32_t choice)
{
    auto packet = NewPacket<PG_Other_CtoL_DialogSelect>();
    packet.value = choice;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_ServerInputAnswer(std::int32_t choice, const char* text, std::int32_t clean)
{
    auto packet = NewPacket<PG_Other_CtoL_ServerInputAnswer>();
    packet.choice = choice;
    CopyNameField256(packet.text, text);
    packet.clean = clean;
    return SendPacket(packet, PacketTarget::Local);
}

std::int32_t NetCli_Other::GetDialogKind()
{
    return Dialog().kind;
}

const std::vector<std::string>& NetCli_Other::GetDialogOptions()
{
    return Dialog().options;
}

void NetCli_Other::ClickRequestDialogButton(std::int32_t choice)
{
    // A click that comes after its dialog closed answers nothing.
    if (Dialog().kind == kNoDialog)
        return;
    Choose(choice);
}

void NetCli_Other::ChoiceListDialogOption(std::int32_t choice)
{
    if (Dialog().callback) {
        Choose(choice);
        return;
    }
    if (choice != -1)
        EnableSpeakFrame(false);
    if (Dialog().kind != kNoDialog)
        SL_DialogSelect(choice);
}

void NetCli_Other::SendPetEventSelection(std::int32_t choice)
{
    if (Dialog().kind == kPetEventDialog)
        SL_DialogSelect(choice);
}

void NetCli_Other::ClickServerInputDialogButton(std::int32_t choice, const char* text)
{
    const bool clean = g_pGameMain && g_pGameMain->IsTextClean(text ? text : "");
    SL_ServerInputAnswer(choice, text, clean ? 1 : 0);
}

void NetCli_OtherChild::R_OpenDialog(std::int32_t kind, std::string_view text)
{
    DialogState& dialog = Dialog();
    if (dialog.kind != kNoDialog) {
        if (dialog.callback) {
            DialogCallback callback = std::move(dialog.callback);
            dialog.callback = nullptr;
            callback(-1, dialog.context);
        } else {
            SL_DialogSelect(-1);
        }
        R_CloseDialog();
    }
    dialog.text = text;
    dialog.kind = kind;
    dialog.options.clear();
}

void NetCli_OtherChild::ShowServerDialog(std::int32_t kind, const char* listTitle, std::string_view text,
                                         const std::vector<std::string>& options, DialogCallback callback,
                                         std::int32_t context)
{
    DialogState& dialog = Dialog();
    dialog.callback = std::move(callback);
    dialog.context = context;
    dialog.kind = kind;
    const std::string shown = Expand(text);
    const std::size_t count = std::min(options.size(), kMaxDialogOptions);
    lua_State* lua = WorldLua();
    switch (kind) {
    case kRequestDialog:
        if (count == 0 || !lua)
            return;
        SetArgument(lua, 1, shown);
        SetArgument(lua, 2, Expand(options[0]));
        if (count == 1) {
            Event("SHOW_MESSAGE_DIALOG");
            return;
        }
        SetArgument(lua, 3, Expand(options[1]));
        Event("SHOW_REQUEST_DIALOG");
        return;
    case kSpeakListDialog: ShowSpeakList(shown, options, listTitle); return;
    case kServerInputDialog:
        if (!lua)
            return;
        // Fewer than two options leave the missing button's text empty.
        SetArgument(lua, 1, shown);
        SetArgument(lua, 2, Expand(OptionAt(options, 0)));
        SetArgument(lua, 3, Expand(OptionAt(options, 1)));
        Event("SHOW_SERVERINPUT_DIALOG");
        return;
    case kPetEventDialog:
        if (!lua)
            return;
        SetArgument(lua, 1, shown);
        for (std::size_t n = 0; n < count; ++n)
            SetArgument(lua, static_cast<int>(n) + 2, Expand(options[n]));
        Event("SHOW_PET_EVENT_DIALOG");
        return;
    default: return;
    }
}

void NetCli_OtherChild::R_CloseDialog()
{
    DialogState& dialog = Dialog();
    const std::int32_t kind = std::exchange(dialog.kind, kNoDialog);
    // Whoever opened the dialog hears nothing of a click that comes after it closed.
    dialog.callback = nullptr;
    dialog.context = 0;
    switch (kind) {
    case kRequestDialog: Event("HIDE_REQUEST_DIALOG"); return;
    case kServerInputDialog: Event("HIDE_SERVERINPUTDIALOG"); return;
    case kPetEventDialog: Event("HIDE_PET_EVENT_DIALOG"); return;
    default: break;
    }
    if (CUiFrame* frame = SpeakFrame()) {
        frame->SetEnable(true);
        if (frame->IsVisible())
            Event("CLOSE_SPEAKFRAME");
    }
    dialog.speakListTitle.clear();
}

void NetCli_OtherChild::R_SpeakText(std::string_view text)
{
    EnableSpeakFrame(true);
    if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
        script->SetSpeakText(text);
    Event("RESET_SPEAKFRAME_TEXT");
}

void NetCli_OtherChild::R_SpeakListTitle(std::string_view text)
{
    Dialog().speakListTitle = text;
}

void NetCli_OtherChild::R_ShowUIPanel(std::int32_t number)
{
    static constexpr std::pair<std::int32_t, const char*> kPanels[] = {
        {0, "ShowUIPanel(BagFrame)"},      {1, "ShowUIPanel(UI_SkillBook)"},    {2, "ShowUIPanel(CharacterFrame)"},
        {3, "ShowUIPanel(UI_QuestBook)"},  {4, "ShowUIPanel(SocialFrame)"},     {5, "ShowUIPanel(CardBookFrame)"},
        {6, "ShowUIPanel(UI_CraftFrame)"}, {7, "ShowUIPanel(GuildFrame)"},      {8, "ShowUIPanel(GuildListBoardFrame)"},
        {9, "ShowUIPanel(BagFrame)"},      {11, "ShowUIPanel(GuildFlagFrame)"}, {12, "ShowUIPanel(ItemMallFrame)"},
    };
    std::string chunk;
    if (number >= kFirstScoreBoardPanel && number <= kLastScoreBoardPanel) {
        const std::int32_t sort = number - kFirstScoreBoardPanel;
        chunk = FormatText("ShowUIPanel(SortScoreBoard);SSB_Frame.sortType=%d;SSB_GetScoreItemBoard(%d);"
                           "SSB_ST_Open(SSB_SortTypeFrame,%d);SSB_ST_OnUpdate(SSB_SortTypeFrame);",
                           sort, sort, sort);
    } else if (number == kGuildHousePanel) {
        if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
            guildHouse->OpenAtPlayer();
        return;
    } else if (number >= kFirstCraftPanel && number <= kLastCraftPanel) {
        if (CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance())
            craft->OpenCraftSkill(number + kCraftPanelSkillBase);
        return;
    } else {
        const auto* panel = std::ranges::find(kPanels, number, &std::pair<std::int32_t, const char*>::first);
        if (panel == std::end(kPanels))
            return;
        chunk = panel->second;
    }
    if (lua_State* lua = WorldLua())
        if (auto error = UiLuaRun(lua, chunk))
            UiReportScriptError(*error);
}

void NetCli_OtherChild::R_TimeKeeper(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t kind)
{
    lua_State* lua = WorldLua();
    if (!lua)
        return;
    switch (kind) {
    case 0: Event("TIMEKEEPER_CLOSE"); return;
    case 1:
        SetArgument(lua, 1, a);
        SetArgument(lua, 2, c);
        SetArgument(lua, 3, b);
        Event("TIMEKEEPER_START");
        return;
    case 2:
        SetArgument(lua, 1, b);
        Event("TIMEKEEPER_PAUSE");
        return;
    default: return;
    }
}
