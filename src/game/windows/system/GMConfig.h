#pragma once

#include "game/interface/InterfaceBase.h"

class CUiCheckButton;
class CUiLayout;

/// The game master's small window with one check button for the engine setting that shows hidden objects: read from
/// the setting when the window opens, written back when applied. Main thread only.
class CGM_Config : public CInterfaceBase {
public:
    static constexpr const char* kShowHiddenSetting = "gm:show hidden";

    explicit CGM_Config(InterfaceManager* manager);
    ~CGM_Config() override;

    /// Null while there is none.
    static CGM_Config* GetInstance();

    void RegisterFunctions() override;
    /// The frame and its button go with the world interface: until the next one finds them, the window has none.
    void OnLeaveWorld() override;

    virtual bool IsShown() const;
    /// Finds the frame "GM_Config_Frame" and its check button "GM_Config_ShowHiddenCheckButton".
    virtual void OnLoad();
    /// Each update: when the frame has just been shown, the button takes the setting. Whether it is shown.
    virtual bool OnUpdate();
    /// The button's state becomes the setting, unless the setting holds it already.
    virtual void OnApply();
    virtual void Close();

private:
    CUiLayout* m_frame = nullptr;
    CUiCheckButton* m_showHidden = nullptr;
    bool m_wasShown = false;
};
