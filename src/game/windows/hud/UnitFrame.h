#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <vector>

/// The scripts' questions about units named by unit tokens ("player", "target", "party2pet" ...): names, values,
/// buffs, classes, raid roles, casting, equipment, and a few about the target and the class list. A window without
/// widgets; it reads live state at each call and keeps nothing but the class list. One instance. Main thread only.
class CUnitFrame : public CInterfaceBase {
public:
    explicit CUnitFrame(InterfaceManager* manager);
    ~CUnitFrame() override;

    /// Null while there is none.
    static CUnitFrame* GetInstance();

    void RegisterFunctions() override;

    /// The class ids whose class object exists, built by the first "GetClassCount".
    static const std::vector<std::int32_t>& GetClassIds();
    /// Forgets the class list and when the hate list was last asked for; for tests.
    static void ResetStatics();
};
