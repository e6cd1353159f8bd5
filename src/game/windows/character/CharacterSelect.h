#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>

class CRoleSprite;
struct RoleRecord;

/// The window behind the character screen: it shows the account's characters on the chosen server, dresses a preview
/// model of the selected one in the login scene, and sends the request to enter the world. The list itself is the
/// login module's. One instance, reached through `g_pCharacterSelect`. Main thread only.
class CCharacterSelect : public CInterfaceBase {
public:
    /// Kinds of the enter-world results that the login module passes on.
    enum class EnterResult : std::int32_t { Done = 0, Queued = 1, RoleInWorld = 2, Locked = 4, PasswordErrors = 5 };

    explicit CCharacterSelect(InterfaceManager* manager);
    ~CCharacterSelect() override;

    void RegisterFunctions() override;

    virtual void OpenModel();
    virtual void ReleaseModel();
    /// Whether the scripts opened the screen and have not closed it; entering the world lets the figure go but
    /// leaves the screen open, so that it stands there again on the way back.
    virtual bool IsOpen() const { return m_open; }
    /// The list is being loaded.
    virtual void OnLoadCharacters();
    /// The list is complete.
    virtual void CloseDialog();
    virtual void OnEnterWorldResult(std::int32_t kind, std::int32_t value);
    /// 1-based; kept within the list.
    virtual void SetSelected(std::int32_t index);
    virtual std::int32_t GetSelected() const { return m_selected; }
    virtual CRoleSprite* GetModel() const { return m_model; }
    virtual void UpdateList();
    virtual void SetCharacterModel();
    virtual void UpdateParallelZones();
    virtual void MoveCamera();
    virtual void SetEnterPrompted(bool prompted) { m_enterPrompted = prompted; }
    virtual bool IsEnterPrompted() const { return m_enterPrompted; }

    bool IsWaiting() const { return m_waiting; }
    /// The enter-world request for a 1-based parallel zone, after a confirmation where the region asks for one.
    void EnterWorld(std::int32_t zone);

    /// Degrees of a facing about the vertical axis, 0 to 360.
    static float FacingAngle(float x, float z);
    /// The load level that the scripts show: 1 light, 2 busy, 3 full.
    static std::int32_t LoadLevel(float load);

    /// The login module's character at a 1-based index; null outside its list.
    static const RoleRecord* GetRole(std::int32_t index);
    static std::int32_t GetRoleCount();

private:
    static int LuaGetNumCharacters(lua_State* lua);
    static int LuaGetCharacterInfo(lua_State* lua);
    static int LuaGetSelectedItem(lua_State* lua);
    static int LuaSelectCharacter(lua_State* lua);
    static int LuaDeleteCharacter(lua_State* lua);
    static int LuaRecoverDeleteCharacter(lua_State* lua);
    static int LuaEnterWorld(lua_State* lua);
    static int LuaCancelEnterWorld(lua_State* lua);
    static int LuaOpenCharacterSelect(lua_State* lua);
    static int LuaCloseCharacterSelect(lua_State* lua);
    static int LuaRotateCharacterSelectModel(lua_State* lua);
    static int LuaSetCharacterSelectFacing(lua_State* lua);
    static int LuaGetCharacterSelectFacing(lua_State* lua);
    static int LuaGetNumParalleZones(lua_State* lua);
    static int LuaGetParalleZonesInfo(lua_State* lua);

    CRoleSprite* m_model = nullptr;
    std::int32_t m_selected = 0;
    bool m_waiting = false;
    bool m_enterPrompted = false;
    bool m_open = false;
};

/// The one character-select window; null while there is none.
extern CCharacterSelect* g_pCharacterSelect;

/// Turns a model by degrees: "LEFT" adds, "RIGHT" takes away, any other text sets the same facing again.
void RotateLoginModel(CRoleSprite* model, const char* direction);
