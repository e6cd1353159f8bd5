#include "net/objnet/MessageFormat.h"

#include "engine/core/ByteWriter.h"

namespace objnet {
namespace {

constexpr std::uint16_t kControlMark = 0xFFFF;

std::uint8_t CheckByte(ByteView payload, std::uint16_t key)
{
    auto check = static_cast<std::uint8_t>(key);
    for (const std::uint8_t byte : payload)
        check ^= byte;
    return check;
}

void ApplyTable(std::span<std::uint8_t> body, std::uint16_t key)
{
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] ^= kScrambleTable[(key + i) % kScrambleTable.size()];
}

void SwapCheckByte(std::span<std::uint8_t> body, std::uint16_t key)
{
    std::swap(body.back(), body[key % body.size()]);
}

} // namespace

ByteBuffer MakeControlPayload(std::uint16_t value)
{
    return ByteWriter().Write(kControlMark).Write(value).Take();
}

bool IsControl(ByteView bytes)
{
    return ByteReader(bytes).Read<std::uint16_t>() == kControlMark;
}

std::optional<std::uint16_t> ControlValue(ByteView body)
{
    ByteReader in(body);
    in.Skip(sizeof kControlMark);
    const auto value = in.Read<std::uint16_t>();
    return in.Ok() ? std::optional(value) : std::nullopt;
}

ByteBuffer EncodeMessage(ByteView payload, std::uint16_t key)
{
    ByteBuffer message =
        ByteWriter().Write(static_cast<std::uint16_t>(payload.size() + 1)).Bytes(payload).Zeros(1).Take();
    if (key != kNoKey && !IsControl(payload)) {
        const std::span body = std::span(message).subspan(kLengthSize);
        body.back() = CheckByte(payload, key);
        ApplyTable(body, key);
        SwapCheckByte(body, key);
    }
    return message;
}

bool DecodeBody(ByteBuffer& body, std::uint16_t key)
{
    // A body of the check byte alone is an empty message, which a Send with no bytes makes.
    if (body.empty())
        return false;
    if (key != kNoKey) {
        SwapCheckByte(body, key);
        ApplyTable(body, key);
    }
    const std::uint8_t check = body.back();
    body.pop_back();
    return key == kNoKey || check == CheckByte(body, key);
}

} // namespace objnet
