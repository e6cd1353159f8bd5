#include "game/windows/hud/GameControl.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/hud/KeyBinding.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/quests/TutorialFrame.h"
#include "game/windows/skills/SuitSkillFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/window/Keys.h"
#include "platform/window/Message.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

CGameControl* g_instance = nullptr;

constexpr float kWheelZoom = 0.02f;
constexpr float kLookTurn = -0.005f;
constexpr std::size_t kItemNameLength = 256;
constexpr std::int32_t kPlayerObjectClass = 1;

/// These keys act through their character message, which carries the repeat bit too.
bool ActsByCharacter(std::uintptr_t key)
{
    return key == 9 || key == 13 || key == 27 || key == 32;
}

std::uint32_t HeldModifiers()
{
    using platform::IsKeyDown;
    using platform::VirtualKey;
    std::uint32_t modifiers = 0;
    if (IsKeyDown(VirtualKey::Shift))
        modifiers |= keycode::kShift;
    if (IsKeyDown(VirtualKey::Control))
        modifiers |= keycode::kCtrl;
    if (IsKeyDown(VirtualKey::Alt))
        modifiers |= keycode::kAlt;
    return modifiers;
}

CUi* WorldUi(const CGameControl& control)
{
    InterfaceManager* manager = control.GetManager();
    return manager ? manager->GetWorldUi() : nullptr;
}

/// A first left click on most sprites only targets them; these act at once.
bool ActsOnFirstClick(const CRoleSprite& sprite)
{
    if (sprite.IsInteractive())
        return true;
    if (sprite.IsLootable())
        return true;
    const std::int32_t kind = sprite.GetInteractionKind();
    return kind == 12 || kind == 13 || kind == 14 || kind == 17;
}

/// A click on a figure of the house's furniture, which the world's sprites do not hold, goes to the house window as
/// a click on that piece. False when the mouse points at none.
bool ClickHouseFigure(const CGameMain& game)
{
    CHousesFrame* house = CHousesFrame::GetInstance();
    const CSkCamera* camera = game.GetCamera();
    if (house == nullptr || camera == nullptr)
        return false;
    const std::optional<std::int32_t> picked =
        house->PickFigure(*camera, static_cast<int>(game.GetClientWidth()), static_cast<int>(game.GetClientHeight()),
                          game.GetMouseX(), game.GetMouseY());
    if (!picked)
        return false;
    house->OpenHouse(*picked);
    return true;
}

} // namespace

CGameControl::CGameControl(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CGameControl::~CGameControl()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGameControl* CGameControl::GetInstance()
{
    return g_instance;
}

CUiTexture* CGameControl::GetFillTexture() const
{
    return m_fillTexture.Get();
}

// The world interface

void CGameControl::OnLoadWorldUi()
{
    CUi* ui = WorldUi(*this);
    CUiFrame* root = ui ? ui->GetRootFrame() : nullptr;
    if (!root)
        return;
    InstallHooks(*root);
    auto* fill = static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, {}, root));
    if (fill) {
        fill->SetFile(kFillTextureFile);
        fill->SetColor(0.0f, 0.0f, 0.0f);
        fill->SetVisible(false);
        root->SetLayers(UiLayer::Overlay, fill);
    }
    m_fillTexture = fill;
    ClearRideInvite();
}

void CGameControl::OnLeaveWorld()
{
    m_fillTexture = {};
}

void CGameControl::InstallHooks(CUiFrame& root)
{
    using Operation = void (CGameControl::*)(CUiFrame*, int, int);
    const auto hook = [&root](UiHook kind, Operation operation) {
        root.SetHook(kind, [operation](CUiFrame& frame, int value, const UiMouseArguments*) {
            if (g_instance)
                (g_instance->*operation)(&frame, value, 0);
            return 0;
        });
    };
    hook(UiHook::MouseDown, &CGameControl::OnMouseDown);
    hook(UiHook::MouseUp, &CGameControl::OnMouseUp);
    hook(UiHook::MouseMove, &CGameControl::OnMouseMove);
    hook(UiHook::Enter, &CGameControl::OnMouseEnter);
    hook(UiHook::Leave, &CGameControl::OnMouseLeave);
    hook(UiHook::Wheel, &CGameControl::OnMouseWheel);
    hook(UiHook::Click, &CGameControl::OnClick);
    hook(UiHook::DoubleClick, &CGameControl::OnDoubleClick);
    hook(UiHook::DragStart, &CGameControl::OnDragBegin);
    hook(UiHook::DragStop, &CGameControl::OnDragStop);
    root.SetHook(UiHook::ReceiveDrag, [](CUiFrame&, int, const UiMouseArguments*) { return 0; });
}

// Keys

bool CGameControl::OnKeyMessage(platform::MessageId message, std::uintptr_t first, std::intptr_t second)
{
    using platform::MessageId;
    switch (message) {
    case MessageId::KeyDown:
    case MessageId::SystemKeyDown:
        if (ActsByCharacter(first) || (first >= 16 && first <= 18))
            return true;
        OnKeyDown(static_cast<std::uint32_t>(first), second);
        // The key acts as a key, so it does not type a character too.
        if (const auto next = platform::PeekMessage(); next && next->id == MessageId::Char)
            platform::TakeMessage();
        return true;
    case MessageId::KeyUp:
    case MessageId::SystemKeyUp: OnKeyUp(static_cast<std::uint32_t>(first), second); return true;
    case MessageId::Char:
    case MessageId::SystemChar:
        if (ActsByCharacter(first))
            OnKeyDown(static_cast<std::uint32_t>(first), second);
        return true;
    default: return false;
    }
}

void CGameControl::OnKeyDown(std::uint32_t key, std::intptr_t details)
{
    if (platform::KeyDetails::Unpack(details).wasDown)
        return;
    const std::uint32_t modifiers = HeldModifiers();
    m_pressedKeys.emplace(key, modifiers);
    if (CKeyBinding* bindings = CKeyBinding::GetInstance())
        bindings->OnKeyState(key | modifiers, false);
}

void CGameControl::OnKeyUp(std::uint32_t key, std::intptr_t /*details*/)
{
    const auto found = m_pressedKeys.find(key);
    if (found == m_pressedKeys.end())
        return;
    const std::uint32_t code = key | found->second;
    m_pressedKeys.erase(found);
    if (CKeyBinding* bindings = CKeyBinding::GetInstance())
        bindings->OnKeyState(code, true);
}

void CGameControl::ReleaseAllKeys(bool lostFocus)
{
    if (lostFocus)
        m_flags |= kSkipNextDown;
    // A binding may press or release keys while it runs, so the map is emptied first.
    std::map<std::uint32_t, std::uint32_t> held;
    held.swap(m_pressedKeys);
    if (CKeyBinding* bindings = CKeyBinding::GetInstance())
        for (const auto& [key, modifiers] : held)
            bindings->OnKeyState(key | modifiers, true);
}

// The mouse

void CGameControl::OnMouseDown(CUiFrame* /*frame*/, int button, int /*ignored*/)
{
    if ((m_flags & kSkipNextDown) != 0) {
        m_flags &= static_cast<std::uint8_t>(~kSkipNextDown);
        return;
    }
    if (button == 0)
        m_flags |= kLeftDown;
    else if (button == 1)
        m_flags |= kRightDown;
    else
        return;
    if (button == 0 && !(g_pGameMain && g_pGameMain->GetLButtonCameraRotateEnable()))
        return;
    if ((m_flags & kLooking) != 0)
        return;
    m_lookDeltaX = 0.0f;
    m_lookDeltaY = 0.0f;
    m_flags |= kLooking;
    m_lookJustBegun = true;
    if (g_pSkalDev) {
        m_downTime = static_cast<float>(g_pSkalDev->GetClock());
        g_pSkalDev->SetCursorLock(true);
        g_pSkalDev->ShowCursor(false);
    }
}

void CGameControl::StopLooking()
{
    m_flags &= static_cast<std::uint8_t>(~kLooking);
    m_lookJustBegun = false;
    m_lookDeltaX = 0.0f;
    m_lookDeltaY = 0.0f;
    if (g_pSkalDev) {
        g_pSkalDev->SetCursorLock(false);
        g_pSkalDev->ShowCursor(true);
    }
}

void CGameControl::OnMouseUp(CUiFrame* /*frame*/, int button, int /*ignored*/)
{
    const UiMouseButton other = button == 0 ? UiMouseButton::Right : UiMouseButton::Left;
    if (button == 0)
        m_flags &= static_cast<std::uint8_t>(~kLeftDown);
    else if (button == 1)
        m_flags &= static_cast<std::uint8_t>(~kRightDown);
    const CUi* ui = WorldUi(*this);
    const bool otherHeldOnWorld = ui && ui->GetPressedFrame(other) == ui->GetRootFrame();
    if (!otherHeldOnWorld)
        StopLooking();
}

void CGameControl::OnMouseWheel(CUiFrame* /*frame*/, int delta, int /*ignored*/)
{
    if (g_pSkalDev && g_pSkalDev->GetCamera())
        g_pSkalDev->ZoomCamera(static_cast<float>(delta) * kWheelZoom);
}

void CGameControl::OnMouseEnter(CUiFrame* /*frame*/, int /*ignored*/, int /*ignored2*/)
{
    m_flags |= kMouseInside;
}

void CGameControl::OnMouseLeave(CUiFrame* /*frame*/, int /*ignored*/, int /*ignored2*/)
{
    m_flags &= static_cast<std::uint8_t>(~kMouseInside);
    SendWorldEvent("UPDATE_MOUSE_LEAVE");
}

void CGameControl::OnClick(CUiFrame* /*frame*/, int button, int /*ignored*/)
{
    if (!g_pGameMain)
        return;
    const float held = static_cast<float>(g_pGameMain->GetClock()) - m_downTime;
    const float moved = std::sqrt(m_lookDeltaX * m_lookDeltaX + m_lookDeltaY * m_lookDeltaY);
    if (button == 1)
        OnRightClick(held, moved);
    else if (button == 0)
        OnLeftClick(held, moved);
}

void CGameControl::OnRightClick(float seconds, float moved)
{
    CGameMain& game = *g_pGameMain;
    if (seconds > kClickSeconds || moved > kRightClickMovement)
        return; // it was a camera drag
    if (const std::int32_t mode = game.GetPendingActionKind(); mode == 1 || mode == 2 || mode == 4 || mode == 5) {
        game.SetCursorAction(0, true);
        return;
    }
    if (CItemClipboard* cursor = CItemClipboard::GetInstance(); cursor && !cursor->IsEmpty()) {
        cursor->Clear();
        return;
    }
    if (CBagFrame* bag = CBagFrame::GetInstance()) {
        if (bag->GetUseItemPosition() >= 0) {
            bag->CancelUseOnItem();
            return;
        }
        if (bag->GetGroundTargetPosition() >= 0) {
            bag->CancelUseOnGround();
            return;
        }
    }
    if (CStoreFrame* store = CStoreFrame::GetInstance(); store && store->IsRepairMode()) {
        store->SetRepairMode(false);
        return;
    }
    if (game.GetTargetedCastSkill() != 0) {
        game.ClearTargetedCast();
        return;
    }
    if (game.GetRButtonCancelTarget()) {
        game.SetPlayerTarget(nullptr);
        return;
    }
    if (CRoleSprite* sprite = game.GetMouseOverSprite()) {
        game.SetPlayerTarget(sprite);
        game.Interact(sprite);
    } else {
        ClickHouseFigure(game);
    }
}

void CGameControl::OnLeftClick(float seconds, float moved)
{
    CGameMain& game = *g_pGameMain;
    if (game.GetLButtonCameraRotateEnable() && (seconds > kClickSeconds || moved > kLeftClickMovement))
        return;
    CRoleSprite* sprite = game.GetMouseOverSprite();
    if (game.GetPendingActionKind() != 0 && game.CastSpellAt(sprite))
        return;
    if (const CBagFrame* bag = CBagFrame::GetInstance(); bag && bag->GetGroundTargetPosition() >= 0) {
        // The game main object takes the point from the area marker under the cursor.
        game.UseItem(bag->GetGroundTargetPosition(), 0.0f, 0.0f, 0.0f);
        return;
    }
    if (CItemClipboard* cursor = CItemClipboard::GetInstance(); cursor && !cursor->IsEmpty()) {
        OnReceiveDrag(nullptr, 0, 0);
        return;
    }
    CRoleSprite* player = game.GetPlayerSprite();
    if (!player)
        return;
    if (!sprite && ClickHouseFigure(game))
        return;
    const bool clickToMove = game.GetMouseMoveEnable();
    if (sprite) {
        const bool wasTarget = player->GetTarget() == sprite;
        game.SetPlayerTarget(sprite);
        if (!wasTarget && !ActsOnFirstClick(*sprite))
            return;
        if (clickToMove)
            game.ClickMoveTo(sprite->GetPosition(), sprite, true);
        else
            game.Interact(sprite);
        return;
    }
    if (game.GetLButtonCancelTarget())
        game.SetPlayerTarget(nullptr);
    if (clickToMove) {
        if (CTutorialFrame* tutorial = CTutorialFrame::GetInstance())
            tutorial->SetControlUsed(CTutorialFrame::kClickToMove);
        game.PlaceAtCursor([&game](const CSkVector3& point, std::int32_t) { game.ClickMoveTo(point, nullptr, false); },
                           game.GetMouseX(), game.GetMouseY());
    }
}

// Dropping on the world

void CGameControl::OnReceiveDrag(CUiFrame* /*frame*/, int /*ignored*/, int /*ignored2*/)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return;
    CursorItemInfo info;
    cursor->GetItemInfo(info);
    const CRoleSprite* sprite = g_pGameMain ? g_pGameMain->GetMouseOverSprite() : nullptr;
    const bool overPlayer = sprite && sprite->GetObjectClass() == kPlayerObjectClass;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    switch (cursor->GetKind()) {
    case CursorKind::Bag:
        if (!overPlayer)
            ConfirmDeleteItem(role.GetBodyItem(info.position));
        break;
    case CursorKind::Bank: ConfirmDeleteItem(role.GetBankItem(info.position)); break;
    case CursorKind::Equip:
        if (!overPlayer)
            ConfirmDeleteItem(role.GetEqItem(info.position));
        break;
    case CursorKind::Action:
    case CursorKind::Skill:
    case CursorKind::Emote:
    case CursorKind::SuitSkill:
    case CursorKind::HappyPartner: cursor->Clear(); break;
    case CursorKind::House:
        if (const CHousesFrame* house = CHousesFrame::GetInstance())
            if (const HouseItem* stored = house->GetStorageItem(info.position, info.extra1)) {
                ItemFieldStruct item = stored->Item;
                ConfirmDeleteItem(&item);
            }
        break;
    case CursorKind::SkillPlate:
        if (CSuitSkillFrame* suits = CSuitSkillFrame::GetInstance())
            suits->OnPlateSkillDropped();
        break;
    case CursorKind::CoolClothBag:
        if (info.id >= 0 && info.id < CItemClipboard::kWardrobeSize) {
            ItemFieldStruct item{};
            item.ObjID = role.Store().Values10000[info.id];
            item.ImageObjID = item.ObjID;
            item.Count = 1;
            ConfirmDeleteItem(&item);
        }
        break;
    default: break;
    }
}

void CGameControl::ConfirmDeleteItem(ItemFieldStruct* item)
{
    if (!item || ItemFieldIsEmpty(*item))
        return;
    if ((item->ItemFlags & ItemFieldStruct::kLocked) != 0) {
        if (g_pGameMain)
            g_pGameMain->SendWarningMessage(GameData().GetString("SYS_DELETE_ITEM_ERROR_LOCKED"));
        return;
    }
    std::array<char, kItemNameLength> name{};
    GetItemName(item, name.data(), name.size());
    if (lua_State* lua = GetLuaState()) {
        lua_pushstring(lua, name.data());
        lua_setglobal(lua, "arg1");
    }
    const GameObjDbStructEx* record = CNetGlobal::GetObj(item->ObjID);
    const bool questItem = IsItem(record) && record->Item.ItemType == ItemKind::QuestItem;
    SendWorldEvent(questItem ? "DELETE_QUESETITEM_CONFIRM" : "DELETE_ITEM_CONFIRM");
}

ItemFieldStruct* CGameControl::GetReferencedItem(std::int32_t position, std::int32_t source) const
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (source == 0)
        return role.GetBodyItem(position);
    if (source == 1)
        return role.GetEqItem(position);
    return nullptr;
}

// Every frame

void CGameControl::Update(float seconds)
{
    if (!g_pGameMain || !g_pGameMain->IsInWorld()) {
        m_flags &= static_cast<std::uint8_t>(~kLooking);
        m_lookDeltaX = 0.0f;
        m_lookDeltaY = 0.0f;
        m_downTime = 0.0f;
        return;
    }
    CGameMain& game = *g_pGameMain;
    UpdateDuel(seconds);
    CRoleSprite* player = game.GetPlayerSprite();
    CRoleSprite* vehicle = player ? player->GetVehicle() : nullptr;
    if (IsMouseInside()) {
        std::vector<CRoleSprite*> excluded;
        if (player)
            excluded.push_back(player);
        if (vehicle)
            excluded.push_back(vehicle);
        game.SetMouseOverUnit(game.PickSprite(game.GetMouseX(), game.GetMouseY(), &excluded));
    } else {
        game.SetMouseOverUnit(nullptr);
    }

    const bool bothHeld = (m_flags & kLeftDown) != 0 && (m_flags & kRightDown) != 0;
    if (bothHeld && !vehicle) {
        m_flags |= kBothButtonRun;
        game.SetAutoRun(1);
    } else if (!bothHeld && (m_flags & kBothButtonRun) != 0) {
        m_flags &= static_cast<std::uint8_t>(~kBothButtonRun);
        game.SetAutoRun(2);
    }

    if ((m_flags & kLooking) != 0 && std::exchange(m_lookJustBegun, false)) {
        // The way to the press neither turns the camera nor makes the press a drag.
    } else if ((m_flags & kLooking) != 0) {
        const CUi* ui = WorldUi(*this);
        const CSkVector2 movement = ui ? ui->GetInputState().movement : CSkVector2{};
        m_lookDeltaX += movement.x;
        m_lookDeltaY += movement.y;
        if (movement.x != 0.0f || movement.y != 0.0f) {
            const float pitchFactor = game.GetCameraReverseEnable() ? -1.0f : 1.0f;
            if (CTutorialFrame* tutorial = CTutorialFrame::GetInstance())
                tutorial->SetControlUsed(CTutorialFrame::kMouseTurn);
            game.RotateCamera(movement.x * kLookTurn, movement.y * kLookTurn * pitchFactor,
                              (m_flags & kRightDown) != 0);
        }
    }
}

void CGameControl::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        RegisterGameCommands(lua);
}
