#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <string_view>

class CRoleSprite;

/// Gives the scripts the buffs of the player and of the player's target, and cancels the player's beneficial buffs.
/// It keeps nothing: every answer is read from the sprite's buff list. Main thread only.
class CBuffFrame : public CInterfaceBase {
public:
    explicit CBuffFrame(InterfaceManager* manager);
    ~CBuffFrame() override;

    /// Null while there is none.
    static CBuffFrame* GetInstance();

    void RegisterFunctions() override;

    /// The index in the sprite's buff list of its `n`-th buff (0-based) that passes the filter ("ALL", "HELPFUL" or
    /// "HARMFUL"); -1 when there is none, for another filter or without a sprite.
    static std::int32_t FindBuff(const CRoleSprite* sprite, std::int32_t n, std::string_view filter);
    /// Asks the server to end the player's `n`-th beneficial buff (0-based). False when there is none.
    static bool CancelPlayerBuff(std::int32_t n);
};
