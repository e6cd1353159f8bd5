#include "game/interface/InterfaceManager.h"

#include "engine/core/LuaChunk.h"
#include "game/interface/ErrorList.h"
#include "game/windows/battleground/BattleGroundArenaScoreFrame.h"
#include "game/windows/battleground/BattleGroundOptionButtonFrame.h"
#include "game/windows/battleground/BattleGroundQueueFrame.h"
#include "game/windows/battleground/BattleGroundRoomListFrame.h"
#include "game/windows/battleground/BattleGroundScoreFrames.h"
#include "game/windows/battleground/BattleGroundStatusFrame.h"
#include "game/windows/battleground/GuildWarScore.h"
#include "game/windows/battleground/HorseRacingRankingFrame.h"
#include "game/windows/battleground/WorldBattleGround.h"
#include "game/windows/character/AncillaryTitleFrame.h"
#include "game/windows/character/CardBook.h"
#include "game/windows/character/CharacterCreate.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/CharacterSelect.h"
#include "game/windows/character/InspectFrame.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/character/PetBook.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/character/PhantomFrame.h"
#include "game/windows/character/TeachingFrame.h"
#include "game/windows/commerce/AuctionFrame.h"
#include "game/windows/commerce/ClearAttribStoneFrame.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/commerce/DrawRuneFrame.h"
#include "game/windows/commerce/FusionStoneTradeFrame.h"
#include "game/windows/commerce/LotteryFrame.h"
#include "game/windows/commerce/MailFrame.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/commerce/RecipeStore.h"
#include "game/windows/commerce/RuneExchangeFrame.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/commerce/TradeFrame.h"
#include "game/windows/housing/GuildHouseWarStatus.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/hud/KeyBinding.h"
#include "game/windows/hud/LoadingFrame.h"
#include "game/windows/hud/LoginBonusFrame.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/hud/ScrollCombatTextFrame.h"
#include "game/windows/hud/UnitFrame.h"
#include "game/windows/items/AccountBagFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/BankFrame.h"
#include "game/windows/items/GameTooltip.h"
#include "game/windows/items/GiveItemFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/LootFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/login/LoginParent.h"
#include "game/windows/map/MinimapFrame.h"
#include "game/windows/map/TeleportBook.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/quests/BulletinBoard.h"
#include "game/windows/quests/NpcTrackFrame.h"
#include "game/windows/quests/PublicEncounterFrame.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/QuestList.h"
#include "game/windows/quests/QuestTrackFrame.h"
#include "game/windows/quests/ScriptBorder.h"
#include "game/windows/quests/TutorialFrame.h"
#include "game/windows/quests/WeekInstanceFrame.h"
#include "game/windows/skills/ActionFrame.h"
#include "game/windows/skills/BuffFrame.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/skills/CombatMeter.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/ExchangeClassFrame.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/skills/SkillBook.h"
#include "game/windows/skills/SuitSkillFrame.h"
#include "game/windows/social/BillboardFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/CoverStringFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "game/windows/social/PartyBoardFrame.h"
#include "game/windows/social/PartyFrame.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "game/windows/social/SocialFrame.h"
#include "game/windows/social/SortScoreBoard.h"
#include "game/windows/social/SpeakFrame.h"
#include "game/windows/system/AudioSettings.h"
#include "game/windows/system/DebugMessage.h"
#include "game/windows/system/DisplaySettings.h"
#include "game/windows/system/GMConfig.h"
#include "game/windows/system/GMObjEdit.h"
#include "game/windows/system/Maintain.h"
#include "game/windows/system/MouseLight.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Ascii.h"
#include "platform/window/Message.h"
#include "ui/lua/Bindings.h"
#include "ui/lua/Objects.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <cmath>

namespace {

InterfaceManager* g_instance = nullptr;

constexpr std::intptr_t kIgnoredKeyRelease = 0x80000000;
constexpr std::uintptr_t kTabKey = 9;
constexpr std::uintptr_t kCommaKey = 44;
constexpr std::uint32_t kShiftBit = 0x10000;
constexpr std::uint32_t kControlBit = 0x20000;
constexpr std::uint32_t kAltBit = 0x40000;

/// The kinds that scripts can make at run time, by their exact names.
const std::pair<const char*, UiKind> kComponentKinds[] = {
    {"FontString", UiKind::FontString},
    {"Texture", UiKind::Texture},
    {"Frame", UiKind::Frame},
    {"Model", UiKind::Model},
    {"Button", UiKind::Button},
    {"CheckButton", UiKind::CheckButton},
    {"RadioButton", UiKind::RadioButton},
    {"StatusBar", UiKind::StatusBar},
    {"Slider", UiKind::Slider},
    {"EditBox", UiKind::EditBox},
    {"MessageFrame", UiKind::MessageFrame},
    {"ScrollFrame", UiKind::ScrollFrame},
    {"Tooltip", UiKind::Tooltip},
};

bool IsRegion(UiKind kind)
{
    return kind == UiKind::FontString || kind == UiKind::Texture;
}

bool IsKeyRelease(platform::MessageId message)
{
    return message == platform::MessageId::KeyUp || message == platform::MessageId::SystemKeyUp;
}

} // namespace

const InterfaceWindowTable& DefaultInterfaceWindows()
{
    // One row a window, in the order in which the windows are made and called.
    // clang-format off
    static const InterfaceWindowTable table{
        {
            MakeInterfaceWindow<CLoginParent>,
            MakeInterfaceWindow<CAccountLogin>,
            MakeInterfaceWindow<CCharacterSelect>,
            MakeInterfaceWindow<CCharacterCreate>,
        },
        {
            MakeInterfaceWindow<CLoadingFrame>,
            MakeInterfaceWindow<CGameControl>,
            MakeInterfaceWindow<CGuildHousesFrame>,
            MakeInterfaceWindow<CGuildHouseWarStatus>,
            MakeInterfaceWindow<CUnitFrame>,
            MakeInterfaceWindow<CItemClipboard>,
            MakeInterfaceWindow<CGameTooltip>,
            MakeInterfaceWindow<CChatFrame>,
            MakeInterfaceWindow<CChatEdit>,
            MakeInterfaceWindow<CBagFrame>,
            MakeInterfaceWindow<CBankFrame>,
            MakeInterfaceWindow<CStoreFrame>,
            MakeInterfaceWindow<CDebugMessage>,
            MakeInterfaceWindow<CMacroFrame>,
            MakeInterfaceWindow<CActionFrame>,
            MakeInterfaceWindow<CCharacterFrame>,
            MakeInterfaceWindow<CEmoteFrame>,
            MakeInterfaceWindow<CTradeFrame>,
            MakeInterfaceWindow<CBillboardFrame>,
            MakeInterfaceWindow<CUI_CardBook>,
            MakeInterfaceWindow<CUI_PetBook>,
            MakeInterfaceWindow<CUI_QuestList>,
            MakeInterfaceWindow<CUI_QuestBook>,
            MakeInterfaceWindow<CUI_QuestDetail>,
            MakeInterfaceWindow<CQuestTrackFrame>,
            MakeInterfaceWindow<CUI_TeachingFrame>,
            MakeInterfaceWindow<ObjectBloodBar>,
            MakeInterfaceWindow<CUI_DrawRuneFrame>,
            MakeInterfaceWindow<CUI_ClearAttribStoneFrame>,
            MakeInterfaceWindow<CUI_PartnerFrame>,
            MakeInterfaceWindow<CGM_Config>,
            MakeInterfaceWindow<CGM_ObjEdit>,
            MakeInterfaceWindow<CSYS_AudioSettings>,
            MakeInterfaceWindow<CSYS_DisplaySettings>,
            MakeInterfaceWindow<CMaintain>,
            MakeInterfaceWindow<CUI_SkillBook>,
            MakeInterfaceWindow<CBuffFrame>,
            MakeInterfaceWindow<CPartyFrame>,
            MakeInterfaceWindow<CLootFrame>,
            MakeInterfaceWindow<CMailFrame>,
            MakeInterfaceWindow<CAuctionFrame>,
            MakeInterfaceWindow<CCastingBarFrame>,
            MakeInterfaceWindow<CScrollCombatTextFrame>,
            MakeInterfaceWindow<CExchangeClassFrame>,
            MakeInterfaceWindow<CWorldMapFrame>,
            MakeInterfaceWindow<CMinimapFrame>,
            MakeInterfaceWindow<CUI_CraftFrame>,
            MakeInterfaceWindow<CMerchantFrame>,
            MakeInterfaceWindow<CUI_ScriptBorder>,
            MakeInterfaceWindow<CGuildFrame>,
            MakeInterfaceWindow<CUI_Socal>,
            MakeInterfaceWindow<CSpeakFrame>,
            MakeInterfaceWindow<CKeyBinding>,
            MakeInterfaceWindow<CTutorialFrame>,
            MakeInterfaceWindow<CInspectFrame>,
            MakeInterfaceWindow<CLotteryFrame>,
            MakeInterfaceWindow<CHousesFrame>,
            MakeInterfaceWindow<CNpcTrackFrame>,
            MakeInterfaceWindow<CRaidTargetFrame>,
            MakeInterfaceWindow<CCombatMeter>,
            MakeInterfaceWindow<CBulletinBoard>,
            MakeInterfaceWindow<CGiveItemFrame>,
            MakeInterfaceWindow<CAccountBagFrame>,
            MakeInterfaceWindow<CPetFrame>,
            MakeInterfaceWindow<CUI_TeleportBook>,
            MakeInterfaceWindow<CRecipeStore>,
            MakeInterfaceWindow<CBattleGroundScoreFrame>,
            MakeInterfaceWindow<CBattleGroundStatusFrame>,
            MakeInterfaceWindow<CBattleGroundOptionButtonFrame>,
            MakeInterfaceWindow<CBattleGroundRoomListFrame>,
            MakeInterfaceWindow<CBattleGroundArenaScoreFrame>,
            MakeInterfaceWindow<CClientCountDownBarFrame>,
            MakeInterfaceWindow<CHorseRacingRankingFrame>,
            MakeInterfaceWindow<CBattleGroundQueueFrame>,
            MakeInterfaceWindow<CBattleGroundBloodStatusFrame>,
            MakeInterfaceWindow<CUI_scoreBoard>,
            MakeInterfaceWindow<CPartyBoardFrame>,
            MakeInterfaceWindow<CFusionStoneTradeFrame>,
            MakeInterfaceWindow<CGuildWarScore>,
            MakeInterfaceWindow<CUISortScoreBoard>,
            MakeInterfaceWindow<CPublicEncounterFrame>,
            MakeInterfaceWindow<CSuitSkillFrame>,
            MakeInterfaceWindow<CCoverStringFrame>,
            MakeInterfaceWindow<CRuneExchangeFrame>,
            MakeInterfaceWindow<CWorldBattleGround>,
            MakeInterfaceWindow<CAncillaryTitleFrame>,
            MakeInterfaceWindow<CMouseLight>,
            MakeInterfaceWindow<CWeekInstanceFrame>,
            MakeInterfaceWindow<CPhantomFrame>,
            MakeInterfaceWindow<CLoginBonusFrame>,
        },
    };
    // clang-format on
    return table;
}

std::optional<std::uint32_t> InterfaceKeyReleaseCode(std::uintptr_t key, bool shift, bool control, bool alt)
{
    if (key == kTabKey)
        return control ? std::optional<std::uint32_t>(kControlBit | kTabKey) : std::nullopt;
    if (key != kCommaKey)
        return std::nullopt;
    std::uint32_t code = kCommaKey;
    if (shift)
        code += kShiftBit;
    if (control)
        code += kControlBit;
    if (alt)
        code += kAltBit;
    return code;
}

InterfaceManager::InterfaceManager(std::string_view rootPath, platform::Window* window,
                                   const InterfaceWindowTable& windows)
    : m_window(window)
{
    m_lua = luaL_newstate();
    UiLuaRegisterWidgetTypes(m_lua);
    SkLua_OpenScriptLibraries(m_lua);
    RegisterGlobals();
    DefineSaveVariablesWriter();

    SetRootPath(std::string(rootPath).c_str());
    g_instance = this;
    m_previousReporter = SetUiScriptErrorReporter([this](std::string_view message) { return OnScriptError(message); });

    for (const InterfaceWindowMaker make : windows.login)
        m_loginWindows.push_back(make(*this));
    for (const InterfaceWindowMaker make : windows.world)
        m_worldWindows.push_back(make(*this));
    for (const auto& window : m_loginWindows)
        window->RegisterFunctions();
    for (const auto& window : m_worldWindows)
        window->RegisterFunctions();
}

InterfaceManager::~InterfaceManager()
{
    FreeClientData();
    if (m_mode == Mode::World)
        LeaveWorld();
    m_loginWindows.clear();
    m_worldWindows.clear();
    m_createdFrames.clear();
    m_loginUi.reset();
    m_worldUi.reset();
    lua_close(m_lua);
    m_lua = nullptr;
    SetUiScriptErrorReporter(std::move(m_previousReporter));
    if (g_instance == this)
        g_instance = nullptr;
}

InterfaceManager* InterfaceManager::GetInstance()
{
    return g_instance;
}

void InterfaceManager::RegisterGlobals()
{
    lua_register(m_lua, "err_output", LuaErrOutput);
    lua_register(m_lua, "getglobal", LuaGetGlobal);
    lua_register(m_lua, "CreateUIComponent", LuaCreateUIComponent);
    lua_register(m_lua, "TEXT", LuaText);
    lua_register(m_lua, "GetDefaultLanguage", LuaGetDefaultLanguage);
    lua_register(m_lua, "RunScript", LuaRunScript);
    lua_register(m_lua, "SaveVariables", LuaSaveVariables);
    lua_register(m_lua, "SaveVariablesPerCharacter", LuaSaveVariablesPerCharacter);
    lua_register(m_lua, "__WriteFile", LuaWriteFile);
}

// The frame

void InterfaceManager::Update(float seconds, const UiInputSnapshot& snapshot)
{
    m_updating = true;
    if (m_reloadCountdown > 0.0f) {
        m_reloadCountdown -= seconds;
        if (m_reloadCountdown < 0.001f) {
            m_reloadCountdown = 0.0f;
            LoadWorldUi();
            m_updating = false;
            return;
        }
    }
    FinishCreatedFrames();
    if (CUi* ui = GetActiveUi()) {
        // The error list stands over the interface: what the mouse does there does not reach the widgets below.
        const CErrorList* list = CErrorList::GetInstance();
        if (list && list->IsDrawn() && list->Covers(snapshot.position.x, snapshot.position.y)) {
            UiInputSnapshot covered = snapshot;
            covered.buttons = {};
            covered.wheel = 0.0f;
            covered.position = {-1, -1};
            ui->Update(seconds, covered);
        } else {
            ui->Update(seconds, snapshot);
        }
    }
    if (m_mode == Mode::Login) {
        for (const auto& window : m_loginWindows)
            window->Update(seconds);
    } else if (m_mode == Mode::World) {
        // While the world loads, only the loading screen moves, and no save delay counts down.
        if (CLoadingFrame* loading = CLoadingFrame::GetInstance(); loading && loading->IsLoading()) {
            loading->Update(seconds);
            m_updating = false;
            return;
        }
        for (const auto& window : m_worldWindows) {
            window->Update(seconds);
            const float delay = window->GetClientDataSaveDelay();
            if (delay > 0.0f) {
                float left = delay - seconds;
                if (left < 0.0f) {
                    window->SaveClientData();
                    left = 0.0f;
                }
                window->ScheduleClientDataSave(left);
            }
        }
    }
    m_updating = false;
}

void InterfaceManager::FinishCreatedFrames()
{
    // OnLoad handlers may make more frames; they wait for the next update.
    std::vector<UiWeak<CUiFrame>> frames;
    frames.swap(m_createdFrames);
    for (const UiWeak<CUiFrame>& frame : frames)
        if (frame)
            frame->ApplyPendingScripts();
}

void InterfaceManager::Render()
{
    if (m_mode == Mode::Login) {
        for (const auto& window : m_loginWindows)
            window->Render();
    } else if (m_mode == Mode::World) {
        for (const auto& window : m_worldWindows)
            window->Render();
    }
    if (CUi* ui = GetActiveUi())
        ui->Render();
    // The error list stands over everything, as a window of its own would.
    if (const CErrorList* list = CErrorList::GetInstance())
        list->Render();
}

bool InterfaceManager::HandleWindowMessage(platform::MessageId message, std::uintptr_t first, std::intptr_t second)
{
    using platform::MessageId;
    if (IsKeyRelease(message) && second == kIgnoredKeyRelease)
        return false;
    if (CErrorList* list = CErrorList::GetInstance(); list && list->HandleMessage(message, first, second))
        return true;
    if (m_mode == Mode::Login)
        return m_loginUi && m_loginUi->HandleMessage(message, first, second);
    if (m_mode != Mode::World)
        return false;
    if (IsKeyRelease(message)) {
        using platform::IsKeyDown;
        using platform::VirtualKey;
        if (const auto code = InterfaceKeyReleaseCode(first, IsKeyDown(VirtualKey::Shift),
                                                      IsKeyDown(VirtualKey::Control), IsKeyDown(VirtualKey::Alt))) {
            if (CKeyBinding* bindings = CKeyBinding::GetInstance())
                bindings->OnKeyState(*code, false);
        }
    }
    const bool deactivated = message == MessageId::Activate && (first & 0xFFFF) == 0;
    if (deactivated || message == MessageId::KillFocus || message == MessageId::ExitSizeMove) {
        if (CGameControl* control = CGameControl::GetInstance())
            control->ReleaseAllKeys(true);
        return false;
    }
    if (m_worldUi && m_worldUi->HandleMessage(message, first, second)) {
        if (CGameControl* control = CGameControl::GetInstance())
            control->ReleaseAllKeys(false);
        return true;
    }
    CGameControl* control = CGameControl::GetInstance();
    if (!control)
        return false;
    // The key is the game's, whatever window the mouse rests on: what its binding does acts on it.
    CUi* const world = m_worldUi.get();
    if (world)
        world->SetInputIdle(false);
    const bool handled = control->OnKeyMessage(message, first, second);
    if (world && m_worldUi.get() == world)
        world->SetInputIdle(true);
    return handled;
}

// Modes and sizes

void InterfaceManager::SetMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Login) {
        // The world's add-ons stay in the Lua state after a logout: the login's functions are bound again, so that
        // none of them is wrapped by one that sees what the player types there.
        for (const auto& window : m_loginWindows)
            window->RegisterFunctions();
        // Back from the world the scripts find the character screen still shown and do not open it again: the
        // figure that entering the world let go is made again here, in the login scene that is loaded by now, and
        // the list is told again so that a character is chosen and dressed.
        if (g_pCharacterSelect != nullptr && g_pCharacterSelect->IsOpen()) {
            g_pCharacterSelect->OpenModel();
            g_pCharacterSelect->UpdateList();
        }
        if (m_loginUi)
            m_loginUi->SendEvent("SHOW_LOGIN");
    } else if (mode == Mode::World) {
        if (g_pCharacterCreate != nullptr)
            g_pCharacterCreate->CloseModel();
        if (g_pCharacterSelect != nullptr)
            g_pCharacterSelect->ReleaseModel();
        SendWorldEvent("PLAYER_ENTERING_WORLD");
    }
}

void InterfaceManager::CreateLoginUi(float width, float height)
{
    m_loginUi.reset();
    m_loginUi = std::make_unique<CUi>(m_lua, m_window);
    m_loginUi->SetKorean(true);
    m_loginUi->GetRootFrame()->SetSize(width, height);
}

bool InterfaceManager::CreateWorldUi(float width, float height)
{
    m_worldUi = std::make_unique<CUi>(m_lua, m_window);
    m_worldUi->SetKorean(platform::CompareIgnoreCase(m_country, "KR") == 0);
    m_worldUi->SetScale(m_uiScale);
    m_worldUi->GetRootFrame()->SetSize(width / m_uiScale, height / m_uiScale);
    return true;
}

void InterfaceManager::OnScreenResize(float width, float height)
{
    m_screenWidth = width;
    m_screenHeight = height;
    if (m_loginUi)
        m_loginUi->GetRootFrame()->SetSize(width, height);
    if (m_worldUi) {
        m_worldUi->GetRootFrame()->SetSize(width / m_uiScale, height / m_uiScale);
        m_worldUi->SendEvent("SCREEN_RESIZE");
    }
}

void InterfaceManager::SetUiScale(float scale)
{
    // A scale of zero or less, or no number, would make the root frame endless.
    if (scale == m_uiScale || !(scale > 0.0f) || !std::isfinite(scale))
        return;
    m_uiScale = scale;
    if (m_worldUi) {
        m_worldUi->SetScale(scale);
        m_worldUi->GetRootFrame()->SetSize(m_screenWidth / scale, m_screenHeight / scale);
    }
}

CUi* InterfaceManager::GetActiveUi() const
{
    switch (m_mode) {
    case Mode::Login: return m_loginUi.get();
    case Mode::World: return m_worldUi.get();
    default: return nullptr;
    }
}

const UiInputState* InterfaceManager::GetActiveInputState() const
{
    const CUi* ui = GetActiveUi();
    return ui ? &ui->GetInputState() : nullptr;
}

bool InterfaceManager::SendWorldEvent(std::string_view event) const
{
    return m_worldUi && m_worldUi->SendEvent(event);
}

void InterfaceManager::UpdateChatFrames()
{
    if (CChatFrame* chat = CChatFrame::GetInstance()) {
        chat->RebuildChannelTables();
        SendWorldEvent("UPDATE_CHAT_FRAMES");
    }
}

void InterfaceManager::BroadcastServerConnected()
{
    for (const auto& window : m_worldWindows)
        window->OnGameServerConnected();
}

// Scripts

void InterfaceManager::RunScriptFile(const char* path)
{
    if (!path || !m_lua)
        return;
    const auto bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        ErrorListPrintList("cannot open %s", std::initializer_list<FormatArgument>{FormatArgument(path)});
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto error = UiLuaRun(m_lua, text, path))
        ErrorListPrintList("%s", std::initializer_list<FormatArgument>{FormatArgument(*error)});
}

bool InterfaceManager::OnScriptError(std::string_view message)
{
    ErrorListPrintList("%s", std::initializer_list<FormatArgument>{FormatArgument(message)});
    // An error in a handler of the error event itself is only listed, or it would be raised for ever.
    if (m_reportingError || !m_lua)
        return false;
    m_reportingError = true;
    lua_pushlstring(m_lua, message.data(), message.size());
    lua_setglobal(m_lua, "arg1");
    const bool heard = SendWorldEvent("SCRIPT_RUNTIME_ERROR");
    m_reportingError = false;
    return heard;
}

int InterfaceManager::LuaErrOutput(lua_State* lua)
{
    if (lua_type(lua, 1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, 1, &length);
        UiReportScriptError(std::string_view(text, length));
    } else if (lua_istable(lua, 1)) {
        UiLuaCheckObject(lua, 1);
    }
    return 0;
}

int InterfaceManager::LuaGetGlobal(lua_State* lua)
{
    const char* name = luaL_checkstring(lua, 1);
    lua_getglobal(lua, name);
    return 1;
}

int InterfaceManager::LuaCreateUIComponent(lua_State* lua)
{
    const char* type = luaL_checkstring(lua, 1);
    const char* name = luaL_checkstring(lua, 2);
    const char* parentName = luaL_optstring(lua, 3, "");
    const char* templates = luaL_optstring(lua, 4, "");
    const bool hasLayer = lua_isnumber(lua, 5) != 0;
    const double layer = hasLayer ? lua_tonumber(lua, 5) : -1.0;

    const auto known = std::find_if(std::begin(kComponentKinds), std::end(kComponentKinds),
                                    [type](const auto& entry) { return std::strcmp(entry.first, type) == 0; });
    if (known == std::end(kComponentKinds))
        return 0;
    InterfaceManager* manager = GetInstance();
    CUi* ui = manager ? manager->GetWorldUi() : nullptr;
    if (!ui)
        return 0;
    if (CUiLayout* existing = ui->FindObject(name)) {
        UiLuaPushObject(lua, existing);
        return 1;
    }
    CUiLayout* parent = *parentName ? ui->FindObject(parentName) : nullptr;
    if (parent && IsRegion(parent->GetKind()))
        return 0;
    const UiWeak<CUiLayout> widget = ui->CreateObject(known->second, name, parent, templates);
    if (!widget)
        return 0;
    CUiFrame* parentFrame = CUiFrame::From(parent);
    if (parentFrame && hasLayer && layer >= 0.0 && layer < 1024.0 && IsRegion(widget->GetKind()))
        parentFrame->SetLayers(static_cast<UiLayer>(static_cast<std::int32_t>(layer)), widget);
    if (widget && widget->GetAnchorCount() == 0)
        widget->SetAnchor(UiAnchor{});
    if (!widget)
        return 0;
    UiLuaPushObject(lua, widget);
    if (!IsRegion(widget->GetKind()))
        manager->m_createdFrames.emplace_back(CUiFrame::From(widget));
    return 1;
}

int InterfaceManager::LuaText(lua_State* lua)
{
    std::size_t length = 0;
    const char* key = luaL_checklstring(lua, 1, &length);
    lua_getglobal(lua, key);
    if (lua_type(lua, -1) == LUA_TSTRING || lua_type(lua, -1) == LUA_TNUMBER)
        return 1;
    lua_pop(lua, 1);
    const char* text = GameData().GetString(std::string_view(key, length));
    if (text && *text)
        lua_pushstring(lua, text);
    else
        lua_pushlstring(lua, key, length);
    return 1;
}

int InterfaceManager::LuaGetDefaultLanguage(lua_State* /*lua*/)
{
    return 0;
}

int InterfaceManager::LuaRunScript(lua_State* lua)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(lua, 1, &length);
    if (auto error = UiLuaRun(lua, std::string_view(text, length)))
        UiReportScriptError(*error);
    return 0;
}

int InterfaceManager::LuaSaveVariables(lua_State* lua)
{
    if (InterfaceManager* manager = GetInstance(); manager && lua_isstring(lua, 1))
        manager->AddSavedName(false, lua_tostring(lua, 1));
    return 0;
}

int InterfaceManager::LuaSaveVariablesPerCharacter(lua_State* lua)
{
    if (InterfaceManager* manager = GetInstance(); manager && lua_isstring(lua, 1))
        manager->AddSavedName(true, lua_tostring(lua, 1));
    return 0;
}

int InterfaceManager::LuaWriteFile(lua_State* lua)
{
    InterfaceManager* manager = GetInstance();
    if (manager && manager->m_saveFile && lua_isstring(lua, 1)) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, 1, &length);
        manager->m_saveFile->append(text, length);
    }
    return 0;
}
