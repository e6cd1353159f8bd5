#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A key code: the low byte is the virtual key, and the modifier bits lie above it.
namespace keycode {
inline constexpr std::uint32_t kShift = 0x10000;
inline constexpr std::uint32_t kCtrl = 0x20000;
inline constexpr std::uint32_t kAlt = 0x40000;
inline constexpr std::uint32_t kModifiers = kShift | kCtrl | kAlt;
} // namespace keycode

/// One named action of the bindings document, and the two keys that run it.
struct BindingAction {
    std::string name;
    std::string header;
    std::string body; ///< Lua source.
    bool runOnUp = false;
    std::uint32_t key1 = 0;
    std::uint32_t key2 = 0;
};

/// Maps keys to named actions and runs the Lua body of the action that a key reaches. The actions come from the
/// world interface's bindings document, the keys from a default table, the user's "bindings.txt" and the scripts.
/// Main thread only.
class CKeyBinding : public CInterfaceBase {
public:
    static constexpr const char* kFileName = "bindings.txt";

    explicit CKeyBinding(InterfaceManager* manager);
    ~CKeyBinding() override;

    /// Null while there is none.
    static CKeyBinding* GetInstance();

    void RegisterFunctions() override;
    void SaveLocalSettings() override;
    void LoadLocalSettings() override;

    virtual void ClearActions();
    virtual void SetDefaultBindings();
    /// Null when the name is empty or already known.
    virtual BindingAction* AddAction(std::string_view name, std::string_view body, bool runOnUp,
                                     std::string_view header);
    virtual BindingAction* FindActionByKey(std::uint32_t code) const;
    /// Case-sensitive.
    virtual BindingAction* FindAction(std::string_view name) const;
    virtual BindingAction* GetActionByIndex(std::size_t index) const;
    virtual void SetBinding(std::string_view name, std::uint32_t key1, std::uint32_t key2);
    virtual void RunAction(const BindingAction& action);
    virtual void OnKeyState(std::uint32_t code, bool up);
    virtual std::size_t GetActionCount() const { return m_actions.size(); }
    /// Null when the key has no name. The text lives until the next call.
    virtual const char* KeyToText(std::uint32_t code);
    /// 0 for a key without a name.
    virtual std::uint32_t TextToKey(std::string_view text) const;
    /// Keeps one modifier at most: Shift before Ctrl, and Alt only alone.
    virtual std::uint32_t NormaliseKey(std::uint32_t code) const;
    virtual void OnReserved() {}

    /// Writes "bindings.txt" in the user folder; false when it cannot be made.
    bool WriteBindingsFile();
    /// Runs a Lua text as an action body would be.
    void RunLuaText(std::string_view text, std::string_view chunkName);

private:
    static int LuaSetBindingKey(lua_State* lua);
    static int LuaGetBindingKey(lua_State* lua);
    static int LuaGetNumBindings(lua_State* lua);
    static int LuaGetBindings(lua_State* lua);
    static int LuaDefaultBindingKey(lua_State* lua);
    static int LuaSaveBindingKey(lua_State* lua);

    std::string BindingsFilePath() const;
    void ReadBindingsFile();

    std::vector<std::unique_ptr<BindingAction>> m_actions;
    std::map<std::string, BindingAction*, std::less<>> m_byName;
    std::map<std::uint32_t, BindingAction*> m_byKey;
    std::string m_keyText;
};
