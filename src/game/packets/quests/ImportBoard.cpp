#include "game/packets/quests/ImportBoard.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/text/Unicode.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct BoardState {
    float heldVersion = 0.0f;
    float announcedVersion = 0.0f;
    float seenVersion = 0.0f;
    bool waitingForKeys = false;
    std::vector<BulletinBoardRecord> entries;
};

BoardState& Board()
{
    static BoardState board;
    return board;
}

NetCli_ImportBoardChild* Child()
{
    return NetCli_ImportBoardChild::GetInstance();
}

/// At most `limit` bytes of the text, cut before a character that would not fit whole.
std::size_t FittingLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

template <std::size_t N>
bool IsMarked(const char (&field)[N])
{
    return field[0] == BulletinBoardRecord::kKeyMarker;
}

/// A marked field whose key is this one takes the text, and is no longer marked.
template <std::size_t N>
bool ReplaceKey(char (&field)[N], std::string_view key, std::string_view text)
{
    if (!IsMarked(field))
        return false;
    const std::string_view stored = FieldText(field).substr(1);
    if (stored != key)
        return false;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), FittingLength(text, N - 1));
    return true;
}

template <std::size_t N>
void EndField(char (&field)[N])
{
    field[N - 1] = 0;
}

/// Marks a title or body that the server wrote as a key, and asks for the key's text. True when it did.
template <std::size_t N>
bool MarkKey(char (&field)[N])
{
    std::string key;
    if (!NetCli_Other::ExtractKeyString(FieldText(field), key))
        return false;
    // The field keeps the key behind a marker until the key's text comes back through OnKeyString.
    std::memset(field, 0, N);
    field[0] = BulletinBoardRecord::kKeyMarker;
    std::memcpy(field + 1, key.data(), std::min(key.size(), N - 2));
    const std::int32_t language = g_pGameMain ? ObjectDataClass::GetLanguageId(g_pGameMain->GetLanguage()) : 0;
    NetCli_Other::SL_KeyStringRequest(language, key.c_str());
    return true;
}

} // namespace

bool NetCli_ImportBoard::_Init()
{
    RegisterRawPacket(PG_ImportBoard_LtoC_List::kPGId, [](int, ByteView packet) {
        const auto head = ReadPacket<PG_ImportBoard_LtoC_List>(packet);
        NetCli_ImportBoardChild* child = Child();
        if (!head || child == nullptr)
            return;
        if (head->count <= 0) {
            child->R_BulletinBoardList(head->version, head->count, {});
            return;
        }
        // The count and the packed size come from the server: a list that holds more entries than a board has, or
        // claims more packed bytes than came, or none at all, carries nothing usable and changes nothing.
        const std::size_t available = packet.size() - sizeof(PG_ImportBoard_LtoC_List);
        if (head->count > kMaxEntries || head->packedSize <= 0 ||
            static_cast<std::size_t>(head->packedSize) > available) {
            ReportDroppedPacket(packet, "with a count or packed size that it does not hold");
            return;
        }
        std::vector<BulletinBoardRecord> records(static_cast<std::size_t>(head->count));
        std::memset(static_cast<void*>(records.data()), 0, records.size() * sizeof(BulletinBoardRecord));
        // A block that does not unpack leaves the records that it did not fill empty.
        UnpackBuffer(packet.subspan(sizeof(PG_ImportBoard_LtoC_List), static_cast<std::size_t>(head->packedSize)),
                     {reinterpret_cast<std::uint8_t*>(records.data()), records.size() * sizeof(BulletinBoardRecord)});
        for (BulletinBoardRecord& record : records) {
            EndField(record.title);
            EndField(record.body);
        }
        child->R_BulletinBoardList(head->version, head->count, records);
    });
    RegisterPacket<PG_ImportBoard_LtoC_Version>([](int, const auto& packet) {
        if (NetCli_ImportBoardChild* child = Child())
            child->R_BulletinBoardVersion(packet.value);
    });
    return true;
}

bool NetCli_ImportBoard::_Release()
{
    return NetCli_ImportBoardChild::Release();
}

bool NetCli_ImportBoard::SL_BulletinBoardRequest(float heldVersion)
{
    auto packet = NewPacket<PG_ImportBoard_CtoL_Request>();
    packet.value = heldVersion;
    return SendPacket(packet, PacketTarget::Zone);
}

float NetCli_ImportBoard::GetHeldVersion()
{
    return Board().heldVersion;
}

float NetCli_ImportBoard::GetAnnouncedVersion()
{
    return Board().announcedVersion;
}

float NetCli_ImportBoard::GetSeenVersion()
{
    return Board().seenVersion;
}

void NetCli_ImportBoard::SetSeenVersion(float version)
{
    Board().seenVersion = version;
}

bool NetCli_ImportBoard::IsWaitingForKeys()
{
    return Board().waitingForKeys;
}

std::size_t NetCli_ImportBoard::GetEntryCount()
{
    return Board().entries.size();
}

const BulletinBoardRecord* NetCli_ImportBoard::GetEntry(std::int64_t index)
{
    const auto& entries = Board().entries;
    return index >= 0 && index < static_cast<std::int64_t>(entries.size()) ? &entries[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

void NetCli_ImportBoard::OnKeyString(std::string_view key, std::u16string_view text)
{
    BoardState& board = Board();
    if (!board.waitingForKeys)
        return;
    const std::string utf8 = platform::Utf16ToUtf8(text);
    bool marked = false;
    bool allReplaced = true;
    for (BulletinBoardRecord& entry : board.entries) {
        for (const bool title : {true, false}) {
            const bool isMarked = title ? IsMarked(entry.title) : IsMarked(entry.body);
            if (!isMarked)
                continue;
            marked = true;
            const bool replaced = title ? ReplaceKey(entry.title, key, utf8) : ReplaceKey(entry.body, key, utf8);
            allReplaced = allReplaced && replaced;
        }
    }
    if (marked && allReplaced) {
        board.waitingForKeys = false;
        world_packets::WorldEvent("BULLETINBOARD_UPDATE");
    }
}

void NetCli_ImportBoardChild::R_BulletinBoardList(float version, std::int32_t count,
                                                  std::span<const BulletinBoardRecord> records)
{
    BoardState& board = Board();
    board.heldVersion = version;
    board.seenVersion = version;
    if (count > 0) {
        board.entries.clear();
        // The new entries alone decide whether the board waits: the old ones, and their keys, are gone.
        board.waitingForKeys = false;
        for (const BulletinBoardRecord& received : records) {
            BulletinBoardRecord& record = board.entries.emplace_back(received);
            const bool title = MarkKey(record.title);
            const bool body = MarkKey(record.body);
            board.waitingForKeys = board.waitingForKeys || title || body;
        }
    }
    if (!board.waitingForKeys)
        world_packets::WorldEvent("BULLETINBOARD_UPDATE");
}

void NetCli_ImportBoardChild::R_BulletinBoardVersion(float version)
{
    Board().announcedVersion = version;
}
