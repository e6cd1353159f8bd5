#pragma once

// The renderer's end of the messages between the client and the page renderer: reading what the client sends and
// building what the renderer answers. Nothing here knows the web engine, so that the bytes can be checked alone.

#include "engine/core/ByteReader.h"
#include "ui/web/WebBrowserMessages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sample::webrender {

/// One message from the client. Which fields hold something depends on the id:
///   Mouse: values kind, x, y; Key: down, virtual key, scan code; FocusView, RemoveView: the view; ViewScale: the
///   value; Resize: width, height; SelectMenuItem: first, second; ClearCookie: the value; Text: the text; LoadUrl:
///   the address; ObjectMethod: view, the object's and the method's names.
struct ClientMessage {
    web::ToRenderer id = web::ToRenderer::Ping;
    std::int32_t values[3]{};
    std::string text;
    std::string method;
};

/// Reads one pipe message. Nothing, with the reason in `why`, for a message that is too short, has an unknown id,
/// has another length than its id fixes, or lacks the zero that ends one of its texts. Never reads past the end.
std::optional<ClientMessage> ReadClientMessage(ByteView message, std::string& why);

/// Ping, close request: the id alone.
ByteBuffer EmptyMessage(web::FromRenderer id);
/// Cursor, focus tab, message 21: the id and one number.
ByteBuffer NumberMessage(web::FromRenderer id, std::int32_t value);
/// Input text on or off, and the flags 8, 9, 11 and 19: the id and one byte, padded to eight bytes.
ByteBuffer FlagMessage(web::FromRenderer id, bool flag);
/// Title: the view and the text. Document ready: the same layout, with the page's address.
ByteBuffer ViewTextMessage(web::FromRenderer id, std::int32_t view, std::u16string_view text);
/// Message 2: a text alone.
ByteBuffer TextMessage(std::u16string_view text);
ByteBuffer InputTextPositionMessage(std::int32_t x, std::int32_t y);
ByteBuffer NewViewMessage(std::int32_t view, bool external, std::u16string_view url);
ByteBuffer BeginLoadingMessage(std::int32_t view, std::int32_t first, std::int32_t second, std::uint8_t firstFlag,
                               std::uint8_t secondFlag, std::u16string_view url);
/// Two numbers and two texts of fixed fields, each cut to 1023 code units.
ByteBuffer TwoTextsMessage(std::int32_t first, std::u16string_view firstText, std::int32_t second,
                           std::u16string_view secondText);
ByteBuffer LoadFinishMessage(std::int32_t view, std::u16string_view url);
/// The list's texts are cut to 1023 code units each.
ByteBuffer ItemListMessage(const web::ItemList& list);
/// The typed value is written as its type says: 1 the text, 2 the integer, 3 the word, 4 the wide value.
ByteBuffer HoverItemMessage(std::int32_t view, ByteView first, ByteView second, const web::TypedValue& value);

/// A picture message of that size, its pixels zero, to be filled through TexturePixels.
ByteBuffer TextureMessage(std::int32_t width, std::int32_t height);
std::span<std::uint8_t> TexturePixels(ByteBuffer& message);

} // namespace sample::webrender
