#pragma once

#include "gamedata/schema/FieldTypes.h"

struct ZoneMap {
    std::int32_t MapID;
    CharArray<64> MapName;
    ByteBool IsEabledSave;
};

struct ZoneIniEntry {
    CharArray<64> ZoneIniKey;
    CharArray<64> ZoneIniValue;
};

/// A zone, with its maps and its battleground settings.
struct ZoneBody {
    CharArray<64> MapFile;
    ByteBool IsEnabledBlockCtrl;
    std::int32_t CtrlMaxZ;
    std::int32_t CtrlMaxX;
    std::int32_t CtrlMinZ;
    std::int32_t CtrlMinX;
    ByteBool IsPrivateZone;
    std::int32_t BaseRoomCount;
    std::int32_t PlayRoomCount;
    std::int32_t PrivateZoneType;
    std::int32_t PrivateZoneLiveTime;
    ByteBool IsEnabledRevPoint;
    std::int32_t RevX;
    std::int32_t RevY;
    std::int32_t RevZ;
    std::int32_t RevZoneID;
    std::int32_t ViewBlock;
    std::int32_t MapID;
    std::int32_t CampStatueObjID;
    std::int32_t MapCount;
    ZoneMap Maps[40];
    CharArray<64> LuaInitZone;
    ByteBool IsEnabledRide;
    ZoneIniEntry ZoneIni[30];
    std::int32_t RoomPlayerCount;
    ByteBool IsWorldBattleGround;
    std::int32_t iWorldBattleGroundWorldID;
    ByteBool IsCountryBattleGround;
    ByteBool IsAllowTeamJoin;
    ByteBool IsEnableBattleGroundQueue;
    std::uint8_t reserved1[1];
    ByteBool IsLimitJoinLevel;
    std::int32_t iMinJoinLevel;
    std::int32_t iMaxJoinLevel;
    ByteBool IsForceGroup;
    CharArray<64> LuaPreJoinQueueCheck;
    CharArray<71> LuaAssistWorldGroupID;
    std::int32_t iCountryWarLinkMap[3];
    ByteBool IsAutoJoinEventZone;
    std::int32_t MirrorInstanceType;
    std::int32_t MirrorLimitLv;
    std::int32_t MirrorLimitTime;
    std::int32_t Mirror_X;
    std::int32_t Mirror_Y;
    std::int32_t Mirror_Z;
};
static_assert(sizeof(ZoneBody) == 7132);

/// The camps, and which of them may fight which.
struct CampBody {
    CharArray<32> CampName[15];
    std::int8_t CampRelation[15][16]; ///< By one camp, then by the other.
};
static_assert(sizeof(CampBody) == 720);

/// The body of a kind that no file holds.
struct Kind25Body {
    std::int32_t ParentGUID;
    std::int32_t Type;
    std::int32_t Flag;
    std::uint8_t Data[256];
    CharArray<64> LuaEvent[10];
};
static_assert(sizeof(Kind25Body) == 908);
