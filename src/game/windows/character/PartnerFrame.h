#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

struct GameObjDbStructEx;
struct lua_State;

/// The partner collection: partner items turned into entries of two lists in the role data, which can be called,
/// put on the action bar and turned back into items. The lists change when the server confirms. Main thread only.
class CUI_PartnerFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kCapacity = 100;
    /// The kind of the timed use that calls a partner of the second list.
    static constexpr std::int32_t kCallUseKind = 3;

    explicit CUI_PartnerFrame(InterfaceManager* manager);
    ~CUI_PartnerFrame() override;

    /// Null while there is none.
    static CUI_PartnerFrame* GetInstance();

    void RegisterFunctions() override;
    void OnLeaveWorld() override;
    void OnGameServerConnected() override;

    /// Entries of list `type` (1, else 2), 0..100 whatever the role data says.
    static std::int32_t GetCount(std::int32_t type);
    /// The object id of an entry, -1 outside the list.
    static std::int32_t GetPartnerId(std::int32_t type, std::int32_t index);
    /// Null out of range or for an empty entry.
    static const GameObjDbStructEx* GetPartnerObject(std::int32_t type, std::int32_t index);
    static bool HasPartner(std::int32_t type, std::int32_t index) { return GetPartnerObject(type, index) != nullptr; }
    /// Pushes the icon, the name, 1 and false; nothing for no partner. Answers how many.
    static int GetPartnerActionInfo(lua_State* lua, std::int32_t type, std::int32_t index);
    void PickPartner(std::int32_t type, std::int32_t index);
    void UsePartner(std::int32_t type, std::int32_t index);
    void SendCallPartner(std::int32_t type, std::int32_t index);

    /// Asks to add the partner item at a bag position; false when it is none.
    bool AddPartner(std::int32_t bagPosition);
    /// Asks to take entry `index` back into a free bag place.
    void RemovePartner(std::int32_t type, std::int32_t index);

    void OnAddPartnerResult(std::int32_t code);
    void OnRemovePartnerResult(std::int32_t code);
    void OnCallPartnerResult(std::int32_t code);
    void OnAddPetCollection(std::uint8_t result);
    /// Removes an entry, moving the later ones down.
    static void RemovePartnerEntry(std::int32_t type, std::int32_t index);

    std::int32_t GetPendingType() const { return m_pendingType; }

private:
    enum class Pending { None, Add, Remove };

    void ClearPending()
    {
        m_pending = Pending::None;
        m_pendingType = -1;
    }
    void TellError(const char* text);

    Pending m_pending = Pending::None;
    std::int32_t m_pendingType = -1;
    std::int32_t m_pendingIndex = 0;
    std::int32_t m_pendingObjectId = 0;
    std::array<std::int32_t, 4> m_pendingWords{};
};
