#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

/// The private talk windows that the player opens beside the chat window: one follows a whispering partner by name,
/// the others a kind of talk (yell, zone, party, guild, or one chat channel by its number). Each keeps the lines that
/// came while it was open, the newest last. What a window looks like is the interface's. Main thread only.
class CTalkFrame {
public:
    // Kinds of talk window.
    static constexpr std::int32_t kWhisper = 0;
    static constexpr std::int32_t kYell = 1;
    static constexpr std::int32_t kZone = 2;
    static constexpr std::int32_t kParty = 3;
    static constexpr std::int32_t kGuild = 4;
    static constexpr std::int32_t kChannel = 5;

    static constexpr std::size_t kMaxWindows = 16;
    /// A window keeps this many lines; the oldest goes first.
    static constexpr std::size_t kMaxLines = 200;

    struct Line {
        std::string sender;
        std::string text;
        bool own = false; ///< the player said it
    };

    struct Window {
        std::int32_t id = 0; ///< 1 and up, never reused
        std::int32_t kind = 0;
        std::int32_t number = 0; ///< the channel's number for kChannel, else 0
        std::string name;        ///< the partner's for kWhisper, else empty
        std::deque<Line> lines;
    };

    /// The window of that kind and channel number (or partner name), opened when there is none. 0 for a kind outside
    /// 0 to 5, a whisper window without a name, a channel window without a number, or when kMaxWindows are open.
    std::int32_t Open(std::int32_t kind, std::int32_t number, std::string_view name);
    bool Close(std::int32_t id);
    void CloseAll();
    /// Null when no window has the id.
    const Window* Find(std::int32_t id) const;
    const std::vector<Window>& GetWindows() const { return m_windows; }

    /// The line goes to every window of the kind (kind 5: and of that channel number); the ids of those windows.
    std::vector<std::int32_t> AddLine(std::int32_t kind, std::int32_t number, std::string_view sender,
                                      std::string_view text, bool own);
    /// The whisper goes to the window of that partner, as the player's own when `outgoing`; its id, or 0 when the
    /// player has no window open for the partner. `self` is the player's name, the sender of an outgoing line.
    std::int32_t AddWhisperLine(std::string_view name, std::string_view text, bool outgoing, std::string_view self);

private:
    Window* FindMutable(std::int32_t id);
    static void Append(Window& window, Line line);

    std::vector<Window> m_windows;
    std::int32_t m_nextId = 1;
};
