#pragma once

// The messages between the client and the web-page renderer. Each is one pipe message that starts with its id, a
// 32-bit little-endian number; every number is one of those, and its offsets count from the start of the message.
// Texts from the client are its own bytes, ending with a zero; texts from the renderer are UTF-16.

#include "engine/core/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

/// Messages to the renderer.
enum class ToRenderer : std::uint32_t {
    Mouse = 0,
    Key = 1,
    Text = 2,
    LoadUrl = 3,
    FocusView = 4,
    TextureReceived = 5,
    Refresh = 6,
    Ping = 9,
    ViewScale = 10,
    Resize = 11,
    Reset = 12,
    RemoveView = 13,
    SelectMenuItem = 14,
    ObjectMethod = 16,
    ClearCookie = 17,
};

/// Messages from the renderer.
enum class FromRenderer : std::uint32_t {
    Title = 1,
    Text = 2,
    InputTextPosition = 3,
    Cursor = 4,
    Texture = 5,
    EnableInputText = 6,
    NewView = 7,
    Message8 = 8,
    Message9 = 9,
    Ping = 10,
    OpenExternal = 11,
    CloseRequest = 12,
    BeginLoading = 13,
    Message14 = 14,
    LoadFinish = 15,
    DocReady = 16,
    FocusTab = 18,
    Message19 = 19,
    ItemList = 20,
    Message21 = 21,
    HoverItem = 22,
};

enum class MouseKind : std::int32_t { Move = 0, Released = 3, Pressed = 4, Wheel = 5 };

/// The size of a page picture that the client takes. Larger ones are dropped.
inline constexpr std::int32_t kLargestPageSide = 8192;

ByteBuffer Message(ToRenderer id, std::initializer_list<std::int32_t> values = {});
/// Text: the text and its zero, then four bytes of padding.
ByteBuffer TextMessage(std::string_view text);
/// A zero byte, the address and its zero, then three bytes of padding.
ByteBuffer LoadUrlMessage(std::string_view url);
/// The view, each text's length with its zero, the two texts with their zeros, then four bytes of padding.
ByteBuffer ObjectMethodMessage(std::int32_t view, std::string_view object, std::string_view method);

/// The id of a message; none for one shorter than an id.
std::optional<std::uint32_t> MessageId(ByteView message);

struct Texture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool unchanged = false;
    ByteView pixels; ///< Red, green, blue and alpha, four bytes a pixel.
};

struct Item {
    std::int32_t id = 0;
    std::u16string text;
    std::u16string secondText;
    std::int32_t value = 0;
    std::uint8_t flags[3]{};
};

struct ItemList {
    std::int32_t view = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t values[3]{};
    std::uint64_t wideValue = 0;
    std::int32_t extra = 0;
    std::uint8_t flag = 0;
    std::vector<Item> items;
};

/// What the third block of a hover message holds: 1 a text, 2 an integer, 3 four bytes, 4 eight bytes; 0 nothing.
struct TypedValue {
    std::string text;
    std::int32_t integer = 0;
    std::uint64_t wide = 0;
    std::uint32_t word = 0;
    std::int32_t type = 0;
};

struct HoverItem {
    std::int32_t view = 0;
    ByteView first;
    ByteView second;
    TypedValue value;
};

struct BeginLoading {
    std::int32_t view = 0;
    std::int32_t values[2]{};
    std::uint8_t flags[2]{};
    std::u16string text;
};

// Readers of what the renderer sends. None reads past the message's end, and each answers nothing for one that is
// too short or that counts more than it holds.

/// Only a message exactly as long as its picture, of the width and height that it gives.
std::optional<Texture> ReadTexture(ByteView message);
std::optional<ItemList> ReadItemList(ByteView message);
std::optional<HoverItem> ReadHoverItem(ByteView message);
std::optional<BeginLoading> ReadBeginLoading(ByteView message);
TypedValue ReadTypedValue(ByteView block);
/// A UTF-16 text from `offset` to its zero or the end of the message.
std::u16string ReadWideText(ByteView message, std::size_t offset);
/// A UTF-16 field of `units` code units, whose last is taken as zero.
std::u16string ReadWideField(ByteView message, std::size_t offset, std::size_t units);
/// The 32-bit number at `offset`; none past the end.
std::optional<std::int32_t> ReadNumber(ByteView message, std::size_t offset);
std::optional<std::uint8_t> ReadByte(ByteView message, std::size_t offset);

} // namespace web
