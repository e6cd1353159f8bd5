#include "sample/gamedata/SampleAppearance.h"

#include "sample/gamedata/SampleGameData.h"

#include "util/Format.h"

namespace sample {
namespace {

constexpr std::int32_t kEverySex = -1;
constexpr std::int32_t kEveryRace = -1;
/// The magic of a mount's call: a summoning whose effects carry the riding bit.
constexpr std::int32_t kSummoning = 1;
constexpr std::int32_t kRiding = 0x200000;
/// A buff that does good, listed among the unit's buffs.
constexpr std::int32_t kBeneficialAndShown = (1 << 0) | (1 << 1);
/// The names under which the players' figures show their own hair and face, and the shop's styles.
constexpr const char* kOwnLook = "type01";
constexpr const char* kStreakedHairLook = "streaked";
constexpr const char* kKeenFaceLook = "keen";

void AddHelmetAndHorse(GameDataSet& data)
{
    GameObjDbStructEx& helmet = data.AddItem(ItemCategory::Armor, id::kWhiteHelmet, "White Helmet");
    helmet.LimitSex = kEverySex;
    helmet.LimitLv = 1;
    helmet.Cost = 40;
    // As much wear as the other gear takes: a record without any reads as broken, at a fifth of its power.
    helmet.Item.Durable = 50;
    helmet.Mode |= GameObjDbStructEx::kModeDyeable;
    helmet.Item.ArmorType = ArmorKind::Clothes;
    helmet.Item.ArmorPos = ArmorPosition::Head;
    ImageBody& look = AddIcon(data, helmet, "helmet");
    look.ArmorPos = ArmorPosition::Head;
    look.ArmorMainColor = static_cast<std::int32_t>(0xFFFFFFFFu);
    look.ArmorOffColor = static_cast<std::int32_t>(0xFFFFFFFFu);
    look.ActWorld.Assign("cloth");

    GameObjDbStructEx& horse = data.AddItem(ItemCategory::Item, id::kPaintedHorse, "Painted Horse");
    horse.Item.ItemType = ItemKind::DyeableMount;
    horse.Item.UseType = ItemUse::Cast;
    horse.Item.IncMagic_Onuse = id::kHorseCall;
    data.SetText(id::kPaintedHorse, "note", "A horse to ride, whose four colours the appearance shop can change.");
    AddIcon(data, horse, "horse");
    data.Add(ObjectKind::MagicCollect, id::kHorseCall, "Call the Horse").MagicCollect.Spells[0].MagicBaseID =
        id::kHorseRide;
    MagicBody& ride = data.Add(ObjectKind::Magic, id::kHorseRide, "Riding").Magic;
    ride.MagicFunc = kSummoning;
    ride.Effect = kRiding;
    ride.RideID = id::kWolf;

    GameObjDbStructEx& together = data.Add(ObjectKind::Magic, id::kDoubleRide, "Riding Double");
    AddIcon(data, together, "horse");
    data.SetText(id::kDoubleRide, "shortnote", "A horse with room for one more behind the rider.");
    together.Magic.MagicFunc = kSummoning;
    together.Magic.Effect = kRiding;
    together.Magic.RideID = id::kWolf;
    together.Magic.CarryCount = 1;
    together.Magic.EffectTime = 3600;
    together.Magic.SettingFlag = kBeneficialAndShown;

    GameObjDbStructEx& guise = data.Add(ObjectKind::Magic, id::kWolfGuise, "Wolf's Guise");
    AddIcon(data, guise, "hood");
    data.SetText(id::kWolfGuise, "shortnote", "You look like a wolf for a while.");
    guise.Magic.ChangeID = id::kWolf;
    guise.Magic.EffectTime = 120;
    guise.Magic.SettingFlag = kBeneficialAndShown;
}

void AddShopTables(GameDataSet& data)
{
    std::int32_t number = 1;
    for (const ShopColor& color : kShopColors) {
        data.AddRow(TableId::ColoringShop,
                    ColoringShopRow{number, static_cast<std::int32_t>(color.use), color.color, 0, 0});
        ++number;
    }
    // The shop's second hair and face are also offered to a new character.
    constexpr std::int32_t kShopAndCreation = BodyPartBody::kOfferedInShop | BodyPartBody::kOfferedAtCreation;
    data.Add(ObjectKind::Body, id::kStreakedHair, "Streaked Hair").Body = {BodyPartBody::kHair, kShopAndCreation,
                                                                           kEveryRace, kEveryRace, 0};
    data.Add(ObjectKind::Body, id::kKeenFace, "Keen Face").Body = {BodyPartBody::kFace, kShopAndCreation, kEveryRace,
                                                                   kEveryRace, 0};
    // The figures' own hair and face, and the shop's styles, their second hair and face.
    AddIcon(data, data.Object(id::kShortHair), "style").ActWorld.Assign(kOwnLook);
    AddIcon(data, data.Object(id::kCalmFace), "style").ActWorld.Assign(kOwnLook);
    AddIcon(data, data.Object(id::kStreakedHair), "style").ActWorld.Assign(kStreakedHairLook);
    AddIcon(data, data.Object(id::kKeenFace), "style").ActWorld.Assign(kKeenFaceLook);

    struct Tip {
        std::int32_t numbers[3];
        const char* title;
        const char* text;
    };
    constexpr Tip kTips[] = {
        {{1, 0, 0}, "Moving", "Hold the right mouse button to turn, and press W to walk."},
        {{2, 0, 0}, "Your character", "Press C to see your values, titles and wardrobe."},
        {{3, 0, 0}, "A new look", "The appearance shop in the game menu dyes your gear and reshapes your body."},
    };
    for (const Tip& tip : kTips) {
        TeachRow row{};
        std::copy(std::begin(tip.numbers), std::end(tip.numbers), row.Numbers);
        row.ShortText.Assign(tip.title);
        row.LongText.Assign(tip.text);
        data.AddRow(TableId::Teach, row);
    }
}

void AddTexts(GameDataSet& data)
{
    const std::pair<const char*, const char*> kTexts[] = {
        {"SYS_COLORING_SUCCESS", "Your new look is yours."},
        {"SYS_COLORING_FAILED", "The change of look failed."},
        {"SYS_GAMEMSGEVENT_014", "You cannot change your look now."},
        {"SYS_FIXEQ_DATA_ERROR", "That item cannot be changed."},
        {"SYS_AC_NOT_ENOUGH_RUNEMONEY", "You do not have enough runestones."},
        {"SYS_BODYSCALE_FAILED", "The change of shape failed."},
        {"MSG_BSF_ERRORITEM", "Only a mount whose colours can change goes here."},
        {"SYS_INSPECT_FAILED", "You cannot inspect that player."},
        // Riding on another player's mount.
        {"SYS_MOUNT_ERROR_NONE", "You are not on a mount."},
        {"SYS_MOUNT_NOT_ACTIVE", "You ride on another's mount."},
        {"SYS_MOUNT_CANT_CARRY", "Your mount has no seat for another."},
        {"SYS_MOUNT_ERROR_2", "There is no free seat on that mount."},
        {"SYS_MOUNT_ALREADY", "That player is riding already."},
        {"SYS_MOUNT_TARGET_STATE_ERROR", "You cannot ask a foe to ride with you."},
        {"SYS_MOUNT_DISTANCE_ERROR", "That player is too far away."},
        {"SYS_MOUNT_INVITE_TO", "You ask %s to ride with you."},
        {"SYS_MOUNT_SELF_DECLINE", "You decline to ride with %s."},
        {"SYS_MOUNT_TARGET_FAR", "The rider is too far away."},
        {"SYS_MOUNT_ERROR", "That rider is not on a mount of its own."},
        {"SYS_MOUNT_ERROR_1", "You cannot ride while transformed."},
        {"SYS_MOUNT_TARGET_DECLINE", "%s declines to ride with you."},
        {"SYS_MOUNT_TARGET_BUSY", "%s is answering another invitation."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

} // namespace

void AddAppearanceShop(GameDataSet& data)
{
    AddHelmetAndHorse(data);
    AddShopTables(data);
    AddTexts(data);
}

} // namespace sample
