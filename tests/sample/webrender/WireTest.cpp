#include "platform/sockets/MessagePipe.h"
#include "sample/webrender/RendererOptions.h"
#include "sample/webrender/RendererWire.h"
#include "ui/web/WebBrowserMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace sample::webrender;
using web::FromRenderer;
using web::ToRenderer;

namespace {

ByteBuffer Bytes(std::initializer_list<int> values)
{
    ByteBuffer bytes;
    for (const int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::uint32_t WordAt(const ByteBuffer& message, std::size_t offset)
{
    return static_cast<std::uint32_t>(message.at(offset) | message.at(offset + 1) << 8 | message.at(offset + 2) << 16 |
                                      message.at(offset + 3) << 24);
}

} // namespace

TEST(RendererWire, SmallRendererMessagesAreLaidOutByteForByte)
{
    struct Case {
        ByteBuffer built;
        ByteBuffer expected;
    };
    const Case cases[] = {
        {EmptyMessage(FromRenderer::Ping), Bytes({10, 0, 0, 0})},
        {EmptyMessage(FromRenderer::CloseRequest), Bytes({12, 0, 0, 0})},
        {NumberMessage(FromRenderer::Cursor, 5), Bytes({4, 0, 0, 0, 5, 0, 0, 0})},
        {NumberMessage(FromRenderer::FocusTab, 3), Bytes({18, 0, 0, 0, 3, 0, 0, 0})},
        {NumberMessage(FromRenderer::Message21, -1), Bytes({21, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {FlagMessage(FromRenderer::EnableInputText, true), Bytes({6, 0, 0, 0, 1, 0, 0, 0})},
        {FlagMessage(FromRenderer::Message8, false), Bytes({8, 0, 0, 0, 0, 0, 0, 0})},
        {FlagMessage(FromRenderer::Message9, true), Bytes({9, 0, 0, 0, 1, 0, 0, 0})},
        {FlagMessage(FromRenderer::OpenExternal, false), Bytes({11, 0, 0, 0, 0, 0, 0, 0})},
        {FlagMessage(FromRenderer::Message19, true), Bytes({19, 0, 0, 0, 1, 0, 0, 0})},
        {ViewTextMessage(FromRenderer::Title, 1, u"Hi"), Bytes({1, 0, 0, 0, 1, 0, 0, 0, 'H', 0, 'i', 0, 0, 0})},
        {ViewTextMessage(FromRenderer::DocReady, 2, u"\u00e9"), Bytes({16, 0, 0, 0, 2, 0, 0, 0, 0xE9, 0, 0, 0})},
        {TextMessage(u"a"), Bytes({2, 0, 0, 0, 'a', 0, 0, 0})},
        {InputTextPositionMessage(10, -2), Bytes({3, 0, 0, 0, 10, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {NewViewMessage(2, true, u"h"), Bytes({7, 0, 0, 0, 2, 0, 0, 0, 1, 0, 'h', 0, 0, 0})},
        {BeginLoadingMessage(1, 2, 3, 4, 5, u"x"),
         Bytes({13, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 5, 'x', 0, 0, 0})},
        {LoadFinishMessage(1, u"u"), Bytes({15, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'u', 0, 0, 0})},
        {TextureMessage(1, 1),
         Bytes({5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << "message " << WordAt(c.expected, 0);
}

TEST(RendererWire, TheClientReadsWhatTheRendererBuilds)
{
    // A picture: the first pixel right after the flag, and four bytes more than the image.
    ByteBuffer picture = TextureMessage(3, 2);
    ASSERT_EQ(picture.size(), 3u * 2u * 4u + 24u);
    std::span<std::uint8_t> pixels = TexturePixels(picture);
    ASSERT_EQ(pixels.size(), 24u);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(picture[20], 1);
    const auto texture = web::ReadTexture(picture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_FALSE(texture->unchanged);
    EXPECT_TRUE(std::equal(texture->pixels.begin(), texture->pixels.end(), pixels.begin(), pixels.end()));
    EXPECT_EQ(TextureMessage(640, 480).size(), 640u * 480u * 4u + 24u);
    EXPECT_EQ(WordAt(TextureMessage(640, 480), 12), 640u * 480u * 4u);

    const auto loading = web::ReadBeginLoading(BeginLoadingMessage(4, 7, 8, 1, 0, u"http://a/"));
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->view, 4);
    EXPECT_EQ(loading->values[0], 7);
    EXPECT_EQ(loading->values[1], 8);
    EXPECT_EQ(loading->flags[0], 1);
    EXPECT_EQ(loading->text, u"http://a/");
    EXPECT_EQ(web::ReadWideText(NewViewMessage(3, false, u"http://b/"), 10), u"http://b/");
    EXPECT_EQ(web::ReadWideText(LoadFinishMessage(3, u"http://c/"), 16), u"http://c/");
}

TEST(RendererWire, TwoTextsFillFixedFieldsAndAreCutToTheirLastUnit)
{
    const ByteBuffer message = TwoTextsMessage(1, u"ok", 2, u"");
    ASSERT_EQ(message.size(), 4108u);
    EXPECT_EQ(WordAt(message, 0), 14u);
    EXPECT_EQ(WordAt(message, 4), 1u);
    EXPECT_EQ(WordAt(message, 8), 2u);
    EXPECT_EQ(message[12], 'o');
    EXPECT_EQ(message[14], 'k');
    EXPECT_EQ(message[16], 0);
    EXPECT_EQ(web::ReadWideField(message, 12, 1024), u"ok");
    const std::u16string full(1024, u'w');
    const ByteBuffer cut = TwoTextsMessage(0, full, 0, full);
    EXPECT_EQ(web::ReadWideField(cut, 12, 1024).size(), 1023u);
    EXPECT_EQ(web::ReadWideField(cut, 2060, 1024).size(), 1023u);
    EXPECT_EQ(cut[12 + 1023 * 2], 0) << "the first text keeps its zero";
}

TEST(RendererWire, AnItemListHasItsHeaderAndItemsAtTheirOffsets)
{
    web::ItemList list;
    list.view = 1;
    list.x = 10;
    list.y = -20;
    list.values[0] = 30;
    list.values[1] = 40;
    list.values[2] = 1;
    list.wideValue = 0x0102030405060708;
    list.extra = 2;
    list.flag = 9;
    list.items.push_back({.id = 0, .text = u"Sword", .secondText = u"tip", .value = 5, .flags = {1, 0, 0}});
    list.items.push_back({.id = 1, .text = u"Shield", .secondText = {}, .value = 0, .flags = {1, 1, 0}});
    const ByteBuffer message = ItemListMessage(list);
    ASSERT_EQ(message.size(), 52u + 2u * 4108u);
    EXPECT_EQ(WordAt(message, 0), 20u);
    EXPECT_EQ(WordAt(message, 8), 10u);
    EXPECT_EQ(WordAt(message, 12), static_cast<std::uint32_t>(-20));
    EXPECT_EQ(WordAt(message, 4), 1u);
    EXPECT_EQ(WordAt(message, 16), 30u);
    EXPECT_EQ(WordAt(message, 20), 40u);
    EXPECT_EQ(WordAt(message, 24), 1u);
    EXPECT_EQ(WordAt(message, 28), 0u);
    EXPECT_EQ(WordAt(message, 40), 2u);
    EXPECT_EQ(WordAt(message, 32), 0x05060708u);
    EXPECT_EQ(WordAt(message, 36), 0x01020304u);
    EXPECT_EQ(message[44], 9);
    EXPECT_EQ(WordAt(message, 48), 2u);
    EXPECT_EQ(message[52 + 4], 'S');
    EXPECT_EQ(message[52 + 2052], 't');
    EXPECT_EQ(WordAt(message, 52 + 4100), 5u);
    EXPECT_EQ(ByteBuffer(message.begin() + 52 + 4104, message.begin() + 52 + 4108), Bytes({1, 0, 0, 0}));
    EXPECT_EQ(WordAt(message, 52 + 4108), 1u) << "the second item's id";
    EXPECT_EQ(message[52 + 4108 + 4105], 1) << "the second item is the chosen one";

    const auto read = web::ReadItemList(message);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items.size(), 2u);
    EXPECT_EQ(read->items[1].text, u"Shield");
    EXPECT_EQ(read->items[0].secondText, u"tip");
    EXPECT_EQ(read->wideValue, list.wideValue);
}

TEST(RendererWire, AHoverMessageCarriesItsBlocksAndATypedValue)
{
    const std::string object("game\0", 5);
    const std::string method("previewItem\0", 12);
    web::TypedValue integer;
    integer.type = 2;
    integer.integer = 42;
    const ByteBuffer message = HoverItemMessage(1, AsBytes(object), AsBytes(method), integer);
    ASSERT_EQ(message.size(), 20u + 5u + 12u + 12u);
    EXPECT_EQ(WordAt(message, 0), 22u);
    EXPECT_EQ(WordAt(message, 4), 1u);
    EXPECT_EQ(WordAt(message, 8), 5u);
    EXPECT_EQ(WordAt(message, 12), 12u);
    EXPECT_EQ(WordAt(message, 16), 12u);
    EXPECT_EQ(ByteBuffer(message.end() - 12, message.end()), Bytes({2, 0, 0, 0, 4, 0, 0, 0, 42, 0, 0, 0}));
    const auto read = web::ReadHoverItem(message);
    ASSERT_TRUE(read);
    EXPECT_EQ(AsText(read->first), object);
    EXPECT_EQ(AsText(read->second), method);
    EXPECT_EQ(read->value.type, 2);
    EXPECT_EQ(read->value.integer, 42);

    // The other types, each read back as it was written.
    web::TypedValue text;
    text.type = 1;
    text.text = "sword";
    web::TypedValue word;
    word.type = 3;
    word.word = 1;
    web::TypedValue wide;
    wide.type = 4;
    wide.wide = 0x1122334455667788;
    // The third block of each: its type, its size and its bytes.
    const std::pair<const web::TypedValue*, ByteBuffer> blocks[] = {
        {&text, Bytes({1, 0, 0, 0, 5, 0, 0, 0, 's', 'w', 'o', 'r', 'd'})},
        {&word, Bytes({3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0})},
        {&wide, Bytes({4, 0, 0, 0, 8, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11})},
    };
    for (const auto& [value, block] : blocks) {
        const ByteBuffer built = HoverItemMessage(2, AsBytes("abc"), AsBytes("defgh"), *value);
        EXPECT_EQ(ByteBuffer(built.begin() + 20 + 3 + 5, built.end()), block) << value->type;
        EXPECT_EQ(WordAt(built, 16), block.size());
    }
    for (const web::TypedValue& value : {text, word, wide}) {
        const ByteBuffer built = HoverItemMessage(2, AsBytes("abc"), AsBytes("defgh"), value);
        const auto back = web::ReadHoverItem(built);
        ASSERT_TRUE(back) << value.type;
        EXPECT_EQ(back->value.type, value.type);
        EXPECT_EQ(back->value.text, value.text);
        EXPECT_EQ(back->value.word, value.word);
        EXPECT_EQ(back->value.wide, value.wide);
        EXPECT_EQ(AsText(back->second), "defgh");
    }
}

TEST(RendererWire, ClientMessagesAreReadWithTheirFields)
{
    struct Case {
        ByteBuffer message;
        ToRenderer id;
        std::int32_t values[3];
        std::string text;
        std::string method;
    };
    const Case cases[] = {
        {web::Message(ToRenderer::Mouse, {0, 10, 20}), ToRenderer::Mouse, {0, 10, 20}, "", ""},
        {Bytes({0, 0, 0, 0, 5, 0, 0, 0, 0x88, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), ToRenderer::Mouse, {5, -120, 0}, "", ""},
        {web::Message(ToRenderer::Key, {1, 8, 14}), ToRenderer::Key, {1, 8, 14}, "", ""},
        {Bytes({2, 0, 0, 0, 'h', 'i', 0, 0, 0, 0, 0}), ToRenderer::Text, {}, "hi", ""},
        {web::LoadUrlMessage("about:blank"), ToRenderer::LoadUrl, {}, "about:blank", ""},
        {Bytes({3, 0, 0, 0, 0, 'a', 0, 0, 0, 0}), ToRenderer::LoadUrl, {}, "a", ""},
        {web::Message(ToRenderer::FocusView, {3}), ToRenderer::FocusView, {3}, "", ""},
        {Bytes({5, 0, 0, 0}), ToRenderer::TextureReceived, {}, "", ""},
        {Bytes({6, 0, 0, 0}), ToRenderer::Refresh, {}, "", ""},
        {Bytes({9, 0, 0, 0}), ToRenderer::Ping, {}, "", ""},
        {web::Message(ToRenderer::ViewScale, {150}), ToRenderer::ViewScale, {150}, "", ""},
        {web::Message(ToRenderer::Resize, {1016, 655}), ToRenderer::Resize, {1016, 655}, "", ""},
        {web::Message(ToRenderer::Reset, {0, 0}), ToRenderer::Reset, {0, 0}, "", ""},
        {web::Message(ToRenderer::RemoveView, {2}), ToRenderer::RemoveView, {2}, "", ""},
        {web::Message(ToRenderer::SelectMenuItem, {2, 0}), ToRenderer::SelectMenuItem, {2, 0}, "", ""},
        {web::ObjectMethodMessage(7, "game", "previewItem"),
         ToRenderer::ObjectMethod,
         {7, 5, 12},
         "game",
         "previewItem"},
        {web::Message(ToRenderer::ClearCookie, {1}), ToRenderer::ClearCookie, {1}, "", ""},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto read = ReadClientMessage(c.message, why);
        ASSERT_TRUE(read) << "message " << WordAt(c.message, 0) << ": " << why;
        EXPECT_EQ(read->id, c.id);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read->values[i], c.values[i]) << "message " << WordAt(c.message, 0) << " value " << i;
        EXPECT_EQ(read->text, c.text);
        EXPECT_EQ(read->method, c.method);
    }
}

TEST(RendererWire, BadClientMessagesAreDroppedWithAReason)
{
    const ByteBuffer cases[] = {
        {},
        Bytes({9, 0, 0}),                             // shorter than an id
        Bytes({7, 0, 0, 0}),                          // no such id
        Bytes({15, 0, 0, 0}),                         // no such id
        Bytes({9, 0, 0, 0, 0, 0, 0, 0}),              // a ping of eight bytes
        Bytes({0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0}), // a mouse message without its y
        Bytes({4, 0, 0, 0, 1, 0}),                    // a view cut short
        Bytes({2, 0, 0, 0, 'a', 'b'}),                // a text without its zero
        Bytes({3, 0, 0, 0}),                          // an address without its zero byte or text
        Bytes({16, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0, 'g', 0, 0, 0, 0, 0}), // lengths past the end
        Bytes(
            {16, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 'g', 0, 'x', 'm', 0}), // a length that is not the text's
        Bytes({16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),                    // empty lengths
    };
    for (const ByteBuffer& message : cases) {
        std::string why;
        EXPECT_FALSE(ReadClientMessage(message, why)) << message.size() << " bytes";
        EXPECT_FALSE(why.empty());
    }
}

TEST(RendererWire, TheCommandLineIsTakenOnlyWhole)
{
    std::string why;
    const auto options = ParseOptions({"-pid", "123", "-cid", "7f3a_1", "-w", "808", "-h", "660"}, why);
    ASSERT_TRUE(options) << why;
    EXPECT_EQ(options->clientProcess, 123);
    EXPECT_EQ(options->width, 808);
    EXPECT_EQ(options->height, 660);
    EXPECT_EQ(options->PipeName(), "ZANT_WEBBROWSER_PIPE_123_7f3a_1");

    const std::vector<std::vector<std::string_view>> bad = {
        {},
        {"-pid", "123", "-cid", "7f3a_1", "-w", "808"},
        {"-pid", "123", "-cid", "7f3a_1", "-w", "808", "-h"},
        {"-pid", "x", "-cid", "7f3a_1", "-w", "808", "-h", "660"},
        {"-pid", "0", "-cid", "7f3a_1", "-w", "808", "-h", "660"},
        {"-pid", "123", "-cid", "../../etc_1", "-w", "808", "-h", "660"},
        {"-pid", "123", "-cid", "7f3a", "-w", "808", "-h", "660"},
        {"-pid", "123", "-cid", "7f3a_1/x", "-w", "808", "-h", "660"},
        {"-pid", "123", "-cid", "7f3a_1", "-w", "0", "-h", "660"},
        {"-pid", "123", "-cid", "7f3a_1", "-w", "808", "-h", "8193"},
        {"-pid", "123", "-cid", "7f3a_1", "-w", "808", "-w", "660"},
        {"-pid", "123", "-cid", "7f3a_1", "-w", "808", "-h", "660", "-x", "1"},
    };
    for (const auto& words : bad) {
        why.clear();
        EXPECT_FALSE(ParseOptions(words, why)) << words.size() << " words";
        EXPECT_FALSE(why.empty());
    }
}

TEST(RendererWire, ThePipeIsServedWhereTheClientLooks)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string before = saved ? saved : "";
    for (const char* folder : {"/run/user/1234", ""}) {
        setenv("XDG_RUNTIME_DIR", folder, 1);
        EXPECT_EQ(PipePath("ZANT_WEBBROWSER_PIPE_1_a_1"), platform::MessagePipe::PathOf("ZANT_WEBBROWSER_PIPE_1_a_1"));
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}
