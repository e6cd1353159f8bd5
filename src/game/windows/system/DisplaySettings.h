#pragma once

#include "engine/device/DeviceTypes.h"
#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <vector>

/// The display options of the login screen and the world: the list of screen modes, the resolution change on apply,
/// and the visual-detail options, which are engine settings stored under their keys. Applying a setting is the work
/// of whoever reads the key; this window only stores it. One instance, reached through `GetInstance`. Main thread only.
class CSYS_DisplaySettings : public CInterfaceBase {
public:
    /// The only format that the mode list takes: 32-bit colour without alpha.
    static constexpr SkSurfaceFormat kListedFormat = SkSurfaceFormat::X8R8G8B8;

    explicit CSYS_DisplaySettings(InterfaceManager* manager);
    ~CSYS_DisplaySettings() override;

    /// Null while there is none.
    static CSYS_DisplaySettings* GetInstance();

    void RegisterFunctions() override;

    /// Lists the device's screen modes and sets the resolution drop-down of the interface in use to the current one.
    virtual void OnShow();
    /// Changes the resolution when the scripts asked for it, then saves the client configuration.
    virtual void OnApply();

    /// The 1-based position of the current size in the list that `modes` makes: only modes of the listed format, each
    /// size once (its first refresh rate). 0 when the current size is not listed.
    std::int32_t BuildModeList(const std::vector<SkDisplayMode>& modes, std::int32_t currentWidth,
                               std::int32_t currentHeight);
    /// Null for an index outside the list.
    const SkDisplayMode* GetMode(std::int32_t index) const;
    std::int32_t GetModeCount() const { return m_modeCount; }

    void SetResolutionNeedChange(bool on) { m_resolutionChangePending = on; }
    void SetNeedToBeWindowed(bool on) { m_windowedRequested = on; }
    bool IsResolutionChangePending() const { return m_resolutionChangePending; }

private:
    std::vector<SkDisplayMode> m_modes;
    std::int32_t m_modeCount = 0;
    bool m_resolutionChangePending = false;
    bool m_windowedRequested = false;
};
