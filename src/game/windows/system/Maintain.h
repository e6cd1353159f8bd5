#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/login/GSrvConnectPackets.h"

#include <cstdint>
#include <string>

class CUiCheckButton;
class CUiEditBox;
class CUiLayout;

/// The game master's window for placing a new world object or changing one that exists. It keeps a GM command line
/// that creates the object and a macro text up to date from its boxes; for an existing object it sends the changed
/// record back. One instance, reached through `GetInstance`. Main thread only.
class CMaintain : public CInterfaceBase {
public:
    static constexpr std::int32_t kModeButtons = 32;
    static constexpr std::int32_t kNewObject = -1;
    static constexpr std::size_t kLineLimit = 1024;
    /// Always set in the mode word that the window sends, and always cleared.
    static constexpr std::uint32_t kSetModeBit = 1u << 26;
    static constexpr std::uint32_t kClearedModeBit = 1u << 27;

    explicit CMaintain(InterfaceManager* manager);
    ~CMaintain() override;

    /// Null while there is none.
    static CMaintain* GetInstance();

    void RegisterFunctions() override;
    /// The frame and its widgets go with the world interface: until the next one finds them, the window has none.
    void OnLeaveWorld() override;

    virtual bool IsShown() const;
    /// Finds the frame and its widgets by their names.
    virtual void OnLoad();
    /// Shows the hidden frame for a new object, placed where the player stands. False when it is missing or shown.
    virtual bool OpenForNewObject();
    /// Shows the frame with an object that the server sent. False when the frame is missing.
    virtual bool OpenForObject(const GmObjectRecord& record);
    virtual void Close();
    /// Makes a macro of the macro text, named after the object, and hides the frame.
    virtual void CreateMacro();
    /// Runs the command line for a new object, or sends the changed record of an existing one, and hides the frame.
    virtual void Accept();
    /// The position boxes take the player's position and the direction it faces.
    virtual void ResetPosition();
    /// Rebuilds the command line and the macro text from the boxes.
    virtual void UpdateCommand();
    virtual void FillFromObject(const GmObjectRecord& record);
    virtual void BuildObjectRecord(GmObjectRecord& record) const;

    std::int32_t GetEditTarget() const { return m_editTarget; }
    const std::string& GetCommandLine() const { return m_commandLine; }

private:
    std::string BoxText(const CUiEditBox* box) const;
    void SetBoxText(CUiEditBox* box, std::string_view text) const;
    std::int32_t BoxInt(const CUiEditBox* box) const;
    std::uint32_t CheckedModes() const;
    void Hide();
    void ForgetWidgets();

    CUiLayout* m_frame = nullptr;
    CUiEditBox* m_orgObjId = nullptr;
    CUiEditBox* m_orgName = nullptr;
    CUiEditBox* m_gItemId = nullptr;
    CUiEditBox* m_name = nullptr;
    CUiEditBox* m_plotType = nullptr;
    CUiEditBox* m_pid = nullptr;
    CUiEditBox* m_plotName = nullptr;
    CUiEditBox* m_questId = nullptr;
    CUiEditBox* m_position[4] = {}; ///< x, y, z, direction
    CUiEditBox* m_macroName = nullptr;
    CUiEditBox* m_macroText = nullptr;
    CUiCheckButton* m_modes[kModeButtons] = {};
    std::int32_t m_editTarget = kNewObject;
    std::string m_commandLine;
    std::int32_t m_lastObjectId = 0;
};
