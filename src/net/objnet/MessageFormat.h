#pragma once

#include "engine/core/ByteReader.h"

#include <array>
#include <optional>

/// A manager's message is a 16-bit length and a body of that many bytes: the payload, then a check byte.
namespace objnet {

constexpr std::uint16_t kNoKey = 0;
constexpr std::size_t kLengthSize = 2;

/// The values of control messages, except on a connection that waits for its key.
constexpr std::uint16_t kPing = 0;
constexpr std::uint16_t kStartPinging = 1;
constexpr std::size_t kControlBodySize = 5;

/// Both ends of a keyed connection must have the same table.
inline constexpr std::array<std::uint8_t, 16> kScrambleTable = {0x3C, 0xA1, 0x58, 0xD7, 0x0E, 0x92, 0x6B, 0xE4,
                                                                0x19, 0xB6, 0x4D, 0x83, 0x7A, 0xC5, 0x20, 0x9F};

ByteBuffer MakeControlPayload(std::uint16_t value);
/// Whether a body or a payload starts with the mark of a control message. Those are never scrambled.
bool IsControl(ByteView bytes);
/// Nothing when the body is too short to hold one.
std::optional<std::uint16_t> ControlValue(ByteView body);

/// The whole message, as it goes on the wire.
ByteBuffer EncodeMessage(ByteView payload, std::uint16_t key);
/// Turns the body of a data message into its payload. False when that is empty or fails its check.
bool DecodeBody(ByteBuffer& body, std::uint16_t key);

} // namespace objnet
