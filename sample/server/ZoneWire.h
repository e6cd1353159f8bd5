#pragma once

#include "engine/core/ByteReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/// Small helpers with which the zone's features read the client's packets and write their answers at the offsets
/// that the records give. A read past the end gives zero, as the fixture needs no more care than that.
namespace sample::wire {

template <class T>
T ReadAt(ByteView bytes, std::size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

inline std::string TextAt(ByteView bytes, std::size_t offset, std::size_t size)
{
    if (offset >= bytes.size())
        return {};
    const auto field = bytes.subspan(offset, std::min(size, bytes.size() - offset));
    const auto end = std::ranges::find(field, std::uint8_t{0});
    return {field.begin(), end};
}

template <class T>
void WriteAt(ByteBuffer& bytes, std::size_t offset, const T& value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

inline void WriteTextAt(ByteBuffer& bytes, std::size_t offset, std::size_t size, std::string_view text)
{
    std::memset(bytes.data() + offset, 0, size);
    std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), size - 1));
}

/// A packet of nothing but its id.
inline ByteBuffer Only(std::int32_t id)
{
    ByteBuffer packet(sizeof id);
    WriteAt(packet, 0, id);
    return packet;
}

/// A line that the client writes into its chat as the system's, from no unit and in its own colour.
inline ByteBuffer ChatLine(std::string_view text)
{
    constexpr std::int32_t kSystemMessage = 161;
    constexpr std::size_t kTextAt = 20;
    ByteBuffer packet(kTextAt + text.size() + 1, 0);
    WriteAt(packet, 0, kSystemMessage);
    WriteAt(packet, 16, static_cast<std::int32_t>(text.size() + 1));
    std::memcpy(packet.data() + kTextAt, text.data(), text.size());
    return packet;
}

/// The line that says why a unit cannot be dealt with from where the player stands.
inline ByteBuffer TooFarLine(std::string_view name)
{
    return ChatLine(std::string(name) + " is too far away.");
}

} // namespace sample::wire
