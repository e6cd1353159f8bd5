#include "game/interface/ErrorList.h"

#include "engine/renderer/text/Fonts.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "game/shell/GameMain.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Unicode.h"
#include "platform/window/Message.h"
#include "util/TextLog.h"

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

/// The longest message that a line keeps.
constexpr std::size_t kLongestMessage = 4095;

/// The lines' bold face, and the height of its letters.
constexpr const char* kListFace = "新細明體";
constexpr std::int32_t kListFontHeight = 16;
/// The smallest window that still shows its title and a line.
constexpr int kSmallestWidth = 3 * CErrorList::kTitleHeight;
constexpr int kSmallestHeight = 3 * CErrorList::kTitleHeight;
/// Between a view's edge and what it holds.
constexpr float kViewMargin = 2.0f;

constexpr std::uint32_t kBackground = 0xFF000000;
constexpr std::uint32_t kTitleBar = 0xFF28406C;
constexpr std::uint32_t kTitleText = 0xFFFFFFFF;
constexpr std::uint32_t kCloseBox = 0xFFC0392B;
constexpr std::uint32_t kViewEdge = 0xFF808080;
constexpr std::uint32_t kViewInside = 0xFFFFFFFF;
constexpr std::uint32_t kLineText = 0xFF000000;

void Fill(CSkRendererNode_UI& renderer, const SkRect& rectangle, std::uint32_t color)
{
    renderer.SetEffectType(sk2DFXTYPE_FLAT);
    renderer.SetTexture(nullptr, false);
    renderer.Blit({}, rectangle, color);
}

/// A sunken view: its edge, and the white inside.
void FillView(CSkRendererNode_UI& renderer, const SkRect& view)
{
    Fill(renderer, view, kViewEdge);
    Fill(renderer, {view.left + 1, view.top + 1, view.right - 1, view.bottom - 1}, kViewInside);
}

bool Contains(const SkRect& rectangle, float x, float y)
{
    return x >= rectangle.left && x < rectangle.right && y >= rectangle.top && y < rectangle.bottom;
}

std::unique_ptr<CErrorList>& Instance()
{
    static std::unique_ptr<CErrorList> instance;
    return instance;
}

std::string FormatMessage(std::string_view format, FormatArguments arguments)
{
    std::string message = FormatTextList(format, arguments);
    if (message.size() > kLongestMessage)
        message.resize(kLongestMessage);
    return message;
}

void WriteOut(const std::string& message)
{
    LogFilePrintf("%s", message);
    platform::DebugOutput(LogTimeStamp(std::time(nullptr)) + message);
}

} // namespace

CErrorList& CErrorList::Create()
{
    if (!Instance())
        Instance().reset(new CErrorList());
    return *Instance();
}

CErrorList* CErrorList::GetInstance()
{
    return Instance().get();
}

void CErrorList::Destroy()
{
    Instance().reset();
}

bool CErrorList::IsDebugMessages() const
{
    return g_pGameMain ? g_pGameMain->IsDebugMsgEnabled() : m_debugMessages;
}

bool CErrorList::PrintList(std::string_view format, FormatArguments arguments)
{
    const bool debugMessages = IsDebugMessages();
    if (format.data() == nullptr)
        return debugMessages;
    const std::string message = FormatMessage(format, arguments);
    WriteOut(message);
    if (debugMessages)
        m_lines.push_front(LogTimeStamp(std::time(nullptr)) + message);
    return debugMessages;
}

CErrorList::Layout CErrorList::GetLayout() const
{
    const int width = std::max(m_width, kSmallestWidth);
    const int height = std::max(m_height, kSmallestHeight);
    const auto left = static_cast<float>(m_x);
    const auto top = static_cast<float>(m_y);
    Layout layout;
    layout.frame = {left, top, left + static_cast<float>(width), top + static_cast<float>(height)};
    layout.title = {left, top, layout.frame.right, top + kTitleHeight};
    layout.closeBox = {layout.title.right - kTitleHeight + 3, top + 3, layout.title.right - 3, layout.title.bottom - 3};
    // The client area below the title, cut in halves as whole pixels.
    const int clientWidth = width;
    const int clientHeight = height - kTitleHeight;
    const float clientTop = layout.title.bottom;
    const auto halfWidth = static_cast<float>(clientWidth / 2);
    const auto halfHeight = static_cast<float>(clientHeight / 2);
    layout.treeView = {left, clientTop, left + halfWidth, clientTop + halfHeight};
    layout.listView = {left + halfWidth, clientTop, layout.frame.right, clientTop + halfHeight};
    layout.listBox = {left, clientTop + halfHeight, layout.frame.right, layout.frame.bottom};
    return layout;
}

bool CErrorList::Covers(int x, int y) const
{
    return Contains(GetLayout().frame, static_cast<float>(x), static_cast<float>(y));
}

void CErrorList::Render() const
{
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    if (!IsDrawn() || !renderer)
        return;
    const Layout layout = GetLayout();
    Fill(*renderer, layout.frame, kBackground);
    Fill(*renderer, layout.title, kTitleBar);
    Fill(*renderer, layout.closeBox, kCloseBox);
    FillView(*renderer, layout.treeView);
    FillView(*renderer, layout.listView);
    FillView(*renderer, layout.listBox);

    CSkFontType* font = CSkFontType::Create(kListFace, kListFontHeight, SkFontWeight::Bold);
    if (!font)
        return;
    SkFont_SelectTextEffect();
    renderer->SetClipRect(&layout.title);
    SkFont_DrawText(font, layout.title.left + 4, layout.title.top + 2, kTitleText, platform::Utf8ToUtf16(kTitle));
    SkFont_DrawText(font, layout.closeBox.left + 3, layout.closeBox.top - 3, kTitleText, u"x");
    const SkRect inside{layout.listBox.left + kViewMargin, layout.listBox.top + kViewMargin,
                        layout.listBox.right - kViewMargin, layout.listBox.bottom - kViewMargin};
    renderer->SetClipRect(&inside);
    const auto lineHeight = static_cast<float>(std::max(font->GetHeight(), 1));
    float y = inside.top;
    for (const std::string& line : m_lines) {
        if (y >= inside.bottom)
            break;
        SkFont_DrawText(font, inside.left, y, kLineText, platform::Utf8ToUtf16(line));
        y += lineHeight;
    }
    renderer->SetClipRect(nullptr);
}

bool CErrorList::HandleMessage(platform::MessageId message, std::uintptr_t /*first*/, std::intptr_t second)
{
    using platform::MessageId;
    if (!IsDrawn()) {
        m_dragging = false;
        return false;
    }
    const bool mouse = message == MessageId::MouseMove || message == MessageId::LeftButtonDown ||
                       message == MessageId::LeftButtonUp || message == MessageId::RightButtonDown ||
                       message == MessageId::RightButtonUp || message == MessageId::MiddleButtonDown ||
                       message == MessageId::MiddleButtonUp;
    if (!mouse)
        return false;
    const platform::Point at = platform::UnpackPoint(second);
    if (m_dragging) {
        if (message == MessageId::MouseMove)
            MoveTo(at.x - m_dragX, at.y - m_dragY);
        else if (message == MessageId::LeftButtonUp)
            m_dragging = false;
        return true;
    }
    const Layout layout = GetLayout();
    const auto x = static_cast<float>(at.x);
    const auto y = static_cast<float>(at.y);
    if (!Contains(layout.frame, x, y))
        return false;
    if (message == MessageId::LeftButtonDown) {
        if (Contains(layout.closeBox, x, y)) {
            Hide();
        } else if (Contains(layout.title, x, y)) {
            m_dragging = true;
            m_dragX = at.x - m_x;
            m_dragY = at.y - m_y;
        }
    }
    return true;
}

bool ErrorListPrintList(std::string_view format, FormatArguments arguments)
{
    if (CErrorList* list = CErrorList::GetInstance())
        return list->PrintList(format, arguments);
    if (format.data() != nullptr)
        WriteOut(FormatMessage(format, arguments));
    return false;
}
