#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One macro; the same 1288 bytes in memory, in the local file and in the client data.
struct MacroRecord {
    std::int32_t id = 0;    ///< what action slots refer to; at first the record's index
    std::int32_t icon = -1; ///< index into the icon list; -1 for an empty macro
    char name[256] = {};
    char text[1024] = {}; ///< lines separated by "\n"
};
static_assert(sizeof(MacroRecord) == 1288);

/// The player's 56 macros: each a name, an icon and lines that run one after another through the scripts'
/// ExecuteMacroLine, with "/wait" lines pausing. Kept in the character's folder and in the server's client data.
/// Main thread only.
class CMacroFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kMacroCount = 56;
    static constexpr std::uint32_t kMacroDataType = 3;
    static constexpr std::int32_t kDataVersion = 1;
    /// Where SetMacro ends a text: at most this many characters remain.
    static constexpr std::size_t kTextLimit = 767;
    static constexpr float kMaxWaitSeconds = 60.0f;
    static constexpr float kSaveDelaySeconds = 30.0f;
    static constexpr const char* kDefaultIcon = "Interface\\Icons\\Icon-Default";

    explicit CMacroFrame(InterfaceManager* manager);
    ~CMacroFrame() override;

    /// Null while there is none.
    static CMacroFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void SaveLocalSettings() override;
    void LoadLocalSettings() override;
    /// Drops the running macros, writes the file, sends a change that still waits for its save and empties all 56.
    void OnLeaveWorld() override;
    void SaveClientData() override;
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;
    /// What SaveClientData sends: version, size and the 56 records.
    std::vector<std::uint8_t> PackClientData() const;

    /// The first record with that id; null when none.
    const MacroRecord* GetMacroById(std::int32_t id) const;
    /// Index 0..55; null outside.
    const MacroRecord* GetMacro(std::int32_t index) const;
    /// The icon's path; kDefaultIcon for an index outside the list. Builds the list on first use.
    std::string GetIconPath(std::int32_t icon);
    /// The number of icons; builds the list on first use.
    std::size_t GetIconCount();
    /// Lists the skill icons that the resources hold; once, later calls keep the list.
    void BuildSkillIcons();
    /// Starts the macro, or starts it again from its first line.
    void RunMacro(std::int32_t id);
    /// Index 0..55; null texts clear. An icon of -1 empties the macro.
    void SetMacro(std::int32_t index, const char* name, std::int32_t icon, const char* text);
    /// SetMacro on the first empty record; false when all are in use.
    bool CreateMacro(const char* name, std::int32_t icon, const char* text);
    /// Swaps with the macro on the cursor, or puts the one at the index (0..55) on the cursor.
    void PickupMacro(std::int32_t index);

    /// Seconds that a running macro still waits; negative when it does not run.
    float GetRunningWait(std::int32_t id) const;
    std::size_t GetRunningCount() const { return m_running.size(); }

private:
    struct RunningMacro {
        float wait = 0.0f;
        std::vector<std::string> lines; ///< front first
        std::size_t next = 0;
    };

    static int LuaHasMacro(lua_State* lua);
    static int LuaGetMacroInfo(lua_State* lua);
    static int LuaGetNumMacroIcons(lua_State* lua);
    static int LuaGetMacroIconInfo(lua_State* lua);
    static int LuaEditMacro(lua_State* lua);
    static int LuaPickupMacroItem(lua_State* lua);

    void ResetRecords();
    void Changed();
    void ExecuteLine(const std::string& line);
    bool LoadRecords(const std::uint8_t* data, std::size_t size);

    std::array<MacroRecord, kMacroCount> m_macros{};
    std::vector<std::string> m_icons;
    bool m_iconsBuilt = false;
    std::map<std::int32_t, RunningMacro> m_running;
    bool m_updating = false;
};
