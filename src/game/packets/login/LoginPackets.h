#pragma once

// Records of the master server's login and character traffic. Little-endian, fixed layout, the packet id first.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "game/windows/character/RoleRecord.h"

#include <cstddef>
#include <cstdint>

struct PG_Login_LtoC_MasterHello {
    GAME_PACKET_ID(200);
};

struct PG_Login_LtoC_CharacterData {
    GAME_PACKET_ID(205);
    std::int32_t key;
    RoleRecord record;
};
static_assert(sizeof(PG_Login_LtoC_CharacterData) == 1644);

struct PG_Login_LtoC_CharacterListEnd {
    GAME_PACKET_ID(206);
    std::int32_t value;
};
static_assert(sizeof(PG_Login_LtoC_CharacterListEnd) == 8);

struct PG_Login_CtoL_CreateCharacter {
    GAME_PACKET_ID(207);
    std::int32_t characterCount;
    RoleRecord record;
    char account[64];
};
static_assert(sizeof(PG_Login_CtoL_CreateCharacter) == 1708);

struct PG_Login_LtoC_CreateCharacterResult {
    GAME_PACKET_ID(208);
    std::int32_t key;
    std::int32_t result;
    RoleRecord record;
    std::uint8_t detail[20];
    std::int32_t value;
};
static_assert(sizeof(PG_Login_LtoC_CreateCharacterResult) == 1672);

struct PG_Login_CtoL_DeleteCharacter {
    GAME_PACKET_ID(211);
    std::int32_t key;
    char account[64];
    std::int32_t zero;
    char confirmName[32];
};
static_assert(sizeof(PG_Login_CtoL_DeleteCharacter) == 108);

struct PG_Login_LtoC_DeleteCharacterResult {
    GAME_PACKET_ID(212);
    std::int32_t result;
    std::int32_t key;
};
static_assert(sizeof(PG_Login_LtoC_DeleteCharacterResult) == 12);

/// 215 selects a character; 244 selects it again after the server found no zone for it.
template <std::int32_t Id>
struct PG_Login_CtoL_SelectCharacterT {
    GAME_PACKET_ID(Id);
    std::int32_t key;
    std::int32_t value;
    char account[64];
};
using PG_Login_CtoL_SelectCharacter = PG_Login_CtoL_SelectCharacterT<215>;
using PG_Login_CtoL_SelectCharacterRetry = PG_Login_CtoL_SelectCharacterT<244>;
static_assert(sizeof(PG_Login_CtoL_SelectCharacter) == 76 && sizeof(PG_Login_CtoL_SelectCharacterRetry) == 76);

struct PG_Login_LtoC_SelectCharacterResult {
    GAME_PACKET_ID(218);
    std::int32_t result;
    std::int32_t key;
};
static_assert(sizeof(PG_Login_LtoC_SelectCharacterResult) == 12);

struct PG_Login_LtoC_Ignored219 {
    GAME_PACKET_ID(219);
};

struct PG_Login_LtoC_ReturnToCharacterSelect {
    GAME_PACKET_ID(220);
    std::int32_t value;
};
static_assert(sizeof(PG_Login_LtoC_ReturnToCharacterSelect) == 8);

enum : std::int32_t { kLoginAccepted = 0, kLoginRefused = -1 };

struct PG_Login_LtoC_LoginResult {
    GAME_PACKET_ID(222);
    std::int32_t result;
};
static_assert(sizeof(PG_Login_LtoC_LoginResult) == 8);

struct PG_Login_CtoL_CharacterListRequest {
    GAME_PACKET_ID(223);
    char account[64];
    std::int32_t sessionLoginId;
};
static_assert(sizeof(PG_Login_CtoL_CharacterListRequest) == 72);

struct PG_Login_LtoC_EnterWorldQueue {
    GAME_PACKET_ID(224);
    std::int32_t kind;
    std::int32_t value;
};
static_assert(sizeof(PG_Login_LtoC_EnterWorldQueue) == 12);

struct PG_Login_CtoL_RecoverCharacter {
    GAME_PACKET_ID(225);
    std::int32_t key;
};
static_assert(sizeof(PG_Login_CtoL_RecoverCharacter) == 8);

/// Nine bytes on the wire suffice: the reserved tail need not be sent.
struct PG_Login_LtoC_RecoverCharacterResult {
    GAME_PACKET_ID(227);
    std::int32_t key;
    std::uint8_t restored;
    std::uint8_t reserved[3];
};
inline constexpr std::size_t kRecoverCharacterResultMinSize = 9;
static_assert(sizeof(PG_Login_LtoC_RecoverCharacterResult) == 12);

struct PG_Login_LtoC_Ignored232 {
    GAME_PACKET_ID(232);
    std::int32_t values[3];
    std::int32_t data; ///< the start of data the client does not read
};
static_assert(sizeof(PG_Login_LtoC_Ignored232) == 20);

struct PG_Login_LtoC_Ignored234 {
    GAME_PACKET_ID(234);
    std::int32_t value;
};
static_assert(sizeof(PG_Login_LtoC_Ignored234) == 8);

struct PG_Login_CtoL_ChangeCharacterName {
    GAME_PACKET_ID(240);
    std::int32_t key;
    char name[32]; ///< all 32 bytes may be the name
};
static_assert(sizeof(PG_Login_CtoL_ChangeCharacterName) == 40);

struct PG_Login_LtoC_NameChangeResult {
    GAME_PACKET_ID(243);
    std::int32_t key;
    char name[32];
    std::int32_t result;
};
static_assert(sizeof(PG_Login_LtoC_NameChangeResult) == 44);

struct PG_Login_LtoC_CreateValue {
    GAME_PACKET_ID(247);
    std::int32_t value;
};
static_assert(sizeof(PG_Login_LtoC_CreateValue) == 8);

struct PG_Login_LtoC_CreateEntry {
    GAME_PACKET_ID(249);
    std::uint8_t entry[80];
};
static_assert(sizeof(PG_Login_LtoC_CreateEntry) == 84);

// ---- the account's confirmations, the voice account and the login bonus

/// 229 sets a new password as typed; 251 and 3301 confirm one. The text fills all 33 bytes when it is that long.
template <std::int32_t Id>
struct PG_Login_CtoL_PasswordT {
    GAME_PACKET_ID(Id);
    char password[33];
    std::uint8_t reserved[3];
};
using PG_Login_CtoL_SetPassword = PG_Login_CtoL_PasswordT<229>;
using PG_Login_CtoL_SecondPassword = PG_Login_CtoL_PasswordT<251>;
using PG_Login_CtoL_Password2 = PG_Login_CtoL_PasswordT<3301>;
static_assert(sizeof(PG_Login_CtoL_SetPassword) == 40 && offsetof(PG_Login_CtoL_SetPassword, reserved) == 37);

struct PG_Login_CtoL_VoiceAccountRequest {
    GAME_PACKET_ID(258);
    char name[64];
};
static_assert(sizeof(PG_Login_CtoL_VoiceAccountRequest) == 68);

using PG_Login_CtoL_RefreshCaptcha = PG_Notice<3304>;

struct PG_Login_CtoL_ConfirmCaptcha {
    GAME_PACKET_ID(3305);
    char text[9];
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_Login_CtoL_ConfirmCaptcha) == 16);

/// The page.
using PG_Login_CtoL_LoginBonusPageRequest = PG_Value<4400>;
/// The item id.
using PG_Login_CtoL_LoginBonusRequest = PG_Value<4401>;

using PG_Login_LtoC_ShowPassword = PG_Notice<228>;
using PG_Login_LtoC_SecondPasswordRequest = PG_Notice<250>;
using PG_Login_LtoC_Password2Request = PG_Notice<3300>;

/// 252 answers the second password, 3302 the further one.
template <std::int32_t Id>
struct PG_Login_LtoC_PasswordResultT {
    GAME_PACKET_ID(Id);
    std::uint8_t accepted;
    std::uint8_t reserved[3];
};
using PG_Login_LtoC_SecondPasswordResult = PG_Login_LtoC_PasswordResultT<252>;
using PG_Login_LtoC_Password2Result = PG_Login_LtoC_PasswordResultT<3302>;
static_assert(sizeof(PG_Login_LtoC_SecondPasswordResult) == 8);

/// The fields may fill their bytes: they are read up to their zero or their end. 102 bytes on the wire suffice.
struct PG_Login_LtoC_VoiceAccount {
    GAME_PACKET_ID(257);
    char account[64];
    char password[33];
    std::uint8_t keep;
    std::uint8_t reserved[2];
};
inline constexpr std::size_t kVoiceAccountMinSize = 102;
static_assert(sizeof(PG_Login_LtoC_VoiceAccount) == 104 && offsetof(PG_Login_LtoC_VoiceAccount, keep) == 101);

/// Followed by the second text, zero-terminated.
struct PG_Login_LtoC_VoiceTexts {
    GAME_PACKET_ID(259);
    char first[256];
};
inline constexpr std::size_t kVoiceTextsMinSize = 261;
static_assert(sizeof(PG_Login_LtoC_VoiceTexts) == 260);

/// Followed by `textBytes` bytes of UTF-16 text, then `entryCount` page entries, each a LoginBonusEntryHead and its
/// items.
struct PG_Login_LtoC_LoginBonusList {
    GAME_PACKET_ID(4160);
    std::int32_t values[4];
    std::int32_t textBytes;
    std::int32_t entryCount;
};
static_assert(sizeof(PG_Login_LtoC_LoginBonusList) == 28);

struct LoginBonusEntryHead {
    std::int32_t values[3];
    std::int32_t amount; ///< kept as a float
    std::int32_t firstCount;
    std::int32_t secondCount;
    std::int32_t lastValues[2];
};
static_assert(sizeof(LoginBonusEntryHead) == 32);

struct LoginBonusFirstItem {
    std::uint8_t bytes[20];
};
struct LoginBonusSecondItem {
    std::uint8_t bytes[24];
};

struct PG_Login_LtoC_LoginBonusResult {
    GAME_PACKET_ID(4161);
    std::int32_t values[2];
};
static_assert(sizeof(PG_Login_LtoC_LoginBonusResult) == 12);

struct PG_Login_LtoC_LoginBonusValue {
    GAME_PACKET_ID(4162);
    std::uint32_t low;
    std::uint32_t high;
};
static_assert(sizeof(PG_Login_LtoC_LoginBonusValue) == 12);
