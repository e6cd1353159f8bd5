#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>

/// The account bag: items kept for the account, listed by the item module, taken out into the bag one at a time. The
/// window keeps no list of its own. Main thread only.
class CAccountBagFrame : public CInterfaceBase {
public:
    /// Farther than this from the NPC, the account bag closes.
    static constexpr float kMaxDistance = 65.0f;

    explicit CAccountBagFrame(InterfaceManager* manager);
    ~CAccountBagFrame() override;

    /// Null while there is none.
    static CAccountBagFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    /// Closes an open account bag as CloseAccountBag does.
    void OnLeaveWorld() override;

    static bool IsOpen();
    /// Tells the server and empties the list; nothing while closed.
    void Close();
    /// Takes entry `index` (0-based) out into a free bag position.
    void TakeItem(int index);

private:
    static int LuaGetAccountBagItemInfo(lua_State* lua);
    static int LuaGetAccountBagNumItems(lua_State* lua);
    static int LuaOpenAccountBag(lua_State* lua);
    static int LuaCloseAccountBag(lua_State* lua);
    static int LuaClickAccountBagItem(lua_State* lua);
};
