#include "ui/widgets/MessageFrame.h"

#include "platform/text/Unicode.h"

#include <algorithm>
#include <utility>

CUiMessageFrame::CUiMessageFrame(std::string_view name, CUiLayout* parent, CUi* ui)
    : CUiFrame(name, parent, ui, UiKind::MessageFrame)
{}

CUiMessageFrame::~CUiMessageFrame()
{
    BeginDestruction();
    m_drawnLines.clear();
    m_lines.clear();
}

std::size_t CUiMessageFrame::GetMemorySize() const
{
    std::size_t size = CUiFrame::GetMemorySize() + sizeof(CUiMessageFrame) - sizeof(CUiFrame) +
                       sizeof(Line) * static_cast<std::size_t>(m_maxLines);
    for (const Line& line : m_lines)
        size += 2 * (line.characters.size() + 1) + (line.text ? line.text->GetMemorySize() : 0);
    return size;
}

void CUiMessageFrame::SetFontString(CUiFontString* text)
{
    m_template.Reset(text);
    Relayout();
}

void CUiMessageFrame::Relayout()
{
    ReleaseLineTexts();
    ResetLineTimes();
}

bool CUiMessageFrame::AddMessage(std::string_view text, std::uint32_t color)
{
    const std::u16string wide = platform::Utf8ToUtf16(text);
    return AddMessageW(wide.c_str(), color);
}

bool CUiMessageFrame::AddMessageW(const char16_t* text, std::uint32_t color)
{
    if (!text || !m_template)
        return false;
    if (GetLines() >= m_maxLines)
        RemoveOldest();
    AppendLine(text, color);
    return true;
}

void CUiMessageFrame::ClearText()
{
    ClearHyperlinkState();
    m_lines.clear();
    m_position = 0;
}

void CUiMessageFrame::ClearAll()
{
    ClearText();
    m_lines.shrink_to_fit();
    m_maxLines = 0;
}

void CUiMessageFrame::SetMaxLines(std::int32_t count)
{
    if (count == m_maxLines)
        return;
    ClearAll();
    // The lines are kept as they come: a layout file may allow far more than ever arrive.
    m_maxLines = std::max(count, 0);
}

void CUiMessageFrame::RemoveOldest()
{
    if (m_lines.empty())
        return;
    const CUiFontString* oldest = m_lines.front().text.get();
    std::erase_if(m_drawnLines, [oldest](const DrawnLine& drawn) { return oldest && drawn.text == oldest; });
    m_lines.erase(m_lines.begin());
}

void CUiMessageFrame::AppendLine(std::u16string_view text, std::uint32_t color)
{
    if (GetLines() >= m_maxLines)
        return;
    Line line;
    line.characters = text;
    line.color = color;
    m_lines.push_back(std::move(line));
    // The view follows new lines only while it shows the newest.
    if (GetLines() == m_position + 1)
        SetPosition(GetLines());
}

void CUiMessageFrame::SetPosition(std::int32_t position)
{
    if (position <= 0 || position > GetLines() || position == m_position)
        return;
    m_position = position;
    OnValueChanged(static_cast<float>(position));
}

void CUiMessageFrame::ScrollDown()
{
    ResetTime();
    SetPosition(m_position + 1);
}

void CUiMessageFrame::ScrollUp()
{
    ResetTime();
    SetPosition(m_position - 1);
}

void CUiMessageFrame::ScrollBottom()
{
    ResetTime();
    SetPosition(GetLines());
}

void CUiMessageFrame::ScrollTop()
{
    ResetTime();
    SetPosition(1);
}

void CUiMessageFrame::EnableHyperlink(bool enabled)
{
    if (enabled == m_hyperlinks)
        return;
    m_hyperlinks = enabled;
    ClearHyperlinkState();
}

void CUiMessageFrame::ReleaseLineTexts()
{
    ClearHyperlinkState();
    for (Line& line : m_lines)
        line.text.reset();
}

void CUiMessageFrame::ResetLineTimes()
{
    for (Line& line : m_lines) {
        line.age = 0.0f;
        line.alpha = 1.0f;
    }
}

void CUiMessageFrame::ClearHyperlinkState()
{
    m_link.clear();
    m_drawnLines.clear();
}

std::u16string_view CUiMessageFrame::GetLineText(std::int32_t index) const
{
    return index >= 0 && index < GetLines() ? std::u16string_view(m_lines[static_cast<std::size_t>(index)].characters)
                                            : std::u16string_view();
}

float CUiMessageFrame::GetLineAlpha(std::int32_t index) const
{
    return index >= 0 && index < GetLines() ? m_lines[static_cast<std::size_t>(index)].alpha : 0.0f;
}

void CUiMessageFrame::OnSizeChanged()
{
    ResetLineTimes();
    ReleaseLineTexts();
    CUiFrame::OnSizeChanged();
}

void CUiMessageFrame::OnUpdate(float seconds)
{
    if (m_displayDuration > 0.0f) {
        for (Line& line : m_lines) {
            line.age += seconds;
            if (line.age > m_displayDuration)
                line.alpha = std::max(0.0f, line.alpha - seconds / m_fadeDuration);
        }
    }
    CUiFrame::OnUpdate(seconds);
}

CSkVector2 CUiMessageFrame::TextArea() const
{
    return {GetWidth() - m_insets.right - m_insets.left, GetHeight() - m_insets.bottom - m_insets.top};
}

CUiFontString& CUiMessageFrame::TextOf(Line& line)
{
    if (line.text)
        return *line.text;
    auto text = std::make_unique<CUiFontString>(std::string_view(), this, GetUi());
    text->HandTo(nullptr);
    text->SetMaxLetters(m_lineBytes);
    text->SetFontObject(m_template->GetFont());
    if (const UiTextShadow* shadow = m_template->GetShadow())
        text->SetShadow(shadow);
    text->SetJustifyH(m_template->GetJustifyH());
    text->SetJustifyV(m_template->GetJustifyV());
    text->SetSpacing(m_template->GetSpacing());
    text->SetRTL(m_template->GetRTL());
    // The width wraps the text, and the height follows it.
    text->SetBaseSize(TextArea().x, 0.0f);
    const UiColor color = UnpackColor(line.color);
    text->SetColor(color.red, color.green, color.blue);
    text->SetTextW(line.characters);
    line.text = std::move(text);
    return *line.text;
}

void CUiMessageFrame::OnRender(float alpha)
{
    m_drawnLines.clear();
    if (!m_template || alpha <= 0.0f)
        return;
    const float scale = GetRealScale();
    const CSkVector2 origin = GetPos();
    const float left = origin.x + m_insets.left * scale;
    float bottom = origin.y + TextArea().y * scale;
    for (std::int32_t index = m_position - 1; index >= 0; --index) {
        Line& line = m_lines[static_cast<std::size_t>(index)];
        if (line.alpha <= 0.0f)
            break;
        CUiFontString& text = TextOf(line);
        const float height = text.GetRealSize().y;
        if (bottom - height < origin.y)
            break;
        if (m_hyperlinks) {
            m_drawnLines.push_back({left, bottom - height, &text});
            m_link.clear();
        }
        text.Draw(alpha * line.alpha, left, bottom - height);
        bottom -= height;
    }
}

std::int32_t CUiMessageFrame::GetPageLines() const
{
    if (!m_template || m_position == 0)
        return 0;
    const float scale = GetRealScale();
    const CSkVector2 origin = GetPos();
    float bottom = origin.y + TextArea().y * scale;
    std::int32_t count = 0;
    for (std::int32_t index = m_position - 1; index >= 0; --index) {
        const Line& line = m_lines[static_cast<std::size_t>(index)];
        if (!line.text)
            continue;
        const float height = line.text->GetRealSize().y;
        if (bottom - height < origin.y)
            break;
        bottom -= height;
        count += line.text->GetPaintLines() + 1;
    }
    return count;
}

CUiFrame* CUiMessageFrame::GetFrameAt(float x, float y, const CUiFrame* excluded)
{
    if (!IsVisible())
        return nullptr;
    const auto& children = GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (CUiFrame* found = (*child)->GetFrameAt(x, y, excluded))
            return found;
    }
    if (this != excluded) {
        for (const DrawnLine& drawn : m_drawnLines) {
            if (drawn.y > y)
                continue;
            if (const UiTextLink* link = drawn.text->GetLinkAt(x - drawn.x, y - drawn.y)) {
                m_link.assign(*link);
                return this;
            }
        }
    }
    return IsMouseEnable() && IsPointInside(x, y) ? this : nullptr;
}

void CUiMessageFrame::OnEnter(float x, float y)
{
    if (m_link.empty()) {
        CUiFrame::OnEnter(x, y);
        return;
    }
    m_overHyperlink = true;
    m_enteredLink = m_link;
    const std::u16string link = m_link;
    OnHyperlinkEnter(link);
}

void CUiMessageFrame::OnLeave(float x, float y)
{
    if (!m_overHyperlink) {
        CUiFrame::OnLeave(x, y);
        return;
    }
    const std::u16string link = std::exchange(m_enteredLink, {});
    m_overHyperlink = false;
    OnHyperlinkLeave(link);
}

void CUiMessageFrame::OnClick(float x, float y, UiMouseButton button)
{
    if (m_link.empty()) {
        CUiFrame::OnClick(x, y, button);
        return;
    }
    const std::u16string link = m_link;
    OnHyperlinkClick(link, button);
}
