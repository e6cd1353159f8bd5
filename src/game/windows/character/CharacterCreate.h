#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/windows/character/RoleRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CRoleSprite;

/// The window behind the creation screen and the name change of existing characters: it keeps the look that the
/// player composes, shows it on a preview model in the login scene, offers the scripts the tables of their choices,
/// sends the new character and shows the result. It also keeps the names that the server reserves and the most
/// characters an account may have. One instance, reached through `g_pCharacterCreate`. Main thread only.
class CCharacterCreate : public CInterfaceBase {
public:
    static constexpr std::size_t kBodyScaleCount = RoleRecord::kBodyScaleCount;
    static constexpr std::int32_t kDefaultMaxCharacters = 8;
    static constexpr std::size_t kGiftCount = 5;

    explicit CCharacterCreate(InterfaceManager* manager);
    ~CCharacterCreate() override;

    void RegisterFunctions() override;

    virtual void OpenModel();
    virtual void CloseModel();
    virtual void SetLook(std::int32_t race, std::int32_t sex, std::int32_t job, std::int32_t face, std::int32_t hair,
                         std::uint32_t skinColor, std::uint32_t hairColor);
    virtual void SetBodyScales(std::span<const float> scales);
    virtual std::int32_t CreateRole(const char* name);
    virtual CRoleSprite* GetModel() const { return m_model; }
    virtual void OnCreateResult(std::int32_t code, const std::int32_t* giftItems);
    virtual void OnNameChangeResult(std::int32_t code);
    /// Every name passes: the server checks names.
    virtual std::int32_t CheckName(const char* name);
    virtual void SetLookAtFace(bool flag, bool fast);
    virtual std::int32_t GetRace() const { return m_race; }
    virtual std::int32_t GetSex() const { return m_sex; }
    virtual std::int32_t GetClass() const { return m_job; }
    virtual std::int32_t GetFaceIndex() const { return m_face; }
    virtual std::int32_t GetHairIndex() const { return m_hair; }
    virtual std::uint32_t GetSkinColor() const { return m_skinColor; }
    virtual std::uint32_t GetHairColor() const { return m_hairColor; }
    virtual std::int32_t GetSkinIndex() const;
    virtual void RandomHair();
    virtual void RandomFace();
    virtual void SetMaxCharacters(std::int32_t count) { m_maxCharacters = count; }
    virtual std::int32_t GetMaxCharacters() const { return m_maxCharacters; }
    virtual void ClearReserved() { m_reserved.clear(); }
    virtual const std::vector<ReservedRoleRecord>& GetReserved() const { return m_reserved; }
    virtual void AddReserved(const ReservedRoleRecord& record) { m_reserved.push_back(record); }

    const std::array<float, kBodyScaleCount>& GetBodyScales() const { return m_bodyScales; }
    bool IsLookingAtFace() const { return m_lookAtFace; }
    /// The record that CreateRole sends, for the look as it is.
    RoleRecord MakeRoleRecord(const char* name) const;
    /// The name change of the character selected on the character screen: -10 none is selected, -11 it may not be
    /// renamed, else CheckName's answer.
    std::int32_t ChangeSelectedName(const char* name);
    /// Ends the creation when the window is closed meanwhile: the preview goes.
    void EndCreation();

    /// The model object of a look.
    static std::int32_t ModelObjectOf(std::int32_t race, std::int32_t sex);
    static bool IsRaceAvailable(std::int32_t race);
    /// The class that the race offers in place of one it does not; -1 for a class that is not one.
    static std::int32_t OfferedClass(std::int32_t race, std::int32_t job);
    /// The six classes that a race offers; none for another race.
    static std::span<const std::int32_t> ClassesOf(std::int32_t race);
    /// The colour of a table entry; 0 outside the table.
    static std::uint32_t ColorOf(std::span<const std::uint32_t> table, std::int32_t index);
    /// A colour made of the script's 0-to-1 parts.
    static std::uint32_t ColorFromParts(double red, double green, double blue);
    /// Black hair shows as a dark grey: red, green and blue all below 60 give 0x4C4C4C.
    static std::uint32_t BrightenHair(std::uint32_t color);

private:
    void DressModel();

    static int LuaCreateCharacter(lua_State* lua);
    static int LuaOpenCharacterCreateModel(lua_State* lua);
    static int LuaCloseCharacterCreateModel(lua_State* lua);
    static int LuaRotateCharacterCreateModel(lua_State* lua);
    static int LuaUpdateCharacterCreateModel(lua_State* lua);
    static int LuaUpdateCharacterCreateModelBoneScale(lua_State* lua);
    static int LuaGetCharacterCreateClassInfo(lua_State* lua);
    static int LuaGetCharacterCreateNumSkinColors(lua_State* lua);
    static int LuaGetCharacterCreateNumHairColors(lua_State* lua);
    static int LuaGetCharacterCreateSkinColorInfo(lua_State* lua);
    static int LuaGetCharacterCreateHairColorInfo(lua_State* lua);
    static int LuaGetCharacterCreateFigureInfo(lua_State* lua);
    static int LuaGetCharacterCreateNumHairs(lua_State* lua);
    static int LuaGetCharacterCreateNumFaces(lua_State* lua);
    static int LuaSetCharacterCreateFacing(lua_State* lua);
    static int LuaGetCharacterCreateFacing(lua_State* lua);
    static int LuaCharacterCreate_SetLookAtFace(lua_State* lua);
    static int LuaSetCharacterName(lua_State* lua);
    static int LuaGetCharacterRace(lua_State* lua);
    static int LuaGetCharacterSex(lua_State* lua);
    static int LuaGetCharacterFace(lua_State* lua);
    static int LuaGetCharacterHair(lua_State* lua);
    static int LuaGetCharacterSkinIndex(lua_State* lua);
    static int LuaGetCharacterVocation(lua_State* lua);
    static int LuaGetCharacterFaceColor(lua_State* lua);
    static int LuaGetCharacterHairColor(lua_State* lua);
    static int LuaCheckCharacterCreateRace(lua_State* lua);
    static int LuaRandomCharacterCreateHair(lua_State* lua);
    static int LuaRandomCharacterCreateFace(lua_State* lua);
    static int LuaGetMaxCharacterCreate(lua_State* lua);
    static int LuaGetReserveNumCharacters(lua_State* lua);
    static int LuaGetReserveCharacterInfo(lua_State* lua);

    CRoleSprite* m_model = nullptr;
    std::int32_t m_race = 0;
    std::int32_t m_sex = 0;
    std::int32_t m_job = 1;
    std::int32_t m_face = 0;
    std::int32_t m_hair = 0;
    std::uint32_t m_skinColor = 0;
    std::uint32_t m_hairColor = 0;
    /// Until the scripts set them, a body of the model's own proportions.
    std::array<float, kBodyScaleCount> m_bodyScales = [] {
        std::array<float, kBodyScaleCount> scales{};
        scales.fill(1.0f);
        return scales;
    }();
    bool m_lookAtFace = false;
    std::int32_t m_maxCharacters = kDefaultMaxCharacters;
    std::vector<ReservedRoleRecord> m_reserved;
    std::optional<std::int32_t> m_savedMipLevel;
    std::optional<std::int32_t> m_savedDetailLevel;
};

/// The one character-create window; null while there is none.
extern CCharacterCreate* g_pCharacterCreate;
