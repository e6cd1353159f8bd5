#include "sample/gamedata/SampleCharacter.h"

#include "sample/gamedata/SampleGameData.h"

#include "util/Format.h"

#include <string_view>

namespace sample {
namespace {

constexpr std::int32_t kEverySex = -1;
/// A title record's flag that lists it on the character sheet while the player does not own it yet.
constexpr std::int32_t kShownUnowned = 1 << 0;
/// The effect type of a partner's buff, whose value the partners tab shows.
constexpr std::int32_t kPartnerBuffEffect = 169;
/// An image of this type hangs on the back.
constexpr std::int32_t kBackImage = 5;

void AddTitles(GameDataSet& data)
{
    struct Title {
        std::int32_t id;
        const char* name;
        std::int32_t type;
        std::int32_t level;
        std::int32_t mode;
        const char* note;
    };
    constexpr Title kTitles[] = {
        {id::kWandererTitle, "the Wanderer", 0, 1, 0, "Walked the meadow from end to end."},
        {id::kLakeKeeperTitle, "Keeper of the Lake", 0, 5, kShownUnowned,
         "Given to those who keep the lakeside safe.\nDrive the wolves from the water's edge."},
        {id::kDawnWatcherTitle, "Dawn Watcher", 0, 1, 0, "Up before the sun."},
        {id::kPackBreakerTitle, "Pack Breaker", 3, 2, 0, "Broke a wolf pack."},
    };
    for (const Title& entry : kTitles) {
        GameObjDbStructEx& record = data.Add(ObjectKind::Title, entry.id, entry.name);
        record.Mode = entry.mode;
        record.Title.Type = entry.type;
        record.Title.MainJobLV = entry.level;
        record.Rare = entry.type == 3 ? 2 : 1;
        data.SetText(entry.id, "note", entry.note);
        AddIcon(data, record, "title_badge");
    }
}

void AddWardrobe(GameDataSet& data)
{
    // The pieces dress the sample body's parts in its cloth or its leather.
    struct Piece {
        std::int32_t id;
        const char* name;
        const char* icon;
        ArmorPosition position;
        const char* look;
    };
    constexpr Piece kPieces[] = {
        {id::kFeatheredCap, "Feathered Cap", "cap", ArmorPosition::Head, "leather"},
        {id::kBlueTunic, "Blue Tunic", "tunic_blue", ArmorPosition::Clothes, "cloth"},
        {id::kSeaTunic, "Sea Tunic", "tunic_sea", ArmorPosition::Clothes, "leather"},
        {id::kSailorTrousers, "Sailor Trousers", "trousers", ArmorPosition::Pants, "leather"},
        {id::kTravellerCloak, "Traveller's Cloak", "cloak", ArmorPosition::Ornament, ""},
    };
    for (const Piece& piece : kPieces) {
        GameObjDbStructEx& record = data.AddItem(ItemCategory::Armor, piece.id, piece.name);
        record.LimitSex = kEverySex;
        record.LimitLv = 1;
        record.Cost = 50;
        record.Item.ArmorType = ArmorKind::Clothes;
        record.Item.ArmorPos = piece.position;
        // Cloth takes a dye.
        if (std::string_view(piece.look) == "cloth")
            record.Mode |= GameObjDbStructEx::kModeDyeable;
        ImageBody& image = AddIcon(data, record, piece.icon);
        image.ArmorPos = piece.position;
        image.ArmorMainColor = 0x406080;
        image.ArmorOffColor = 0xC0C0C0;
        // The cloak hangs at the back, where the sample body has no model for it.
        if (piece.position == ArmorPosition::Ornament)
            image.ImageType = kBackImage;
        image.ActWorld.Assign(piece.look);
    }
}

void AddAncillaryTitles(GameDataSet& data)
{
    GameObjDbStructEx& scroll = data.AddItem(ItemCategory::Item, id::kTitleScroll, "Scroll of Renown");
    scroll.Item.ItemType = ItemKind::TitleItem;
    scroll.MaxHeap = 10;
    data.SetText(id::kTitleScroll, "note", "Used on the ancillary titles: raises the title system's experience.");
    AddIcon(data, scroll, "title_scroll");

    AddIcon(data, data.Add(ObjectKind::KeyItem, id::kTitleKey, "Book of Titles"), "book");
    data.SetConstant("TitleSys_OpenKey", id::kTitleKey);
    for (std::int32_t level = 1; level <= 8; ++level)
        data.SetConstant(FormatText("TitleSys_LvExp_0%d", level), 100 * level * level);
    // The wardrobe's first two pages and the first five suit pages are open; the rest are bought, each opening
    // with an account flag of its own.
    for (std::int32_t page = 3; page <= 10; ++page)
        data.SetConstant(FormatText("Wardrobe_ItemPage%d", page), kWardrobePageFlag + page - 3);
    for (std::int32_t tier = 6; tier <= 10; ++tier)
        data.SetConstant(FormatText("Wardrobe_Set%d", tier), kSuitTierFlag + tier - 6);
}

void AddPartners(GameDataSet& data)
{
    GameObjDbStructEx& fox = data.AddItem(ItemCategory::Item, id::kFoxPartner, "Fox Companion");
    fox.Item.ExBagType = 1;
    data.SetText(id::kFoxPartner, "note", "A red fox that follows you once called.");
    AddIcon(data, fox, "partner_fox");

    GameObjDbStructEx& owl = data.AddItem(ItemCategory::Item, id::kOwlPartner, "Owl Companion");
    owl.Item.ExBagType = 2;
    owl.Item.IncMagic_Onuse = id::kOwlCall;
    data.SetText(id::kOwlPartner, "note", "A grey owl whose watch sharpens the eye.");
    AddIcon(data, owl, "partner_owl");

    GameObjDbStructEx& call = data.Add(ObjectKind::MagicCollect, id::kOwlCall, "Owl's Call");
    call.MagicCollect.Spells[0].MagicBaseID = id::kOwlBlessing;
    call.MagicCollect.PetSkillType = -1;
    GameObjDbStructEx& blessing = data.Add(ObjectKind::Magic, id::kOwlBlessing, "Owl's Watch");
    blessing.Magic.Ability.EqType[0] = kPartnerBuffEffect;
    blessing.Magic.Ability.EqTypeValue[0] = 5;
    blessing.Magic.EffectTime = 600;
}

void AddTexts(GameDataSet& data)
{
    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"SYS_TITLE_UNGET", "Not earned yet"},
        {"SYS_GET_TITLE", "You have earned the title %s."},
        {"SYS_CHECKALLTITLES_FAIL", "The titles were checked a short while ago; try again later."},
        {"SYS_COOLCLOTHBAG_PICKUP_FAIL1", "Only armour that is seen can go into the wardrobe."},
        {"SYS_COOLCLOTHBAG_PICKUP_FAIL2", "That piece is in the wardrobe already."},
        {"SYS_COOLSUIT_SETITEMOBJID_FAIL1", "You cannot wear that piece."},
        {"COOLCLOTHBAG_MSG1", "The piece takes on the looks it was given."},
        {"COOLCLOTHBAG_MSG2", "What was done to the piece is lost."},
        {"COOLCLOTHBAG_MSG3", "Storing it uses up one <item>."},
        {"COOLCLOTHBAG_NOITEM", "Storing it needs one <item>, and you have none."},
        {"COOLCLOTHBAG_PENDING_CONFIRM", "Put the piece into the wardrobe? <msg1> <msg2> <msg3>"},
        {"PARTNERFRAME_STR_OK", "The partner joined your collection."},
        {"PARTNERFRAME_STR_DATAERR", "That partner could not be added."},
        {"PARTNERFRAME_STR_EXIST", "That partner is in your collection already."},
        {"PARTNERFRAME_STR_FULL", "Your collection of partners is full."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
    // What the tooltip of an empty worn place calls it, by the place's number.
    constexpr const char* kWornPlaces[] = {
        "Head",     "Hands",      "Feet",     "Chest",    "Legs",     "Back",      "Belt",    "Shoulders",
        "Neck",     "Ammunition", "Ranged",   "Ring",     "Ring",     "Earring",   "Earring", "Main hand",
        "Off hand", "Tool",       "Talisman", "Talisman", "Talisman", "Adornment",
    };
    for (std::size_t place = 0; place < std::size(kWornPlaces); ++place)
        data.SetString(FormatText("SYS_EQWEARPOS_%02d", static_cast<int>(place)), kWornPlaces[place]);
}

} // namespace

void AddCharacterLooks(GameDataSet& data)
{
    AddTitles(data);
    AddWardrobe(data);
    AddAncillaryTitles(data);
    AddPartners(data);
    AddTexts(data);
}

} // namespace sample
