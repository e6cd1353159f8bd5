#include "game/packets/world/MovePackets.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

enum Id : std::int32_t {
    kLookRequest = 866,
    kLookResult = 867,
    kInspectRequest = 868,
    kInspectResult = 869,
    kRoleNameRequest = 886,
    kRoleNameResult = 888,
    kHorseRequest = 895,
    kHorseResult = 896,
    kShapeRequest = 923,
    kShapeResult = 924,
    kPlayMusic = 988,
};

constexpr std::int32_t kTravellerWorldGuid = 7011;
/// The equipment slots of a helmet, the clothes and the main hand.
constexpr std::size_t kHelmetSlot = 0;
constexpr std::size_t kClothesSlot = 3;
constexpr std::size_t kMainHandSlot = 15;
/// The horse's colours at the start: a brown coat, a dark mane, a pale tail and grey hooves.
constexpr std::int32_t kHorseColors[] = {static_cast<std::int32_t>(0xFF8B5A2Bu), static_cast<std::int32_t>(0xFF302010u),
                                         static_cast<std::int32_t>(0xFFE0D0B0u),
                                         static_cast<std::int32_t>(0xFF808080u)};
constexpr std::size_t kInspectSlots = 22;
/// What the shop asks, in gold, under the keys of the client's table of prices: for a dye of gear, the horse's
/// colours, a hair colour, a skin colour, a hair style, a face and a body shape.
struct Cost {
    const char* key;
    std::int32_t gold;
};
constexpr Cost kDyeCost{"ColoringCost", 20};
constexpr Cost kHorseCost{"ColoringHorseCost", 40};
constexpr Cost kHairColorCost{"ColoringHair", 15};
constexpr Cost kSkinColorCost{"ColoringBody", 15};
constexpr Cost kHairStyleCost{"HairStyle", 30};
constexpr Cost kFaceStyleCost{"FaceStyle", 30};
constexpr Cost kShapeCost{"BodyShop", 50};
constexpr Cost kCosts[] = {kDyeCost,       kHorseCost,     kHairColorCost, kSkinColorCost,
                           kHairStyleCost, kFaceStyleCost, kShapeCost};
/// The answers to a purchase of a look: bought, too little gold (the client's "trade failed"), a style that the
/// shop does not offer (an item that cannot be changed), and nothing to change.
constexpr std::int32_t kLookBought = 0;
constexpr std::int32_t kLookTooDear = 1;
constexpr std::int32_t kLookNotOffered = 2;
constexpr std::int32_t kLookUnchanged = 4;
/// Where the look's record puts its parts, after the packet's id.
constexpr std::size_t kDyeEntries = 8;
constexpr std::size_t kDyeEntrySize = 12;
constexpr std::size_t kHairColorChangedAt = 4 + 96;
constexpr std::size_t kSkinColorChangedAt = 4 + 97;
constexpr std::size_t kHairColorAt = 4 + 100;
constexpr std::size_t kSkinColorAt = 4 + 104;
constexpr std::size_t kHairStyleAt = 4 + 108;
constexpr std::size_t kFaceStyleAt = 4 + 112;
constexpr std::int32_t kStyleUnchanged = -1;
/// The styles that the shop offers: the figures' own and the shop's second of each.
constexpr std::int32_t kHairStyles[] = {id::kShortHair, id::kStreakedHair};
constexpr std::int32_t kFaceStyles[] = {id::kCalmFace, id::kKeenFace};
/// The body groups that the figure's look carries, in the order of the wire.
constexpr std::size_t kLookScales = 11;
/// Where a character's record keeps the look chosen at its creation: the body scales, the hair and skin colours, the
/// face and the hair. A character made by the account's own data has no face or hair there, and is seen as it comes.
constexpr std::size_t kRecordScalesAt = 96;
constexpr std::size_t kRecordHairColorAt = 112;
constexpr std::size_t kRecordSkinColorAt = 116;
constexpr std::size_t kRecordFaceAt = 120;
constexpr std::size_t kRecordHairAt = 124;
constexpr std::size_t kItemSize = sizeof(ItemFieldStruct);

/// The appearance shop and the traveller: the zone takes the look, the body shape and the horse's colours that the
/// player buys, and answers an inspection of the traveller, who stands by the place of arrival, and a question for
/// its name.
class AppearanceFeature final : public ZoneFeature {
public:
    explicit AppearanceFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(kLookRequest, [this](const GamePacket& request) { return OnLook(request.bytes); });
        m_zone.On(kShapeRequest, [this](const GamePacket& request) { return OnShape(request.bytes); });
        m_zone.On(kHorseRequest, [this](const GamePacket& request) { return OnHorse(request.bytes); });
        m_zone.On(kInspectRequest, [this](const GamePacket& request) { return OnInspect(request.bytes); });
        m_zone.On(kRoleNameRequest, [this](const GamePacket& request) { return OnRoleName(request.bytes); });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.appearance)
            return;
        ZoneItems& items = state.items;
        if (!state.appearance.given) {
            state.appearance.given = true;
            items.worn[kHelmetSlot] = NewItem(items, id::kWhiteHelmet, 1);
            items.worn[kHelmetSlot].MainColor = 0xFFFFFFFFu;
            // In the bag's first free place.
            for (std::size_t place = ZoneItems::kBagFirst; place < ZoneItems::kBodyCount; ++place) {
                if (items.body[place].ObjID != 0)
                    continue;
                items.body[place] = NewItem(items, id::kPaintedHorse, 1);
                std::memcpy(items.body[place].Inherent, kHorseColors, sizeof kHorseColors);
                state.appearance.horsePlace = place;
                break;
            }
        }
        // The items' own answer has written the bag and the worn set already.
        base.EQ[kHelmetSlot] = items.worn[kHelmetSlot];
        if (const std::size_t place = state.appearance.horsePlace; place != 0)
            store.Body[place] = items.body[place];
    }

    /// The shop's prices, which its windows name.
    void AddExchangeRows(std::vector<ExchangeMoneyRow>& rows) override
    {
        if (!m_zone.State().options.appearance)
            return;
        for (const Cost& cost : kCosts) {
            ExchangeMoneyRow& row = rows.emplace_back();
            row.Key.Assign(cost.key);
            row.Value[0] = cost.gold;
        }
    }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        // The look chosen at the character's creation, or bought since, is the figure's in the world.
        if (state.appearance.looksBought + state.appearance.shapesBought > 0 || ChosenLook())
            ShowToBoth(BodyLook());
        if (!state.options.appearance)
            return;
        ZoneUnit traveller;
        traveller.gItemId = ZoneScript::kTravellerGItemId;
        traveller.worldGuid = kTravellerWorldGuid;
        traveller.objectId = id::kWomanModel;
        traveller.name = "Traveller";
        traveller.job = kMageClass;
        traveller.level = 5;
        traveller.dbid = ZoneScript::kTravellerDbid;
        traveller.camp = camp::kFolk;
        traveller.maxHp = traveller.hp = 150;
        // Ahead of the player on arrival, a little to the right, on this side of the wolf.
        PlaceFromShore(traveller, -50.0f, 15.0f, 225.0f);
        state.units.push_back(traveller);
        // The meadow's own tune for the one who arrives.
        const std::string_view track = "music\\sample\\meadow.mp3";
        ByteBuffer music(16 + track.size() + 1);
        WriteAt(music, 0, std::int32_t{kPlayMusic});
        WriteAt(music, 4, state.player.gItemId);
        WriteAt(music, 8, std::int32_t{1});
        WriteTextAt(music, 16, track.size() + 1, track);
        m_zone.Defer([this, music] { m_zone.SendZone(music); });
    }

private:
    static std::vector<ByteBuffer> Result(std::int32_t id, std::int32_t value)
    {
        ByteBuffer answer(8);
        WriteAt(answer, 0, id);
        WriteAt(answer, 4, value);
        return {answer};
    }

    /// The look: the dyes of the worn items, the hair and the skin colours, the hair and the face. The shop takes the
    /// price of each change in gold, dyes the helmet and shows the player's figure in the world with its new look.
    std::vector<ByteBuffer> OnLook(ByteView request)
    {
        ZoneState& state = m_zone.State();
        ZoneAppearance& appearance = state.appearance;
        const bool dyeHelmet = ReadAt<std::uint8_t>(request, 4) != 0;
        std::int32_t dyes = 0;
        for (std::size_t entry = 0; entry < kDyeEntries; ++entry)
            dyes += ReadAt<std::uint8_t>(request, 4 + entry * kDyeEntrySize) != 0 ||
                    ReadAt<std::uint8_t>(request, 5 + entry * kDyeEntrySize) != 0;
        const bool hairColor = ReadAt<std::uint8_t>(request, kHairColorChangedAt) != 0;
        const bool skinColor = ReadAt<std::uint8_t>(request, kSkinColorChangedAt) != 0;
        const auto hairStyle = ReadAt<std::int32_t>(request, kHairStyleAt);
        const auto faceStyle = ReadAt<std::int32_t>(request, kFaceStyleAt);
        const bool newHair = hairStyle != kStyleUnchanged;
        const bool newFace = faceStyle != kStyleUnchanged;
        if ((newHair && std::ranges::find(kHairStyles, hairStyle) == std::end(kHairStyles)) ||
            (newFace && std::ranges::find(kFaceStyles, faceStyle) == std::end(kFaceStyles)))
            return Result(kLookResult, kLookNotOffered);
        const std::int32_t price = dyes * kDyeCost.gold + (hairColor ? kHairColorCost.gold : 0) +
                                   (skinColor ? kSkinColorCost.gold : 0) + (newHair ? kHairStyleCost.gold : 0) +
                                   (newFace ? kFaceStyleCost.gold : 0);
        if (price == 0)
            return Result(kLookResult, kLookUnchanged);
        if (state.items.money < price)
            return Result(kLookResult, kLookTooDear);
        ++appearance.looksBought;
        state.items.money -= price;
        std::vector<ByteBuffer> replies = Result(kLookResult, kLookBought);
        replies.push_back(MoneyInfo(state.items));
        // The first dye entry goes to the helmet when its main colour was changed.
        ItemFieldStruct& helmet = state.items.worn[kHelmetSlot];
        if (dyeHelmet && helmet.ObjID != 0) {
            helmet.MainColor = ReadAt<std::uint32_t>(request, 8);
            replies.push_back(SetItem(helmet, ItemContainer::Equipment, static_cast<std::int32_t>(kHelmetSlot)));
            ShowToBoth(zone_packets::WornLook(m_zone.State()));
        }
        if (hairColor)
            appearance.hairColor = ReadAt<std::uint32_t>(request, kHairColorAt);
        if (skinColor)
            appearance.skinColor = ReadAt<std::uint32_t>(request, kSkinColorAt);
        if (newHair)
            appearance.hairStyle = hairStyle;
        if (newFace)
            appearance.faceStyle = faceStyle;
        if (hairColor || skinColor || newHair || newFace)
            ShowToBoth(BodyLook());
        return replies;
    }

    /// The body shape, for its price in gold; the player's figure in the world takes it at once.
    std::vector<ByteBuffer> OnShape(ByteView request)
    {
        ZoneState& state = m_zone.State();
        if (state.items.money < kShapeCost.gold)
            return Result(kShapeResult, 0);
        ++state.appearance.shapesBought;
        state.items.money -= kShapeCost.gold;
        for (std::size_t i = 0; i < state.appearance.shape.size(); ++i)
            state.appearance.shape[i] = ReadAt<std::uint8_t>(request, 4 + i);
        std::vector<ByteBuffer> replies = Result(kShapeResult, 1);
        replies.push_back(MoneyInfo(state.items));
        ShowToBoth(BodyLook());
        return replies;
    }

    /// The record of the character in the world, when the account has it.
    const ByteBuffer* Record()
    {
        const ZoneScript::Character* character = m_zone.FindCharacter(m_zone.State().currentKey);
        return character && character->record.size() >= kRecordHairAt + 4 ? &character->record : nullptr;
    }

    /// Whether the character was made with a face and hair of its own choosing.
    bool ChosenLook()
    {
        const ByteBuffer* record = Record();
        return record &&
               (ReadAt<std::int32_t>(*record, kRecordFaceAt) != 0 || ReadAt<std::int32_t>(*record, kRecordHairAt) != 0);
    }

    /// The player's face and body as others see them: what was bought last, the rest as the player was made, or as
    /// the figure comes for a character made without a choice.
    ByteBuffer BodyLook()
    {
        const ZoneState& state = m_zone.State();
        const ZoneAppearance& appearance = state.appearance;
        auto packet = NewRecord<PG_Move_LtoC_LookFace>();
        packet.GItemID = state.player.gItemId;
        // A colour of 0 leaves the model's own.
        RoleLook look;
        look.headItem = id::kCalmFace;
        look.hairItem = id::kShortHair;
        look.bodyScales.fill(100);
        if (ChosenLook()) {
            const ByteBuffer& record = *Record();
            if (const auto face = ReadAt<std::int32_t>(record, kRecordFaceAt); face != 0)
                look.headItem = face;
            if (const auto hair = ReadAt<std::int32_t>(record, kRecordHairAt); hair != 0)
                look.hairItem = hair;
            look.hairColor = ReadAt<std::uint32_t>(record, kRecordHairColorAt);
            look.skinColor = ReadAt<std::uint32_t>(record, kRecordSkinColorAt);
            std::copy_n(record.begin() + kRecordScalesAt, kLookScales, look.bodyScales.begin());
        }
        if (appearance.faceStyle != 0)
            look.headItem = appearance.faceStyle;
        if (appearance.hairStyle != 0)
            look.hairItem = appearance.hairStyle;
        if (appearance.hairColor != 0)
            look.hairColor = appearance.hairColor;
        if (appearance.skinColor != 0)
            look.skinColor = appearance.skinColor;
        if (appearance.shapesBought != 0)
            std::copy_n(appearance.shape.begin(), kLookScales, look.bodyScales.begin());
        static_assert(sizeof look == sizeof packet.look);
        std::memcpy(packet.look, &look, sizeof look);
        return RecordBytes(packet);
    }

    /// The player's client sees its figure change, and so does the other account's when it is in the world.
    void ShowToBoth(const ByteBuffer& packet)
    {
        m_zone.Defer([this, packet] {
            m_zone.SendZone(packet);
            if (ZoneScript* peer = m_zone.PeerInWorld())
                peer->SendZone(packet);
        });
    }

    std::vector<ByteBuffer> OnHorse(ByteView request)
    {
        ZoneState& state = m_zone.State();
        const auto place = ReadAt<std::int32_t>(request, 84);
        if (place < 0 || static_cast<std::size_t>(place) >= ZoneItems::kBodyCount ||
            state.items.body[static_cast<std::size_t>(place)].ObjID != id::kPaintedHorse)
            return Result(kHorseResult, 2);
        if (state.items.money < kHorseCost.gold)
            return Result(kHorseResult, kLookTooDear);
        ++state.appearance.horsesPainted;
        state.items.money -= kHorseCost.gold;
        std::int32_t colors[4];
        for (std::size_t i = 0; i < 4; ++i)
            colors[i] = ReadAt<std::int32_t>(request, 4 + 4 * i);
        ItemFieldStruct& horse = state.items.body[static_cast<std::size_t>(place)];
        std::memcpy(horse.Inherent, colors, sizeof colors);
        std::vector<ByteBuffer> replies = Result(kHorseResult, kLookBought);
        replies.push_back(MoneyInfo(state.items));
        replies.push_back(SetItem(horse, ItemContainer::Body, place));
        return replies;
    }

    /// The gear and name of the traveller or of Alda, who both wear a robe and carry a staff; anyone else is not
    /// inspected.
    std::vector<ByteBuffer> OnInspect(ByteView request)
    {
        const std::int32_t target = ReadAt<std::int32_t>(request, 4);
        const bool known = (target == ZoneScript::kTravellerGItemId || target == ZoneScript::kAldaGItemId) &&
                           m_zone.FindUnit(target) != nullptr;
        const std::string_view name = target == ZoneScript::kAldaGItemId ? "Alda" : "Traveller";
        ByteBuffer answer(12 + kInspectSlots * kItemSize + name.size() + 1);
        WriteAt(answer, 0, std::int32_t{kInspectResult});
        if (!known)
            return {answer};
        answer[4] = 1;
        ZoneItems scratch;
        scratch.nextSerial = 95000;
        WriteAt(answer, 12 + kClothesSlot * kItemSize, NewItem(scratch, id::kLinenRobe, 1));
        WriteAt(answer, 12 + kMainHandSlot * kItemSize, NewItem(scratch, id::kOakStaff, 1));
        WriteTextAt(answer, 12 + kInspectSlots * kItemSize, name.size() + 1, name);
        return {answer};
    }

    /// The traveller, Alda and the other account's present character, by key or by name; any other role does not
    /// exist.
    std::vector<ByteBuffer> OnRoleName(ByteView request)
    {
        const auto dbid = ReadAt<std::int32_t>(request, 4);
        const std::string name = TextAt(request, 8, 32);
        std::vector<std::pair<std::int32_t, std::string>> roles{{ZoneScript::kTravellerDbid, "Traveller"}};
        if (m_zone.State().options.social)
            roles.emplace_back(ZoneScript::kAldaDbid, "Alda");
        if (m_zone.State().currentKey != 0)
            roles.emplace_back(m_zone.State().currentKey, m_zone.State().player.name);
        if (ZoneScript* peer = m_zone.Peer(); peer && peer->State().currentKey != 0)
            roles.emplace_back(peer->State().currentKey, peer->State().player.name);
        const auto known = std::ranges::find_if(roles, [&](const auto& role) {
            return dbid == role.first || (dbid == -1 && !name.empty() && name == role.second);
        });
        const bool exists = known != roles.end();
        ByteBuffer answer(44);
        WriteAt(answer, 0, std::int32_t{kRoleNameResult});
        WriteAt(answer, 4, exists ? known->first : dbid);
        WriteTextAt(answer, 8, 32, exists ? std::string_view(known->second) : std::string_view(name));
        answer[40] = exists ? 1 : 0;
        return {answer};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeAppearanceFeature(ZoneScript& zone)
{
    return std::make_unique<AppearanceFeature>(zone);
}

} // namespace sample
