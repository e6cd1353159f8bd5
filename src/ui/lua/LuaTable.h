#pragma once

#include <string>
#include <string_view>
#include <vector>

struct lua_State;

/// Keeps a Lua table by a reference in the registry, and reads and writes it. Main thread only.
///
/// Every operation EMPTIES THE LUA STACK, and the destructor may: read a function's other arguments before, and push
/// its results afterwards.
class CLuaTable {
public:
    /// Pops the table on top of the stack. When that is no table, it is left and a new one is made.
    explicit CLuaTable(lua_State* lua, std::string name = {});
    /// The same table, without a name.
    CLuaTable(const CLuaTable& other);
    CLuaTable& operator=(const CLuaTable&) = delete;
    ~CLuaTable();

    bool IsValid() const { return m_valid; }
    /// For diagnostics.
    const std::string& GetName() const { return m_name; }

    /// Makes the table the only value on the stack.
    bool PushTable() const;
    /// True with the value above the table, for the caller to pop; false for nil.
    bool GetByIndex(int index) const;
    bool GetField(const char* key) const;
    /// A LUA_T... value, or -1 for nil.
    int GetTypeByIndex(int index) const;
    /// Neither converts from the other's type.
    int GetInt(const char* key, int defaultValue = 0) const;
    std::string GetString(const char* key, std::string_view defaultText = {}) const;
    void SetNumber(const char* key, int value);

    /// A value that is no table is replaced by an empty one.
    CLuaTable GetSubTable(int index);
    CLuaTable GetSubTable(const char* key);
    /// Appends the keys that are numbers, and sorts.
    bool GetIntKeys(std::vector<int>& keys) const;

private:
    /// Takes over the reference.
    CLuaTable(lua_State* lua, std::string name, int reference);

    /// With the table and a key on the stack.
    CLuaTable TakeSubTable(std::string name);
    bool KeepUnlessNil() const;

    lua_State* m_lua;
    std::string m_name;
    int m_ref;
    mutable bool m_valid;
};
