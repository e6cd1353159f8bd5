#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>

/// The bank: 300 places of the role data, opened at a banker or from afar, with moves between the bank, the bag and
/// the equipment, a refresh at most once a second and the account bank's rule on what may enter it. It also offers
/// the scripts the rentals of bag pages, bank pages and the remote services, paid in account money. Main thread only.
class CBankFrame : public CInterfaceBase {
public:
    // Bank places: always usable, four rented pages of 40, then the account bank.
    static constexpr std::int32_t kPageSize = 40;
    static constexpr std::int32_t kAccountFirst = 200;
    static constexpr std::int32_t kPositionCount = 300;
    /// Farther than this from the banker, the bank closes.
    static constexpr float kMaxDistance = 65.0f;
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr float kDistanceCheckSeconds = 0.2f;
    /// The kind of client action that rents.
    static constexpr std::int32_t kRentAction = 4;

    /// Where an item moved into the bank comes from.
    enum class Source : std::int32_t { Bag = 0, Bank = 1, Equipment = 2 };

    explicit CBankFrame(InterfaceManager* manager);
    ~CBankFrame() override;

    /// Null while there is none.
    static CBankFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// The bank opens through this object ("BANK_OPEN").
    virtual void Open(std::int32_t npcId);
    /// Tells the server when the bank was open.
    virtual void Close();
    virtual bool IsOpen() const { return m_npc != -1; }
    /// Puts the bank item on the cursor; false for an empty place, a locked item or one without record.
    virtual bool PickupItem(std::int32_t position);
    virtual void ClickSlot(std::int32_t position);
    /// Moves an item of the bag, the bank or the equipment onto bank place `position`; false when refused.
    /// `bankFirst` sends a bag move with the bank item first; `requestId` is the game's record of the action, or 0.
    virtual bool MoveItem(std::int32_t position, Source source, std::int32_t sourcePosition, bool bankFirst,
                          std::int32_t requestId);
    /// Takes the bank item out into the bag.
    virtual void DrawItem(std::int32_t position);
    /// Asks for the bank again, holding every item until it comes.
    virtual void Refresh();
    /// The refreshed bank came: every held bank item is free.
    virtual void ClearBankLocks();

    /// The server closed the bank ("BANKFRAME_CLOSEED").
    void OnClosedByServer();
    std::int32_t GetNpc() const { return m_npc; }
    std::int32_t GetPickedPosition() const { return m_pickedPosition; }
    float GetRefreshCooldown() const { return m_refreshCooldown; }

private:
    static int LuaGetBankNumItems(lua_State* lua);
    static int LuaGetBankItemInfo(lua_State* lua);
    static int LuaPickupBankItem(lua_State* lua);
    static int LuaDrawBankItem(lua_State* lua);
    static int LuaCloseBank(lua_State* lua);
    static int LuaOpenBank(lua_State* lua);
    static int LuaOpenAuction(lua_State* lua);
    static int LuaOpenMail(lua_State* lua);
    static int LuaTimeLet_GetLetTime(lua_State* lua);
    static int LuaTimeLet_StoreUp(lua_State* lua);
    static int LuaTimeLet_GetLetInfo(lua_State* lua);
    static int LuaGetBankItemLink(lua_State* lua);
    static int LuaRefreshBank(lua_State* lua);

    float m_refreshCooldown = 0.0f;
    std::int32_t m_npc = -1;
    std::int32_t m_pickedPosition = -1;
    /// Whether the bank was opened through a sprite whose distance can be measured.
    bool m_checkDistance = false;
};
