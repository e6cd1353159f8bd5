#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class InterfaceManager;
struct lua_State;

/// The base of every window: the game-side logic behind a group of widgets. The manager makes one of each class, calls
/// its hooks at fixed moments and deletes it at its own end. Main thread only.
class CInterfaceBase {
public:
    explicit CInterfaceBase(InterfaceManager* manager) : m_manager(manager) {}
    virtual ~CInterfaceBase() { m_manager = nullptr; }
    CInterfaceBase(const CInterfaceBase&) = delete;
    CInterfaceBase& operator=(const CInterfaceBase&) = delete;

    virtual void Update(float /*seconds*/) {}
    /// Before the interface's widgets are drawn, so what a window draws lies under them.
    virtual void Render() {}
    /// Once, after every window is made: the window's C functions become Lua globals.
    virtual void RegisterFunctions() {}

    lua_State* GetLoginLuaState() const { return GetLuaState(); }
    lua_State* GetWorldLuaState() const { return GetLuaState(); }
    /// Null without a manager.
    lua_State* GetLuaState() const;
    /// False while there is no such interface.
    bool SendLoginEvent(std::string_view event) const;
    bool SendWorldEvent(std::string_view event) const;

    /// A slot that nothing calls.
    virtual void OnReserved9() {}
    /// Before the saved variables are written: the window writes its own local files.
    virtual void SaveLocalSettings() {}
    /// After the saved variables have run: the window reads its local files back.
    virtual void LoadLocalSettings() {}
    /// At the end of a world load that an interface reload began, before the saved variables are read.
    virtual void OnUiReloaded() {}
    /// A world interface has just been made, and its files are not yet listed.
    virtual void OnLoadWorldUi() {}
    /// The world interface is about to go.
    virtual void OnLeaveWorld() {}
    virtual void OnGameServerConnected() {}
    /// The save delay has run out: the window packs its client data and sends it.
    virtual void SaveClientData() {}
    /// One blob of client data, offered to every window: each reads only the type keys that it owns.
    virtual void LoadClientData(std::uint32_t /*type*/, std::uint32_t /*size*/, const std::uint8_t* /*data*/) {}

    bool IsManagerUpdating() const;
    /// A pending save is never put off by a longer delay, but a shorter one brings it forward. 0 cancels.
    void ScheduleClientDataSave(float seconds);
    float GetClientDataSaveDelay() const { return m_clientDataSaveDelay; }

    /// The user folder and the name, or the name alone without a user folder. False, with an empty buffer, for null
    /// or when the path does not fit `length` bytes with the terminator.
    bool GetUserFilePath(const char* name, char* buffer, std::size_t length) const;
    /// The user folder, the character's folder and the name; refused too without either folder.
    bool GetCharacterFilePath(const char* name, char* buffer, std::size_t length) const;
    /// Empty for a null name or without a manager.
    std::u16string GetUserFilePathW(const char16_t* name) const;
    std::u16string GetCharacterFilePathW(const char16_t* name) const;

    InterfaceManager* GetManager() const { return m_manager; }

private:
    static bool CopyPath(const std::string& path, char* buffer, std::size_t length);

    InterfaceManager* m_manager;
    float m_clientDataSaveDelay = 0.0f;
};
