#pragma once

// The one way in which a packet module declares its records, registers its handlers and sends. A record is a
// fixed-layout struct whose first field is its packet id:
//
//     struct PG_Mail_LtoC_Count {
//         GAME_PACKET_ID(1007);
//         std::int32_t count;
//         char sender[32];
//         bool Check() const { return TextEnds(sender); }   // optional: what else a record must hold
//     };
//     static_assert(sizeof(PG_Mail_LtoC_Count) == 40);
//
//     RegisterPacket<PG_Mail_LtoC_Count>([](int serverId, const PG_Mail_LtoC_Count& packet) { ... });
//     auto request = NewPacket<PG_Mail_CtoL_Open>();   // zeroed, with its id
//     SendPacket(request, PacketTarget::Local);
//
// A received packet reaches its handler only when it is at least as long as its record, carries the record's id and
// passes the record's Check; otherwise it is dropped with one line in the debug output. Main thread only.

#include "engine/core/ByteReader.h"
#include "game/packets/NetGlobal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

/// The first field of every record, and the id that it must hold.
#define GAME_PACKET_ID(id)                                                                                             \
    static constexpr std::int32_t kPGId = (id);                                                                        \
    std::int32_t PGId

template <class Record>
concept GamePacket = std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record> && requires
{
    {
        Record::kPGId
        } -> std::convertible_to<std::int32_t>;
};

template <class Record>
concept CheckedGamePacket = GamePacket<Record> && requires(const Record& record)
{
    {
        record.Check()
        } -> std::convertible_to<bool>;
};

/// Whether a text field holds its terminating zero.
template <std::size_t N>
bool TextEnds(const char (&field)[N])
{
    return std::memchr(field, 0, N) != nullptr;
}

/// Zero-fills the field and copies at most N - 1 bytes of the text; "null" for no text.
template <std::size_t N>
void CopyTextField(char (&field)[N], const char* text)
{
    static_assert(N > 4, "a text field holds at least \"null\"");
    std::memset(field, 0, N);
    if (!text) {
        std::memcpy(field, "null", 5);
        return;
    }
    std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), N - 1));
}

/// A 32-byte name field, as CopyNameField64 fills one of 64.
void CopyNameField32(char (&field)[32], const char* text);
/// A 128-byte title field, the same way.
void CopyNameField128(char (&field)[128], const char* text);
/// A 256-byte text field, the same way.
void CopyNameField256(char (&field)[256], const char* text);

/// A received text field read up to its zero, or to its end when it has none.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N])
{
    const void* zero = std::memchr(field, 0, N);
    return {field, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : N};
}

/// The zero-terminated text that follows a record's fixed part at `offset`, of at most `limit` bytes; one without a
/// zero ends with the packet.
std::string_view TailText(ByteView packet, std::size_t offset, std::size_t limit = SIZE_MAX);

/// A record with every byte zero but its id.
template <GamePacket Record>
Record NewPacket()
{
    Record record;
    std::memset(&record, 0, sizeof(record));
    record.PGId = Record::kPGId;
    return record;
}

template <GamePacket Record>
ByteView PacketBytes(const Record& record)
{
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof(record)};
}

/// The servers that a module sends to, as CNetGlobal's send functions pick them.
enum class PacketTarget { Local, Zone, Battle, Master, Chat };

bool SendPacketBytes(ByteView packet, PacketTarget target);

template <GamePacket Record>
bool SendPacket(const Record& record, PacketTarget target)
{
    return SendPacketBytes(PacketBytes(record), target);
}

/// To one server by its id behind the main manager.
template <GamePacket Record>
bool SendPacketToServer(std::int32_t serverId, const Record& record)
{
    return CNetGlobal::SendToServer(serverId, PacketBytes(record));
}

/// Writes the packet's drop to the debug output: its id, its size and why.
void ReportDroppedPacket(ByteView packet, std::string_view reason);

/// The record in a received packet, copied out so that its fields are aligned. Nothing, after the drop's line, when
/// the packet is shorter than the record, has another id or fails the record's Check.
template <GamePacket Record>
std::optional<Record> ReadPacket(ByteView packet)
{
    if (packet.size() < sizeof(Record)) {
        ReportDroppedPacket(packet, "shorter than its record");
        return std::nullopt;
    }
    Record record;
    std::memcpy(&record, packet.data(), sizeof(record));
    if (record.PGId != Record::kPGId) {
        ReportDroppedPacket(packet, "of another id");
        return std::nullopt;
    }
    if constexpr (CheckedGamePacket<Record>) {
        if (!record.Check()) {
            ReportDroppedPacket(packet, "with a field out of its bounds");
            return std::nullopt;
        }
    }
    return record;
}

/// `count` elements that follow the record's fixed part at `offset`, copied out. Nothing, after the drop's line, for a
/// negative count, one above `maxCount`, or more than the packet holds.
template <class Element>
requires std::is_trivially_copyable_v<Element> std::optional<std::vector<Element>>
ReadPacketTail(ByteView packet, std::size_t offset, std::int64_t count, std::int64_t maxCount)
{
    if (count < 0 || count > maxCount || offset > packet.size() ||
        static_cast<std::uint64_t>(count) > (packet.size() - offset) / sizeof(Element)) {
        ReportDroppedPacket(packet, "with a count beyond what it holds");
        return std::nullopt;
    }
    std::vector<Element> elements(static_cast<std::size_t>(count));
    if (!elements.empty())
        std::memcpy(elements.data(), packet.data() + offset, elements.size() * sizeof(Element));
    return elements;
}

/// Where a module registers an id, and how its packets are handled.
struct PacketRegistration {
    enum class Managers { Both, MainOnly, BattleOnly };
    Managers managers = Managers::Both;
    /// The connection manager hands the packet over this much later, as a copy.
    int delayMs = 0;
    /// Held back while the interface is not ready, and handed over in order once it is.
    bool untilUiReady = false;
    /// The bytes of the longest packet whose fields the handler reads: its record, or the record's fixed part and
    /// every element that may follow. 0 where the handler takes a packet of any length as it comes.
    std::size_t recordSize = 0;
};

using RawPacketHandler = std::function<void(int serverId, ByteView packet)>;

/// Registers the handler on the main manager and then on the battleground manager, or on the one chosen. False when
/// a manager refuses the id.
bool RegisterRawPacket(std::int32_t packetId, RawPacketHandler handler, const PacketRegistration& registration = {});

/// The record size that the last registration of the id gave, 0 when it gave none or the id has no handler.
std::size_t RegisteredRecordSize(std::int32_t packetId);

/// The registration with a record size of at least `size`, or of the size of `Record`.
inline PacketRegistration WithRecordSize(PacketRegistration registration, std::size_t size)
{
    registration.recordSize = std::max(registration.recordSize, size);
    return registration;
}
template <GamePacket Record>
PacketRegistration WithRecordSize(const PacketRegistration& registration)
{
    return WithRecordSize(registration, sizeof(Record));
}

template <GamePacket Record>
bool RegisterPacket(std::function<void(int serverId, const Record& packet)> handler,
                    const PacketRegistration& registration = {})
{
    return RegisterRawPacket(
        Record::kPGId,
        [handler = std::move(handler)](int serverId, ByteView packet) {
            if (const std::optional<Record> record = ReadPacket<Record>(packet))
                handler(serverId, *record);
        },
        WithRecordSize<Record>(registration));
}

/// For a record that the server may send short: a packet from `minSize` bytes is taken, and the fields that it does
/// not reach read as zeros. Shorter packets, another id or a failed Check are dropped as ReadPacket drops them.
template <GamePacket Record>
std::optional<Record> ReadPacketFrom(ByteView packet, std::size_t minSize)
{
    if (packet.size() < minSize || packet.size() < sizeof(std::int32_t)) {
        ReportDroppedPacket(packet, "shorter than its record");
        return std::nullopt;
    }
    Record record;
    std::memset(&record, 0, sizeof(record));
    std::memcpy(&record, packet.data(), std::min(packet.size(), sizeof(record)));
    if (record.PGId != Record::kPGId) {
        ReportDroppedPacket(packet, "of another id");
        return std::nullopt;
    }
    if constexpr (CheckedGamePacket<Record>) {
        if (!record.Check()) {
            ReportDroppedPacket(packet, "with a field out of its bounds");
            return std::nullopt;
        }
    }
    return record;
}

template <GamePacket Record>
bool RegisterPacketFrom(std::size_t minSize, std::function<void(int serverId, const Record& packet)> handler,
                        const PacketRegistration& registration = {})
{
    return RegisterRawPacket(
        Record::kPGId,
        [minSize, handler = std::move(handler)](int serverId, ByteView packet) {
            if (const std::optional<Record> record = ReadPacketFrom<Record>(packet, minSize))
                handler(serverId, *record);
        },
        WithRecordSize<Record>(registration));
}

/// The one child object of a module, made by its Init and deleted by its Release. `Child` derives from the module's
/// base, which has a static `_Init` that registers the module's packets.
template <class Child>
class PacketModuleChild {
public:
    /// True when it made the child.
    static bool Init()
    {
        if (s_instance)
            return false;
        s_instance = new Child;
        Child::_Init();
        return true;
    }
    static bool Release()
    {
        delete s_instance;
        s_instance = nullptr;
        return true;
    }
    static Child* GetInstance() { return s_instance; }

private:
    static inline Child* s_instance = nullptr;
};

/// A row of the table of packet modules.
struct PacketModuleEntry {
    const char* name;
    bool (*init)();
    bool (*release)(); ///< null for the modules whose child is never deleted
};

/// Every module, in the order in which the network start-up makes them.
const std::vector<PacketModuleEntry>& PacketModules();
/// Makes the modules in their order. Answers how many were made.
int InitPacketModules();
/// Deletes the children of the modules that have a release, in the same order.
void ReleasePacketModules();
