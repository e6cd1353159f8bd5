#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/Layout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CUi;
class CUiFrame;
struct UiInputSnapshot;
struct UiInputState;
struct lua_State;

namespace platform {
class Window;
enum class MessageId : std::uint32_t;
} // namespace platform

/// Makes one window for the manager.
using InterfaceWindowMaker = std::unique_ptr<CInterfaceBase> (*)(InterfaceManager& manager);

/// The windows that the manager makes, each list in the order in which they are made and called.
struct InterfaceWindowTable {
    std::vector<InterfaceWindowMaker> login;
    std::vector<InterfaceWindowMaker> world;
};

/// Every window of the game, in its order.
const InterfaceWindowTable& DefaultInterfaceWindows();

template <class Window>
std::unique_ptr<CInterfaceBase> MakeInterfaceWindow(InterfaceManager& manager)
{
    return std::make_unique<Window>(&manager);
}

/// The owner of the client's interface: the one Lua state, the login and the world interface, and one instance of
/// every window. The shell feeds it window messages, updates and draws it every frame and switches its mode. One
/// instance. Main thread only.
class InterfaceManager {
public:
    enum class Mode : std::int32_t { None = 0, Login = 1, World = 2 };

    /// `rootPath` is the client's folder; `window` may be null.
    InterfaceManager(std::string_view rootPath, platform::Window* window,
                     const InterfaceWindowTable& windows = DefaultInterfaceWindows());
    ~InterfaceManager();
    InterfaceManager(const InterfaceManager&) = delete;
    InterfaceManager& operator=(const InterfaceManager&) = delete;

    /// Null while there is none.
    static InterfaceManager* GetInstance();

    void Update(float seconds, const UiInputSnapshot& snapshot);
    void Render();
    /// True when the message was consumed.
    bool HandleWindowMessage(platform::MessageId message, std::uintptr_t first, std::intptr_t second);

    void SetMode(Mode mode);
    Mode GetMode() const { return m_mode; }
    void CreateLoginUi(float width, float height);
    /// False when the world interface could not be made.
    bool CreateWorldUi(float width, float height);
    void OnScreenResize(float width, float height);
    void SetUiScale(float scale);
    float GetUiScale() const { return m_uiScale; }

    lua_State* GetLuaState() const { return m_lua; }
    CUi* GetLoginUi() const { return m_loginUi.get(); }
    CUi* GetWorldUi() const { return m_worldUi.get(); }
    /// That of the mode, or null.
    CUi* GetActiveUi() const;
    const UiInputState* GetActiveInputState() const;
    /// False without a world interface.
    bool SendWorldEvent(std::string_view event) const;
    void UpdateChatFrames();
    bool IsUpdating() const { return m_updating; }

    const std::vector<std::unique_ptr<CInterfaceBase>>& GetLoginWindows() const { return m_loginWindows; }
    const std::vector<std::unique_ptr<CInterfaceBase>>& GetWorldWindows() const { return m_worldWindows; }

    /// Loads a Lua file from disk and runs it protected; an error goes to the error list only.
    void RunScriptFile(const char* path);

    // Loading from table-of-contents lists

    /// Empties the root path for null; a path that is given gets a final '\'.
    void SetRootPath(const char* path);
    const std::string& GetRootPath() const { return m_rootPath; }
    /// The list of the login interface's files, below the root.
    static constexpr std::string_view kLoginListFile = "interface\\LoginXML\\LoginXML.toc";
    /// Makes the login interface and loads the files of its list. False when the list cannot be read: the login
    /// interface then stays empty.
    bool LoadLoginUi(float width, float height);
    /// Makes the world interface, reads its key bindings and lists its files and those of the add-ons.
    bool LoadWorldUi();
    /// Loads the next few listed files; the fraction that is loaded.
    float LoadNextFiles();
    bool IsLoadingFiles() const { return m_filesLoaded < m_files.size(); }
    /// The fraction of the listed files that are loaded; 1 without a list.
    float GetLoadingProgress() const
    {
        return m_files.empty() ? 1.0f : static_cast<float>(m_filesLoaded) / static_cast<float>(m_files.size());
    }
    /// False when the list cannot be read.
    bool ReadResourceFile(std::string_view tocName, std::string_view prefix);
    void SplitTocLines(const char* buffer, std::size_t size, std::string_view prefix);
    void AddTocLine(std::string_view line, std::string_view prefix);
    /// Reads every ".toc" below the folder, on disk.
    void FindAddOnTocs(std::string_view folder);
    const std::vector<std::string>& GetFileList() const { return m_files; }

    // Saved variables and client data

    void SetUserFolder(const char* interfaceLanguage, const char* dataLanguage, const char* country,
                       const char* saveFolderName);
    const std::string& GetUserFolder() const { return m_userFolder; }
    /// A name that holds a separator, or is "." or "..", is refused, and the character then has no folder.
    void SetCharacterFolder(const char* characterName);
    const std::string& GetCharacterFolderName() const { return m_characterFolderName; }
    const std::string& GetInterfaceLanguage() const { return m_interfaceLanguage; }
    const std::string& GetDataLanguage() const { return m_dataLanguage; }
    std::u16string GetUserFilePathW(const char16_t* name) const;
    std::u16string GetCharacterFilePathW(const char16_t* name) const;
    void WriteSaveVariables(std::string_view fileName);
    void ReadSaveVariables(std::string_view fileName);
    /// Ends the world load and loads the saved variables. False without a world interface that is loading.
    bool LoadVariables();
    bool AreVariablesLoaded() const { return m_variablesLoaded; }
    /// Saves everything, and builds the world interface again half a second later.
    void ReloadUi();
    bool IsReloadPending() const { return m_reloadPending; }
    float GetReloadCountdown() const { return m_reloadCountdown; }
    const std::set<std::string>& GetSavedNames() const { return m_savedNames; }
    const std::set<std::string>& GetCharacterSavedNames() const { return m_characterSavedNames; }

    void StoreClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data);
    void DeliverClientData();
    void FreeClientData();
    void FlushClientDataSaves();
    /// Null when nothing is kept under the key.
    const std::vector<std::uint8_t>* GetClientData(std::uint32_t type) const;

    // Broadcasts to the world windows, in their order

    void BroadcastServerConnected();
    void BroadcastSaveLocalSettings();
    void BroadcastLoadLocalSettings();
    /// Also deletes the world interface, when there is one.
    void BroadcastLeaveWorld();
    void LeaveWorld();

private:
    /// What UiReportScriptError does while the manager exists.
    bool OnScriptError(std::string_view message);
    void RegisterGlobals();
    void DefineSaveVariablesWriter();
    void FinishCreatedFrames();
    void AddSavedName(bool perCharacter, std::string name);
    /// Saves the names of one set into one file.
    void WriteSavedSet(const std::set<std::string>& names, const std::string& path);
    std::string CharacterFolder() const;

    static int LuaErrOutput(lua_State* lua);
    static int LuaGetGlobal(lua_State* lua);
    static int LuaCreateUIComponent(lua_State* lua);
    static int LuaText(lua_State* lua);
    static int LuaGetDefaultLanguage(lua_State* lua);
    static int LuaRunScript(lua_State* lua);
    static int LuaSaveVariables(lua_State* lua);
    static int LuaSaveVariablesPerCharacter(lua_State* lua);
    static int LuaWriteFile(lua_State* lua);

    platform::Window* m_window;
    lua_State* m_lua = nullptr;
    std::unique_ptr<CUi> m_loginUi;
    std::unique_ptr<CUi> m_worldUi;
    std::string m_rootPath;
    std::string m_characterFolderName;
    std::string m_userFolder;
    std::string m_interfaceLanguage = "TW";
    std::string m_dataLanguage = "TW";
    std::string m_country;
    Mode m_mode = Mode::None;
    bool m_reloadPending = false;
    float m_reloadCountdown = 0.0f;
    float m_screenWidth = 0.0f;
    float m_screenHeight = 0.0f;
    float m_uiScale = 1.0f;
    /// What "__WriteFile" appends to while the saved variables are written, else null.
    std::string* m_saveFile = nullptr;
    std::set<std::string> m_savedNames;
    std::set<std::string> m_characterSavedNames;
    std::vector<std::unique_ptr<CInterfaceBase>> m_loginWindows;
    std::vector<std::unique_ptr<CInterfaceBase>> m_worldWindows;
    std::vector<std::string> m_files;
    std::size_t m_filesLoaded = 0;
    bool m_variablesLoaded = false;
    bool m_updating = false;
    bool m_reportingError = false;
    /// Frames that "CreateUIComponent" made since the last update. They may be gone by then.
    std::vector<UiWeak<CUiFrame>> m_createdFrames;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_clientData;
    UiScriptErrorReporter m_previousReporter;
};

/// The code that a key release in the world sends to the key bindings: Ctrl+Tab, and 44 with its modifiers. None for
/// other keys.
std::optional<std::uint32_t> InterfaceKeyReleaseCode(std::uintptr_t key, bool shift, bool control, bool alt);
