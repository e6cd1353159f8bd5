#include "engine/resources/TextPieces.h"

#include "platform/text/Characters.h"

#include <algorithm>
#include <span>

namespace {

using enum platform::DirectionClass;

struct Piece {
    std::u16string text;
    platform::DirectionClass direction;
    /// The class of the next letter or number; NotApplicable when none follows.
    platform::DirectionClass nextStrong = NotApplicable;
};

bool IsArabicLetter(char16_t character)
{
    return character >= u'\u0600' && character <= u'\u06FF' && platform::IsLetter(character);
}

/// Brackets are among these, and they side with one of their neighbours.
bool IsNeutral(const Piece& piece)
{
    return piece.direction == EuropeanSeparator || piece.direction == OtherNeutral;
}

bool CanContinueNumber(const Piece& piece)
{
    return piece.direction == EuropeanNumber || piece.direction == EuropeanSeparator ||
           piece.direction == EuropeanTerminator || piece.direction == CommonSeparator;
}

void FindNextStrong(std::span<Piece> pieces)
{
    platform::DirectionClass next = NotApplicable;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        piece->nextStrong = next;
        if (piece->direction == LeftToRight || piece->direction == RightToLeft || piece->direction == EuropeanNumber ||
            piece->direction == ArabicNumber)
            next = piece->direction;
    }
}

/// A neutral piece stays in a run that goes against the paragraph only while more of that run follows it.
bool ReadsRightToLeft(const Piece& piece, bool runIsRightToLeft, bool paragraphIsRightToLeft)
{
    if (piece.direction == LeftToRight || piece.direction == RightToLeft)
        return piece.direction == RightToLeft;
    if (!IsNeutral(piece) || runIsRightToLeft == paragraphIsRightToLeft)
        return runIsRightToLeft;
    const platform::DirectionClass paragraph = paragraphIsRightToLeft ? RightToLeft : LeftToRight;
    const bool runEnds = piece.nextStrong == paragraph || piece.nextStrong == NotApplicable;
    return runEnds ? paragraphIsRightToLeft : runIsRightToLeft;
}

/// Turns a run around, but for its numbers, which are still read from the left.
void ArrangeRightToLeft(std::span<Piece> run)
{
    for (Piece& piece : run) {
        if (IsNeutral(piece))
            SkText_MirrorBracket(piece.text.front());
    }
    std::ranges::reverse(run);
    for (auto next = run.begin(); next != run.end();) {
        const auto first = next++;
        if (first->direction == EuropeanNumber) {
            next = std::find_if_not(next, run.end(), CanContinueNumber);
            std::reverse(first, next);
        }
    }
}

void ArrangeForDisplay(std::span<Piece> pieces)
{
    FindNextStrong(pieces);
    const bool paragraphIsRightToLeft = pieces.front().direction == RightToLeft;

    bool rightToLeft = paragraphIsRightToLeft;
    for (auto start = pieces.begin(); start != pieces.end(); rightToLeft = !rightToLeft) {
        const auto end = std::find_if(start + 1, pieces.end(), [&](const Piece& piece) {
            return ReadsRightToLeft(piece, rightToLeft, paragraphIsRightToLeft) != rightToLeft;
        });
        if (rightToLeft)
            ArrangeRightToLeft({start, end});
        // Reversing each run and then the whole reverses only the order of the runs.
        if (paragraphIsRightToLeft)
            std::reverse(start, end);
        start = end;
    }
    if (paragraphIsRightToLeft)
        std::ranges::reverse(pieces);
}

} // namespace

bool SkText_IsThaiCombiningMark(char16_t character)
{
    return character == u'\u0E31' || (character >= u'\u0E33' && character <= u'\u0E3A') ||
           (character >= u'\u0E47' && character <= u'\u0E4E');
}

void SkText_MirrorBracket(char16_t& character)
{
    constexpr std::u16string_view kOpening = u"(<[{";
    constexpr std::u16string_view kClosing = u")>]}";
    if (const std::size_t opening = kOpening.find(character); opening != kOpening.npos)
        character = kClosing[opening];
    else if (const std::size_t closing = kClosing.find(character); closing != kClosing.npos)
        character = kOpening[closing];
}

std::u16string_view SkText_NextToken(std::u16string_view text)
{
    if (text.empty() || SkText_IsThaiCombiningMark(text.front()))
        return text.substr(0, 1);
    const auto continues = IsArabicLetter(text.front()) ? IsArabicLetter : SkText_IsThaiCombiningMark;
    return {text.begin(), std::find_if_not(text.begin() + 1, text.end(), continues)};
}

std::vector<std::u16string> SkText_SplitAndOrder(std::u16string_view text)
{
    text = text.substr(0, text.find(u'\0'));
    std::vector<Piece> pieces;
    pieces.reserve(text.size());
    while (!text.empty()) {
        const std::u16string_view token = SkText_NextToken(text);
        pieces.push_back({std::u16string(token), platform::DirectionClassOf(token.front())});
        text.remove_prefix(token.size());
    }
    if (std::ranges::find(pieces, RightToLeft, &Piece::direction) != pieces.end())
        ArrangeForDisplay(pieces);

    std::vector<std::u16string> ordered;
    ordered.reserve(pieces.size());
    for (Piece& piece : pieces)
        ordered.push_back(std::move(piece.text));
    return ordered;
}
