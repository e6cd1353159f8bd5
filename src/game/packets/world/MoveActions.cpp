#include "game/packets/world/Move.h"
#include "game/windows/hud/GameControl.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/shell/GameMain.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/CombatTextEntry.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/housing/GuildHouseWarStatus.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousingText.h"
#include "game/windows/hud/ScrollCombatTextFrame.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

using namespace world_packets;

namespace {

constexpr std::int32_t kPlaceholderObject = 1008;
constexpr std::int32_t kDeathAction = 13;
constexpr std::int32_t kStandAction = 6;
constexpr std::int32_t kTitleChanged = 0x10; ///< the role data's change flag for titles
constexpr std::int32_t kTransferPhase = 4;
constexpr const char* kTransferDown = "model\\fx\\transfer\\act_transfer_t_down.ros";
constexpr const char* kTransferTop = "model\\fx\\transfer\\act_transfer_t_top.ros";
constexpr std::int32_t kPointTop = 1;
constexpr std::int32_t kPointDown = 2;
constexpr std::int32_t kCombatTextNotice = 12; ///< the combat text kind of a zone's number for the player

// Interaction kinds of the touch state in the state bits.
constexpr std::int32_t kTouchInteraction = 10;
constexpr std::int32_t kTouchInteraction4 = 11;

bool IsMover(const CRoleSprite& sprite)
{
    return sprite.GetObjectClass() == kObjectClass_Npc || sprite.GetObjectClass() == kObjectClass_Gatherable;
}

/// One paperdoll part of the look: its name, its item and colours in the look, its part bit and the part index that
/// an armor image names it by.
struct LookPart {
    const char* name;
    std::int32_t EquipmentLook::*item;
    int colorIndex; ///< within the look's colour lists
    std::uint32_t bit;
    std::int32_t imagePart; ///< the images count the parts in an order of their own
};

constexpr std::array<LookPart, 8> kLookParts = {{
    {"helmet", &EquipmentLook::helmet, 0, LookParts::kHelmet, 7},
    {"hand", &EquipmentLook::hand, 1, LookParts::kHand, 1},
    {"shoulder", &EquipmentLook::shoulder, 7, LookParts::kShoulder, 2},
    {"torso", &EquipmentLook::torso, 3, LookParts::kTorso, 0},
    {"leg", &EquipmentLook::leg, 4, LookParts::kLeg, 6},
    {"belt", &EquipmentLook::belt, 6, LookParts::kBelt, 4},
    {"foot", &EquipmentLook::foot, 2, LookParts::kFoot, 5},
    {"back", &EquipmentLook::back, 5, LookParts::kBack, 3},
}};

/// Makes an effect at an attach point of the sprite that plays its phase and removes itself; one that does not load
/// is deleted.
void PlayAttachedEffect(CRoleSprite& sprite, const char* model, std::int32_t point, std::int32_t phase)
{
    auto* effect = new CEffectSprite(true);
    if (!effect->LoadModel(model, false, 1.0f)) {
        delete effect;
        return;
    }
    effect->AttachTo(&sprite, point);
    effect->PlayPhase(phase);
}

} // namespace

void NetCli_MoveChild::DoAction(std::int32_t GItemID, std::uint32_t actionBits, std::uint32_t actionIds)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr) {
        DebugLine(0, "[DoAction] Can't Find then GItemID(%d)", GItemID);
        return;
    }
    const std::int32_t mainAction = static_cast<std::int32_t>(actionIds & 0xFF);
    const std::int32_t oneShotAction = static_cast<std::int32_t>((actionIds >> 16) & 0xFF);
    if (mainAction != 0)
        sprite->PlayAction(mainAction, CRoleSprite::kChannelMain, false, nullptr);
    if (oneShotAction != 0)
        sprite->PlayAction(oneShotAction, CRoleSprite::kChannelOneShot, false, nullptr);
    if (sprite->GetObjectClass() == kObjectClass_Player) {
        sprite->SetWalking((actionBits & ActionBits::kWalking) != 0);
        sprite->SetAttacking((actionBits & ActionBits::kAttacking) != 0);
    }
    sprite->SetWeaponsDrawn((actionBits & ActionBits::kWeaponsDrawn) != 0, false);
    sprite->SetSitting((actionBits & ActionBits::kSitting) != 0);
    sprite->SetFloating((actionBits & ActionBits::kFloating) != 0);
}

void NetCli_MoveChild::R_SetStateFlags(std::int32_t GItemID, std::uint32_t stateBits)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    sprite->SetStateFlag20((stateBits & StateBits::kStateFlag20) != 0);
    const std::uint32_t touch = (stateBits & StateBits::kTouchStateMask) >> StateBits::kTouchStateShift;
    if (touch >= 1 && touch <= 3 && sprite->GetObjectClass() != kObjectClass_Player)
        sprite->SetInteractionKind(kTouchInteraction);
    else if (touch == 4)
        sprite->SetInteractionKind(kTouchInteraction4);

    if (sprite == PlayerSprite()) {
        if (CGameMain* game = Game())
            game->SetInCombat((stateBits & StateBits::kCombat) != 0);
        return;
    }
    if (IsMover(*sprite)) {
        sprite->SetAttacking((stateBits & StateBits::kAttacking) != 0);
        sprite->SetWalking((stateBits & StateBits::kWalking) != 0);
        sprite->SetSelectable((stateBits & StateBits::kNotSelectable) == 0);
        return;
    }
    sprite->SetWeaponsDrawn((stateBits & StateBits::kWeaponsDrawn) != 0, false);
    const bool dead = (stateBits & StateBits::kDead) != 0;
    if (dead && !sprite->IsDead()) {
        sprite->PlayAction(kDeathAction, CRoleSprite::kChannelAuto, false, nullptr);
        sprite->SetDead(true);
    } else if (!dead && sprite->IsDead()) {
        sprite->SetDead(false);
    }
    if ((stateBits & StateBits::kPlaysAction6) != 0)
        sprite->PlayAction(kStandAction, CRoleSprite::kChannelAuto, false, nullptr);
}

void NetCli_MoveChild::EQInfo(std::int32_t GItemID, const EquipmentLook& look, std::uint32_t partBits)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr) {
        DebugLine(0, "[EQInfo] Can't Find then GItemID(%d)", GItemID);
        return;
    }
    if (sprite->GetObject() == kPlaceholderObject) {
        // The look and its part bits wait for the real model.
        auto kept = std::make_unique<CRoleSprite::DeferredLook>();
        static_assert(sizeof(look) + sizeof(partBits) == std::tuple_size_v<CRoleSprite::DeferredLook>);
        std::memcpy(kept->data(), &look, sizeof(look));
        std::memcpy(kept->data() + sizeof(look), &partBits, sizeof(partBits));
        sprite->SetDeferredLook(std::move(kept));
        return;
    }
    ApplyEquipmentLook(*sprite, look, partBits);
    if (IsPlayer(GItemID))
        WorldEvent("PLAYER_EQUIPMENT_UPDATE");
}

void NetCli_MoveChild::ApplyEquipmentLook(CRoleSprite& sprite, const EquipmentLook& look, std::uint32_t partBits)
{
    for (const LookPart& part : kLookParts) {
        const std::int32_t item = look.*part.item;
        std::array<std::int32_t, 2> colors = {look.mainColors[part.colorIndex], look.secondColors[part.colorIndex]};
        GetImageArmorColor(CNetGlobal::GetObj(item), static_cast<ArmorPosition>(part.imagePart), colors);
        sprite.SetPaperdollItem(part.name, (partBits & part.bit) != 0 ? item : 0);
        sprite.SetPaperdollColors(part.name, static_cast<std::uint32_t>(colors[0]),
                                  static_cast<std::uint32_t>(colors[1]), false);
    }
    sprite.SetArmorItem(look.torso);
    sprite.BuildPaperdoll(true);
    sprite.SetEquipmentModel(CRoleSprite::kMainHand, look.mainHand, look.mainHandValue, true);
    sprite.SetEquipmentModel(CRoleSprite::kOffHand, look.offHand, look.offHandValue, true);
    sprite.SetEquipmentModel(CRoleSprite::kRanged, look.ranged, look.rangedValue, false);
    sprite.SetWeaponsDrawn(sprite.AreWeaponsDrawn(), false);
    const CGuildFrame* guilds = CGuildFrame::GetInstance();
    const GuildListInfo* guild = guilds && look.guildFlag > 0 ? guilds->GetGuildInfo(sprite.GetGuildId()) : nullptr;
    if (guild) {
        // The guild flag's values: insignia, its two colours, banner, its two colours.
        const std::uint32_t insigniaColors[2] = {static_cast<std::uint32_t>(guild->flags[1]),
                                                 static_cast<std::uint32_t>(guild->flags[2])};
        const std::uint32_t bannerColors[2] = {static_cast<std::uint32_t>(guild->flags[4]),
                                               static_cast<std::uint32_t>(guild->flags[5])};
        const ObjectDataClass& data = GameData();
        sprite.SetGuildFlag((partBits & 0x200000) != 0 ? look.guildFlag : 0,
                            data.GetGuildFlagInsigniaType(guild->flags[0]), insigniaColors,
                            data.GetGuildFlagBannerType(guild->flags[3]), bannerColors, false);
    }
}

void NetCli_MoveChild::LookFace(std::int32_t GItemID, const PG_Move_LtoC_LookFace& packet)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr) {
        DebugLine(0, "[LookFace] Can't Find then GItemID(%d)", GItemID);
        return;
    }
    DebugLine(2, "[LookFace] GItemID(%d)", GItemID);
    RoleLook look;
    static_assert(sizeof(look) == sizeof(packet.look));
    std::memcpy(&look, packet.look, sizeof(look));
    sprite->ApplyLook(look);
}

void NetCli_MoveChild::R_SetRelationFlags(std::int32_t GItemID, std::uint8_t relationBits)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr || sprite == PlayerSprite())
        return;
    const bool bit0 = (relationBits & 0x01) != 0;
    const bool bit1 = (relationBits & 0x02) != 0;
    const bool bit2 = (relationBits & 0x04) != 0;
    const std::int32_t objectClass = sprite->GetObjectClass();
    if (objectClass == kObjectClass_Player) {
        sprite->SetRelationFlag10(bit2);
    } else if (IsMover(*sprite)) {
        const GameObjDbStructEx* record = CNetGlobal::GetObj(sprite->GetObject());
        sprite->SetRelationFlag10(!IsNPC(record) && bit2);
        sprite->SetHostileToAttack(bit1);
        if (sprite->GetTouchRange() != 0 && !bit1)
            sprite->SetTargetable(false);
    } else if (objectClass == 5) {
        sprite->SetTargetable((relationBits & 0x08) != 0);
    }
    if (objectClass == kObjectClass_Player || IsMover(*sprite))
        sprite->SetRelationFlag08(bit0);
}

void NetCli_MoveChild::ApplyTitle(std::int32_t GItemID, bool shown, std::int32_t titleId, std::string_view customText)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    CGameMain* game = Game();
    if (sprite == nullptr || game == nullptr)
        return;
    std::string text;
    if (shown && titleId == -1)
        text = customText;
    else if (shown && titleId != 0)
        text = GetDisplayName(CNetGlobal::GetObj(titleId));
    if (sprite->GetObjectClass() == kObjectClass_Player) {
        sprite->SetTitleVisible(game->GetTitleVisible());
        sprite->SetTitleText(text.c_str());
    } else {
        sprite->SetGuildVisible(game->GetGuildVisible());
        sprite->SetTitleText(text.c_str());
    }
}

void NetCli_MoveChild::R_SetTitle(std::int32_t GItemID, std::int32_t titleId, bool shown, std::string_view customTitle)
{
    if (IsPlayer(GItemID)) {
        PlayerRoleObject& role = CNetGlobal::GetPlayerRole();
        role.Base().TitleID = titleId;
        role.SetTitleShown(shown);
        char(&custom)[sizeof role.Store().CustomTitle] = role.Store().CustomTitle;
        std::memset(custom, 0, sizeof custom);
        std::memcpy(custom, customTitle.data(), std::min(customTitle.size(), sizeof custom - 1));
        role.SetChanged(kTitleChanged);
    }
    ApplyTitle(GItemID, shown, titleId, customTitle);
}

void NetCli_MoveChild::R_AttachObj(const PG_Move_LtoC_AttachObj& packet)
{
    CRoleSprite* sprite = FindSprite(packet.GItemID);
    CRoleSprite* other = FindSprite(packet.otherGItemID);
    const std::string first(packet.pointName, strnlen(packet.pointName, sizeof(packet.pointName)));
    std::string second(packet.secondName, strnlen(packet.secondName, sizeof(packet.secondName)));
    bool done = false;
    switch (static_cast<AttachKind>(packet.kind)) {
    case AttachKind::AttachPoint:
    case AttachKind::AttachPointFlagged:
        if (sprite != nullptr && other != nullptr) {
            sprite->SetAttachParent(other, AttachPointIdFromName(first.c_str()),
                                    packet.kind == static_cast<std::int32_t>(AttachKind::AttachPointFlagged));
            done = true;
        }
        break;
    case AttachKind::Ride:
        second = FormatText("p_mount%02d", std::int64_t{packet.value} + 2);
        if (sprite != nullptr && other != nullptr && other->GetOwnMount() != nullptr)
            done = sprite->RideOn(other, second);
        break;
    case AttachKind::Implement:
        second = FormatText("%d", std::int64_t{packet.value} + 1);
        if (sprite != nullptr && other != nullptr) {
            sprite->BoardCarrier(other, kPointDown, 117, packet.value == INT32_MAX ? packet.value : packet.value + 1);
            done = true;
        }
        break;
    default:
        if (sprite != nullptr && other != nullptr && sprite->IsModelLoaded() && other->IsModelLoaded()) {
            sprite->SetFollowTargetByPoints(other, first, second);
            done = true;
        }
        break;
    }
    if (!done)
        if (CGameMain* game = Game())
            game->QueueSpriteLink(packet.GItemID, packet.otherGItemID, packet.kind, second, first);
}

// ---- forwarding handlers ----------------------------------------------------------------------------------------

void NetCli_MoveChild::R_SetScaleFactor(std::int32_t GItemID, float factor)
{
    if (CRoleSprite* sprite = FindSprite(GItemID))
        sprite->SetScaleFactor(factor);
}

void NetCli_MoveChild::R_PlayAction(std::int32_t GItemID, std::int32_t actionId)
{
    if (CRoleSprite* sprite = FindSprite(GItemID))
        sprite->GetRootMount()->PlayAction(actionId, CRoleSprite::kChannelAuto, false, nullptr);
}

void NetCli_MoveChild::R_ZoneNotify(std::int32_t value)
{
    // The client keeps no world flag that this notice would clear.
    (void)value;
}

void NetCli_MoveChild::R_SetTouchAction(std::int32_t GItemID, std::int32_t touchAction)
{
    if (CRoleSprite* sprite = FindSprite(GItemID))
        sprite->SetTouchAction(touchAction);
}

void NetCli_MoveChild::R_TransferEffect(std::int32_t GItemID, std::int32_t flag)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr || flag != 0)
        return;
    PlayAttachedEffect(*sprite, kTransferDown, kPointDown, kTransferPhase);
    PlayAttachedEffect(*sprite, kTransferTop, kPointTop, kTransferPhase);
}

void NetCli_MoveChild::R_SetSpriteValue(std::int32_t GItemID, std::int32_t value)
{
    if (CRoleSprite* sprite = FindSprite(GItemID))
        sprite->SetDisplayValue(value);
}

void NetCli_MoveChild::R_SetGuild(std::int32_t GItemID, std::int32_t guildId)
{
    CGameMain* game = Game();
    if (CRoleSprite* sprite = FindSprite(GItemID); sprite != nullptr && game != nullptr)
        game->SetSpriteGuild(sprite, guildId);
}

void NetCli_MoveChild::R_CombatTextNotify(std::int32_t value)
{
    CScrollCombatTextFrame* frame = CScrollCombatTextFrame::GetInstance();
    CGameMain* game = Game();
    if (frame == nullptr || game == nullptr)
        return;
    CombatTextEntry entry;
    entry.kind = kCombatTextNotice;
    entry.value = value;
    entry.sourceId = entry.targetId = game->GetPlayerGItemID();
    frame->AddCombatText(entry);
}

void NetCli_MoveChild::R_GuildHouseValue(std::int32_t key, std::int32_t value)
{
    if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
        guildHouse->SetBuildingValue(key, value);
}

void NetCli_MoveChild::R_GuildHouseNotify(std::int32_t key, std::int32_t value)
{
    if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
        guildHouse->SetIntValue(key, value);
}

void NetCli_MoveChild::R_SetSpriteValue2(std::int32_t GItemID, const std::int32_t (&appearance)[4])
{
    // What the four words change in a sprite's look is not known, so the look stays as it is.
    (void)GItemID;
    (void)appearance;
}

void NetCli_MoveChild::R_ZoneValue(std::int32_t value)
{
    // No sprite carries a mark of the zone value, so a change has none to let go of.
    (void)value;
}

void NetCli_MoveChild::R_DeadZoneWarning(std::int32_t kind, std::int32_t value)
{
    if (kind == 0)
        WorldEvent("WARNING_STOP");
    else if (kind == 1) {
        const std::string text = Text("SYS_WARNING_DEAD_ZONE");
        WorldEvent("WARNING_START", {std::string_view(text), std::int64_t{value}});
    }
}

void NetCli_MoveChild::R_ResetSprite(std::int32_t GItemID)
{
    if (CGameMain* game = Game())
        game->RemoveSpriteLinks(GItemID);
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    sprite->GetOffMount();
    sprite->SetAttachParent(nullptr, 0, false);
}

void NetCli_MoveChild::R_GameControlNotify(std::uint8_t value)
{
    (void)value;
    if (CGameControl* control = CGameControl::GetInstance())
        control->ForceDialogHide();
    else
        WorldEvent("FORCE_DIALOG_HIDE");
}

void NetCli_MoveChild::R_WedgeDialog(std::int32_t value)
{
    WorldEvent("FORCE_DIALOG_SHOW", {std::string_view("WEDGE"), std::int64_t{value}, std::string_view()});
}

void NetCli_MoveChild::R_GuildHouseFrameNotify(std::int32_t key, const ItemFieldStruct& item)
{
    if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
        guildHouse->SetBankItem(key, item);
}

void NetCli_MoveChild::R_GuildWarMapIcons(const std::vector<GuildWarMapIconRecord>& icons)
{
    CWorldMapFrame* map = CWorldMapFrame::GetInstance();
    if (!map)
        return;
    map->RemoveMapIcon(CWorldMapFrame::kGuildWarKey, -1);
    const CGuildHouseWarStatus* war = CGuildHouseWarStatus::GetInstance();
    CGameMain* game = Game();
    if (!war || !game)
        return;
    const std::int32_t ownGuild = war->GetPlayerGuildID();
    for (const GuildWarMapIconRecord& icon : icons) {
        if (icon.id == game->GetPlayerMemberId())
            continue;
        const CGuildHouseWarStatus::Row* row = war->FindRow(icon.id);
        if (!row || row->player.GuildKey != ownGuild)
            continue;
        const bool marked = (icon.flag & 1) != 0;
        const float shade = marked ? 1.0f : 0.2f;
        map->SetMapIcon(CWorldMapFrame::kGuildWarKey, game->GetZoneID(), icon.x, icon.z,
                        housing_text::Plain(FieldText(row->player.Name)), marked ? 69 : 44, shade, shade, shade, false,
                        -1);
    }
}
