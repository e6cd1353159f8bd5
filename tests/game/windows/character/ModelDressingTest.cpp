#include "WorldFixture.h"

#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntitySearch.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityEnumeration.h"
#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/ModelDressing.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/Hyperlink.h"
#include "game/windows/social/SocialFrame.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/humanoid/Humanoid.h"
#include "support/engine/DressableBody.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <cstring>
#include <map>

namespace {

constexpr const char* kMaleBody = "model\\character\\pc\\dummy\\male\\act_dummy_male.ros";
constexpr const char* kFemaleBody = "model\\character\\pc\\dummy\\female\\act_dummy_female.ros";
constexpr const char* kNamelessBody = "model\\character\\nameless.ros";
constexpr const char* kBareModel = "model\\item\\lantern.ros";

// Armour for each position 0..7, worn as the part of that position.
constexpr std::int32_t kArmorBase = 228900;
constexpr const char* kArmorParts[] = {"helmet", "hand", "foot", "torso", "leg", "back", "belt", "shoulder"};
// Torsos with sex limits: on the item, on its image, or on both.
constexpr std::int32_t kForWomen = 228910;
constexpr std::int32_t kForMen = 228911;
constexpr std::int32_t kImageForWomen = 228912;
constexpr std::int32_t kForNobody = 228913;
constexpr std::int32_t kForAnyone = 228914;
// Pieces that hang at attach points, and positions that dress nothing.
constexpr std::int32_t kShield = 228920;
constexpr std::int32_t kTalisman = 228921;
constexpr std::int32_t kOffHandRobe = 228922;
constexpr std::int32_t kMagicTool = 228923;
constexpr std::int32_t kBackOrnament = 228924;
constexpr std::int32_t kFlatOrnament = 228925;
constexpr std::int32_t kRing = 228926;
// Weapons for each position 0..5.
constexpr std::int32_t kWeaponBase = 228930;
// Items that stand for others, or show a model of their own.
constexpr std::int32_t kCard = 228940;
constexpr std::int32_t kCardCreature = 228941;
constexpr std::int32_t kMannequin = 228942; // an ordinary item whose model is a body
constexpr std::int32_t kPackageRefused = 228943;
constexpr std::int32_t kPackageMixed = 228944;
constexpr std::int32_t kListRefused = 228945;
constexpr std::int32_t kListMixed = 228946;
constexpr std::int32_t kBundle = 228947;
constexpr std::int32_t kFancyLook = 228948; // an appearance that another torso may take
constexpr std::int32_t kSummoner = 228949;  // no model of its own: it shows the creature it summons
constexpr std::int32_t kSummonCollect = 228950;
constexpr std::int32_t kSummonMagic = 228951;
constexpr std::int32_t kSummoned = 228952;
constexpr std::int32_t kEmptyLook = 228953;
constexpr std::int32_t kHelmRecipe = 228954;
constexpr std::int32_t kEgg = 228955;   // shows the creature that its instance's second word names
constexpr std::int32_t kMount = 228956; // a mount whose instance carries four dye colours
// The figures of other windows: another player's body, a servant, a building kind and a clothes hanger.
constexpr std::int32_t kFigureBody = 228960;
constexpr std::int32_t kServantNpc = 228961;
constexpr std::int32_t kBuildingKind = 228962;
constexpr std::int32_t kHanger = 228963;
constexpr std::int32_t kChest = 228964;
constexpr std::int32_t kCardNoModel = 228965; // its creature's image names no model
constexpr std::int32_t kCardFlatCreature = 228966;
constexpr std::int32_t kServantFace = 228967;
constexpr std::int32_t kServantHair = 228968;

constexpr std::uint32_t kImageMain = 0xFF405060;
constexpr std::uint32_t kImageOff = 0xFF102030;

std::string FileOf(std::int32_t id)
{
    return "model\\item\\piece" + std::to_string(id) + ".ros";
}

/// An item whose image shows FileOf it in the image's colours.
GameObjDbStructEx& Piece(sample::GameDataSet& data, ItemCategory kind, std::int32_t id)
{
    GameObjDbStructEx& record = data.AddItem(kind, id, "Piece");
    record.ImageID = sample::ImageIdOf(id);
    ImageBody& image = data.Add(ObjectKind::Image, record.ImageID).Image;
    image.ActWorld.Assign(FileOf(id));
    image.ArmorMainColor = static_cast<std::int32_t>(kImageMain);
    image.ArmorOffColor = static_cast<std::int32_t>(kImageOff);
    return record;
}

GameObjDbStructEx& Armor(sample::GameDataSet& data, std::int32_t id, ArmorPosition position)
{
    GameObjDbStructEx& record = Piece(data, ItemCategory::Armor, id);
    record.Item.ArmorPos = position;
    return record;
}

ImageBody& ImageOf(sample::GameDataSet& data, std::int32_t id)
{
    return data.Object(sample::ImageIdOf(id)).Image;
}

void List(sample::GameDataSet& data, std::int32_t package, std::int32_t list, std::vector<std::int32_t> items)
{
    GameObjDbStructEx& record = data.AddItem(ItemCategory::Item, package, "Package");
    record.Item.ItemType = ItemKind::Package;
    record.Item.DropListPacket = list;
    TreasureBody& entries = data.Add(ObjectKind::Treasure, list).Treasure;
    entries.ItemCount = static_cast<std::int32_t>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        entries.Items[i].TreasureItem = items[i];
}

sample::GameDataSet DressingData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (std::int32_t position = 0; position < 8; ++position)
        Armor(data, kArmorBase + position, static_cast<ArmorPosition>(position));
    const std::pair<std::int32_t, std::pair<std::int32_t, std::int32_t>> limits[] = {
        {kForWomen, {2, 0}}, {kForMen, {1, 0}}, {kImageForWomen, {0, 2}}, {kForNobody, {1, 2}}, {kForAnyone, {-1, -1}}};
    for (const auto& [id, limit] : limits) {
        Armor(data, id, ArmorPosition::Clothes).LimitSex = limit.first;
        ImageOf(data, id).LimitSex = limit.second;
    }
    Armor(data, kShield, ArmorPosition::OffHand).Item.ArmorType = ArmorKind::Shield;
    Armor(data, kTalisman, ArmorPosition::OffHand).Item.ArmorType = ArmorKind::Talisman;
    Armor(data, kOffHandRobe, ArmorPosition::OffHand).Item.ArmorType = ArmorKind::Robe;
    Armor(data, kMagicTool, ArmorPosition::MagicTool);
    Armor(data, kBackOrnament, ArmorPosition::Ornament);
    ImageOf(data, kBackOrnament).ImageType = 5;
    Armor(data, kFlatOrnament, ArmorPosition::Ornament);
    Armor(data, kRing, ArmorPosition::Ring);
    for (std::int32_t position = 0; position < 6; ++position)
        Piece(data, ItemCategory::Weapon, kWeaponBase + position).Item.weaponPos =
            static_cast<WeaponPosition>(position);

    // A card of a creature in ten parts, each with colours of its own.
    data.AddItem(ItemCategory::Card, kCard, "Card").Item.CardOrgObjID = kCardCreature;
    data.Add(ObjectKind::NPC, kCardCreature, "Villager").ImageID = sample::ImageIdOf(kCardCreature);
    ImageBody& creature = data.Add(ObjectKind::Image, sample::ImageIdOf(kCardCreature)).Image;
    creature.ActWorld.Assign(kFemaleBody);
    for (std::size_t part = 0; part < kDressableParts.size(); ++part) {
        creature.Paperdoll[part].Name.Assign("card_" + std::string(kDressableParts[part]));
        creature.Paperdoll[part].MainColor = static_cast<std::int32_t>(0xFF8080A0 + part);
        creature.Paperdoll[part].OffColor = static_cast<std::int32_t>(0xFF60C000 + part);
    }

    Piece(data, ItemCategory::Item, kMannequin);
    ImageOf(data, kMannequin).ActWorld.Assign(kMaleBody);
    // The first piece decides what a package answers; later ones only dress.
    List(data, kPackageRefused, kListRefused, {kForWomen, kArmorBase});
    List(data, kPackageMixed, kListMixed, {kArmorBase, kForWomen, kArmorBase + 3});
    data.AddItem(ItemCategory::Item, kBundle, "Bundle").Item.UseType = ItemUse::Bundle;
    Piece(data, ItemCategory::Armor, kFancyLook);
    data.Add(ObjectKind::Recipe, kHelmRecipe).Recipe.Item1_Normal = kArmorBase;
    Piece(data, ItemCategory::Item, kEgg).Item.ItemType = ItemKind::PetEgg;
    Piece(data, ItemCategory::Item, kMount).Item.ItemType = ItemKind::DyeableMount;

    GameObjDbStructEx& summoner = data.AddItem(ItemCategory::Item, kSummoner, "Whistle");
    summoner.ImageID = kEmptyLook;
    data.Add(ObjectKind::Image, kEmptyLook);
    summoner.Item.IncMagic_Onuse = kSummonCollect;
    data.Add(ObjectKind::MagicCollect, kSummonCollect).MagicCollect.Spells[0].MagicBaseID = kSummonMagic;
    data.Add(ObjectKind::Magic, kSummonMagic).Magic.SCObjID = kSummoned;
    data.Add(ObjectKind::NPC, kSummoned, "Hound").ImageID = sample::ImageIdOf(kSummoned);
    data.Add(ObjectKind::Image, sample::ImageIdOf(kSummoned)).Image.ActWorld.Assign(FileOf(kSummoned));

    data.Add(ObjectKind::NPC, kFigureBody, "Body").ImageID = sample::ImageIdOf(kFigureBody);
    data.Add(ObjectKind::Image, sample::ImageIdOf(kFigureBody)).Image.ActWorld.Assign(kFemaleBody);
    data.Add(ObjectKind::NPC, kServantNpc, "Maid").ImageID = sample::ImageIdOf(kServantNpc);
    ImageBody& maid = data.Add(ObjectKind::Image, sample::ImageIdOf(kServantNpc)).Image;
    maid.ActWorld.Assign(kFemaleBody);
    maid.Paperdoll[5].Name.Assign("apron");
    maid.Paperdoll[5].MainColor = static_cast<std::int32_t>(0xFF204060);
    data.Add(ObjectKind::NPC, kBuildingKind, "Forge").ImageID = sample::ImageIdOf(kBuildingKind);
    data.Add(ObjectKind::Image, sample::ImageIdOf(kBuildingKind)).Image.ActWorld.Assign(FileOf(kBuildingKind));
    Piece(data, ItemCategory::Item, kHanger).Item.emFurnitureType = CHousesFrame::kHangerType;
    Piece(data, ItemCategory::Item, kServantFace);
    Piece(data, ItemCategory::Item, kServantHair);
    data.AddItem(ItemCategory::Card, kCardNoModel, "Card").Item.CardOrgObjID = kCardFlatCreature;
    data.Add(ObjectKind::NPC, kCardFlatCreature, "Shade").ImageID = sample::ImageIdOf(kCardFlatCreature);
    data.Add(ObjectKind::Image, sample::ImageIdOf(kCardFlatCreature));
    Piece(data, ItemCategory::Item, kChest).Item.emFurnitureType = 1;
    return data;
}

/// A sprite whose figure the test gives it.
class FigureSprite : public CRoleSprite {
public:
    FigureSprite() : CRoleSprite(true) {}
    void Wear(SkRef<CSkEntity> figure) { m_entity = std::move(figure); }
    void Transform(SkRef<CSkEntity> figure) { m_overrideEntity = std::move(figure); }
};

class ModelDressingTest : public WorldFixture {
protected:
    ModelDressingTest()
        : WorldFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CCharacterFrame>,
                        &MakeInterfaceWindow<CUI_Socal>, &MakeInterfaceWindow<CHousesFrame>,
                        &MakeInterfaceWindow<CGuildHousesFrame>},
                       "", DressingData())
    {
        AddDressableBody(engine, kMaleBody, "act_dummy_male");
        AddDressableBody(engine, kFemaleBody, "act_dummy_female");
        AddDressableBody(engine, kNamelessBody, "");
        ISkEngine_ResourceManager& resources = engine.Resources();
        resources.AddEntity(kBareModel, SkNew<CSkEntity>().Get());
        for (const std::int32_t id :
             {kShield, kTalisman, kOffHandRobe, kMagicTool, kBackOrnament, kFlatOrnament, kWeaponBase, kWeaponBase + 1,
              kWeaponBase + 2, kWeaponBase + 3, kWeaponBase + 5, kSummoned, kEgg, kBuildingKind, kHanger})
            resources.AddEntity(FileOf(id), SkNew<CSkEntity>().Get());
        // The mount's one material can be dyed.
        const auto mount = sample::humanoid::MakeSword();
        for (ISkMaterial* material : MaterialsOf(*mount))
            material->SetProperty("material:dyeFX", 1);
        resources.AddEntity(FileOf(kMount), mount.Get());
        model = static_cast<CUiModel*>(manager->GetWorldUi()->CreateObject(UiKind::Model, "Doll"));
    }

    static std::vector<ISkMaterial*> MaterialsOf(CSkEntity& entity)
    {
        std::vector<ISkMaterial*> materials;
        SkEntity_EnumerateMaterials(entity, materials);
        return materials;
    }

    /// The four dye colours of the model's first material.
    std::vector<std::uint32_t> DyeColors() const
    {
        std::vector<std::uint32_t> colors;
        const auto materials = MaterialsOf(*model->GetModelEntity());
        if (materials.empty())
            return colors;
        for (int layer = 1; layer <= 4; ++layer)
            colors.push_back(
                materials[0]
                    ->FindProperty<std::uint32_t>("material:dyeFX layer " + std::to_string(layer) + " color")
                    .value_or(0xDEADBEEF));
        return colors;
    }

    DressResult Dress(std::int32_t id, const ItemFieldStruct* item = nullptr, bool useAppearance = false)
    {
        return DressModelWithItem(model, CNetGlobal::GetObj(id), item, useAppearance);
    }

    /// What each part wears, with its two colours.
    std::map<std::string, std::string> Outfit() const
    {
        std::map<std::string, std::string> outfit;
        for (const std::string_view part : kDressableParts) {
            std::uint32_t first = 0;
            std::uint32_t second = 0;
            model->GetComponentColors(part, first, second);
            outfit[std::string(part)] =
                model->GetComponent(part) + " " + std::to_string(first) + " " + std::to_string(second);
        }
        return outfit;
    }

    std::pair<std::uint32_t, std::uint32_t> Colors(std::string_view part) const
    {
        std::pair<std::uint32_t, std::uint32_t> colors{};
        model->GetComponentColors(part, colors.first, colors.second);
        return colors;
    }

    /// The files of what hangs at the attach point; "?" when the model has no such point.
    std::string AttachedAt(std::string_view point) const
    {
        CSkEntity* frame = model->GetModelEntity() ? SkEntity_FindLinkFrame(*model->GetModelEntity(), point) : nullptr;
        if (!frame)
            return "?";
        std::string files;
        for (CSkEntity* child = frame->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (const char* file = child->GetResourceName(); file && *file)
                files += files.empty() ? file : std::string(" ") + file;
        }
        return files;
    }

    std::string Link(std::int32_t id) const
    {
        std::string link;
        EXPECT_TRUE(BuildItemIdLink(id, link)) << id;
        return "[==[" + link + "]==]";
    }

    CUiModel* model = nullptr;
};

} // namespace

TEST_F(ModelDressingTest, EachArmourPositionDressesItsPartInTheImagesColours)
{
    model->SetModel(kMaleBody);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    for (std::int32_t position = 0; position < 8; ++position) {
        const std::string part = kArmorParts[position];
        EXPECT_EQ(Dress(kArmorBase + position), DressResult::Dressed) << part;
        EXPECT_EQ(model->GetComponent(part), FileOf(kArmorBase + position)) << part;
        EXPECT_EQ(Colors(part), std::pair(kImageMain, kImageOff)) << part;
    }
    EXPECT_EQ(model->GetComponent("head"), "") << "no armour position is the head";

    // An instance's dye wins over the image's colour, each colour on its own; a dye of 0 is none.
    ItemFieldStruct dyed{};
    dyed.ObjID = kArmorBase + 3;
    dyed.MainColor = 0xFF112233;
    EXPECT_EQ(Dress(kArmorBase + 3, &dyed), DressResult::Dressed);
    EXPECT_EQ(Colors("torso"), std::pair(0xFF112233u, kImageOff));
    dyed.MainColor = 0;
    dyed.OffColor = 0xFF445566;
    EXPECT_EQ(Dress(kArmorBase + 3, &dyed), DressResult::Dressed);
    EXPECT_EQ(Colors("torso"), std::pair(kImageMain, 0xFF445566u));

    // The house window dresses with the look that an instance has taken; the item link never does.
    ItemFieldStruct restyled = dyed;
    restyled.ImageObjID = kFancyLook;
    EXPECT_EQ(Dress(kArmorBase + 3, &restyled, true), DressResult::Dressed);
    EXPECT_EQ(model->GetComponent("torso"), FileOf(kFancyLook));
    EXPECT_EQ(Dress(kArmorBase + 3, &restyled, false), DressResult::Dressed);
    EXPECT_EQ(model->GetComponent("torso"), FileOf(kArmorBase + 3));
}

TEST_F(ModelDressingTest, SexLimitsOfTheItemAndItsImageDecideWhichBodyMayWearIt)
{
    struct Case {
        const char* body;
        std::int32_t item;
        DressResult result;
    };
    const Case cases[] = {
        {kMaleBody, kForWomen, DressResult::NotForMales},        {kFemaleBody, kForWomen, DressResult::Dressed},
        {kFemaleBody, kForMen, DressResult::NotForFemales},      {kMaleBody, kForMen, DressResult::Dressed},
        {kMaleBody, kImageForWomen, DressResult::NotForMales},   {kFemaleBody, kImageForWomen, DressResult::Dressed},
        {kMaleBody, kForNobody, DressResult::NotApplicable},     {kFemaleBody, kForNobody, DressResult::NotApplicable},
        {kMaleBody, kForAnyone, DressResult::Dressed},           {kFemaleBody, kForAnyone, DressResult::Dressed},
        {kNamelessBody, kForAnyone, DressResult::NotApplicable}, {kBareModel, kForAnyone, DressResult::NoPaperdoll},
    };
    for (const Case& each : cases) {
        model->SetModel(each.body);
        ASSERT_NE(model->GetModelEntity(), nullptr) << each.body;
        model->SetComponent("torso", "tunic");
        const auto before = Outfit();
        EXPECT_EQ(Dress(each.item), each.result) << each.body << " " << each.item;
        if (each.result == DressResult::Dressed)
            EXPECT_EQ(model->GetComponent("torso"), FileOf(each.item)) << each.body << " " << each.item;
        else
            EXPECT_EQ(Outfit(), before) << "a refused piece changes nothing: " << each.body << " " << each.item;
    }

    // The item link names the refusals by the sex that may wear the piece.
    model->SetModel(kFemaleBody);
    EXPECT_EQ(Call("Doll:SetItemLink(" + Link(kForMen) + ")"), "SexError_LimitBoy");
    EXPECT_EQ(Call("Doll:SetItemLink(" + Link(kForWomen) + ")"), "Success");
    EXPECT_EQ(model->GetComponent("torso"), FileOf(kForWomen));
    model->SetModel(kMaleBody);
    EXPECT_EQ(Call("Doll:SetItemLink(" + Link(kForWomen) + ")"), "SexError_LimitGirl");
    EXPECT_EQ(model->GetComponent("torso"), "");
    EXPECT_EQ(Call("Doll:SetItemLink(" + Link(kMannequin) + ")"), "Success_Not_Player");
    EXPECT_EQ(Call("Doll:SetItemLink(" + Link(kRing) + ")"), "Fail");
    model->SetModel(kBareModel);
    EXPECT_EQ(Call("Doll:SetItemLink(" + Link(kForMen) + ")"), "NoPaperdoll");
}

TEST_F(ModelDressingTest, ShieldsTalismansAndOrnamentsHangAtTheirPoints)
{
    struct Case {
        std::int32_t item;
        DressResult result;
        const char* leftHand;
        const char* handShield;
        const char* backShield;
    };
    const std::string sword = FileOf(kWeaponBase);
    const std::string shield = FileOf(kShield);
    const std::string talisman = FileOf(kTalisman);
    const std::string tool = FileOf(kMagicTool);
    const std::string ornament = FileOf(kBackOrnament);
    // Each starts with a sword in the left hand, a shield on the arm and an ornament on the back.
    const Case cases[] = {
        {kShield, DressResult::Dressed, "", shield.c_str(), ornament.c_str()},
        {kTalisman, DressResult::Dressed, talisman.c_str(), "", ornament.c_str()},
        {kOffHandRobe, DressResult::Dressed, sword.c_str(), shield.c_str(), ornament.c_str()},
        {kMagicTool, DressResult::Dressed, tool.c_str(), "", ornament.c_str()},
        {kFlatOrnament, DressResult::Dressed, sword.c_str(), shield.c_str(), ornament.c_str()},
        {kRing, DressResult::NotApplicable, sword.c_str(), shield.c_str(), ornament.c_str()},
    };
    for (const Case& each : cases) {
        model->SetModel(kFemaleBody);
        model->AttachEntity("p_left_hand", sword, {});
        model->AttachEntity("p_hand_shield", shield, {});
        model->AttachEntity("p_back_shield", ornament, {});
        const auto before = Outfit();
        EXPECT_EQ(Dress(each.item), each.result) << each.item;
        EXPECT_EQ(AttachedAt("p_left_hand"), each.leftHand) << each.item;
        EXPECT_EQ(AttachedAt("p_hand_shield"), each.handShield) << each.item;
        EXPECT_EQ(AttachedAt("p_back_shield"), each.backShield) << each.item;
        EXPECT_EQ(Outfit(), before) << "no part changes: " << each.item;
    }

    model->SetModel(kMaleBody);
    EXPECT_EQ(Dress(kBackOrnament), DressResult::Dressed);
    EXPECT_EQ(AttachedAt("p_back_shield"), ornament);

    // Taking off the weapons empties every point.
    EXPECT_EQ(Dress(kShield), DressResult::Dressed);
    EXPECT_EQ(Call("Doll:TakeOffWeapon()"), "");
    for (const char* point : {"p_back_shield", "p_hand_shield", "p_left_hand"})
        EXPECT_EQ(AttachedAt(point), "") << point;
}

TEST_F(ModelDressingTest, WeaponsGoToTheHandOfTheirPosition)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "p_right_hand"}, {1, "p_left_hand"}, {2, "p_right_hand"},
        {3, "p_right_hand"}, {4, nullptr},       {5, "p_right_hand"},
    };
    for (const auto& [position, point] : cases) {
        model->SetModel(kMaleBody);
        const auto before = Outfit();
        const DressResult result = Dress(kWeaponBase + position);
        EXPECT_EQ(Outfit(), before) << "a weapon wears no part: " << position;
        if (!point) {
            EXPECT_EQ(result, DressResult::NotApplicable) << position;
            EXPECT_EQ(AttachedAt("p_right_hand") + AttachedAt("p_left_hand"), "") << position;
            continue;
        }
        EXPECT_EQ(result, DressResult::Dressed) << position;
        EXPECT_EQ(AttachedAt(point), FileOf(kWeaponBase + position)) << position;
        const char* other = std::strcmp(point, "p_right_hand") == 0 ? "p_left_hand" : "p_right_hand";
        EXPECT_EQ(AttachedAt(other), "") << position;
    }
    model->SetModel(kBareModel);
    EXPECT_EQ(Dress(kWeaponBase), DressResult::NoPaperdoll);
}

TEST_F(ModelDressingTest, PackagesAndBundlesDressWithWhatTheyHold)
{
    // A package answers for its first piece: refused, and nothing else is put on.
    model->SetModel(kMaleBody);
    const auto bare = Outfit();
    EXPECT_EQ(Dress(kPackageRefused), DressResult::NotForMales);
    EXPECT_EQ(Outfit(), bare);

    // A recipe dresses with what it makes.
    EXPECT_EQ(Dress(kHelmRecipe), DressResult::Dressed);
    EXPECT_EQ(model->GetComponent("helmet"), FileOf(kArmorBase));
    model->SetModel(kMaleBody);

    // When the first piece is worn, a later refusal is passed over and the rest is put on.
    EXPECT_EQ(Dress(kPackageMixed), DressResult::Dressed);
    EXPECT_EQ(model->GetComponent("helmet"), FileOf(kArmorBase));
    EXPECT_EQ(model->GetComponent("torso"), FileOf(kArmorBase + 3));

    // A bundle names its pieces in the upper 24 bits of its instance's eight words, passing over ids of nothing.
    // Only the first word's piece decides what it answers.
    const auto bundle = [](std::uint32_t first, std::uint32_t second, std::uint32_t third) {
        ItemFieldStruct item{};
        item.ObjID = kBundle;
        const std::uint32_t words[8] = {first << 8 | 0x05, second << 8, third << 8, 0, 0, 0, 0, 0};
        std::memcpy(reinterpret_cast<std::uint8_t*>(&item) + offsetof(ItemFieldStruct, Inherent), words, sizeof words);
        return item;
    };
    struct Case {
        ItemFieldStruct item;
        DressResult result;
        const char* leg;
        const char* helmet;
    };
    const std::string leggings = FileOf(kArmorBase + 4);
    const std::string helmet = FileOf(kArmorBase);
    const Case cases[] = {
        {bundle(kArmorBase + 4, kForWomen, kArmorBase), DressResult::Dressed, leggings.c_str(), helmet.c_str()},
        {bundle(kForWomen, kArmorBase + 4, kArmorBase), DressResult::NotForMales, "", ""},
        {bundle(0, kForWomen, kArmorBase), DressResult::Dressed, "", helmet.c_str()},
        {bundle(0, 0, 0), DressResult::Dressed, "", ""},
    };
    for (const Case& each : cases) {
        model->SetModel(kMaleBody);
        EXPECT_EQ(Dress(kBundle, &each.item), each.result) << each.leg << " " << each.helmet;
        EXPECT_EQ(model->GetComponent("leg"), each.leg);
        EXPECT_EQ(model->GetComponent("helmet"), each.helmet);
    }
    EXPECT_EQ(Dress(kBundle), DressResult::NotApplicable) << "without an instance a bundle has nothing to show";
}

TEST_F(ModelDressingTest, ItemsWithAModelOfTheirOwnReplaceTheBody)
{
    // An ordinary item shows its own model; a body that it loads starts in the default parts.
    model->SetModel(kFemaleBody);
    model->AttachEntity("p_right_hand", FileOf(kWeaponBase), {});
    EXPECT_EQ(Dress(kMannequin), DressResult::ReplacedModel);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kMaleBody);
    EXPECT_EQ(AttachedAt("p_right_hand"), "");
    const std::pair<const char*, const char*> defaults[] = {
        {"head", "type01"},
        {"helmet", ""},
        {"hand", "body000-001"},
        {"foot", "body000-001"},
        {"torso", "body000-001"},
        {"leg", "body000-001"},
        {"back", ""},
        {"belt", ""},
        {"shoulder", ""},
        {"hair", ""},
    };
    for (const auto& [part, component] : defaults)
        EXPECT_EQ(model->GetComponent(part), component) << part;

    // An egg shows the creature that its instance names, else its own model.
    ItemFieldStruct egg{};
    egg.ObjID = kEgg;
    const std::uint32_t hatchling = static_cast<std::uint32_t>(kSummoned) << 8;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&egg) + offsetof(ItemFieldStruct, Inherent) + 4, &hatchling, 4);
    for (const auto& [item, file] :
         {std::pair{&egg, FileOf(kSummoned)}, std::pair{static_cast<ItemFieldStruct*>(nullptr), FileOf(kEgg)}}) {
        EXPECT_EQ(Dress(kEgg, item), DressResult::ReplacedModel) << file;
        ASSERT_NE(model->GetModelEntity(), nullptr) << file;
        EXPECT_EQ(model->GetModelEntity()->GetResourceName(), file);
    }

    // A mount is dyed in the first four words of its instance, or in none without one.
    ItemFieldStruct mount{};
    mount.ObjID = kMount;
    const std::uint32_t dyes[4] = {0xFF102030, 0x80405060, 0, 0xFF708090};
    std::memcpy(reinterpret_cast<std::uint8_t*>(&mount) + offsetof(ItemFieldStruct, Inherent), dyes, sizeof dyes);
    EXPECT_EQ(Dress(kMount, &mount), DressResult::ReplacedModel);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_THAT(DyeColors(), testing::ElementsAre(0xFF102030u, 0x80405060u, 0u, 0xFF708090u));
    EXPECT_EQ(Dress(kMount), DressResult::ReplacedModel);
    EXPECT_THAT(DyeColors(), testing::ElementsAre(0u, 0u, 0u, 0u));

    // A card shows its creature in the creature's ten parts and their colours.
    EXPECT_EQ(Dress(kCard), DressResult::ReplacedModel);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kFemaleBody);
    for (std::size_t part = 0; part < kDressableParts.size(); ++part)
        EXPECT_EQ(model->GetComponent(kDressableParts[part]), "card_" + std::string(kDressableParts[part]));
    // Part 5 is the torso; the head and the hair colour every part's skin and hair, so they read back as set.
    EXPECT_EQ(Colors("torso"), std::pair(0xFF8080A5u, 0xFF60C005u));
    EXPECT_EQ(Colors("shoulder"), std::pair(0xFF8080A9u, 0xFF60C009u));
    EXPECT_EQ(Colors("head").first, 0xFF8080A1u);
    EXPECT_EQ(Colors("hair").first, 0xFF8080A0u);
    // A creature whose image names no model still replaces the model: the view is left empty.
    EXPECT_EQ(Dress(kCardNoModel), DressResult::ReplacedModel);
    EXPECT_EQ(model->GetModelEntity(), nullptr);
}

TEST_F(ModelDressingTest, TakeOffAllLeavesTheBodyInItsUnderclothes)
{
    model->SetModel(kFemaleBody);
    model->SetComponent("head", "round");
    for (std::int32_t position = 0; position < 8; ++position)
        ASSERT_EQ(Dress(kArmorBase + position), DressResult::Dressed) << position;
    EXPECT_EQ(Call("Doll:TakeOffAll()"), "");
    for (std::int32_t position = 0; position < 8; ++position) {
        const std::string part = kArmorParts[position];
        const bool underclothes = part == "hand" || part == "foot" || part == "torso" || part == "leg";
        EXPECT_EQ(model->GetComponent(part), underclothes ? "body000-001" : "") << part;
        EXPECT_EQ(Colors(part), std::pair(0u, 0u)) << part;
    }
    EXPECT_EQ(model->GetComponent("head"), "round") << "the face stays";
}

TEST_F(ModelDressingTest, DummyBodiesAndObjectModelsLoadIntoTheView)
{
    for (const auto& [method, file] :
         {std::pair{"SetDummyMale", kMaleBody}, std::pair{"SetDummyFemale", kFemaleBody}}) {
        EXPECT_EQ(Call(std::string("Doll:") + method + "()"), "") << method;
        ASSERT_NE(model->GetModelEntity(), nullptr) << method;
        EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), file) << method;
        EXPECT_EQ(model->GetComponent("head"), "type01") << method;
        EXPECT_EQ(model->GetComponent("torso"), "body000-001") << method;
        EXPECT_EQ(model->GetComponent("helmet"), "") << method;
    }
    // The female dummy is a female body to dress.
    EXPECT_EQ(Dress(kForMen), DressResult::NotForFemales);
    EXPECT_EQ(Dress(kForWomen), DressResult::Dressed);

    EXPECT_EQ(Call("Doll:SetModel(" + std::to_string(kMannequin) + ")"), "");
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kMaleBody);
    EXPECT_EQ(Call("Doll:SetModel(" + std::to_string(kSummoner) + ")"), "");
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_EQ(model->GetModelEntity()->GetResourceName(), FileOf(kSummoned)) << "the creature that it summons";
    EXPECT_EQ(Call("Doll:SetModel(" + std::to_string(kRing + 1000) + ")"), "");
    EXPECT_EQ(model->GetModelEntity(), nullptr) << "an id of nothing releases the model";
}

TEST_F(ModelDressingTest, AUnitIsShownInItsPartsWithWhatItHolds)
{
    SkRef<CSkEntity> figure = engine.Resources().InstantiateEntity(kFemaleBody);
    ASSERT_NE(figure, nullptr);
    SkEntity_SetPaperdollComponent(*figure, "torso", "tunic");
    SkEntity_SetPaperdollComponent(*figure, "helmet", "hood");
    FigureSprite sprite;
    sprite.Wear(figure);
    sprite.SetSex(1);
    sprite.SetEquipmentModel(0, kWeaponBase, 0, false);
    sprite.SetEquipmentModel(1, kShield, 0, false);

    model->SetModel(kMaleBody);
    model->AttachEntity("p_back_shield", FileOf(kBackOrnament), {});
    ShowUnitInModel(model, &sprite, true, false);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_NE(model->GetModelEntity(), figure.Get());
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kFemaleBody);
    EXPECT_EQ(model->GetComponent("torso"), "tunic");
    EXPECT_EQ(model->GetComponent("helmet"), "hood");
    EXPECT_EQ(AttachedAt("p_right_hand"), FileOf(kWeaponBase));
    EXPECT_EQ(AttachedAt("p_hand_shield"), FileOf(kShield)) << "a shield goes on the arm";
    EXPECT_EQ(AttachedAt("p_left_hand"), "");
    EXPECT_EQ(AttachedAt("p_back_shield"), "") << "nothing carried";

    // An off-hand weapon goes in the left hand; without weapons the hands stay empty.
    sprite.SetEquipmentModel(1, kWeaponBase + 1, 0, false);
    ShowUnitInModel(model, &sprite, true, false);
    EXPECT_EQ(AttachedAt("p_left_hand"), FileOf(kWeaponBase + 1));
    EXPECT_EQ(AttachedAt("p_hand_shield"), "");
    ShowUnitInModel(model, &sprite, false, false);
    EXPECT_EQ(model->GetComponent("torso"), "tunic");
    EXPECT_EQ(AttachedAt("p_right_hand") + AttachedAt("p_left_hand"), "");
    sprite.Wear({});
}

TEST_F(ModelDressingTest, AViewPaintsSkinHairAndPiecesInTheLayersThatTheFigureInTheWorldUses)
{
    // The same body in the world and in a view, given the same skin, hair and tunic colours, must end up with the
    // same colour layers: the skin first, the hair second, the piece's own two colours after them.
    SkRef<CSkEntity> figure = engine.Resources().InstantiateEntity(kMaleBody);
    ASSERT_NE(figure, nullptr);
    SkEntity_SetPaperdollComponent(*figure, "torso", "tunic");
    FigureSprite sprite;
    sprite.Wear(figure);
    model->SetModel(kMaleBody);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    model->SetComponent("torso", "tunic");
    constexpr std::uint32_t kSkin = 0xFFE0B090;
    constexpr std::uint32_t kHair = 0xFF603010;
    constexpr std::uint32_t kRed = 0xFFFF0000;
    constexpr std::uint32_t kTrim = 0xFF2020CC;
    sprite.SetPaperdollColors("head", kSkin, 0, true);
    sprite.SetPaperdollColors("hair", kHair, 0, true);
    sprite.SetPaperdollColors("torso", kRed, kTrim, false);
    model->SetComponentColors("head", kSkin, 0);
    model->SetComponentColors("hair", kHair, 0);
    model->SetComponentColors("torso", kRed, kTrim);
    const ISkPaperdoll* inWorld = SkEntity_FindBreadthFirst<ISkPaperdoll>(*figure);
    const ISkPaperdoll* inView = SkEntity_FindBreadthFirst<ISkPaperdoll>(*model->GetModelEntity());
    ASSERT_TRUE(inWorld && inView);
    for (const char* part : {"torso", "head", "leg"}) {
        ISkPaperdoll::Flags worldFlags{};
        ISkPaperdoll::Colors worldColors{};
        ISkPaperdoll::Flags viewFlags{};
        ISkPaperdoll::Colors viewColors{};
        ASSERT_TRUE(inWorld->GetComponentColors(part, worldFlags, worldColors)) << part;
        ASSERT_TRUE(inView->GetComponentColors(part, viewFlags, viewColors)) << part;
        EXPECT_EQ(viewColors, worldColors) << part;
        EXPECT_EQ(viewFlags, worldFlags) << part;
        EXPECT_EQ(viewColors[0], kSkin) << part;
        EXPECT_EQ(viewColors[1], kHair) << part;
    }
    ISkPaperdoll::Flags flags{};
    ISkPaperdoll::Colors colors{};
    ASSERT_TRUE(inView->GetComponentColors("torso", flags, colors));
    EXPECT_EQ(colors[2], kRed);
    EXPECT_EQ(colors[3], kTrim);
    EXPECT_EQ(Colors("torso"), std::pair(kRed, kTrim)) << "the view reads back the piece's colours";
    EXPECT_EQ(Colors("head").first, kSkin);
    EXPECT_EQ(Colors("hair").first, kHair);
    sprite.Wear({});
}

TEST_F(ModelDressingTest, AUnitShowsItsPortraitItsTransformationAndWhatItCarries)
{
    SkRef<CSkEntity> figure = engine.Resources().InstantiateEntity(kFemaleBody);
    SkRef<CSkEntity> transformed = engine.Resources().InstantiateEntity(kMaleBody);
    ASSERT_TRUE(figure && transformed);
    SkEntity_SetPaperdollComponent(*transformed, "torso", "fur");
    FigureSprite sprite;
    sprite.Wear(figure);
    sprite.Transform(transformed);
    auto* portrait = static_cast<CUiTexture*>(manager->GetWorldUi()->CreateObject(UiKind::Texture, "DollPortrait"));
    ASSERT_NE(portrait, nullptr);
    model->SetDefaultTexture(portrait);

    // The portrait follows the sex; a sex of neither kind leaves it.
    const std::pair<std::int32_t, const char*> portraits[] = {
        {0, "Interface\\PartyFrame\\Portrait-Human-Male.tga"},
        {1, "Interface\\PartyFrame\\Portrait-Human-Female.tga"},
        {2, "Interface\\PartyFrame\\Portrait-Human-Female.tga"},
    };
    for (const auto& [sex, file] : portraits) {
        sprite.SetSex(sex);
        ShowUnitInModel(model, &sprite, false, false);
        EXPECT_EQ(portrait->GetImage().GetFileName(), file) << sex;
    }

    // Only with the transformation asked for does the view show the body that the unit has turned into.
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kFemaleBody);
    ShowUnitInModel(model, &sprite, false, true);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kMaleBody);
    EXPECT_EQ(model->GetComponent("torso"), "fur");

    // A carried banner of the back kind hangs on the back.
    sprite.Transform({});
    sprite.SetGuildFlag(kBackOrnament, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_EQ(sprite.GetCarriedItem(), kBackOrnament);
    ShowUnitInModel(model, &sprite, true, false);
    EXPECT_EQ(AttachedAt("p_back_shield"), FileOf(kBackOrnament));
    sprite.ReleaseCarriedEntity();
    sprite.Wear({});
}

namespace {

HouseItem HouseItemOf(std::int32_t itemDBID, std::int32_t container, std::int32_t position, std::int32_t objectId)
{
    HouseItem item{};
    item.ItemDBID = itemDBID;
    item.ParentItemDBID = container;
    item.Pos = position;
    item.Item.ObjID = objectId;
    item.Item.Count = 1;
    return item;
}

} // namespace

TEST_F(ModelDressingTest, AnotherPlayersModelBlockShowsTheirBodyFaceAndWornEquipment)
{
    CUI_Socal& social = *CUI_Socal::GetInstance();
    PlayerModelInfo info{};
    info.objectId = kFigureBody;
    info.sex = 1;
    info.look.hairItem = 0;
    info.equipment.torso = kArmorBase + 3;
    info.equipment.helmet = kArmorBase;
    info.equipment.mainHand = kWeaponBase;
    info.shownParts = LookParts::kTorso; // the helmet is not shown
    const auto keep = [&](std::int32_t DBID) {
        social.OnPlayerModelAsked("Bo");
        social.OnPlayerModelInfo(DBID, reinterpret_cast<const std::uint8_t*>(&info), sizeof info);
    };
    keep(0x2A);

    model->SetModel(kMaleBody);
    EXPECT_EQ(Call("Doll:SetPlayerModel(42)"), "true");
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kFemaleBody);
    EXPECT_EQ(model->GetComponent("torso"), FileOf(kArmorBase + 3));
    EXPECT_NE(model->GetComponent("helmet"), FileOf(kArmorBase)) << "a part not shown stays bare";
    EXPECT_EQ(AttachedAt("p_right_hand"), FileOf(kWeaponBase)) << "with the weapon in hand";

    // A role whose block is not kept, a wrong argument, or a block whose body has no record leave the view alone.
    info.objectId = 999999;
    keep(0x2B);
    for (const char* call : {"Doll:SetPlayerModel(7)", "Doll:SetPlayerModel()", "Doll:SetPlayerModel('Bo')",
                             "Doll:SetPlayerModel(43)", "Doll:SetPlayerModel(4294967338)"}) { // 2^32 + 42
        EXPECT_EQ(Call(call), "false") << call;
        ASSERT_NE(model->GetModelEntity(), nullptr);
        EXPECT_EQ(model->GetComponent("torso"), FileOf(kArmorBase + 3)) << call;
    }
}

TEST_F(ModelDressingTest, ServantsForHireAndOfTheHouseShowTheirModelsByPlaceFromOne)
{
    CHousesFrame& house = *CHousesFrame::GetInstance();
    HouseServant servant{};
    servant.NpcObjectID = kServantNpc;
    house.ShowServantHireList(501, 0, HouseServant{});
    house.ShowServantHireList(502, 0, servant);
    HouseBaseInfo info{};
    info.Servants[5] = servant;
    house.EnterHouse(info);

    const std::pair<const char*, const char*> calls[] = {
        {"Doll:SetServantHire(2)", "true"},  {"Doll:SetServantHire(1)", "false"}, // an entry without an NPC
        {"Doll:SetServantHire(0)", "false"}, {"Doll:SetServantHire(3)", "false"}, {"Doll:SetServantHire()", "false"},
        {"Doll:SetServant(6)", "true"},      {"Doll:SetServant(1)", "false"},     {"Doll:SetServant(0)", "false"},
        {"Doll:SetServant(7)", "false"},     {"Doll:SetServant('x')", "false"},
    };
    for (const auto& [call, shown] : calls) {
        model->SetModel(kMaleBody);
        EXPECT_EQ(Call(call), shown) << call;
        ASSERT_NE(model->GetModelEntity(), nullptr);
        EXPECT_STREQ(model->GetModelEntity()->GetResourceName(),
                     std::string_view(shown) == "true" ? kFemaleBody : kMaleBody)
            << call;
        if (std::string_view(shown) == "true") {
            EXPECT_EQ(model->GetComponent("torso"), "apron") << "in the parts its image gives";
            EXPECT_EQ(Colors("torso").first, 0xFF204060u);
        }
    }

    // A servant with a face, hair and colours of its own wears them on its NPC's model, the colours opaque, and is
    // shaped as its body shape says.
    servant.HeadObjectID = kServantFace;
    servant.HairObjectID = kServantHair;
    servant.HairColor = 0x123456;
    servant.SkinColor = 0x00C0A080;
    servant.BodyShape[2] = 120; // "Body"
    servant.Sex = 1;
    house.ShowServantHireList(503, 0, servant);
    model->SetModel(kMaleBody);
    EXPECT_EQ(Call("Doll:SetServantHire(3)"), "true");
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kFemaleBody);
    EXPECT_EQ(model->GetComponent("head"), FileOf(kServantFace));
    EXPECT_EQ(model->GetComponent("hair"), FileOf(kServantHair));
    EXPECT_EQ(model->GetComponent("torso"), "apron");
    EXPECT_EQ(Colors("hair").first, 0xFF123456u);
    EXPECT_EQ(Colors("head").first, 0xFFC0A080u);
    EXPECT_FLOAT_EQ(model->GetBoneScale("Body"), 1.2f);
}

TEST_F(ModelDressingTest, AHangerShowsTheSuitItHoldsOnABodyOfThePlayersSex)
{
    CHousesFrame& house = *CHousesFrame::GetInstance();
    const HouseItem furniture[] = {HouseItemOf(900, kHouseFurnitureContainer, 0, kHanger),
                                   HouseItemOf(901, kHouseFurnitureContainer, 1, kChest)};
    house.OnHouseItems(kHouseFurnitureContainer, furniture);
    HouseItem torso = HouseItemOf(910, 900, 0, kArmorBase + 3);
    torso.Item.MainColor = 0xFF123456;
    const HouseItem suit[] = {torso, HouseItemOf(911, 900, 1, kArmorBase + 4)};
    house.OnHouseItems(900, suit);
    const HouseItem chest[] = {HouseItemOf(920, 901, 0, kArmorBase)};
    house.OnHouseItems(901, chest);

    CNetGlobal::GetPlayerRole().Attr().Values.Sex = 1;
    EXPECT_EQ(Call("Doll:SetHanger(900)"), "true");
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kFemaleBody);
    EXPECT_EQ(model->GetComponent("torso"), FileOf(kArmorBase + 3));
    EXPECT_EQ(Colors("torso").first, 0xFF123456u) << "in the colour of the piece that hangs there";
    EXPECT_EQ(model->GetComponent("leg"), FileOf(kArmorBase + 4));
    EXPECT_EQ(model->GetComponent("hand"), "body000-001") << "the rest in underclothes";

    CNetGlobal::GetPlayerRole().Attr().Values.Sex = 0;
    EXPECT_EQ(Call("Doll:SetHanger(900)"), "true");
    EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kMaleBody);

    // A chest, a piece in the hanger, an item the house does not have and no number show nothing.
    for (const char* call : {"Doll:SetHanger(901)", "Doll:SetHanger(910)", "Doll:SetHanger(77)", "Doll:SetHanger()"}) {
        EXPECT_EQ(Call(call), "false") << call;
        EXPECT_EQ(model->GetComponent("torso"), FileOf(kArmorBase + 3)) << call;
    }
}

TEST_F(ModelDressingTest, AGuildHouseBuildingShowsTheModelOfItsKind)
{
    GuildBuilding building{};
    building.BuildingDBID = 31;
    building.BuildingID = kBuildingKind;
    CGuildHousesFrame::GetInstance()->OnFixBuilding(building);
    building.BuildingDBID = 32;
    building.BuildingID = kBundle; // no image of a model
    CGuildHousesFrame::GetInstance()->OnFixBuilding(building);

    model->SetModel(kMaleBody);
    const std::string calls[] = {"Doll:SetGuildHouseBuilding(32)", "Doll:SetGuildHouseBuilding(30)",
                                 "Doll:SetGuildHouseBuilding(" + std::to_string(kBuildingKind) + ")",
                                 "Doll:SetGuildHouseBuilding()"};
    for (const std::string& call : calls) {
        EXPECT_EQ(Call(call), "false") << call;
        EXPECT_STREQ(model->GetModelEntity()->GetResourceName(), kMaleBody) << call;
    }
    EXPECT_EQ(Call("Doll:SetGuildHouseBuilding(31)"), "true");
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_EQ(model->GetModelEntity()->GetResourceName(), FileOf(kBuildingKind));
}
