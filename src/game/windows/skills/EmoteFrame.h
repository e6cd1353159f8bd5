#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One emote of the game data with its texts.
struct EmoteEntry {
    std::int32_t id = 0;
    std::int32_t motionId = 0;
    std::string iconFile;    ///< the row's icon file name, at most 63 bytes
    std::string name;        ///< "EMOTE_<id>_NAME"
    std::string token;       ///< "EMOTE_<id>_TOKEN"
    std::string message;     ///< "EMOTE_<id>_MSG1": actor and target
    std::string selfMessage; ///< "EMOTE_<id>_MSG2": the actor alone
};

/// The character emotes: the table from the game data, the scripts' functions to list, perform and drag them, a
/// guard against flooding, and the showing of emotes that the server relays from any player. Main thread only.
class CEmoteFrame : public CInterfaceBase {
public:
    /// Emote requests beyond this count, which falls by one a second, are refused.
    static constexpr float kFloodLimit = 20.0f;

    explicit CEmoteFrame(InterfaceManager* manager);
    ~CEmoteFrame() override;

    /// Null while there is none.
    static CEmoteFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Rebuilds the entries from the game data's emote rows.
    void BuildEmoteTable();
    /// Asks the server to relay the player's emote at its current target.
    void DoEmote(std::int32_t emoteId);
    /// Shows a relayed emote: a chat line and the actor's motion. The names reach the text only as format arguments.
    void PlayEmote(std::int32_t actorGItemID, const char* targetName, std::int32_t emoteId);
    /// Null for an unknown id.
    const EmoteEntry* GetEmote(std::int32_t emoteId) const;
    /// Index from 0; null outside.
    const EmoteEntry* GetEmoteAt(std::int32_t index) const;
    std::size_t GetEmoteCount() const { return m_entries.size(); }
    /// "interface/Icons/" and the icon file.
    std::string GetIconPath(const EmoteEntry& entry) const;
    /// Puts a known emote on the cursor.
    virtual void PickupEmote(std::int32_t emoteId);
    float GetFloodCounter() const { return m_flood; }

private:
    static int LuaGetEmoteInfoCount(lua_State* lua);
    static int LuaGetEmoteInfo(lua_State* lua);
    static int LuaDoEmote(lua_State* lua);
    static int LuaDragEmoteItem(lua_State* lua);

    std::vector<EmoteEntry> m_entries;
    std::map<std::int32_t, std::size_t> m_byId;
    float m_flood = 0.0f;
};
