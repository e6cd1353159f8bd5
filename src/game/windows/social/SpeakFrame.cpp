#include "game/windows/social/SpeakFrame.h"

#include "engine/renderer/Camera.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>

namespace {

CSpeakFrame* g_speakFrame = nullptr;

constexpr std::string_view kMuteMark = "[$MUTE]";
constexpr double kBaseSeconds = 4.0;
constexpr double kSecondsPerByte = 0.06;
constexpr double kLongestSeconds = 12.0;
/// How far off the screen the speaker's head may be and still have its bubble, which is then kept on the screen.
constexpr float kMargin = 48.0f;

double Clock()
{
    return g_pGameMain != nullptr ? g_pGameMain->GetClock() : 0.0;
}

CRoleSprite* FindSprite(std::int32_t gItemId)
{
    return g_pGameMain != nullptr ? g_pGameMain->FindSpriteByGItemID(gItemId) : nullptr;
}

template <class Widget>
Widget* Find(CUi& ui, std::string_view name)
{
    CUiLayout* found = ui.FindObject(name);
    return found != nullptr ? dynamic_cast<Widget*>(found) : nullptr;
}

} // namespace

CSpeakFrame::CSpeakFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_speakFrame = this;
}

CSpeakFrame::~CSpeakFrame()
{
    if (g_speakFrame == this)
        g_speakFrame = nullptr;
}

CSpeakFrame* CSpeakFrame::GetInstance()
{
    return g_speakFrame;
}

void CSpeakFrame::LoadLocalSettings()
{
    BindFrames();
}

void CSpeakFrame::OnLoadWorldUi()
{
    BindFrames();
}

void CSpeakFrame::OnLeaveWorld()
{
    m_bubbles.clear();
    for (Slot& slot : m_slots)
        slot = Slot{};
    m_parent = {};
}

void CSpeakFrame::BindFrames()
{
    for (Bubble& bubble : m_bubbles)
        bubble.frame = -1;
    InterfaceManager* manager = GetManager();
    CUi* ui = manager != nullptr ? manager->GetWorldUi() : nullptr;
    if (ui == nullptr)
        return;
    m_parent = Find<CUiFrame>(*ui, "UIParent");
    for (std::size_t i = 0; i < kFrameCount; ++i) {
        const std::string name = FormatText("SpeechBubble%d", static_cast<int>(i + 1));
        Slot& slot = m_slots[i];
        slot.frame = Find<CUiFrame>(*ui, name);
        slot.text = Find<CUiFontString>(*ui, name + "Text");
        if (CUiFrame* frame = slot.frame)
            frame->SetVisible(false);
    }
}

double CSpeakFrame::BubbleSeconds(std::string_view text)
{
    return std::min(kBaseSeconds + kSecondsPerByte * static_cast<double>(text.size()), kLongestSeconds);
}

void CSpeakFrame::AddBubble(std::int32_t gItemId, const char* text, float red, float green, float blue)
{
    if (text == nullptr || FindSprite(gItemId) == nullptr)
        return;
    std::string_view shown = text;
    if (shown.starts_with(kMuteMark))
        shown.remove_prefix(kMuteMark.size());
    if (shown.empty())
        return;

    auto found = std::ranges::find(m_bubbles, gItemId, &Bubble::gItemId);
    std::int32_t frame = -1;
    if (found != m_bubbles.end()) {
        // The speaker keeps its frame; the bubble moves to the back, as the newest.
        frame = found->frame;
        m_bubbles.erase(found);
    } else if (m_bubbles.size() >= kMaxBubbles) {
        HideFrame(m_bubbles.front());
        m_bubbles.erase(m_bubbles.begin());
    }
    Bubble bubble;
    bubble.gItemId = gItemId;
    // A bubble shows plain text: an item's link reads as its bracketed name, as in the chat log.
    bubble.text = UiText_StripMarkup(std::string(shown).c_str());
    bubble.red = red;
    bubble.green = green;
    bubble.blue = blue;
    bubble.endsAt = Clock() + BubbleSeconds(shown);
    bubble.frame = frame;
    if (frame >= 0) {
        const Slot& slot = m_slots[static_cast<std::size_t>(frame)];
        if (CUiFontString* label = slot.text) {
            label->SetText(bubble.text, false);
            label->SetColor(red, green, blue);
        }
    }
    m_bubbles.push_back(std::move(bubble));
}

const CSpeakFrame::Bubble* CSpeakFrame::FindBubble(std::int32_t gItemId) const
{
    const auto found = std::ranges::find(m_bubbles, gItemId, &Bubble::gItemId);
    return found != m_bubbles.end() ? &*found : nullptr;
}

void CSpeakFrame::Clear()
{
    for (Bubble& bubble : m_bubbles)
        HideFrame(bubble);
    m_bubbles.clear();
}

void CSpeakFrame::HideFrame(Bubble& bubble)
{
    if (bubble.frame < 0)
        return;
    if (CUiFrame* frame = m_slots[static_cast<std::size_t>(bubble.frame)].frame)
        frame->SetVisible(false);
    bubble.frame = -1;
}

bool CSpeakFrame::Place(CRoleSprite& sprite, std::int32_t gItemId, float& x, float& y) const
{
    if (g_pGameMain == nullptr || !sprite.IsVisible())
        return false;
    const CSkCamera* camera = g_pGameMain->GetCamera();
    if (camera == nullptr || !(camera->GetView().TransformPoint(sprite.GetPosition()).z > 0.0f))
        return false;
    CSkVector3 point;
    sprite.GetAttachPointPosition(kPoint_NameTitle, point);
    CSkVector3 screen;
    g_pGameMain->ProjectToInterface(point, screen);
    float width = g_pGameMain->GetInterfaceWidth();
    float height = g_pGameMain->GetInterfaceHeight();
    if (!(width > 0.0f) || !(height > 0.0f)) {
        width = static_cast<float>(g_pGameMain->GetClientWidth());
        height = static_cast<float>(g_pGameMain->GetClientHeight());
    }
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || screen.x < -kMargin || screen.x > width + kMargin ||
        screen.y < -kMargin || screen.y > height + kMargin)
        return false;
    x = std::clamp(screen.x, 0.0f, std::max(width, 0.0f));
    float top = screen.y - kRaise;
    // A speaker with a health bar has its name, guild and title over the bar: the bubble stands above them all.
    if (const ObjectBloodBar* bars = ObjectBloodBar::GetInstance(); bars != nullptr && m_parent.Get() != nullptr) {
        const CUiLayout& parent = *m_parent.Get();
        const float scale = parent.GetRealScale();
        if (const std::optional<float> plate = bars->GetPlateTop(gItemId); plate && scale > 0.0f)
            top = std::min(top, (*plate - parent.GetScreenPos().y) / scale - kPlateGap);
    }
    y = std::clamp(top, 0.0f, std::max(height, 0.0f));
    return true;
}

void CSpeakFrame::Render()
{
    // Bubbles end with their time and with their speaker.
    const double now = Clock();
    std::erase_if(m_bubbles, [&](Bubble& bubble) {
        if (now < bubble.endsAt && FindSprite(bubble.gItemId) != nullptr)
            return false;
        HideFrame(bubble);
        return true;
    });

    std::array<bool, kFrameCount> used{};
    for (const Bubble& bubble : m_bubbles)
        if (bubble.frame >= 0)
            used[static_cast<std::size_t>(bubble.frame)] = true;

    // The newest bubbles get the free frames first.
    for (auto bubble = m_bubbles.rbegin(); bubble != m_bubbles.rend(); ++bubble) {
        CRoleSprite* sprite = FindSprite(bubble->gItemId);
        float x = 0.0f;
        float y = 0.0f;
        if (sprite == nullptr || !Place(*sprite, bubble->gItemId, x, y)) {
            if (bubble->frame >= 0)
                used[static_cast<std::size_t>(bubble->frame)] = false;
            HideFrame(*bubble);
            continue;
        }
        if (bubble->frame < 0) {
            const auto free = std::ranges::find_if(m_slots, [&](const Slot& slot) {
                return !used[static_cast<std::size_t>(&slot - m_slots.data())] && slot.frame.Get() != nullptr;
            });
            if (free == m_slots.end())
                continue;
            bubble->frame = static_cast<std::int32_t>(free - m_slots.begin());
            used[static_cast<std::size_t>(bubble->frame)] = true;
            if (CUiFontString* label = free->text) {
                label->SetText(bubble->text, false);
                label->SetColor(bubble->red, bubble->green, bubble->blue);
            }
        }
        CUiFrame* frame = m_slots[static_cast<std::size_t>(bubble->frame)].frame;
        if (frame == nullptr) {
            bubble->frame = -1;
            continue;
        }
        frame->ClearAllAnchors();
        frame->SetAnchor(UiAnchor{m_parent.Get(), x, y, UiPoint::Bottom, UiPoint::TopLeft});
        frame->SetVisible(true);
    }
}
