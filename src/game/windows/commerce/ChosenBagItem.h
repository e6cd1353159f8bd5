#pragma once

#include <cstdint>
#include <string>

class CInterfaceBase;
struct GameObjDbStructEx;
struct ItemFieldStruct;
struct lua_State;

/// The one bag item that an item-upgrade window works on: its position, and its bag slot locked while it is chosen.
/// Main thread only.
class ChosenBagItem {
public:
    /// Whether the window takes an item of this record.
    using RecordTest = bool (*)(const GameObjDbStructEx* record);

    ChosenBagItem(const CInterfaceBase& window, RecordTest test, const char* errorEvent)
        : m_window(window), m_test(test), m_errorEvent(errorEvent)
    {}

    /// The item at the position when the window takes it. A locked one raises the window's error event.
    ItemFieldStruct* Accept(std::int32_t position) const { return Test(position, true); }
    /// The chosen item, tested again: it may have changed since. Its lock raises the error event once, and again only
    /// after it was free in between, since the scripts query the item from the event's handlers.
    ItemFieldStruct* Get() const { return Test(m_position, !m_lockReported); }
    /// Frees the slot of the item chosen before; true when the new one is chosen and its slot locked.
    bool Choose(std::int32_t position);
    /// Frees the slot and forgets the position.
    void Forget();
    /// Locks the chosen slot again after the server changed the item.
    void Relock() const;
    std::int32_t GetPosition() const { return m_position; }

    /// For the scripts: the chosen item's icon and name (empty texts when none) and its position.
    int PushInfo(lua_State* lua) const;
    /// For the scripts: the icon and AbilityText of a record in one of the item's slots, and `extra`; two empty texts
    /// and `none` without a record.
    static int PushSlotInfo(lua_State* lua, const GameObjDbStructEx* record, bool extra, bool none);
    static int PushSlotInfo(lua_State* lua, const GameObjDbStructEx* record, std::int32_t extra, std::int32_t none);

    /// The record's name, then each of its ten abilities in green, or red below 0, then its description.
    static std::string AbilityText(const GameObjDbStructEx& record);

private:
    ItemFieldStruct* Test(std::int32_t position, bool reportLock) const;

    const CInterfaceBase& m_window;
    RecordTest m_test;
    const char* m_errorEvent;
    std::int32_t m_position = -1;
    mutable bool m_lockReported = false; ///< For the chosen item.
};
