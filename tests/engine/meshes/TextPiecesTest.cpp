#include "engine/resources/TextPieces.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

/// Orders a text in which capitals stand for Hebrew letters, and answers it from left to right in the same way.
std::string Displayed(std::string_view logical)
{
    constexpr char16_t kAlef = u'\u05D0';
    std::u16string text;
    for (const char character : logical)
        text += static_cast<char16_t>(character >= 'A' && character <= 'Z' ? kAlef + character - 'A' : character);
    std::string displayed;
    for (const std::u16string& piece : SkText_SplitAndOrder(text))
        displayed += static_cast<char>(piece[0] >= kAlef ? 'A' + piece[0] - kAlef : piece[0]);
    return displayed;
}

} // namespace

TEST(TextPieces, ArabicWordsAndThaiMarksStayTogether)
{
    const std::u16string first = u"\u0633\u0644\u0627\u0645";
    const std::u16string second = u"\u062F\u0646\u064A\u0627";
    EXPECT_THAT(SkText_SplitAndOrder(first + u" " + second), ElementsAre(second, u" ", first));
    EXPECT_EQ(SkText_NextToken(first + u"\u0661"), first) << "a digit is no letter";
    EXPECT_THAT(SkText_SplitAndOrder(u"\u0E31\u0E31\u0E01\u0E34\u0E48\u0E32a"),
                ElementsAre(u"\u0E31", u"\u0E31", u"\u0E01\u0E34\u0E48", u"\u0E32", u"a"));
    EXPECT_THAT(SkText_SplitAndOrder({u"ab\0c", 4}), ElementsAre(u"a", u"b"));
    EXPECT_TRUE(SkText_SplitAndOrder(u"").empty());
}

TEST(TextPieces, OrdersMixedText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain (text) 12", "plain (text) 12"},
        {"AB CD", "DC BA"},
        {"AB(CD)", "(DC)BA"},
        {"A[B]{C}<D>", "<D>{C}[B]A"},
        {"AB 123 CD", "DC 123 BA"},
        {"AB $1,250.5 CD", "DC $1,250.5 BA"},
        {"AB word CD", "DCword  BA"},
        {"AB(word)CD", "DC(word)BA"},
        {"AB(word)", "(word)BA"},
        {"ABx(y)2", "x(y)2BA"},
        {"ab CD ef", "ab  DCef"},
        {"ab(CD)ef", "ab(DC)ef"},
        {"abC(D)", "abD)C)"},
        {"abCD(1)", "ab1)DC)"},
        {"1AB", "1BA"},
    };
    for (const auto& [logical, displayed] : cases)
        EXPECT_EQ(Displayed(logical), displayed) << logical;
}

TEST(TextPieces, HasNoLimitOnTheirNumber)
{
    EXPECT_EQ(Displayed("A" + std::string(5000, '(') + "B"), "B" + std::string(5000, ')') + "A");
}
