#include "gamedata/schema/ObjectSchemas.h"

#include "gamedata/schema/SchemaRows.h"

namespace {

constexpr SchemaRow kZoneFields[] = {
    FIELD(Zone.MapFile),
    FIELD(Zone.IsEnabledBlockCtrl),
    FIELD(Zone.CtrlMaxZ),
    FIELD(Zone.CtrlMaxX),
    FIELD(Zone.CtrlMinZ),
    FIELD(Zone.CtrlMinX),
    FIELD(Zone.IsPrivateZone),
    FIELD(Zone.BaseRoomCount),
    FIELD(Zone.PlayRoomCount),
    FIELD(Zone.PrivateZoneType),
    FIELD(Zone.PrivateZoneLiveTime),
    FIELD(Zone.IsEnabledRevPoint),
    FIELD(Zone.RevX),
    FIELD(Zone.RevY),
    FIELD(Zone.RevZ),
    FIELD(Zone.RevZoneID),
    FIELD(Zone.ViewBlock),
    FIELD(Zone.MapID),
    FIELD(Zone.CampStatueObjID),
    FIELD(Zone.MapCount),
    RUN(Zone.Maps, MapID),
    RUN(Zone.Maps, MapName),
    RUN(Zone.Maps, IsEabledSave),
    FIELD(Zone.LuaInitZone),
    FIELD(Zone.IsEnabledRide),
    RUN(Zone.ZoneIni, ZoneIniKey).NumberedFromZero(),
    RUN(Zone.ZoneIni, ZoneIniValue).NumberedFromZero(),
    FIELD(Zone.RoomPlayerCount),
    FIELD(Zone.IsWorldBattleGround),
    FIELD(Zone.iWorldBattleGroundWorldID),
    FIELD(Zone.IsCountryBattleGround),
    FIELD(Zone.IsAllowTeamJoin),
    FIELD(Zone.IsEnableBattleGroundQueue),
    FIELD(Zone.IsLimitJoinLevel),
    FIELD(Zone.iMinJoinLevel),
    FIELD(Zone.iMaxJoinLevel),
    FIELD(Zone.IsForceGroup),
    FIELD(Zone.LuaPreJoinQueueCheck),
    FIELD(Zone.LuaAssistWorldGroupID),
    // The tools name a fourth map, which lies on the next field.
    ARRAY(Zone.iCountryWarLinkMap).Count(4),
    FIELD(Zone.IsAutoJoinEventZone),
    FIELD(Zone.MirrorInstanceType),
    FIELD(Zone.MirrorLimitLv),
    FIELD(Zone.MirrorLimitTime),
    FIELD(Zone.Mirror_X),
    FIELD(Zone.Mirror_Y),
    FIELD(Zone.Mirror_Z),
};

constexpr SchemaRow kCampFields[] = {
    ARRAY(Camp.CampName),
    ARRAY(Camp.CampRelation).Sized(15),
};

constexpr SchemaRow kKind25Fields[] = {
    FIELD(Kind25.ParentGUID), FIELD(Kind25.Type), FIELD(Kind25.Flag), FIELD(Kind25.Data), ARRAY(Kind25.LuaEvent),
};

} // namespace

const ObjDbSchema& GetZoneObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kZoneFields);
    return schema;
}

const ObjDbSchema& GetCampObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kCampFields);
    return schema;
}

const ObjDbSchema& GetKind25Schema()
{
    static const ObjDbSchema schema = BuildSchema(kKind25Fields);
    return schema;
}

const ObjDbSchema& GetFlagObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema({});
    return schema;
}
