#pragma once

#include "gamedata/schema/ObjDbSchema.h"

// The schema of each object file. Each is built by its first call and lasts as long as the program.

const ObjDbSchema& GetPlayerObjectSchema();
const ObjDbSchema& GetNPCObjectSchema();
const ObjDbSchema& GetItemObjectSchema();
const ObjDbSchema& GetWeaponObjectSchema();
const ObjDbSchema& GetArmorObjectSchema();
const ObjDbSchema& GetRuneObjectSchema();
const ObjDbSchema& GetCardObjectSchema();
const ObjDbSchema& GetMagicObjectSchema();
const ObjDbSchema& GetBodyObjectSchema();
const ObjDbSchema& GetAddPowerObjectSchema();
const ObjDbSchema& GetQuestDetailObjectSchema();
const ObjDbSchema& GetTitleObjectSchema();
const ObjDbSchema& GetKeyItemObjectSchema();
const ObjDbSchema& GetRecipeObjectSchema();
const ObjDbSchema& GetMineObjectSchema();
const ObjDbSchema& GetFlagObjectSchema();
const ObjDbSchema& GetImageObjectSchema();
const ObjDbSchema& GetQuestNPCObjectSchema();
const ObjDbSchema& GetLearnMagicSchema();
const ObjDbSchema& GetShopObjectSchema();
const ObjDbSchema& GetSuitObjectSchema();
const ObjDbSchema& GetCampObjectSchema();
const ObjDbSchema& GetTreasureObjectSchema();
const ObjDbSchema& GetMagicCollectObjectSchema();
const ObjDbSchema& GetEqRefineAbilityObjectSchema();
const ObjDbSchema& GetZoneObjectSchema();
const ObjDbSchema& GetCreateRoleObjectSchema();
const ObjDbSchema& GetKind25Schema();
const ObjDbSchema& GetPhantomObjectSchema();
