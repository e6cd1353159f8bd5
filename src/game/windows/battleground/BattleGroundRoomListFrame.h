#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <span>
#include <vector>

/// One room of a battleground that the registrar offers.
struct BattleGroundRoom {
    std::int32_t value; ///< Not read.
    std::int32_t number;
    char name[32];
};
static_assert(sizeof(BattleGroundRoom) == 40);

/// The rooms of one battleground, for choosing one at its registrar. Entry 0 is the automatic choice once the list is
/// filled. Nothing on the wire fills it yet. Main thread only.
class CBattleGroundRoomListFrame : public CInterfaceBase {
public:
    explicit CBattleGroundRoomListFrame(InterfaceManager* manager);
    ~CBattleGroundRoomListFrame() override;

    /// Null while there is none.
    static CBattleGroundRoomListFrame* GetInstance();

    void RegisterFunctions() override;

    virtual void Open();
    virtual void Close();
    /// Replaces the list: the automatic choice, then the rooms, an unnamed one named after the zone.
    virtual void SetRoomList(std::int32_t zoneKey, std::span<const BattleGroundRoom> rooms);

    /// Joins through the player's target with the room at `index`; nothing without a target or outside the list.
    bool SelectRoom(std::int64_t index);

    std::int32_t GetZoneKey() const { return m_zoneKey; }
    const std::vector<BattleGroundRoom>& GetRooms() const { return m_rooms; }

private:
    std::int32_t m_zoneKey = 0;
    std::vector<BattleGroundRoom> m_rooms;
};
