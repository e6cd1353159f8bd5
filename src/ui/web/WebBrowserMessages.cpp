#include "ui/web/WebBrowserMessages.h"

#include <algorithm>
#include <cstring>

namespace web {

namespace {

constexpr std::size_t kTextureHeader = 24;
constexpr std::size_t kItemListHeader = 52;
constexpr std::size_t kItemSize = 4108;
constexpr std::size_t kItemTextUnits = 1024;

void Append(ByteBuffer& buffer, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        buffer.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendText(ByteBuffer& buffer, std::string_view text)
{
    buffer.insert(buffer.end(), text.begin(), text.end());
    buffer.push_back(0);
}

std::uint32_t Unsigned(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

} // namespace

ByteBuffer Message(ToRenderer id, std::initializer_list<std::int32_t> values)
{
    ByteBuffer buffer;
    Append(buffer, static_cast<std::uint32_t>(id));
    for (const std::int32_t value : values)
        Append(buffer, Unsigned(value));
    return buffer;
}

ByteBuffer TextMessage(std::string_view text)
{
    ByteBuffer buffer = Message(ToRenderer::Text);
    AppendText(buffer, text);
    buffer.resize(text.size() + 9, 0);
    return buffer;
}

ByteBuffer LoadUrlMessage(std::string_view url)
{
    ByteBuffer buffer = Message(ToRenderer::LoadUrl);
    buffer.push_back(0);
    AppendText(buffer, url);
    buffer.resize(url.size() + 9, 0);
    return buffer;
}

ByteBuffer ObjectMethodMessage(std::int32_t view, std::string_view object, std::string_view method)
{
    const auto objectLength = static_cast<std::int32_t>(object.size() + 1);
    const auto methodLength = static_cast<std::int32_t>(method.size() + 1);
    ByteBuffer buffer = Message(ToRenderer::ObjectMethod, {view, objectLength, methodLength});
    AppendText(buffer, object);
    AppendText(buffer, method);
    buffer.resize(20 + object.size() + 1 + method.size() + 1, 0);
    return buffer;
}

std::optional<std::uint32_t> MessageId(ByteView message)
{
    ByteReader in(message);
    const auto id = in.Read<std::uint32_t>();
    return in.Ok() ? std::optional(id) : std::nullopt;
}

std::optional<std::int32_t> ReadNumber(ByteView message, std::size_t offset)
{
    ByteReader in(message);
    in.Seek(offset);
    const auto value = in.Read<std::int32_t>();
    return in.Ok() ? std::optional(value) : std::nullopt;
}

std::optional<std::uint8_t> ReadByte(ByteView message, std::size_t offset)
{
    if (offset >= message.size())
        return std::nullopt;
    return message[offset];
}

std::u16string ReadWideText(ByteView message, std::size_t offset)
{
    std::u16string text;
    for (std::size_t at = offset; at + 1 < message.size(); at += 2) {
        const auto unit = static_cast<char16_t>(message[at] | (message[at + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

std::u16string ReadWideField(ByteView message, std::size_t offset, std::size_t units)
{
    if (offset >= message.size() || units == 0)
        return {};
    const std::size_t end = std::min(message.size(), offset + (units - 1) * 2);
    return ReadWideText(message.subspan(0, end), offset);
}

std::optional<Texture> ReadTexture(ByteView message)
{
    ByteReader in(message);
    in.Skip(4);
    Texture texture;
    texture.width = in.Read<std::int32_t>();
    texture.height = in.Read<std::int32_t>();
    const auto imageSize = in.Read<std::uint32_t>();
    texture.unchanged = in.Read<std::uint32_t>() != 0;
    if (!in.Ok() || message.size() != std::size_t{imageSize} + kTextureHeader)
        return std::nullopt;
    if (texture.width <= 0 || texture.height <= 0 || texture.width > kLargestPageSide ||
        texture.height > kLargestPageSide ||
        std::uint64_t{imageSize} != std::uint64_t(texture.width) * std::uint64_t(texture.height) * 4)
        return std::nullopt;
    // The pixels follow the flag; the message's last four bytes are not read.
    texture.pixels = in.Bytes(imageSize);
    return in.Ok() ? std::optional(texture) : std::nullopt;
}

std::optional<ItemList> ReadItemList(ByteView message)
{
    ByteReader in(message);
    in.Skip(4);
    ItemList list;
    list.view = in.Read<std::int32_t>();
    list.x = in.Read<std::int32_t>();
    list.y = in.Read<std::int32_t>();
    for (std::int32_t& value : list.values)
        value = in.Read<std::int32_t>();
    in.Skip(4);
    list.wideValue = in.Read<std::uint64_t>();
    list.extra = in.Read<std::int32_t>();
    list.flag = in.Read<std::uint8_t>();
    in.Seek(48);
    const auto count = in.Read<std::int32_t>();
    if (!in.Ok() || !in.Expect(count, kItemSize))
        return std::nullopt;
    for (std::int32_t index = 0; index < count; ++index) {
        const std::size_t at = kItemListHeader + static_cast<std::size_t>(index) * kItemSize;
        const ByteView bytes = message.subspan(at, kItemSize);
        Item item;
        item.id = *ReadNumber(bytes, 0);
        item.text = ReadWideField(bytes, 4, kItemTextUnits);
        item.secondText = ReadWideField(bytes, 4 + kItemTextUnits * 2, kItemTextUnits);
        item.value = *ReadNumber(bytes, 4100);
        std::memcpy(item.flags, bytes.data() + 4104, 3);
        list.items.push_back(std::move(item));
    }
    return list;
}

TypedValue ReadTypedValue(ByteView block)
{
    ByteReader in(block);
    TypedValue value;
    const auto type = in.Read<std::int32_t>();
    const auto size = in.Read<std::uint32_t>();
    if (!in.Ok())
        return value;
    // A value is never taken wider than its type, nor longer than its block.
    const ByteView bytes = block.subspan(8, std::min<std::size_t>(size, block.size() - 8));
    auto copy = [&bytes](void* target, std::size_t width) {
        if (bytes.size() < width)
            return false;
        std::memcpy(target, bytes.data(), width);
        return true;
    };
    bool ok = false;
    switch (type) {
    case 1:
        value.text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ok = true;
        break;
    case 2: ok = copy(&value.integer, 4); break;
    case 3: ok = copy(&value.word, 4); break;
    case 4: ok = copy(&value.wide, 8); break;
    default: break;
    }
    if (ok)
        value.type = type;
    return value;
}

std::optional<HoverItem> ReadHoverItem(ByteView message)
{
    ByteReader in(message);
    in.Skip(4);
    HoverItem hover;
    hover.view = in.Read<std::int32_t>();
    const auto firstLength = in.Read<std::uint32_t>();
    const auto secondLength = in.Read<std::uint32_t>();
    const auto thirdLength = in.Read<std::uint32_t>();
    hover.first = in.Bytes(firstLength);
    hover.second = in.Bytes(secondLength);
    const ByteView third = in.Bytes(thirdLength);
    if (!in.Ok())
        return std::nullopt;
    hover.value = ReadTypedValue(third);
    return hover;
}

std::optional<BeginLoading> ReadBeginLoading(ByteView message)
{
    ByteReader in(message);
    in.Skip(4);
    BeginLoading loading;
    loading.view = in.Read<std::int32_t>();
    loading.values[0] = in.Read<std::int32_t>();
    loading.values[1] = in.Read<std::int32_t>();
    loading.flags[0] = in.Read<std::uint8_t>();
    loading.flags[1] = in.Read<std::uint8_t>();
    if (!in.Ok())
        return std::nullopt;
    loading.text = ReadWideText(message, 18);
    return loading;
}

} // namespace web
