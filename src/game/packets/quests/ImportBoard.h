#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/quests/ImportBoardPackets.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

/// The server's bulletin board: a versioned list of entries, each with a title, a body, two flags, rewards and
/// money. Titles and bodies written as keys wait for their texts before the board is shown. Main thread only.
class NetCli_ImportBoard : public CNetGlobal {
public:
    /// More entries than this make a list unusable.
    static constexpr std::int32_t kMaxEntries = 1000;

    static bool _Init();
    static bool _Release();

    /// To the zone server; the result is the send's.
    static bool SL_BulletinBoardRequest(float heldVersion);
    /// The text of a key that the server answered, as UTF-16.
    static void OnKeyString(std::string_view key, std::u16string_view text);

    static float GetHeldVersion();
    static float GetAnnouncedVersion();
    static float GetSeenVersion();
    static void SetSeenVersion(float version);
    static bool IsWaitingForKeys();
    static std::size_t GetEntryCount();
    /// 0-based; null outside the entries.
    static const BulletinBoardRecord* GetEntry(std::int64_t index);

    virtual void R_BulletinBoardList(float version, std::int32_t count,
                                     std::span<const BulletinBoardRecord> records) = 0;
    virtual void R_BulletinBoardVersion(float version) = 0;

    virtual ~NetCli_ImportBoard() = default;
};

class NetCli_ImportBoardChild final : public NetCli_ImportBoard, public PacketModuleChild<NetCli_ImportBoardChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_BulletinBoardList(float version, std::int32_t count, std::span<const BulletinBoardRecord> records) override;
    void R_BulletinBoardVersion(float version) override;
};
