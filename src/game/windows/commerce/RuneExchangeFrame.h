#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// The exchange plate that an NPC opens: three to six weapons or armour pieces of one level band from the bags, their
/// bag slots locked while they lie on it, the cost and the exchange. Main thread only.
class CRuneExchangeFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kPlateSize = 6;
    static constexpr std::int32_t kAcceptedRare = 3;
    static constexpr std::int32_t kLeastItems = 3;
    static constexpr float kReach = 65.0f;
    /// What RuneExchangeGetListInfo answers for index 0.
    static constexpr std::int32_t kListInfoBase = 11;

    struct PlateEntry {
        std::int32_t objectId = 0; ///< 0 for an empty place
        std::int32_t position = -1;
    };

    explicit CRuneExchangeFrame(InterfaceManager* manager);
    ~CRuneExchangeFrame() override;

    /// Null while there is none.
    static CRuneExchangeFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    /// The server opened the plate for the NPC.
    virtual void Open(std::int32_t npc);
    /// Frees the bag slots, empties the plate, forgets the NPC and tells the server.
    virtual void Close();
    /// The money that exchanging the plate costs; 0 with fewer than three items.
    virtual std::int32_t GetPlateCost() const;
    /// -1 gives the number of items on the plate; 0..5 the object in that place, or -1 when it is empty.
    virtual std::int32_t GetPlateEntry(std::int32_t index) const;
    /// Object 0 empties the place.
    virtual void SetPlateEntry(std::int32_t index, std::int32_t objectId, std::int32_t position);
    /// Warns why an item may not go on the plate; the first item chooses the level band.
    virtual bool CanAcceptItem(std::int32_t objectId, std::int32_t position);
    /// False, with a warning or without a connection, when nothing was sent.
    virtual bool Exchange(std::int32_t type);
    /// After a successful exchange: the items are gone, and their slots with them.
    virtual void UpdatePlate();
    /// The bag position in place 0..5; -1 for an empty place or another index.
    virtual std::int32_t GetPlatePos(std::int32_t index) const;
    virtual bool IsOpen() const { return m_open; }

    std::int32_t GetBand() const { return m_band; }
    std::int32_t GetNpc() const { return m_npc; }

private:
    void EmptyPlate();
    bool HasPosition(std::int32_t position) const;

    std::array<PlateEntry, kPlateSize> m_plate{};
    std::int32_t m_band = -1;
    std::int32_t m_npc = -1;
    bool m_open = false;
};
