#include "gamedata/schema/ObjectSchemas.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

const ObjDbFieldDesc& Field(const ObjDbSchema& schema, const std::string& name)
{
    return schema.GetFields().at(name);
}

// The offsets follow from the structures, so a member that is added, dropped or resized moves the last field.
TEST(ObjectSchemas, HaveTheFieldsOfTheDataTools)
{
    const struct {
        const ObjDbSchema& (*schema)();
        std::size_t fieldCount;
        const char* lastField;
        int offset;
    } cases[] = {
        {GetPlayerObjectSchema, 17, "shortnote", 36},
        {GetNPCObjectSchema, 256, "checkcarryluapoint", 1976},
        {GetItemObjectSchema, 178, "collectionnpc", 1740},
        {GetWeaponObjectSchema, 105, "addpowerquality", 1736},
        {GetArmorObjectSchema, 102, "addpowerquality", 1736},
        {GetRuneObjectSchema, 73, "drawoutcost", 1720},
        {GetCardObjectSchema, 26, "cardaddpower", 1700},
        {GetMagicObjectSchema, 153, "settingflagex", 956},
        {GetBodyObjectSchema, 22, "priority", 160},
        {GetAddPowerObjectSchema, 65, "rarity", 336},
        {GetQuestDetailObjectSchema, 267, "irequest_specialcoin", 1600},
        {GetTitleObjectSchema, 58, "titlesysluaevent", 448},
        {GetKeyItemObjectSchema, 24, "lifeskillmaxlv", 160},
        {GetRecipeObjectSchema, 81, "craftfee", 380},
        {GetMineObjectSchema, 61, "szluagetitemscript", 292},
        {GetFlagObjectSchema, 17, "shortnote", 36},
        {GetImageObjectSchema, 112, "phantomimg", 3552},
        {GetQuestNPCObjectSchema, 63, "searchgroupid", 1616},
        {GetLearnMagicSchema, 21, "normalmagicinfo", 4952},
        {GetShopObjectSchema, 230, "costtype2_30", 992},
        {GetSuitObjectSchema, 87, "suitskillmoney", 1248},
        {GetCampObjectSchema, 47, "camprelation15", 848},
        {GetTreasureObjectSchema, 338, "luacheckscript", 1420},
        {GetMagicCollectObjectSchema, 112, "suitpassiveskill", 944},
        {GetEqRefineAbilityObjectSchema, 38, "exeqpowerrate", 244},
        {GetZoneObjectSchema, 242, "mirror_z", 7272},
        {GetCreateRoleObjectSchema, 80, "eqpreview_id18", 392},
        {GetKind25Schema, 31, "luaevent10", 988},
        {GetPhantomObjectSchema, 30, "release", 244},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.schema().GetFields().size(), c.fieldCount) << c.lastField;
        EXPECT_EQ(c.schema().GetNames().size(), c.fieldCount) << c.lastField;
        EXPECT_EQ(Field(c.schema(), c.lastField).Offset, c.offset) << c.lastField;
    }
}

TEST(ObjectSchemas, NameAndPlaceTheIrregularFields)
{
    using enum ObjDbFieldType;
    const struct {
        const ObjDbSchema& schema;
        const char* name;
        int offset;
        ObjDbFieldType type;
    } cases[] = {
        {GetItemObjectSchema(), "starvalue", 1200, Int},
        {GetCardObjectSchema(), "starvalue", 324, Int},
        {GetWeaponObjectSchema(), "eqtype3", 192, Int},
        {GetWeaponObjectSchema(), "manufacturelv", 384, Int},
        {GetWeaponObjectSchema(), "manufacturetype", 384, Int},
        {GetRuneObjectSchema(), "addonpos_other", 360, Int},
        {GetNPCObjectSchema(), "spellstring8", 712, LocalText},
        {GetNPCObjectSchema(), "zone3", 71480, Int},
        {GetImageObjectSchema(), "gatherparticalsound3", 1326, ByteBool},
        {GetImageObjectSchema(), "ridemotion", 1455, Int},
        {GetImageObjectSchema(), "paperdollshouderoffcolor", 3292, Int},
        {GetMagicCollectObjectSchema(), "magiccheckarg112", 616, Int},
        {GetMagicCollectObjectSchema(), "exptablerate", 764, Float},
        {GetLearnMagicSchema(), "spmagicinfo", 148, Blob},
        {GetSuitObjectSchema(), "basetypevalue9_3", 360, Int},
        {GetShopObjectSchema(), "sellitemporduce30", 512, Int},
        {GetTreasureObjectSchema(), "gamblehole4rate", 1368, Int},
        {GetZoneObjectSchema(), "zoneinikey0", 3229, CharArray},
        {GetZoneObjectSchema(), "icountrywarlinkmap4", 7248, Int},
        {GetZoneObjectSchema(), "isautojoineventzone", 7248, ByteBool},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Field(c.schema, c.name).Offset, c.offset) << c.name;
        EXPECT_EQ(Field(c.schema, c.name).Type, c.type) << c.name;
    }
    EXPECT_FALSE(GetWeaponObjectSchema().GetFields().contains("eqtype2"));
    EXPECT_EQ(Field(GetFlagObjectSchema(), "islock").Index, 4);
    EXPECT_EQ(Field(GetQuestNPCObjectSchema(), "x").Flag, 1);
    EXPECT_EQ(Field(GetPlayerObjectSchema(), "datagroup").Size, 32);
    EXPECT_EQ(Field(GetLearnMagicSchema(), "normalmagicinfo").Size, 7200);
}

TEST(ObjDbSchema, ANameAddedTwiceIsReplacedButListedTwice)
{
    ObjDbSchema schema;
    schema.AddField("Name", 4, ObjDbFieldType::LocalText);
    schema.AddField("NAME", 8, ObjDbFieldType::LocalText);
    EXPECT_FALSE(schema.AddField("Other", 12, ObjDbFieldType{22}));

    EXPECT_EQ(Field(schema, "name").Offset, 8);
    EXPECT_THAT(schema.GetNames(), ElementsAre("name", "name"));
    EXPECT_EQ(schema.GetFieldsOfType(ObjDbFieldType::LocalText).size(), 2u);
}

} // namespace
