#pragma once

#include "game/interface/InterfaceBase.h"

/// The sound options, which are engine settings under the "audioFX:" keys, and the voice chat options and controls,
/// which live in the voice client: the window writes the client's copies of them and calls its operations. It keeps
/// no state of its own. One instance, reached through `GetInstance`. Main thread only.
class CSYS_AudioSettings : public CInterfaceBase {
public:
    explicit CSYS_AudioSettings(InterfaceManager* manager);
    ~CSYS_AudioSettings() override;

    /// Null while there is none.
    static CSYS_AudioSettings* GetInstance();

    void RegisterFunctions() override;
};
