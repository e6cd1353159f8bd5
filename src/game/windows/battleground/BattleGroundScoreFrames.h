#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>

struct StructBattleGroundValue;

/// Passes the camp score of the running battleground to the scripts. Main thread only.
class CBattleGroundScoreFrame : public CInterfaceBase {
public:
    explicit CBattleGroundScoreFrame(InterfaceManager* manager);
    ~CBattleGroundScoreFrame() override;

    /// Null while there is none.
    static CBattleGroundScoreFrame* GetInstance();

    void RegisterFunctions() override;

    /// arg1..arg4 from the record's words 31..34, then "UPDATE_BATTLEGROUND_CAMP_SCORE"; nothing without a record.
    virtual void UpdateCampScore(const StructBattleGroundValue* value);
};

/// Passes the tower values of the tower battlegrounds to the scripts. Main thread only.
class CBattleGroundBloodStatusFrame : public CInterfaceBase {
public:
    explicit CBattleGroundBloodStatusFrame(InterfaceManager* manager);
    ~CBattleGroundBloodStatusFrame() override;

    /// Null while there is none.
    static CBattleGroundBloodStatusFrame* GetInstance();

    /// arg1..arg4 from the record's words 2, 3, 31 and 32, then "UPDATE_BATTLEGROUND_TOWER_IVAR"; nothing without a
    /// record.
    virtual void UpdateTower(const StructBattleGroundValue* value);
};
