#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>

/// The exchange of the player's primary and secondary classes at a non-player character: it remembers whom the
/// server opened it with and the one request in flight, and closes when the player walks away. Main thread only.
class CExchangeClassFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kClassCount = 16;
    /// Units between the player and the character beyond which the exchange closes.
    static constexpr float kCloseDistance = 65.0f;

    explicit CExchangeClassFrame(InterfaceManager* manager);
    ~CExchangeClassFrame() override;

    /// Null while there is none.
    static CExchangeClassFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// The server opened the exchange at the character with this object id.
    virtual void Open(std::int32_t npcId);
    /// Forgets the request in flight and, when open, closes and tells the server.
    virtual void Close();
    /// Sends the exchange request, unless one is in flight. Classes are 0-based; -1 is none. False when not sent.
    virtual bool RequestExchange(std::int32_t primary, std::int32_t secondary);
    /// The server answered: the request in flight and its classes are forgotten.
    virtual void ClearPending();

    std::int32_t GetNpc() const { return m_npcId; }
    bool IsPending() const { return m_pending; }
    std::int32_t GetRequestedPrimary() const { return m_requestedPrimary; }
    std::int32_t GetRequestedSecondary() const { return m_requestedSecondary; }

private:
    std::int32_t m_npcId = 0; ///< 0 while closed.
    bool m_pending = false;
    std::int32_t m_requestedPrimary = -1;
    std::int32_t m_requestedSecondary = -1;
};
