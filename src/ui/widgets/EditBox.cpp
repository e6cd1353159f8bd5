#include "ui/widgets/EditBox.h"

#include "engine/core/Numeric.h"
#include "engine/renderer/text/Fonts.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "platform/text/Unicode.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Keys.h"
#include "ui/widgets/Ui.h"

#include <algorithm>

namespace {

constexpr char16_t kNewline = 10;
constexpr char16_t kEnter = 13;
constexpr int kScrollStep = 3;         ///< Characters that a single line scrolls by at a time.
constexpr int kHardLineLength = 65535; ///< A column past the end of any line.
constexpr float kCaretWidth = 2.0f;
constexpr float kOverwriteCaretWidth = 6.0f;
constexpr float kEmptyClusterWidth = 4.0f;
constexpr std::size_t kRightToLeftLineLimit = 511;

bool IsControl(char16_t character)
{
    return character < 32;
}

std::size_t TerminatedLength(const char16_t* text)
{
    return std::u16string_view(text).size();
}

bool KeyHeld(platform::VirtualKey key)
{
    return platform::IsKeyDown(key);
}

} // namespace

CUiEditBox::CUiEditBox(std::string_view name, CUiLayout* parent, CUi* ui) : CUiFrame(name, parent, ui, UiKind::EditBox)
{
    CUiFrame::SetMouseEnable(true);
    CUiFrame::SetKeyboardEnable(true);
    SetMaxLetters(kDefaultMaxLetters);
}

CUiEditBox::~CUiEditBox()
{
    BeginDestruction();
    m_fontString.Reset();
}

std::size_t CUiEditBox::GetMemorySize() const
{
    std::size_t size = CUiFrame::GetMemorySize() + sizeof(CUiEditBox) - sizeof(CUiFrame) +
                       2 * (static_cast<std::size_t>(m_maxLetters) + 1) + sizeof(Line) * m_lines.size();
    for (const std::u16string& line : m_history)
        size += 2 * (line.size() + 1);
    if (m_fontString)
        size += m_fontString->GetMemorySize();
    return size;
}

void CUiEditBox::SetKeyboardEnable(bool)
{
    CUiFrame::SetKeyboardEnable(true);
}

void CUiEditBox::SetMouseEnable(bool)
{
    CUiFrame::SetMouseEnable(true);
}

CUiFrame* CUiEditBox::GetFrameAt(float x, float y, const CUiFrame* excluded)
{
    const CUiFrame* parent = CUiFrame::From(GetParent());
    if (!IsVisible() || !IsEnable() || (parent && !parent->IsEnable()))
        return nullptr;
    return CUiFrame::GetFrameAt(x, y, excluded);
}

void CUiEditBox::OnSizeChanged()
{
    LayoutLines();
    CUiFrame::OnSizeChanged();
}

void CUiEditBox::OnUpdate(float seconds)
{
    m_blinkTimer += seconds;
    if (m_blinkTimer > m_blinkHalfPeriod) {
        m_blinkTimer = 0.0f;
        m_caretVisible = !m_caretVisible;
    }
    CUiFrame::OnUpdate(seconds);
}

void CUiEditBox::ResetCaretBlink()
{
    m_caretVisible = true;
    m_blinkTimer = 0.0f;
}

// The text

void CUiEditBox::SetFontString(CUiFontString* text)
{
    m_fontString.Reset(text);
    if (m_fontString)
        m_fontString->SetMaxLetters(m_maxLetters);
}

void CUiEditBox::SetMaxLetters(int count)
{
    if (count <= 0 || count == m_maxLetters)
        return;
    m_maxLetters = count;
    // The text grows as it is typed: a layout file may ask for far more letters than anyone types.
    if (Length() > count)
        m_text.resize(static_cast<std::size_t>(count));
    m_caret = std::min(m_caret, Length());
    m_anchor = std::min(m_anchor, Length());
    m_firstVisible = std::min(m_firstVisible, Length());
    if (m_fontString)
        m_fontString->SetMaxLetters(count);
}

void CUiEditBox::SetTextW(const char16_t* text)
{
    if (!text)
        return;
    std::u16string_view source(text);
    if (!m_multiLine) {
        const auto end = std::find_if(source.begin(), source.end(), IsControl);
        source = source.substr(0, static_cast<std::size_t>(end - source.begin()));
    }
    source = source.substr(0, std::min(source.size(), static_cast<std::size_t>(m_maxLetters)));
    m_caret = m_anchor = m_firstVisible = 0;
    if (source == m_text)
        return;
    m_text.assign(source);
    OnTextChanged();
}

void CUiEditBox::SetText(std::string_view text)
{
    const std::u16string wide = platform::Utf8ToUtf16(text);
    SetTextW(wide.c_str());
}

void CUiEditBox::OnTextChanged()
{
    const UiWeak<CUiFrame> self(this);
    CUiFrame::OnTextChanged();
    if (!self)
        return;
    LayoutLines();
    if (m_fontString)
        m_fontString->SetTextW(ShownText());
}

std::u16string CUiEditBox::ShownText(std::size_t first, std::size_t count) const
{
    std::u16string shown = m_text.substr(std::min(first, m_text.size()), count);
    if (m_password)
        std::replace_if(
            shown.begin(), shown.end(), [](char16_t c) { return !IsControl(c); }, u'*');
    return shown;
}

std::u16string_view CUiEditBox::ShownPiece(int index, int length) const
{
    if (m_password)
        return u"*";
    return std::u16string_view(m_text).substr(static_cast<std::size_t>(index), static_cast<std::size_t>(length));
}

void CUiEditBox::SetTextColor(float red, float green, float blue)
{
    if (m_fontString)
        m_fontString->SetColor(red, green, blue);
}

// The history

void CUiEditBox::SetHistoryLines(int count)
{
    if (count < 0 || count == m_historyLines)
        return;
    m_historyLines = count;
    TrimHistory();
}

void CUiEditBox::AddHistoryLine(std::string_view text)
{
    const std::u16string wide = platform::Utf8ToUtf16(text);
    AddHistoryLineW(wide.c_str());
}

void CUiEditBox::AddHistoryLineW(const char16_t* text)
{
    if (m_historyLines <= 0 || !text)
        return;
    m_history.emplace_back(text);
    TrimHistory();
}

void CUiEditBox::TrimHistory()
{
    while (static_cast<int>(m_history.size()) > m_historyLines)
        m_history.pop_front();
    m_historyIndex = static_cast<int>(m_history.size());
}

const std::u16string* CUiEditBox::GetHistoryLine(int index)
{
    if (m_history.empty() || index < 0 || index >= static_cast<int>(m_history.size()))
        return nullptr;
    m_historyIndex = index;
    return &m_history[static_cast<std::size_t>(index)];
}

void CUiEditBox::RecallHistory(int index)
{
    const std::u16string* line = GetHistoryLine(index);
    if (!line)
        return;
    const std::u16string copy = *line;
    SetTextW(copy.c_str());
    m_anchor = 0;
    SetCaret(Length());
}

// Inserting and deleting

bool CUiEditBox::InsertCharAt(int index, char16_t character)
{
    if (Length() + 1 > m_maxLetters || index < 0 || index > Length())
        return false;
    m_text.insert(m_text.begin() + index, character);
    return true;
}

int CUiEditBox::MarkupUnitAt(int index, int& start) const
{
    start = index;
    if (!m_fontString || m_password)
        return 1;
    const int length = m_fontString->GetMarkupUnit(index, start);
    return length > 0 ? length : 1;
}

int CUiEditBox::DeleteCharAt(int index)
{
    if (index < 0 || index >= Length())
        return 0;
    int start = index;
    int length = MarkupUnitAt(index, start);
    start = std::clamp(start, 0, Length());
    length = std::clamp(length, 1, Length() - start);
    m_text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    return length;
}

int CUiEditBox::InsertCharsAt(int index, std::u16string_view text, int count)
{
    std::size_t end = text.size();
    if (!m_multiLine)
        end = static_cast<std::size_t>(std::find_if(text.begin(), text.end(), IsControl) - text.begin());
    else if (count >= 0)
        end = std::min(end, static_cast<std::size_t>(count));
    int inserted = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (InsertCharAt(index + inserted, text[i]))
            ++inserted;
    }
    return inserted;
}

bool CUiEditBox::InsertTextW(const char16_t* text)
{
    if (!text)
        return false;
    const std::size_t length = TerminatedLength(text);
    if (static_cast<std::size_t>(Length()) + length > static_cast<std::size_t>(m_maxLetters))
        return false;
    const bool atEnd = m_caret == Length();
    const int inserted = InsertCharsAt(m_caret, {text, length}, -1);
    if (inserted == 0)
        return false;
    const UiWeak<CUiFrame> self(this);
    OnTextChanged();
    if (!self)
        return true;
    if (atEnd)
        SetCaret(Length());
    m_anchor = m_caret;
    return true;
}

bool CUiEditBox::InsertText(std::string_view text)
{
    const std::u16string wide = platform::Utf8ToUtf16(text);
    return InsertTextW(wide.c_str());
}

void CUiEditBox::InsertChar(std::string_view text)
{
    const std::u16string wide = platform::Utf8ToUtf16(text);
    InsertCharW(wide.c_str(), -1);
}

void CUiEditBox::InsertCharW(const char16_t* text, int count)
{
    if (!text)
        return;
    std::u16string characters(text);
    if (count >= 0)
        characters.resize(std::min(characters.size(), static_cast<std::size_t>(count)));
    const UiWeak<CUiFrame> self(this);
    for (const char16_t character : characters) {
        if (!self)
            return;
        OnKeyboardMessage(platform::MessageId::Char, character, 0);
    }
}

void CUiEditBox::DeleteSelection()
{
    if (!HasSelection())
        return;
    const int low = std::min(m_anchor, m_caret);
    int high = std::max(m_anchor, m_caret);
    while (low < high) {
        const int removed = DeleteCharAt(low);
        if (removed == 0)
            break;
        high = std::max(high - removed, 0);
    }
    const UiWeak<CUiFrame> self(this);
    OnTextChanged();
    if (!self)
        return;
    m_caret = std::min(m_caret, Length());
    m_anchor = std::min(m_anchor, Length());
    SetCaret(std::max(high, low));
    m_anchor = m_caret;
}

void CUiEditBox::Copy()
{
    // A password stays in the box.
    if (!HasSelection() || m_password)
        return;
    const int low = std::min(m_anchor, m_caret);
    const int high = std::max(m_anchor, m_caret);
    const std::u16string selected = m_text.substr(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low));
    const std::u16string plain = UiText_StripMarkupW(selected.c_str());
    if (!plain.empty())
        platform::SetClipboardText(plain);
}

void CUiEditBox::Paste()
{
    const UiWeak<CUiFrame> self(this);
    DeleteSelection();
    if (!self)
        return;
    const std::u16string text = platform::ClipboardText();
    if (!text.empty()) {
        const int inserted = InsertCharsAt(m_caret, text, -1);
        if (inserted > 0) {
            OnTextChanged();
            if (!self)
                return;
            SetCaret(m_caret + inserted);
        }
    }
    m_anchor = m_caret;
}

void CUiEditBox::HighlightText(int start, int end)
{
    if (start >= 0 && start <= Length())
        m_anchor = start;
    SetCaret(end == -1 ? Length() : end);
}

void CUiEditBox::SetPlaceCaret(int position)
{
    if (position <= 0 || position > Length())
        position = Length();
    SetCaret(position);
    m_anchor = m_caret;
    ResetCaretBlink();
}

// The caret

void CUiEditBox::SetCaret(int index)
{
    if (index < 0 || index > Length())
        return;
    m_caret = index;
    if (m_multiLine) {
        const int visible = GetVisibleLineCount();
        int line = 0;
        int column = 0;
        IndexToLineCol(m_caret, line, column);
        m_caretLine = line;
        m_caretColumn = column;
        if (m_lines.empty())
            SetMultiFirstLine(0);
        else if (line < m_firstLine)
            SetMultiFirstLine(line);
        else if (line >= m_firstLine + visible)
            SetMultiFirstLine(line - visible + 1);
        OnCursorChanged(static_cast<float>(column), static_cast<float>(line));
        return;
    }
    if (m_caret < m_firstVisible) {
        m_firstVisible = m_caret;
    } else if (m_fontString) {
        const float available = (GetWidth() - m_insets.left - m_insets.right) * Scale();
        const auto step = [this] { m_firstVisible = std::min(m_firstVisible + kScrollStep, m_caret); };
        if (available <= 0.0f) {
            step();
        } else {
            while (m_firstVisible < m_caret &&
                   m_fontString->GetTextWidth(m_fontString->GlyphIndexOfChar(m_firstVisible), m_caret) > available)
                step();
        }
    }
    OnCursorChanged(static_cast<float>(m_caret), 0.0f);
}

void CUiEditBox::CaretToPoint(float x, float y)
{
    if (m_multiLine) {
        int line = 0;
        int column = 0;
        PointToLineCol(x, y, line, column);
        SetCaret(LineColToIndex(line, column));
        return;
    }
    if (!m_fontString)
        return;
    const float offset = x - (GetPos().x + m_insets.left * Scale());
    const float scrolled = m_fontString->GetTextWidth(0, m_firstVisible);
    bool afterMiddle = false;
    const int glyph = m_fontString->GlyphAtX(0, scrolled + offset, afterMiddle);
    int index = m_fontString->CharIndexOfGlyph(glyph);
    if (afterMiddle && index < Length())
        ++index;
    SetCaret(std::min(index, Length()));
}

// Input

void CUiEditBox::OnMouseMove(float x, float y)
{
    const CUi* ui = GetUi();
    if (ui && ui->GetPressedFrame(UiMouseButton::Left) == this)
        CaretToPoint(x, y);
    CUiFrame::OnMouseMove(x, y);
}

void CUiEditBox::OnMouseDown(float x, float y, UiMouseButton button)
{
    const UiWeak<CUiFrame> self(this);
    if (button == UiMouseButton::Left) {
        CaretToPoint(x, y);
        if (!self)
            return;
        m_anchor = m_caret;
        ResetCaretBlink();
    }
    if (CUi* ui = GetUi())
        ui->SetKeyboardFocus(this);
    if (self)
        CUiFrame::OnMouseDown(x, y, button);
}

void CUiEditBox::OnChar(std::uint32_t code, std::intptr_t details)
{
    constexpr std::uint32_t kCopy = 3;
    constexpr std::uint32_t kCut = 24;
    constexpr std::uint32_t kPaste = 22;
    constexpr std::uint32_t kBackspace = 8;
    const UiWeak<CUiFrame> self(this);
    switch (code) {
    case kCopy: Copy(); break;
    case kCut:
        Copy();
        if (m_inputEnabled)
            DeleteSelection();
        break;
    case kPaste:
        if (m_inputEnabled)
            Paste();
        break;
    case kBackspace:
        if (!m_inputEnabled)
            break;
        if (HasSelection()) {
            DeleteSelection();
        } else if (m_caret > 0) {
            const int removed = DeleteCharAt(m_caret - 1);
            OnTextChanged();
            if (!self)
                return;
            SetCaret(std::max(m_caret - removed, 0));
            m_anchor = m_caret;
        }
        if (self)
            ResetCaretBlink();
        break;
    default: {
        if (!m_inputEnabled || code > 0xFFFF)
            break;
        auto character = static_cast<char16_t>(code);
        if (m_multiLine && character == kEnter)
            character = kNewline;
        else if (!m_multiLine && IsControl(character))
            break;
        if (m_multiLine && IsControl(character) && character != kNewline)
            break;
        if (m_numeric && (character < u'0' || character > u'9'))
            break;
        DeleteSelection();
        if (!self)
            return;
        if (m_overwrite && m_caret < Length()) {
            m_text[static_cast<std::size_t>(m_caret)] = character;
            OnTextChanged();
            if (!self)
                return;
            SetCaret(m_caret + 1);
        } else if (!InsertCharAt(m_caret, character)) {
            ResetCaretBlink();
            break;
        } else {
            OnTextChanged();
            if (!self)
                return;
            SetCaret(m_caret + 1);
        }
        m_anchor = m_caret;
        ResetCaretBlink();
        break;
    }
    }
    if (self)
        CUiFrame::OnChar(code, details);
}

void CUiEditBox::OnKeyDown(std::uint32_t key, std::intptr_t details)
{
    using platform::VirtualKey;
    const UiWeak<CUiFrame> self(this);
    bool moved = true;
    switch (static_cast<VirtualKey>(key)) {
    case VirtualKey::End: SetCaret(m_multiLine ? LineColToIndex(m_caretLine, kHardLineLength) : Length()); break;
    case VirtualKey::Home: SetCaret(m_multiLine ? LineColToIndex(m_caretLine, 0) : 0); break;
    case VirtualKey::Left:
        if (m_caret > 0) {
            int start = 0;
            const int unit = MarkupUnitAt(m_caret - 1, start);
            SetCaret(std::max(std::min(start, m_caret - unit), 0));
        }
        break;
    case VirtualKey::Right:
        if (m_caret < Length()) {
            int start = 0;
            const int unit = MarkupUnitAt(m_caret, start);
            SetCaret(std::min(start + unit, Length()));
        }
        break;
    case VirtualKey::Up:
        if (m_multiLine && m_fontString) {
            if (m_caretLine > 0)
                SetCaret(LineColToIndex(m_caretLine - 1, m_caretColumn));
        } else {
            RecallHistory(m_historyIndex - 1);
        }
        break;
    case VirtualKey::Down:
        if (m_multiLine && m_fontString) {
            if (m_caretLine + 1 < static_cast<int>(m_lines.size()))
                SetCaret(LineColToIndex(m_caretLine + 1, m_caretColumn));
        } else {
            RecallHistory(m_historyIndex + 1);
        }
        break;
    case VirtualKey::Insert:
        moved = false;
        if (KeyHeld(VirtualKey::Control))
            Copy();
        else if (KeyHeld(VirtualKey::Shift))
            Paste();
        else
            m_overwrite = !m_overwrite;
        break;
    case VirtualKey::Delete:
        moved = false;
        if (!m_inputEnabled)
            break;
        if (HasSelection()) {
            DeleteSelection();
        } else if (DeleteCharAt(m_caret) > 0) {
            OnTextChanged();
            if (self)
                SetCaret(std::min(m_caret, Length()));
        }
        if (self)
            ResetCaretBlink();
        break;
    default: moved = false; break;
    }
    if (!self)
        return;
    if (moved) {
        if (!KeyHeld(VirtualKey::Shift))
            m_anchor = m_caret;
        ResetCaretBlink();
    }
    CUiFrame::OnKeyDown(key, details);
}

// Lines

float CUiEditBox::LineHeight() const
{
    const CSkFontType* font = m_fontString ? m_fontString->GetFont() : nullptr;
    return font ? static_cast<float>(font->GetHeight()) * Scale() : 0.0f;
}

SkRect CUiEditBox::TextRect() const
{
    const SkRect frame = GetRect(false);
    const float scale = Scale();
    return {frame.left + m_insets.left * scale, frame.top + m_insets.top * scale, frame.right - m_insets.right * scale,
            frame.bottom - m_insets.bottom * scale};
}

int CUiEditBox::GetVisibleLineCount() const
{
    const float height = LineHeight();
    return height > 0.0f ? FloatToInt(TextRect().Height() / height) : 0;
}

float CUiEditBox::ClusterWidth(int index, int& length) const
{
    // A password is shown as a star for each character.
    length = m_password ? 1 : static_cast<int>(UiText_ClusterLength(m_text, static_cast<std::size_t>(index)));
    CSkFontType* font = m_fontString ? m_fontString->GetFont() : nullptr;
    if (!font)
        return 0.0f;
    CSkFontString* run = font->GetFontString(ShownPiece(index, length));
    return run ? run->GetWidth() * Scale() : 0.0f;
}

void CUiEditBox::LayoutLines()
{
    m_lines.clear();
    if (!m_fontString || !m_fontString->GetFont())
        return;
    const SkRect area = TextRect();
    if (m_multiLine) {
        Line current;
        for (int i = 0; i < Length();) {
            const char16_t character = m_text[static_cast<std::size_t>(i)];
            if (character == kNewline) {
                ++current.length;
                m_lines.push_back(current);
                current = {i + 1, 0, 0.0f};
                ++i;
                continue;
            }
            if (IsControl(character)) {
                ++current.length;
                ++i;
                continue;
            }
            int length = 1;
            const float width = ClusterWidth(i, length);
            if (current.length > 0 && current.width + width > area.Width()) {
                m_lines.push_back(current);
                current = {i, 0, 0.0f};
            }
            current.length += length;
            current.width += width;
            i += length;
        }
        if (current.length > 0)
            m_lines.push_back(current);
    }
    const float height = LineHeight();
    const int fit = height > 0.0f ? FloatToInt(area.Height() / height) : 0;
    m_visibleLines = std::min(static_cast<int>(m_lines.size()), fit);
}

void CUiEditBox::IndexToLineCol(int index, int& line, int& column) const
{
    line = column = 0;
    if (index == 0)
        return;
    const int count = static_cast<int>(m_lines.size());
    int found = count;
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        offset = index - m_lines[static_cast<std::size_t>(i)].first;
        if (m_lines[static_cast<std::size_t>(i)].length >= offset) {
            found = i;
            break;
        }
    }
    if (found == count) {
        line = count;
        return;
    }
    const bool afterNewline = m_text[static_cast<std::size_t>(index - 1)] == kNewline;
    const bool atControl = index >= Length() || IsControl(m_text[static_cast<std::size_t>(index)]);
    if (!afterNewline && (offset != m_lines[static_cast<std::size_t>(found)].length || atControl)) {
        line = found;
        column = offset;
    } else {
        line = found + 1;
    }
}

int CUiEditBox::LineColToIndex(int line, int column) const
{
    if (line < 0)
        return 0;
    if (line >= static_cast<int>(m_lines.size()))
        return Length();
    const Line& record = m_lines[static_cast<std::size_t>(line)];
    column = std::clamp(column, 0, record.length);
    const int end = record.first + record.length;
    if (column == record.length && end > 0 && end <= Length() && m_text[static_cast<std::size_t>(end - 1)] == kNewline)
        return record.first + column - 1;
    return record.first + column;
}

CSkVector2 CUiEditBox::GetLineColPosition(int line, int column) const
{
    const CSkVector2 origin = GetPos();
    if (!m_fontString)
        return origin;
    const float scale = Scale();
    const CSkFontType* font = m_fontString->GetFont();
    const float fontHeight = font ? static_cast<float>(font->GetHeight()) : 0.0f;
    CSkVector2 position{origin.x + m_insets.left * scale,
                        origin.y + (static_cast<float>(line - m_firstLine) * fontHeight + m_insets.top) * scale};
    if (line >= 0 && line < static_cast<int>(m_lines.size())) {
        const Line& record = m_lines[static_cast<std::size_t>(line)];
        const int end = std::min(record.first + std::min(column, record.length), Length());
        for (int i = record.first; i < end;) {
            if (IsControl(m_text[static_cast<std::size_t>(i)])) {
                ++i;
                continue;
            }
            int length = 1;
            position.x += ClusterWidth(i, length);
            i += length;
        }
    }
    return position;
}

void CUiEditBox::PointToLineCol(float x, float y, int& line, int& column) const
{
    line = column = 0;
    const float height = LineHeight();
    if (!m_fontString || m_lines.empty() || height <= 0.0f)
        return;
    const SkRect area = TextRect();
    const float rows = (y - area.top) / height;
    line = std::max(0, m_firstLine) + (rows < 1.0f ? 0 : FloatToInt(rows));
    line = std::min(line, static_cast<int>(m_lines.size()) - 1);
    const Line& record = m_lines[static_cast<std::size_t>(line)];
    float remaining = x - area.left;
    for (int i = record.first; i < record.first + record.length && i < Length(); ++i) {
        int length = 1;
        const float width = IsControl(m_text[static_cast<std::size_t>(i)]) ? 0.0f : ClusterWidth(i, length);
        if (width * 0.5f > remaining)
            break;
        ++column;
        remaining -= width;
    }
}

void CUiEditBox::SetCaretLineCol(int line, int column)
{
    if (m_lines.empty()) {
        m_caretLine = m_caretColumn = 0;
        return;
    }
    line = std::clamp(line, 0, static_cast<int>(m_lines.size()) - 1);
    m_caretLine = line;
    m_caretColumn = std::clamp(column, 0, m_lines[static_cast<std::size_t>(line)].length);
}

void CUiEditBox::SetMultiFirstLine(int line)
{
    if (line < 0 || line > static_cast<int>(m_lines.size()))
        return;
    m_firstLine = line;
    if (m_caretLine < line)
        SetCaretLineCol(line, m_caretColumn);
    else if (m_caretLine >= line + m_visibleLines)
        SetCaretLineCol(line + m_visibleLines - 1, m_caretColumn);
}

// Drawing

void CUiEditBox::FillRect(const SkRect& rectangle, std::uint32_t color) const
{
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    if (!renderer)
        return;
    renderer->SetEffectType(sk2DFXTYPE_FLAT);
    renderer->SetTexture(nullptr, false);
    renderer->Blit({}, rectangle, color);
}

void CUiEditBox::OnRender(float alpha)
{
    if (!m_fontString)
        return;
    const float scale = Scale();
    const float lineHeight = LineHeight();
    const SkRect area = TextRect();
    const int low = std::min(m_anchor, m_caret);
    const int high = std::max(m_anchor, m_caret);
    CSkFontType* font = m_fontString->GetFont();
    CSkVector2 origin = GetPos() + CSkVector2{m_insets.left, m_insets.top} * scale;

    if (m_multiLine) {
        for (int i = 0; i + m_firstLine < static_cast<int>(m_lines.size()) && i < m_visibleLines + 1; ++i) {
            const Line& line = m_lines[static_cast<std::size_t>(i + m_firstLine)];
            const float y = area.top + static_cast<float>(i) * lineHeight;
            if (y + lineHeight > area.bottom + 0.5f)
                break;
            if (m_rightToLeft) {
                const std::size_t count = std::min(static_cast<std::size_t>(line.length), kRightToLeftLineLimit);
                const std::u16string shown = ShownText(static_cast<std::size_t>(line.first), count);
                m_fontString->SetSpacing(0.0f);
                m_fontString->SetJustifyH(UiJustifyH::Left);
                m_fontString->SetBaseSize(area.Width() / scale, 0.0f);
                m_fontString->SetRTL(true);
                m_fontString->SetTextW(shown);
                m_fontString->Draw(alpha, area.left, y);
                m_fontString->SetTextW(ShownText());
                continue;
            }
            float x = area.left;
            for (int c = line.first; c < line.first + line.length && c < Length() && font;) {
                if (IsControl(m_text[static_cast<std::size_t>(c)])) {
                    ++c;
                    continue;
                }
                int length = 1;
                const float width = ClusterWidth(c, length);
                if (c >= low && c < high)
                    FillRect({x, y, x + width, y + lineHeight}, FadeColor(m_highlightColor, alpha));
                if (CSkFontString* run = font->GetFontString(ShownPiece(c, length))) {
                    // The selection before it was filled with another effect.
                    SkFont_SelectTextEffect();
                    run->Draw(x, y, FadeColor(0xFFFFFFFF, alpha));
                }
                x += width;
                c += length;
            }
        }
    } else {
        const float available = GetWidth() * scale - (m_insets.left + m_insets.right) * scale;
        const int firstGlyph = m_fontString->GlyphIndexOfChar(m_firstVisible);
        bool afterMiddle = false;
        const int runEnd = m_fontString->CharIndexOfGlyph(m_fontString->GlyphAtX(firstGlyph, available, afterMiddle));
        if (runEnd > m_firstVisible) {
            if (low != high) {
                const float from = m_fontString->GetTextWidth(firstGlyph, std::max(m_firstVisible, low));
                const float to = m_fontString->GetTextWidth(firstGlyph, std::min(runEnd, high));
                if (to > from)
                    FillRect({origin.x + from, origin.y, origin.x + to, origin.y + lineHeight},
                             FadeColor(m_highlightColor, alpha));
            }
            m_fontString->DrawRange(alpha, origin.x, origin.y, firstGlyph, m_fontString->GlyphIndexOfChar(runEnd));
        }
    }

    const CUi* ui = GetUi();
    if (!ui || ui->GetKeyboardFocus() != this || !m_caretVisible)
        return;
    CSkVector2 caret;
    float width = kCaretWidth;
    if (m_multiLine) {
        caret = GetLineColPosition(m_caretLine, m_caretColumn);
        if (m_overwrite) {
            int length = 1;
            width = m_caret < Length() && !IsControl(m_text[static_cast<std::size_t>(m_caret)])
                        ? ClusterWidth(m_caret, length)
                        : kEmptyClusterWidth;
        }
    } else {
        caret = {origin.x + m_fontString->GetTextWidth(m_fontString->GlyphIndexOfChar(m_firstVisible), m_caret),
                 origin.y};
        if (m_overwrite)
            width = kOverwriteCaretWidth;
    }
    FillRect({caret.x, caret.y, caret.x + width, caret.y + lineHeight}, FadeColor(m_caretColor, alpha));
    if (CUi* owner = GetUi())
        owner->SetImeCaretPosition(caret);
}

// Markup

std::u16string UiText_StripMarkupW(const char16_t* text, int length)
{
    if (!text)
        return {};
    std::u16string_view source(text);
    if (length >= 0)
        source = source.substr(0, std::min(source.size(), static_cast<std::size_t>(length)));
    constexpr std::size_t kColorDigits = 8;
    std::u16string plain;
    for (std::size_t i = 0; i < source.size();) {
        if (source[i] == u'|' && i + 1 < source.size()) {
            const char16_t kind = source[i + 1];
            if (kind == u'H') {
                const std::size_t labelStart = source.find(u"|h", i + 2);
                const std::size_t labelEnd =
                    labelStart == std::u16string_view::npos ? labelStart : source.find(u"|h", labelStart + 2);
                if (labelEnd != std::u16string_view::npos) {
                    const std::u16string label(source.substr(labelStart + 2, labelEnd - labelStart - 2));
                    plain += UiText_StripMarkupW(label.c_str());
                    i = labelEnd + 2;
                    continue;
                }
            } else if ((kind == u'c' || kind == u'o' || kind == u'O') && source.size() - i - 2 >= kColorDigits) {
                i += 2 + kColorDigits;
                continue;
            } else if (kind == u'r') {
                i += 2;
                continue;
            }
        }
        plain += source[i++];
    }
    return plain;
}

std::string UiText_StripMarkup(const char* text, int length)
{
    if (!text)
        return {};
    std::string_view source(text);
    if (length >= 0)
        source = source.substr(0, std::min(source.size(), static_cast<std::size_t>(length)));
    const std::u16string wide = platform::Utf8ToUtf16(source);
    return platform::Utf16ToUtf8(UiText_StripMarkupW(wide.c_str()));
}

bool UiText_IsWordChar(char16_t character)
{
    return character != u'\n' && character != u' ' && character < 0x0800;
}
