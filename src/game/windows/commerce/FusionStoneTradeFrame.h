#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// The trade of attributes for a fusion stone that the server offers: what it opened with, and the choice sent back.
/// Main thread only.
class CFusionStoneTradeFrame : public CInterfaceBase {
public:
    /// Accepting twice within this time sends once.
    static constexpr std::uint32_t kAcceptIntervalMs = 3000;

    explicit CFusionStoneTradeFrame(InterfaceManager* manager);
    ~CFusionStoneTradeFrame() override;

    /// Null while there is none.
    static CFusionStoneTradeFrame* GetInstance();

    void RegisterFunctions() override;

    /// What the server opened the trade with; the item module raises the open event after it.
    void SetOpenInfo(std::int32_t stone, std::int32_t count, const std::array<std::int32_t, 2>& values);
    /// Mode 1 accepts, and is sent only when the last request is long enough ago. False when nothing was sent.
    bool SendResult(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t mode);

    std::int32_t GetStoneId() const { return m_stone; }
    std::int32_t GetCount() const { return m_count; }
    const std::array<std::int32_t, 2>& GetValues() const { return m_values; }

private:
    std::int32_t m_stone = 0;
    std::int32_t m_count = 10;
    std::array<std::int32_t, 2> m_values{};
};
