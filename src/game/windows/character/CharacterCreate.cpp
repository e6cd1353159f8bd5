#include "game/windows/character/CharacterCreate.h"

#include "engine/core/Numeric.h"
#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/character/CharacterSelect.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/login/LoginParent.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/text/Ascii.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

CCharacterCreate* g_pCharacterCreate = nullptr;

namespace {

constexpr std::int32_t kRaceCount = 3;
constexpr std::int32_t kPreviewDetailLevel = 2;
constexpr std::uint32_t kDarkestHair = 60;
constexpr std::uint32_t kDarkHairGrey = 0x4C4C4C;
constexpr std::uint8_t kNewScale = 100;
constexpr std::size_t kGiftTextLimit = 4095;
constexpr std::int32_t kNoSelection = -10;
constexpr std::int32_t kRenameRefused = -11;
constexpr float kFaceViewDistance = 8.0f;
constexpr float kFaceViewFast = 0.1f;
constexpr float kFaceViewSlow = 0.6f;
constexpr float kBodyViewSeconds = 0.5f;
constexpr float kScalePreviewSeconds = 0.1f;

constexpr std::int32_t kClasses[kRaceCount][6] = {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 7, 8}, {1, 3, 4, 5, 9, 10}};
constexpr const char* kClassNames[] = {"SYS_CLASSNAME_WARRIOR", "SYS_CLASSNAME_RANGER", "SYS_CLASSNAME_THIEF",
                                       "SYS_CLASSNAME_MAGE",    "SYS_CLASSNAME_AUGUR",  "SYS_CLASSNAME_KNIGHT",
                                       "SYS_CLASSNAME_WARDEN",  "SYS_CLASSNAME_DRUID",  "SYS_CLASSNAME_HEXBANE",
                                       "SYS_CLASSNAME_REAVER"};

/// The starting equipment that dresses the preview, by equipment index.
constexpr const char* kStartingParts[] = {"helmet", "hand", "foot", "torso", "leg", "back", "belt", "shoulder"};
constexpr std::int32_t kMainHandIndex = 15;
constexpr std::int32_t kOffHandIndex = 16;

constexpr const char* kBoneParts[RoleRecord::kBodyScaleCount] = {
    "Head", "Breasts", "Body", "Chest", "Pelvis", "Arms", "Forearm", "Hand", "Legs", "Calf", "Foot"};

struct FigureLimits {
    const char* name;
    double low;
    double high;
};

constexpr FigureLimits kFigureLimits[] = {
    {"Head", 0.85, 1.2},  {"Breasts", 0.8, 1.2}, {"Stature", 0.75, 1.3}, {"Chest", 0.85, 1.1},
    {"Figure", 0.8, 1.2}, {"Arm", 0.8, 1.5},     {"Forearm", 0.8, 1.3},  {"Hand", 0.7, 1.3},
    {"Leg", 0.7, 1.2},    {"Calf", 0.8, 1.4},    {"Foot", 0.7, 1.3},
};
constexpr FigureLimits kOtherFigure{"", 0.8, 1.2};

/// Scripts count races and sexes from 1.
std::int32_t RaceFromScript(lua_Integer race)
{
    return race == 2 ? 1 : (race == 3 ? 2 : 0);
}

std::int32_t SexFromScript(lua_Integer sex)
{
    return sex == 1 ? 0 : (sex == 2 ? 1 : 2);
}

std::int32_t RandomBelow(std::size_t count)
{
    return count == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::size_t>(std::rand()) % count);
}

std::int32_t ItemAt(const ObjectDataClass::RecordList& list, std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()) ||
        list[static_cast<std::size_t>(index)] == nullptr)
        return 0;
    return list[static_cast<std::size_t>(index)]->GUID;
}

int PushColor(lua_State* lua, std::uint32_t color)
{
    lua_pushnumber(lua, ((color >> 16) & 0xFF) / 255.0);
    lua_pushnumber(lua, ((color >> 8) & 0xFF) / 255.0);
    lua_pushnumber(lua, (color & 0xFF) / 255.0);
    return 3;
}

void OpenOkayDialog(lua_State* lua, const std::string& text)
{
    lua_pushstring(lua, "OKAY");
    lua_setglobal(lua, "arg1");
    lua_pushstring(lua, text.c_str());
    lua_setglobal(lua, "arg2");
}

/// Events of this window go through the screen switcher, like every login screen's.
void SendThroughSwitcher(const CInterfaceBase& window, std::string_view event)
{
    if (g_pLoginParent != nullptr)
        g_pLoginParent->SendLoginEvent(event);
    else
        window.SendLoginEvent(event);
}

} // namespace

CCharacterCreate::CCharacterCreate(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_pCharacterCreate = this;
}

CCharacterCreate::~CCharacterCreate()
{
    CloseModel();
    if (g_pCharacterCreate == this)
        g_pCharacterCreate = nullptr;
}

// ---- tables ------------------------------------------------------------------------------------------------------

std::int32_t CCharacterCreate::ModelObjectOf(std::int32_t race, std::int32_t sex)
{
    if (race == 1)
        return sex != 0 ? 1003 : 1002;
    if (race == 2)
        return 1004;
    return sex != 0 ? 1001 : 1000;
}

bool CCharacterCreate::IsRaceAvailable(std::int32_t race)
{
    const auto exists = [](std::int32_t id) { return GameData().GetObj(id) != nullptr; };
    if (race == 1)
        return exists(1002) && exists(1003);
    if (race == 2)
        return exists(1004);
    return race == 0;
}

std::span<const std::int32_t> CCharacterCreate::ClassesOf(std::int32_t race)
{
    if (race < 0 || race >= kRaceCount)
        return {};
    return kClasses[race];
}

std::int32_t CCharacterCreate::OfferedClass(std::int32_t race, std::int32_t job)
{
    if (job < 1 || job > 10)
        return -1;
    switch (race) {
    case 0:
        if (job == 7 || job == 9)
            return 5;
        if (job == 8 || job == 10)
            return 6;
        return job;
    case 1:
        if (job == 5 || job == 9)
            return 7;
        if (job == 6 || job == 10)
            return 8;
        return job;
    case 2:
        if (job == 2)
            return 3;
        if (job == 6)
            return 9;
        if (job == 7 || job == 8)
            return 4;
        return job;
    default: return job;
    }
}

std::uint32_t CCharacterCreate::ColorOf(std::span<const std::uint32_t> table, std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(table.size()))
        return 0;
    // Bytes 1, 2 and 3 of an entry are blue, green and red.
    return 0xFF000000u | table[static_cast<std::size_t>(index)] >> 8;
}

std::uint32_t CCharacterCreate::ColorFromParts(double red, double green, double blue)
{
    const auto part = [](double value) { return std::uint32_t{FloatToInt<std::uint8_t>(value * 255.0)}; };
    return 0xFF000000u | part(red) << 16 | part(green) << 8 | part(blue);
}

std::uint32_t CCharacterCreate::BrightenHair(std::uint32_t color)
{
    const std::uint32_t red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
    if (red < kDarkestHair && green < kDarkestHair && blue < kDarkestHair)
        return (color & 0xFF000000u) | kDarkHairGrey;
    return color;
}

// ---- the preview -------------------------------------------------------------------------------------------------

void CCharacterCreate::OpenModel()
{
    if (g_pGameMain != nullptr && !m_savedMipLevel) {
        m_savedMipLevel = g_pGameMain->GetPaperdollMipLevel();
        m_savedDetailLevel = g_pGameMain->GetTextureDetailLevel();
        g_pGameMain->SetPaperdollMipLevel(kPreviewDetailLevel);
        g_pGameMain->SetTextureDetailLevel(kPreviewDetailLevel);
    }
    if (m_model != nullptr)
        return;
    m_model = new CRoleSprite(true);
    if (g_pAccountLogin != nullptr) {
        const std::array<float, 3>& stand = g_pAccountLogin->GetStandDirection();
        m_model->SetFacing({stand[0], stand[1], stand[2]}, true, true);
    }

    std::int32_t race = RandomBelow(kRaceCount);
    if (!IsRaceAvailable(race))
        race = 0;
    const std::int32_t sex = race == 2 ? 0 : RandomBelow(2);
    const std::int32_t job = ClassesOf(race)[static_cast<std::size_t>(RandomBelow(6))];
    const std::span<const std::uint32_t> skins = GameData().GetSkinColorTable(race);
    const std::span<const std::uint32_t> hairs = GameData().GetHairColorTable(race);
    // An empty table gives no colour rather than a division by its size.
    const std::uint32_t skin = ColorOf(skins, RandomBelow(skins.size()));
    const std::uint32_t hair = ColorOf(hairs, RandomBelow(hairs.size()));
    m_race = race;
    m_sex = sex;
    RandomFace();
    RandomHair();
    SetLook(race, sex, job, m_face, m_hair, skin, hair);
}

void CCharacterCreate::CloseModel()
{
    if (m_savedMipLevel && g_pGameMain != nullptr) {
        g_pGameMain->SetPaperdollMipLevel(*m_savedMipLevel);
        g_pGameMain->SetTextureDetailLevel(m_savedDetailLevel.value_or(0));
    }
    m_savedMipLevel.reset();
    m_savedDetailLevel.reset();
    // The preview is deleted once: the pointer goes with it, and a sprite that the sprite system already deleted
    // with the world is left alone.
    if (m_model != nullptr && IsValidSprite(m_model))
        delete m_model;
    m_model = nullptr;
}

void CCharacterCreate::EndCreation()
{
    if (m_model != nullptr)
        CloseModel();
}

void CCharacterCreate::SetLook(std::int32_t race, std::int32_t sex, std::int32_t job, std::int32_t face,
                               std::int32_t hair, std::uint32_t skinColor, std::uint32_t hairColor)
{
    m_hairColor = BrightenHair(hairColor);
    m_race = IsRaceAvailable(race) ? race : 0;
    m_sex = sex;
    m_job = job;
    m_face = face;
    m_hair = hair;
    m_skinColor = skinColor;
    DressModel();
}

void CCharacterCreate::DressModel()
{
    if (m_model == nullptr)
        return;
    CRoleSprite& model = *m_model;
    const CSkVector3 facing = model.GetFacing();
    model.SetObject(ModelObjectOf(m_race, m_sex), false);
    model.SetSmoothTurning(false);
    model.SetPaperdollColors("head", m_skinColor, 0, true);
    model.SetPaperdollColors("hair", m_hairColor, 0, true);
    model.SetPaperdollItem("head", ItemAt(GameData().GetCreationFaceList(m_race, m_sex), m_face));
    model.SetPaperdollItem("hair", ItemAt(GameData().GetCreationHairList(m_race, m_sex), m_hair));

    for (std::int32_t index = 0; index < static_cast<std::int32_t>(std::size(kStartingParts)); ++index) {
        std::array<std::int32_t, 2> colors{};
        const std::int32_t item = GameData().GetCreateRoleEquipment(m_race, m_job, index, &colors);
        model.SetPaperdollItem(kStartingParts[index], item);
        model.SetPaperdollColors(kStartingParts[index], static_cast<std::uint32_t>(colors[0]),
                                 static_cast<std::uint32_t>(colors[1]), true);
    }
    model.SetEquipmentModel(0, GameData().GetCreateRoleEquipment(m_race, m_job, kMainHandIndex), 0, true);
    model.SetEquipmentModel(1, GameData().GetCreateRoleEquipment(m_race, m_job, kOffHandIndex), 0, true);
    model.SetWeaponsDrawn(true, true);
    model.BuildPaperdoll(false);

    if (g_pGameMain != nullptr && g_pGameMain->GetCamera() != nullptr && g_pAccountLogin != nullptr) {
        model.SetFacing(facing, true, true);
        const LoginCameraLayout& last = g_pAccountLogin->GetLastSceneLayout();
        model.SetPosition({last.x, g_pAccountLogin->GetStandHeight(), last.z});
    }
}

void CCharacterCreate::SetBodyScales(std::span<const float> scales)
{
    std::copy_n(scales.begin(), std::min(scales.size(), m_bodyScales.size()), m_bodyScales.begin());
    if (m_model != nullptr) {
        for (std::size_t part = 0; part < m_bodyScales.size(); ++part)
            m_model->SetBoneScale(kBoneParts[part], m_bodyScales[part]);
        m_model->Update(kScalePreviewSeconds);
    }
    SetLookAtFace(m_lookAtFace, true);
}

void CCharacterCreate::SetLookAtFace(bool flag, bool fast)
{
    m_lookAtFace = flag;
    if (g_pAccountLogin == nullptr)
        return;
    LoginCameraLayout layout = g_pAccountLogin->GetLastSceneLayout();
    if (flag) {
        CSkVector3 low, high;
        if (m_model != nullptr) {
            m_model->GetAttachPointPosition(kPoint_Down, low);
            m_model->GetAttachPointPosition(kPoint_NameTitle, high);
        }
        const CSkVector3 target = low + (high - low) * 0.75f;
        layout = {target.x, target.y, target.z,          layout.yaw,
                  0.0f,     0.0f,     kFaceViewDistance, fast ? kFaceViewFast : kFaceViewSlow};
    } else {
        layout.duration = kBodyViewSeconds;
    }
    g_pAccountLogin->CutCameraMove();
    g_pAccountLogin->QueueCameraMove(layout);
}

std::int32_t CCharacterCreate::GetSkinIndex() const
{
    const std::span<const std::uint32_t> skins = GameData().GetSkinColorTable(m_race);
    for (std::size_t index = 0; index < skins.size(); ++index)
        if ((ColorOf(skins, static_cast<std::int32_t>(index)) & 0xFFFFFF) == (m_skinColor & 0xFFFFFF))
            return static_cast<std::int32_t>(index);
    return 0;
}

void CCharacterCreate::RandomHair()
{
    const std::size_t count = GameData().GetCreationHairList(m_race, m_sex).size();
    m_hair = RandomBelow(count < 2 ? 1 : count);
}

void CCharacterCreate::RandomFace()
{
    const std::size_t count = GameData().GetCreationFaceList(m_race, m_sex).size();
    m_face = RandomBelow(count < 2 ? 1 : count);
}

// ---- creating and renaming ---------------------------------------------------------------------------------------

RoleRecord CCharacterCreate::MakeRoleRecord(const char* name) const
{
    RoleRecord record;
    std::memset(&record, 0, sizeof record);
    record.Job = 1;
    std::fill(std::begin(record.BodyScales), std::end(record.BodyScales), kNewScale);
    std::fill(std::begin(record.MoreScales), std::end(record.MoreScales), kNewScale);
    const std::string_view text = name ? std::string_view(name) : std::string_view("null");
    std::memcpy(record.Name, text.data(), std::min(text.size(), sizeof record.Name - 1));
    record.Sex = m_sex;
    record.Race = m_race;
    record.Job = m_job;
    for (std::size_t part = 0; part < m_bodyScales.size(); ++part)
        record.BodyScales[part] = FloatToInt<std::uint8_t>(m_bodyScales[part] * 100.0f);
    record.FaceItem = ItemAt(GameData().GetCreationFaceList(m_race, m_sex), m_face);
    record.HairItem = ItemAt(GameData().GetCreationHairList(m_race, m_sex), m_hair);
    record.SkinColor = m_skinColor;
    record.HairColor = m_hairColor;
    record.ModelObjID = ModelObjectOf(m_race, m_sex);
    return record;
}

std::int32_t CCharacterCreate::CreateRole(const char* name)
{
    const RoleRecord record = MakeRoleRecord(name);
    // The result comes back to OnCreateResult.
    CNetCli_Login::SL_CreateCharacter(record);
    return 0;
}

void CCharacterCreate::OnCreateResult(std::int32_t code, const std::int32_t* giftItems)
{
    lua_State* lua = GetLuaState();
    if (code == 0) {
        std::erase_if(m_reserved, [](const ReservedRoleRecord& reserved) {
            for (std::int32_t index = 1; index <= CCharacterSelect::GetRoleCount(); ++index)
                if (const RoleRecord* role = CCharacterSelect::GetRole(index);
                    role != nullptr && platform::EqualsIgnoreCase(role->GetName(), reserved.GetName()))
                    return true;
            return false;
        });
        std::string gifts;
        for (std::size_t i = 0; giftItems != nullptr && i < kGiftCount; ++i) {
            if (GameData().GetObj(giftItems[i]) == nullptr)
                continue;
            if (gifts.empty())
                gifts = FormatText("%s ", GameData().GetString("SYS_GIVE_TEXT"));
            std::string link;
            if (BuildItemIdLink(giftItems[i], link))
                gifts += link;
        }
        gifts.resize(std::min(gifts.size(), kGiftTextLimit));
        if (lua != nullptr) {
            if (gifts.empty())
                lua_pushnil(lua);
            else
                lua_pushstring(lua, gifts.c_str());
            lua_setglobal(lua, "arg1");
        }
        SendThroughSwitcher(*this, "CHARACTER_CREATE_SUCCESS");
        if (g_pCharacterSelect != nullptr) {
            g_pCharacterSelect->SetSelected(CCharacterSelect::GetRoleCount());
            g_pCharacterSelect->UpdateList();
        }
        return;
    }

    std::string message;
    switch (code) {
    case -1: message = GameData().GetString("SYS_CREATEROLE_ROLE_EXIST"); break;
    case -2: message = GameData().GetString("SYS_CREATEROLE_UNKNOW"); break;
    case -5: message = GameData().GetString("SYS_CREATEROLE_ERROR_SHORT"); break;
    case -6: message = GameData().GetString("SYS_CREATEROLE_ERROR_LONG"); break;
    case -7: message = GameData().GetString("SYS_CREATEROLE_ERROR_WRONGFUL"); break;
    case -8: message = GameData().GetString("SYS_CREATEROLE_ERROR_STRING"); break;
    case -9: message = GameData().GetString("SYS_CREATEROLE_ONLYBASICLETTERS"); break;
    case -10: message = GameData().GetString("SYS_CREATEROLE_ENDLETTERERROR"); break;
    case -11: message = GameData().GetString("SYS_CREATEROLE_DISABLE_CREATE"); break;
    default: message = FormatText("Create role failed! reult_code(%d)", code); break;
    }
    SendThroughSwitcher(*this, "CHARACTER_CREATE_FAILED");
    if (lua != nullptr) {
        OpenOkayDialog(lua, message);
        SendThroughSwitcher(*this, "OPEN_LOGIN_DIALOG");
    }
}

std::int32_t CCharacterCreate::CheckName(const char* /*name*/)
{
    return 0;
}

std::int32_t CCharacterCreate::ChangeSelectedName(const char* name)
{
    const std::int32_t selected = g_pCharacterSelect ? g_pCharacterSelect->GetSelected() : 0;
    const RoleRecord* role = CCharacterSelect::GetRole(selected);
    if (role == nullptr)
        return kNoSelection;
    if ((role->Flags & RoleRecord::kFlagRenameAllowed) == 0)
        return kRenameRefused;
    const std::int32_t result = CheckName(name);
    if (result == 0) {
        CNetCli_Login::SL_ChangeCharacterName(role->RoleID, name);
    }
    return result;
}

void CCharacterCreate::OnNameChangeResult(std::int32_t code)
{
    if (code == 0) {
        SendThroughSwitcher(*this, "LOGINRENAME_SUCCESS");
        if (g_pCharacterSelect != nullptr)
            g_pCharacterSelect->UpdateList();
        return;
    }
    std::string message;
    if (code == -1)
        message = GameData().GetString("SYS_CREATEROLE_ROLE_EXIST");
    else if (code == -2)
        message = GameData().GetString("SYS_CREATEROLE_UNKNOW");
    else
        message = FormatText("Create role failed! reult_code(%d)", code);
    SendThroughSwitcher(*this, "LOGINRENAME_FAILED");
    if (lua_State* lua = GetLuaState()) {
        OpenOkayDialog(lua, message);
        SendThroughSwitcher(*this, "OPEN_LOGIN_DIALOG");
    }
}

// ---- Lua ---------------------------------------------------------------------------------------------------------

void CCharacterCreate::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"CreateCharacter", LuaCreateCharacter},
        {"OpenCharacterCreateModel", LuaOpenCharacterCreateModel},
        {"CloseCharacterCreateModel", LuaCloseCharacterCreateModel},
        {"RotateCharacterCreateModel", LuaRotateCharacterCreateModel},
        {"UpdateCharacterCreateModel", LuaUpdateCharacterCreateModel},
        {"UpdateCharacterCreateModelBoneScale", LuaUpdateCharacterCreateModelBoneScale},
        {"GetCharacterCreateClassInfo", LuaGetCharacterCreateClassInfo},
        {"GetCharacterCreateNumSkinColors", LuaGetCharacterCreateNumSkinColors},
        {"GetCharacterCreateNumHairColors", LuaGetCharacterCreateNumHairColors},
        {"GetCharacterCreateSkinColorInfo", LuaGetCharacterCreateSkinColorInfo},
        {"GetCharacterCreateHairColorInfo", LuaGetCharacterCreateHairColorInfo},
        {"GetCharacterCreateFigureInfo", LuaGetCharacterCreateFigureInfo},
        {"GetCharacterCreateNumHairs", LuaGetCharacterCreateNumHairs},
        {"GetCharacterCreateNumFaces", LuaGetCharacterCreateNumFaces},
        {"SetCharacterCreateFacing", LuaSetCharacterCreateFacing},
        {"GetCharacterCreateFacing", LuaGetCharacterCreateFacing},
        {"CharacterCreate_SetLookAtFace", LuaCharacterCreate_SetLookAtFace},
        {"SetCharacterName", LuaSetCharacterName},
        {"GetCharacterRace", LuaGetCharacterRace},
        {"GetCharacterSex", LuaGetCharacterSex},
        {"GetCharacterFace", LuaGetCharacterFace},
        {"GetCharacterHair", LuaGetCharacterHair},
        {"GetCharacterSkinIndex", LuaGetCharacterSkinIndex},
        {"GetCharacterVocation", LuaGetCharacterVocation},
        {"GetCharacterFaceColor", LuaGetCharacterFaceColor},
        {"GetCharacterHairColor", LuaGetCharacterHairColor},
        {"CheckCharacterCreateRace", LuaCheckCharacterCreateRace},
        {"RandomCharacterCreateHair", LuaRandomCharacterCreateHair},
        {"RandomCharacterCreateFace", LuaRandomCharacterCreateFace},
        {"GetMaxCharacterCreate", LuaGetMaxCharacterCreate},
        {"GetReserveNumCharacters", LuaGetReserveNumCharacters},
        {"GetReserveCharacterInfo", LuaGetReserveCharacterInfo},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CCharacterCreate::LuaCreateCharacter(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->CreateRole(luaL_optstring(lua, 1, nullptr)) : 0);
    return 1;
}

int CCharacterCreate::LuaOpenCharacterCreateModel(lua_State* /*lua*/)
{
    if (g_pCharacterCreate != nullptr)
        g_pCharacterCreate->OpenModel();
    return 0;
}

int CCharacterCreate::LuaCloseCharacterCreateModel(lua_State* /*lua*/)
{
    if (g_pCharacterCreate != nullptr)
        g_pCharacterCreate->CloseModel();
    return 0;
}

int CCharacterCreate::LuaRotateCharacterCreateModel(lua_State* lua)
{
    if (g_pCharacterCreate != nullptr)
        RotateLoginModel(g_pCharacterCreate->GetModel(), luaL_optstring(lua, 1, ""));
    return 0;
}

int CCharacterCreate::LuaUpdateCharacterCreateModel(lua_State* lua)
{
    CCharacterCreate* window = g_pCharacterCreate;
    if (window == nullptr)
        return 0;
    const std::int32_t race = RaceFromScript(UiLuaIntegerOr(lua, 1, 0));
    const std::int32_t sex = SexFromScript(UiLuaIntegerOr(lua, 2, 0));
    const std::int32_t job = OfferedClass(race, UiLuaIntegerOr(lua, 3, 0));
    const auto index = [](std::int32_t zeroBased, std::size_t count) {
        return zeroBased < 0 || static_cast<std::size_t>(zeroBased) >= count ? 0 : zeroBased;
    };
    const std::int32_t face = index(UiLuaZeroBased(lua, 4), GameData().GetCreationFaceList(race, sex).size());
    const std::int32_t hair = index(UiLuaZeroBased(lua, 5), GameData().GetCreationHairList(race, sex).size());
    const std::uint32_t skin = ColorOf(GameData().GetSkinColorTable(race), UiLuaZeroBased(lua, 6));
    const std::uint32_t hairColor =
        ColorFromParts(luaL_optnumber(lua, 7, 0), luaL_optnumber(lua, 8, 0), luaL_optnumber(lua, 9, 0));
    window->SetLook(race, sex, job, face, hair, skin, hairColor);
    return 0;
}

int CCharacterCreate::LuaUpdateCharacterCreateModelBoneScale(lua_State* lua)
{
    if (g_pCharacterCreate == nullptr)
        return 0;
    std::array<float, 15> scales{};
    for (int i = 0; i < static_cast<int>(scales.size()); ++i)
        scales[static_cast<std::size_t>(i)] =
            lua_type(lua, i + 1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(lua, i + 1)) : 1.0f;
    g_pCharacterCreate->SetBodyScales(scales);
    return 0;
}

int CCharacterCreate::LuaGetCharacterCreateClassInfo(lua_State* lua)
{
    if (g_pCharacterCreate == nullptr)
        return 0;
    const std::span<const std::int32_t> classes = ClassesOf(g_pCharacterCreate->GetRace());
    for (const std::int32_t job : classes) {
        lua_pushnumber(lua, job);
        lua_pushstring(lua, GameData().GetString(kClassNames[job - 1]));
    }
    return static_cast<int>(classes.size() * 2);
}

int CCharacterCreate::LuaGetCharacterCreateNumSkinColors(lua_State* lua)
{
    const std::int32_t race = g_pCharacterCreate ? g_pCharacterCreate->GetRace() : 0;
    lua_pushnumber(lua, static_cast<lua_Number>(GameData().GetSkinColorTable(race).size()));
    return 1;
}

int CCharacterCreate::LuaGetCharacterCreateNumHairColors(lua_State* lua)
{
    const std::int32_t race = g_pCharacterCreate ? g_pCharacterCreate->GetRace() : 0;
    lua_pushnumber(lua, static_cast<lua_Number>(GameData().GetHairColorTable(race).size()));
    return 1;
}

int CCharacterCreate::LuaGetCharacterCreateSkinColorInfo(lua_State* lua)
{
    const std::int32_t race = g_pCharacterCreate ? g_pCharacterCreate->GetRace() : 0;
    const std::span<const std::uint32_t> table = GameData().GetSkinColorTable(race);
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    if (index < 0 || index >= static_cast<lua_Integer>(table.size()))
        return 0;
    return PushColor(lua, ColorOf(table, static_cast<std::int32_t>(index)));
}

int CCharacterCreate::LuaGetCharacterCreateHairColorInfo(lua_State* lua)
{
    const std::int32_t race = g_pCharacterCreate ? g_pCharacterCreate->GetRace() : 0;
    const std::span<const std::uint32_t> table = GameData().GetHairColorTable(race);
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    if (index < 0 || index >= static_cast<lua_Integer>(table.size()))
        return 0;
    return PushColor(lua, ColorOf(table, static_cast<std::int32_t>(index)));
}

int CCharacterCreate::LuaGetCharacterCreateFigureInfo(lua_State* lua)
{
    const std::string_view name = luaL_optstring(lua, 1, "");
    const FigureLimits* limits = &kOtherFigure;
    for (const FigureLimits& figure : kFigureLimits)
        if (name == figure.name)
            limits = &figure;
    lua_pushnumber(lua, limits->low);
    lua_pushnumber(lua, limits->high);
    lua_pushnumber(lua, 1);
    return 3;
}

int CCharacterCreate::LuaGetCharacterCreateNumHairs(lua_State* lua)
{
    const std::int32_t race = RaceFromScript(UiLuaIntegerOr(lua, 1, 0));
    const std::int32_t sex = SexFromScript(UiLuaIntegerOr(lua, 2, 0));
    lua_pushnumber(lua, static_cast<lua_Number>(GameData().GetCreationHairList(race, sex).size()));
    return 1;
}

int CCharacterCreate::LuaGetCharacterCreateNumFaces(lua_State* lua)
{
    const std::int32_t race = RaceFromScript(UiLuaIntegerOr(lua, 1, 0));
    const std::int32_t sex = SexFromScript(UiLuaIntegerOr(lua, 2, 0));
    lua_pushnumber(lua, static_cast<lua_Number>(GameData().GetCreationFaceList(race, sex).size()));
    return 1;
}

int CCharacterCreate::LuaSetCharacterCreateFacing(lua_State* lua)
{
    CRoleSprite* model = g_pCharacterCreate ? g_pCharacterCreate->GetModel() : nullptr;
    if (model != nullptr && lua_isnumber(lua, 1)) {
        const float angle = static_cast<float>(lua_tonumber(lua, 1)) * 0.017453292f;
        model->SetFacing({std::cos(angle), 0.0f, -std::sin(angle)}, true, true);
    }
    return 0;
}

int CCharacterCreate::LuaGetCharacterCreateFacing(lua_State* lua)
{
    const CRoleSprite* model = g_pCharacterCreate ? g_pCharacterCreate->GetModel() : nullptr;
    lua_pushnumber(lua, model ? CCharacterSelect::FacingAngle(model->GetFacing().x, model->GetFacing().z) : 0.0f);
    return 1;
}

int CCharacterCreate::LuaCharacterCreate_SetLookAtFace(lua_State* lua)
{
    if (g_pCharacterCreate != nullptr)
        g_pCharacterCreate->SetLookAtFace(lua_toboolean(lua, 1) != 0, true);
    return 0;
}

int CCharacterCreate::LuaSetCharacterName(lua_State* lua)
{
    if (g_pCharacterCreate == nullptr)
        return 0;
    lua_pushnumber(lua, g_pCharacterCreate->ChangeSelectedName(luaL_optstring(lua, 1, "")));
    return 1;
}

int CCharacterCreate::LuaGetCharacterRace(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->GetRace() + 1 : 1);
    return 1;
}

int CCharacterCreate::LuaGetCharacterSex(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->GetSex() + 1 : 1);
    return 1;
}

int CCharacterCreate::LuaGetCharacterFace(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->GetFaceIndex() + 1 : 1);
    return 1;
}

int CCharacterCreate::LuaGetCharacterHair(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->GetHairIndex() + 1 : 1);
    return 1;
}

int CCharacterCreate::LuaGetCharacterSkinIndex(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->GetSkinIndex() + 1 : 1);
    return 1;
}

int CCharacterCreate::LuaGetCharacterVocation(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->GetClass() : 1);
    return 1;
}

int CCharacterCreate::LuaGetCharacterFaceColor(lua_State* lua)
{
    return PushColor(lua, g_pCharacterCreate ? g_pCharacterCreate->GetSkinColor() : 0);
}

int CCharacterCreate::LuaGetCharacterHairColor(lua_State* lua)
{
    return PushColor(lua, g_pCharacterCreate ? g_pCharacterCreate->GetHairColor() : 0);
}

int CCharacterCreate::LuaCheckCharacterCreateRace(lua_State* lua)
{
    const std::int32_t race = RaceFromScript(UiLuaIntegerOr(lua, 1, 0));
    lua_pushboolean(lua, GameData().GetObj(ModelObjectOf(race, 0)) != nullptr);
    return 1;
}

int CCharacterCreate::LuaRandomCharacterCreateHair(lua_State* /*lua*/)
{
    if (g_pCharacterCreate != nullptr)
        g_pCharacterCreate->RandomHair();
    return 0;
}

int CCharacterCreate::LuaRandomCharacterCreateFace(lua_State* /*lua*/)
{
    if (g_pCharacterCreate != nullptr)
        g_pCharacterCreate->RandomFace();
    return 0;
}

int CCharacterCreate::LuaGetMaxCharacterCreate(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? g_pCharacterCreate->GetMaxCharacters() : kDefaultMaxCharacters);
    return 1;
}

int CCharacterCreate::LuaGetReserveNumCharacters(lua_State* lua)
{
    lua_pushnumber(lua, g_pCharacterCreate ? static_cast<lua_Number>(g_pCharacterCreate->GetReserved().size()) : 0);
    return 1;
}

int CCharacterCreate::LuaGetReserveCharacterInfo(lua_State* lua)
{
    if (g_pCharacterCreate == nullptr)
        return 0;
    const std::vector<ReservedRoleRecord>& reserved = g_pCharacterCreate->GetReserved();
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    if (index < 0 || index >= static_cast<lua_Integer>(reserved.size()))
        return 0;
    const ReservedRoleRecord& record = reserved[static_cast<std::size_t>(index)];
    const std::string name(record.GetName());
    lua_pushstring(lua, name.c_str());
    // The numbers at bytes 40, 36 and 44, in that order.
    lua_pushnumber(lua, record.Values[1]);
    lua_pushnumber(lua, record.Values[0]);
    lua_pushnumber(lua, record.Values[2]);
    return 4;
}
