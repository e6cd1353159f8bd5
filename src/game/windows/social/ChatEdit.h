#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

/// The chat input line: what the player types goes out as a line of talk, or, after a "/", to the table of chat
/// commands. It also keeps the flood control's penalty timers and the names whose talk is not shown. One instance,
/// reached through `GetInstance`. Main thread only.
class CChatEdit : public CInterfaceBase {
public:
    /// Runs a command with the text after its name, blanks before it removed.
    using CommandHandler = std::function<void(CChatEdit& edit, std::string_view arguments)>;

    struct Command {
        std::string help;
        CommandHandler handler;
        std::int32_t level = 0; ///< the management level that the role needs
    };

    /// Where a line of talk goes.
    enum class TalkKind : std::int32_t {
        Yell = 0,
        Zone = 1,
        Channel = 2,
        Party = 3,
        Guild = 4,
        Say = 5,
        Whisper = 6,
        GmCommand = 7,
    };

    /// The flood control's channels: penalty timers in seconds.
    static constexpr std::size_t kFloodChannels = 8;

    explicit CChatEdit(InterfaceManager* manager);
    ~CChatEdit() override;

    /// Null while there is none.
    static CChatEdit* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    // ---- commands ------------------------------------------------------------------------------------------------
    /// A second command of the same name replaces the first. Names are compared without letter case.
    void AddCommand(std::string_view name, std::string_view help, CommandHandler handler, std::int32_t level = 0);
    const std::map<std::string, Command, std::less<>>& GetCommands() const { return m_commands; }
    /// The first word, in lower case, names the command; the rest of the line is its argument text. An unknown one,
    /// and one that the role's management level does not allow, gives "%s command failed" as a system line.
    void ParseCommand(const char* line);
    /// What the player typed: empty text is ignored; "%t" and "%s" become the target's and the player's name and
    /// "%t_id" and "%s_id" their object ids; "/" leads a command, anything else is said. `flags` is not used.
    void ExecuteLine(const char* text, std::int32_t flags = 0);
    /// Sends a line of talk of that kind. `target` is the whispered name or the channel's number; `sender` the name to
    /// send it under, empty for the player's. False when nothing went out.
    bool SendChannelText(TalkKind kind, const char* text, const char* target, const char* sender);

    // ---- flood control -------------------------------------------------------------------------------------------
    /// Channel 2's penalty becomes an hour for a value of 50 or more, else nothing.
    void SetFloodLimit(std::int32_t value);
    float GetFloodPenalty(std::size_t channel) const { return channel < kFloodChannels ? m_flood[channel] : 0.0f; }

    // ---- undesirable names ---------------------------------------------------------------------------------------
    void InsertUndesirable(std::string_view name);
    void RemoveUndesirable(std::string_view name);
    bool IsUndesirable(std::string_view name) const;

private:
    void AddStandardCommands();
    /// The guild's commands.
    void AddGuildCommands();
    /// The miscellaneous module's commands: server scripts, key strings, the NPC position map and the accounts.
    void AddServerCommands();
    /// The line with the %-codes replaced.
    std::string ExpandCodes(std::string_view text) const;
    std::int32_t ManagementLevel() const;
    /// Runs a line of Lua in the interface; an error goes to the error list.
    void RunLua(std::string_view text);

    static int LuaSendChatMessage(lua_State* lua);
    static int LuaInsertUndesirable(lua_State* lua);
    static int LuaRemoveUndesirable(lua_State* lua);
    static int LuaIsUndesirable(lua_State* lua);
    /// ReportSpam(name, text): reports the player's line as spam and says so in the chat.
    static int LuaReportSpam(lua_State* lua);

    std::map<std::string, Command, std::less<>> m_commands;
    std::set<std::string, std::less<>> m_undesirable;
    std::array<float, kFloodChannels> m_flood{};
};
