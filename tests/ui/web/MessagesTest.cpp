#include "support/Mutation.h"
#include "ui/web/WebBrowserMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

ByteBuffer Bytes(std::initializer_list<int> values)
{
    ByteBuffer bytes;
    for (const int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

void Put(ByteBuffer& buffer, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        buffer.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutWide(ByteBuffer& buffer, std::u16string_view text, std::size_t units)
{
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = i < text.size() ? text[i] : u'\0';
        buffer.push_back(static_cast<std::uint8_t>(unit));
        buffer.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

ByteBuffer TextureMessage(std::uint32_t width, std::uint32_t height, std::uint32_t imageSize, std::size_t pixels)
{
    ByteBuffer message;
    for (const std::uint32_t value : {5u, width, height, imageSize, 0u})
        Put(message, value);
    message.resize(message.size() + pixels, 0x7F);
    // Four bytes after the pixels make the length: the image size + 24.
    Put(message, 0);
    return message;
}

TEST(WebMessages, ClientMessagesAreLaidOutByteForByte)
{
    EXPECT_EQ(web::LoadUrlMessage("about:blank"),
              Bytes({3, 0, 0, 0, 0, 'a', 'b', 'o', 'u', 't', ':', 'b', 'l', 'a', 'n', 'k', 0, 0, 0, 0}));
    EXPECT_EQ(web::TextMessage("hi"), Bytes({2, 0, 0, 0, 'h', 'i', 0, 0, 0, 0, 0}));
    EXPECT_EQ(web::ObjectMethodMessage(7, "game", "go"),
              Bytes({16, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 'g', 'a', 'm', 'e', 0, 'g', 'o', 0, 0, 0, 0, 0}));
    EXPECT_EQ(web::Message(web::ToRenderer::Mouse, {5, -120, 0}),
              Bytes({0, 0, 0, 0, 5, 0, 0, 0, 0x88, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    // Every fixed message with its id, as the wire numbers them.
    using web::ToRenderer;
    const std::pair<ByteBuffer, ByteBuffer> fixed[] = {
        {web::Message(ToRenderer::Key, {1, 8, 14}), Bytes({1, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 14, 0, 0, 0})},
        {web::Message(ToRenderer::FocusView, {3}), Bytes({4, 0, 0, 0, 3, 0, 0, 0})},
        {web::Message(ToRenderer::TextureReceived), Bytes({5, 0, 0, 0})},
        {web::Message(ToRenderer::Refresh), Bytes({6, 0, 0, 0})},
        {web::Message(ToRenderer::Ping), Bytes({9, 0, 0, 0})},
        {web::Message(ToRenderer::ViewScale, {150}), Bytes({10, 0, 0, 0, 150, 0, 0, 0})},
        {web::Message(ToRenderer::Resize, {1016, 655}), Bytes({11, 0, 0, 0, 0xF8, 3, 0, 0, 0x8F, 2, 0, 0})},
        {web::Message(ToRenderer::Reset, {0, 0}), Bytes({12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {web::Message(ToRenderer::RemoveView, {2}), Bytes({13, 0, 0, 0, 2, 0, 0, 0})},
        {web::Message(ToRenderer::SelectMenuItem, {2, 1}), Bytes({14, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0})},
        {web::Message(ToRenderer::ClearCookie, {1}), Bytes({17, 0, 0, 0, 1, 0, 0, 0})},
    };
    for (const auto& [built, expected] : fixed)
        EXPECT_EQ(built, expected) << "message " << int(expected[0]);
}

TEST(WebMessages, ATextureIsTakenOnlyWhenItsSizesAgree)
{
    const auto texture = web::ReadTexture(TextureMessage(640, 480, 640 * 480 * 4, 640 * 480 * 4));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 640);
    EXPECT_EQ(texture->height, 480);
    EXPECT_EQ(texture->pixels.size(), 640u * 480u * 4u);
    {
        // The first pixel starts right after the flag, at offset 20.
        ByteBuffer message = TextureMessage(2, 1, 8, 8);
        for (std::size_t i = 0; i < 8; ++i)
            message[20 + i] = static_cast<std::uint8_t>(i + 1);
        const auto small = web::ReadTexture(message);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->pixels.size(), 8u);
        EXPECT_EQ(small->pixels[0], 1);
        EXPECT_EQ(small->pixels[7], 8);
    }
    EXPECT_FALSE(web::ReadTexture(TextureMessage(640, 480, 640 * 480 * 4, 640 * 480 * 4 - 1))) << "too short";
    EXPECT_FALSE(web::ReadTexture(TextureMessage(640, 480, 640 * 480 * 4, 640 * 480 * 4 + 1))) << "too long";
    EXPECT_FALSE(web::ReadTexture(TextureMessage(64, 48, 16, 16))) << "an image smaller than its sizes";
    EXPECT_FALSE(web::ReadTexture(TextureMessage(0, 4, 0, 0)));
    EXPECT_FALSE(web::ReadTexture(TextureMessage(0x40000001, 4, 16, 16))) << "sizes whose product wraps";
    EXPECT_FALSE(web::ReadTexture(Bytes({5, 0, 0, 0, 1})));
}

TEST(WebMessages, FixedTextsEndAtTheirLastUnit)
{
    ByteBuffer message;
    Put(message, 14);
    Put(message, 1);
    Put(message, 2);
    PutWide(message, std::u16string(1024, u'a'), 1024);
    PutWide(message, u"short", 1024);
    ASSERT_EQ(message.size(), 4108u);
    EXPECT_EQ(web::ReadWideField(message, 12, 1024).size(), 1023u);
    EXPECT_EQ(web::ReadWideField(message, 2060, 1024), u"short");
    EXPECT_EQ(web::ReadWideField(ByteView(message).first(20), 12, 1024), u"aaaa") << "cut off by the message";
    EXPECT_EQ(web::ReadWideText(Bytes({1, 0, 0, 0, 'h', 0, 'i'}), 4), u"h") << "half a unit is not read";
}

TEST(WebMessages, HoverValuesAreReadByType)
{
    ByteBuffer message;
    for (const std::uint32_t value : {22u, 3u, 3u, 5u, 12u})
        Put(message, value);
    message.insert(message.end(), {'a', 'b', 'c', '1', '2', '3', '4', '5'});
    for (const std::uint32_t value : {2u, 4u, 4242u})
        Put(message, value);
    const auto hover = web::ReadHoverItem(message);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->view, 3);
    EXPECT_EQ(AsText(hover->first), "abc");
    EXPECT_EQ(AsText(hover->second), "12345");
    EXPECT_EQ(hover->value.type, 2);
    EXPECT_EQ(hover->value.integer, 4242);

    ByteBuffer wide;
    for (const std::uint32_t value : {4u, 64u, 1u, 2u})
        Put(wide, value);
    EXPECT_EQ(web::ReadTypedValue(wide).wide, 0x200000001u) << "a size beyond the type's width is not copied";
    ByteBuffer shortValue;
    for (const std::uint32_t value : {4u, 8u, 1u})
        Put(shortValue, value);
    EXPECT_EQ(web::ReadTypedValue(shortValue).type, 0) << "eight bytes are not there";
    ByteBuffer text;
    for (const std::uint32_t value : {1u, 100u})
        Put(text, value);
    text.insert(text.end(), {'x', 'y'});
    EXPECT_EQ(web::ReadTypedValue(text).text, "xy");

    ByteBuffer tooLong;
    for (const std::uint32_t value : {22u, 3u, 3u, 5u, 1000u})
        Put(tooLong, value);
    EXPECT_FALSE(web::ReadHoverItem(tooLong));
}

TEST(WebMessages, ItemListsHoldWhatTheyCount)
{
    ByteBuffer message;
    // The header by its offsets: view 4, x 8, y 12, three numbers 16 to 24, four bytes not read, eight bytes at 32,
    // a number at 40, a byte at 44, the count at 48.
    for (const std::uint32_t value :
         {20u, 1u, 10u, 20u, 31u, 32u, 33u, 0xEEEEEEEEu, 0x05060708u, 0x01020304u, 41u, 0x2Du, 1u})
        Put(message, value);
    ASSERT_EQ(message.size(), 52u);
    Put(message, 77);
    PutWide(message, u"Sword", 1024);
    PutWide(message, u"tip", 1024);
    Put(message, 5);
    message.insert(message.end(), {1, 2, 3, 0});
    const auto list = web::ReadItemList(message);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->x, 10);
    EXPECT_EQ(list->y, 20);
    ASSERT_EQ(list->items.size(), 1u);
    EXPECT_EQ(list->items[0].id, 77);
    EXPECT_EQ(list->items[0].text, u"Sword");
    EXPECT_EQ(list->view, 1);
    EXPECT_THAT(list->values, ElementsAre(31, 32, 33));
    EXPECT_EQ(list->wideValue, 0x0102030405060708u);
    EXPECT_EQ(list->extra, 41);
    EXPECT_EQ(list->flag, 0x2D);
    EXPECT_EQ(list->items[0].secondText, u"tip");
    EXPECT_EQ(list->items[0].value, 5);
    EXPECT_THAT(list->items[0].flags, ElementsAre(1, 2, 3));
    message[48] = 2;
    EXPECT_FALSE(web::ReadItemList(message)) << "two items counted, one there";
}

TEST(WebMessages, DamagedMessagesAreNeverReadPastTheirEnd)
{
    ByteBuffer list;
    for (const std::uint32_t value : {20u, 1u, 10u, 20u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 1u})
        Put(list, value);
    list.resize(52 + 4108, 0x41);
    ByteBuffer hover;
    for (const std::uint32_t value : {22u, 3u, 2u, 2u, 12u, 0x4141u, 2u, 4u, 9u})
        Put(hover, value);
    ByteBuffer loading;
    for (const std::uint32_t value : {13u, 1u, 2u, 3u})
        Put(loading, value);
    loading.insert(loading.end(), {1, 1, 'a', 0, 0, 0});
    for (const ByteBuffer& fixture : {TextureMessage(4, 2, 32, 32), list, hover, loading})
        ForEachDamagedCopy(fixture, [](std::span<const std::uint8_t> bytes) {
            static_cast<void>(web::ReadTexture(bytes));
            static_cast<void>(web::ReadItemList(bytes));
            static_cast<void>(web::ReadHoverItem(bytes));
            static_cast<void>(web::ReadBeginLoading(bytes));
            static_cast<void>(web::ReadWideText(bytes, 8));
            static_cast<void>(web::ReadWideField(bytes, 12, 1024));
        });
}

} // namespace
