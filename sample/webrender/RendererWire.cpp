#include "sample/webrender/RendererWire.h"

#include <algorithm>
#include <cstring>

namespace sample::webrender {

namespace {

using web::FromRenderer;
using web::ToRenderer;

constexpr std::size_t kPixelsAt = 20;
constexpr std::size_t kFieldUnits = 1024;
constexpr std::size_t kTwoTextsSize = 4108;
constexpr std::size_t kItemListHeader = 52;
constexpr std::size_t kItemSize = 4108;

void Put(ByteBuffer& buffer, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        buffer.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutSigned(ByteBuffer& buffer, std::int32_t value)
{
    Put(buffer, static_cast<std::uint32_t>(value));
}

void PutAt(ByteBuffer& buffer, std::size_t offset, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        buffer[offset++] = static_cast<std::uint8_t>(value >> shift);
}

void PutWide(ByteBuffer& buffer, std::u16string_view text)
{
    for (const char16_t unit : text) {
        buffer.push_back(static_cast<std::uint8_t>(unit));
        buffer.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    buffer.push_back(0);
    buffer.push_back(0);
}

/// A text in a field of 1024 code units at `offset`, cut to leave room for its zero.
void PutWideField(ByteBuffer& buffer, std::size_t offset, std::u16string_view text)
{
    text = text.substr(0, kFieldUnits - 1);
    for (const char16_t unit : text) {
        buffer[offset++] = static_cast<std::uint8_t>(unit);
        buffer[offset++] = static_cast<std::uint8_t>(unit >> 8);
    }
}

ByteBuffer Start(FromRenderer id)
{
    ByteBuffer buffer;
    Put(buffer, static_cast<std::uint32_t>(id));
    return buffer;
}

/// The fixed length of a client message, or 0 for one of its own length. Unknown ids are not in the table.
std::optional<std::size_t> FixedLength(std::uint32_t id)
{
    switch (static_cast<ToRenderer>(id)) {
    case ToRenderer::Mouse:
    case ToRenderer::Key: return 16;
    case ToRenderer::Text:
    case ToRenderer::LoadUrl:
    case ToRenderer::ObjectMethod: return 0;
    case ToRenderer::FocusView:
    case ToRenderer::ViewScale:
    case ToRenderer::RemoveView:
    case ToRenderer::ClearCookie: return 8;
    case ToRenderer::TextureReceived:
    case ToRenderer::Refresh:
    case ToRenderer::Ping: return 4;
    case ToRenderer::Resize:
    case ToRenderer::Reset:
    case ToRenderer::SelectMenuItem: return 12;
    }
    return std::nullopt;
}

/// The text from `offset` to its zero, which must lie inside the message.
std::optional<std::string> TerminatedText(ByteView message, std::size_t offset)
{
    if (offset >= message.size())
        return std::nullopt;
    const auto* start = message.data() + offset;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(start, 0, message.size() - offset));
    if (!end)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start));
}

} // namespace

std::optional<ClientMessage> ReadClientMessage(ByteView message, std::string& why)
{
    ByteReader in(message);
    const auto id = in.Read<std::uint32_t>();
    if (!in.Ok()) {
        why = "shorter than an id";
        return std::nullopt;
    }
    const auto fixed = FixedLength(id);
    if (!fixed) {
        why = "unknown id " + std::to_string(id);
        return std::nullopt;
    }
    if (*fixed != 0 && message.size() != *fixed) {
        why = "id " + std::to_string(id) + " of " + std::to_string(message.size()) + " bytes, not " +
              std::to_string(*fixed);
        return std::nullopt;
    }
    ClientMessage read;
    read.id = static_cast<ToRenderer>(id);
    for (std::size_t i = 0; i < 3 && in.Remaining() >= 4; ++i)
        read.values[i] = in.Read<std::int32_t>();

    const auto textAt = [&](std::size_t offset, std::string& into) {
        auto text = TerminatedText(message, offset);
        if (text)
            into = std::move(*text);
        return text.has_value();
    };
    switch (read.id) {
    case ToRenderer::Text:
        read.values[0] = read.values[1] = read.values[2] = 0;
        if (!textAt(4, read.text)) {
            why = "text without its zero";
            return std::nullopt;
        }
        break;
    case ToRenderer::LoadUrl:
        read.values[0] = read.values[1] = read.values[2] = 0;
        if (!textAt(5, read.text)) {
            why = "address without its zero";
            return std::nullopt;
        }
        break;
    case ToRenderer::ObjectMethod: {
        const std::int64_t objectLength = read.values[1];
        const std::int64_t methodLength = read.values[2];
        const std::int64_t end = 16 + objectLength + methodLength;
        if (message.size() < 16 || objectLength < 1 || methodLength < 1 ||
            end > static_cast<std::int64_t>(message.size()) || !textAt(16, read.text) ||
            read.text.size() + 1 != static_cast<std::size_t>(objectLength) ||
            !textAt(static_cast<std::size_t>(16 + objectLength), read.method) ||
            read.method.size() + 1 != static_cast<std::size_t>(methodLength)) {
            why = "object method whose lengths do not match its texts";
            return std::nullopt;
        }
        break;
    }
    default: break;
    }
    return read;
}

ByteBuffer EmptyMessage(FromRenderer id)
{
    return Start(id);
}

ByteBuffer NumberMessage(FromRenderer id, std::int32_t value)
{
    ByteBuffer buffer = Start(id);
    PutSigned(buffer, value);
    return buffer;
}

ByteBuffer FlagMessage(FromRenderer id, bool flag)
{
    ByteBuffer buffer = Start(id);
    buffer.push_back(flag ? 1 : 0);
    buffer.resize(8, 0);
    return buffer;
}

ByteBuffer ViewTextMessage(FromRenderer id, std::int32_t view, std::u16string_view text)
{
    ByteBuffer buffer = Start(id);
    PutSigned(buffer, view);
    PutWide(buffer, text);
    return buffer;
}

ByteBuffer TextMessage(std::u16string_view text)
{
    ByteBuffer buffer = Start(FromRenderer::Text);
    PutWide(buffer, text);
    return buffer;
}

ByteBuffer InputTextPositionMessage(std::int32_t x, std::int32_t y)
{
    ByteBuffer buffer = Start(FromRenderer::InputTextPosition);
    PutSigned(buffer, x);
    PutSigned(buffer, y);
    return buffer;
}

ByteBuffer NewViewMessage(std::int32_t view, bool external, std::u16string_view url)
{
    ByteBuffer buffer = Start(FromRenderer::NewView);
    PutSigned(buffer, view);
    buffer.push_back(external ? 1 : 0);
    buffer.push_back(0);
    PutWide(buffer, url);
    return buffer;
}

ByteBuffer BeginLoadingMessage(std::int32_t view, std::int32_t first, std::int32_t second, std::uint8_t firstFlag,
                               std::uint8_t secondFlag, std::u16string_view url)
{
    ByteBuffer buffer = Start(FromRenderer::BeginLoading);
    PutSigned(buffer, view);
    PutSigned(buffer, first);
    PutSigned(buffer, second);
    buffer.push_back(firstFlag);
    buffer.push_back(secondFlag);
    PutWide(buffer, url);
    return buffer;
}

ByteBuffer TwoTextsMessage(std::int32_t first, std::u16string_view firstText, std::int32_t second,
                           std::u16string_view secondText)
{
    ByteBuffer buffer = Start(FromRenderer::Message14);
    PutSigned(buffer, first);
    PutSigned(buffer, second);
    buffer.resize(kTwoTextsSize, 0);
    PutWideField(buffer, 12, firstText);
    PutWideField(buffer, 12 + kFieldUnits * 2, secondText);
    return buffer;
}

ByteBuffer LoadFinishMessage(std::int32_t view, std::u16string_view url)
{
    ByteBuffer buffer = Start(FromRenderer::LoadFinish);
    PutSigned(buffer, view);
    buffer.resize(16, 0);
    PutWide(buffer, url);
    return buffer;
}

ByteBuffer ItemListMessage(const web::ItemList& list)
{
    ByteBuffer buffer = Start(FromRenderer::ItemList);
    PutSigned(buffer, list.view);
    PutSigned(buffer, list.x);
    PutSigned(buffer, list.y);
    for (const std::int32_t value : list.values)
        PutSigned(buffer, value);
    Put(buffer, 0);
    Put(buffer, static_cast<std::uint32_t>(list.wideValue));
    Put(buffer, static_cast<std::uint32_t>(list.wideValue >> 32));
    PutSigned(buffer, list.extra);
    buffer.push_back(list.flag);
    buffer.resize(48, 0);
    Put(buffer, static_cast<std::uint32_t>(list.items.size()));
    buffer.resize(kItemListHeader + list.items.size() * kItemSize, 0);
    std::size_t at = kItemListHeader;
    for (const web::Item& item : list.items) {
        PutAt(buffer, at, static_cast<std::uint32_t>(item.id));
        PutWideField(buffer, at + 4, item.text);
        PutWideField(buffer, at + 4 + kFieldUnits * 2, item.secondText);
        PutAt(buffer, at + 4100, static_cast<std::uint32_t>(item.value));
        std::copy(std::begin(item.flags), std::end(item.flags),
                  buffer.begin() + static_cast<std::ptrdiff_t>(at + 4104));
        at += kItemSize;
    }
    return buffer;
}

ByteBuffer HoverItemMessage(std::int32_t view, ByteView first, ByteView second, const web::TypedValue& value)
{
    ByteBuffer block;
    PutSigned(block, value.type);
    switch (value.type) {
    case 1:
        Put(block, static_cast<std::uint32_t>(value.text.size()));
        block.insert(block.end(), value.text.begin(), value.text.end());
        break;
    case 2:
        Put(block, 4);
        PutSigned(block, value.integer);
        break;
    case 3:
        Put(block, 4);
        Put(block, value.word);
        break;
    case 4:
        Put(block, 8);
        Put(block, static_cast<std::uint32_t>(value.wide));
        Put(block, static_cast<std::uint32_t>(value.wide >> 32));
        break;
    default: Put(block, 0); break;
    }
    ByteBuffer buffer = Start(FromRenderer::HoverItem);
    PutSigned(buffer, view);
    Put(buffer, static_cast<std::uint32_t>(first.size()));
    Put(buffer, static_cast<std::uint32_t>(second.size()));
    Put(buffer, static_cast<std::uint32_t>(block.size()));
    buffer.insert(buffer.end(), first.begin(), first.end());
    buffer.insert(buffer.end(), second.begin(), second.end());
    buffer.insert(buffer.end(), block.begin(), block.end());
    return buffer;
}

ByteBuffer TextureMessage(std::int32_t width, std::int32_t height)
{
    const std::size_t imageSize = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4;
    ByteBuffer buffer = Start(FromRenderer::Texture);
    PutSigned(buffer, width);
    PutSigned(buffer, height);
    Put(buffer, static_cast<std::uint32_t>(imageSize));
    Put(buffer, 0);
    // The pixels, then four bytes that make the length the image size + 24.
    buffer.resize(kPixelsAt + imageSize + 4, 0);
    return buffer;
}

std::span<std::uint8_t> TexturePixels(ByteBuffer& message)
{
    if (message.size() < kPixelsAt + 4)
        return {};
    return std::span(message).subspan(kPixelsAt, message.size() - kPixelsAt - 4);
}

} // namespace sample::webrender
