#include "game/windows/hud/ObjectBloodBar.h"

#include "engine/core/Numeric.h"
#include "engine/renderer/Camera.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "ui/lua/Arguments.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/StatusBar.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace {

ObjectBloodBar* g_bloodBar = nullptr;

constexpr std::uint32_t kClientDataType = 7;
/// How far off the screen a name point may lie: for a new bar, and for one that keeps its bar.
constexpr float kAcquireMargin = 64.0f;
constexpr float kKeepMargin = 100.0f;
constexpr float kBarHalfWidth = 64.0f;
constexpr float kBarHalfHeight = 16.0f;
constexpr std::int32_t kSeparationX = 140;
constexpr std::int32_t kSeparationY = 44;
constexpr float kFullScaleDepth = 80.0f;
constexpr float kShrinkRange = 120.0f;
constexpr float kShrinkDivisor = 600.0f;
constexpr float kRaidIconSize = 32.0f;
constexpr float kRaidIconX = -16.0f;
constexpr float kRaidIconY = 4.0f;
constexpr std::int32_t kStatusBarStart = 7;
/// A bit of state bits E that keeps a sprite out of the bars.
constexpr std::uint8_t kStateNoBar = 0x40;

bool IsAlive(const CRoleSprite& sprite)
{
    return sprite.GetMaxHP() >= 1 && sprite.GetHP() >= 1;
}

bool HasObjectMark(const CRoleSprite& sprite)
{
    return (sprite.GetDisplayBits() & CRoleSprite::kDisplayObjectMark) != 0;
}

CRoleSprite* FindSprite(std::int32_t objectId)
{
    return g_pGameMain != nullptr ? g_pGameMain->FindSpriteByGItemID(objectId) : nullptr;
}

CRoleSprite* PlayerSprite()
{
    return g_pGameMain != nullptr ? g_pGameMain->GetPlayerSprite() : nullptr;
}

void RestoreLabel(CRoleSprite* sprite)
{
    if (sprite != nullptr && g_pGameMain != nullptr)
        g_pGameMain->ApplyNameTitleVisibility(sprite);
}

std::int32_t Truncate(float value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

std::int32_t HealthPercent(const CRoleSprite& sprite)
{
    const std::int64_t maximum = std::max(sprite.GetMaxHP(), 1);
    return static_cast<std::int32_t>(std::int64_t{sprite.GetHP()} * 100 / maximum);
}

UiColor NameColor(const CRoleSprite& sprite)
{
    const std::uint32_t color = sprite.GetNameColor();
    return {static_cast<float>(color >> 16 & 0xFF) / 255.0f, static_cast<float>(color >> 8 & 0xFF) / 255.0f,
            static_cast<float>(color & 0xFF) / 255.0f, 1.0f};
}

template <class Widget>
Widget* Find(CUi& ui, std::string_view name)
{
    CUiLayout* found = ui.FindObject(name);
    return found != nullptr ? dynamic_cast<Widget*>(found) : nullptr;
}

} // namespace

ObjectBloodBar::ObjectBloodBar(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_bloodBar = this;
    for (std::int32_t index = kBarCount - 1; index >= 0; --index)
        m_freeIndexes.push_back(index);
}

ObjectBloodBar::~ObjectBloodBar()
{
    Clear();
    if (g_bloodBar == this)
        g_bloodBar = nullptr;
}

ObjectBloodBar* ObjectBloodBar::GetInstance()
{
    return g_bloodBar;
}

void ObjectBloodBar::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        lua_register(lua, "OBB_ChangeTraget", &ObjectBloodBar::LuaChangeTarget);
}

void ObjectBloodBar::LoadLocalSettings()
{
    BindFrames();
}

void ObjectBloodBar::OnLoadWorldUi()
{
    BindFrames();
}

void ObjectBloodBar::OnLeaveWorld()
{
    for (Slot& slot : m_slots)
        slot = Slot{};
    m_parent = {};
}

void ObjectBloodBar::LoadClientData(std::uint32_t /*type*/, std::uint32_t /*size*/, const std::uint8_t* /*data*/)
{
    // Client data of kClientDataType is the health bars', but nothing in it is used.
}

void ObjectBloodBar::BindFrames()
{
    InterfaceManager* manager = GetManager();
    CUi* ui = manager != nullptr ? manager->GetWorldUi() : nullptr;
    if (ui == nullptr)
        return;
    m_parent = Find<CUiFrame>(*ui, "UIParent");
    for (std::int32_t i = 0; i < kBarCount; ++i) {
        Slot& slot = m_slots[static_cast<std::size_t>(i)];
        slot = Slot{};
        const std::string frameName = FormatText("OBloodBar%d", i + 1);
        CUiFrame* frame = Find<CUiFrame>(*ui, frameName);
        if (frame == nullptr)
            continue;
        const std::string barName = FormatText("%sBar", frameName);
        slot.frame = frame;
        slot.bar = Find<CUiStatusBar>(*ui, barName);
        slot.title = Find<CUiFontString>(*ui, FormatText("%sTitle", frameName));
        slot.level = Find<CUiFontString>(*ui, FormatText("%sLevel", barName));
        slot.value = Find<CUiFontString>(*ui, FormatText("%sValue", barName));
        slot.targetsYou = Find<CUiLayout>(*ui, FormatText("%sTargetU", barName));
        slot.yourTarget = Find<CUiLayout>(*ui, FormatText("%sUTarget", barName));
        if (CUiStatusBar* bar = slot.bar) {
            bar->SetMaxValue(100.0f);
            bar->SetMinValue(0.0f);
            bar->SetValue(kStatusBarStart);
        }
        slot.present = true;
    }
}

// ---- the tracked objects ----------------------------------------------------------------------------------------

ObjectBloodBar::Tracked* ObjectBloodBar::FindTracked(std::int32_t objectId)
{
    const auto found = std::find_if(m_tracked.begin(), m_tracked.end(),
                                    [objectId](const Tracked& tracked) { return tracked.objectId == objectId; });
    return found != m_tracked.end() ? &*found : nullptr;
}

const ObjectBloodBar::Tracked* ObjectBloodBar::FindTracked(std::int32_t objectId) const
{
    return const_cast<ObjectBloodBar*>(this)->FindTracked(objectId);
}

bool ObjectBloodBar::IsTracked(std::int32_t objectId) const
{
    return FindTracked(objectId) != nullptr;
}

void ObjectBloodBar::AddObject(std::int32_t objectId)
{
    if (!IsTracked(objectId))
        m_tracked.push_back(Tracked{objectId, m_candidates.end(), false});
}

void ObjectBloodBar::Unlink(Tracked& tracked, bool restoreLabel)
{
    if (!tracked.linked)
        return;
    if (tracked.node->bar >= 0)
        ReleaseBar(*tracked.node, restoreLabel);
    m_candidates.erase(tracked.node);
    tracked.node = m_candidates.end();
    tracked.linked = false;
}

void ObjectBloodBar::RemoveObject(std::int32_t objectId)
{
    for (Tracked& tracked : m_tracked) {
        if (tracked.objectId == objectId)
            Unlink(tracked, true);
    }
    std::erase_if(m_tracked, [objectId](const Tracked& tracked) { return tracked.objectId == objectId; });
}

void ObjectBloodBar::ReplaceObjectId(std::int32_t oldId, std::int32_t newId)
{
    for (Tracked& tracked : m_tracked) {
        if (tracked.objectId != oldId)
            continue;
        tracked.objectId = newId;
        if (tracked.linked)
            tracked.node->objectId = newId;
    }
}

void ObjectBloodBar::Clear()
{
    for (Tracked& tracked : m_tracked)
        Unlink(tracked, true);
    m_candidates.clear();
    m_usedCount = 0;
    m_tracked.clear();
}

// ---- what is shown ----------------------------------------------------------------------------------------------

const ObjectBloodBar::Candidate* ObjectBloodBar::FindCandidate(std::int32_t objectId) const
{
    const Tracked* tracked = FindTracked(objectId);
    return tracked != nullptr && tracked->linked ? &*tracked->node : nullptr;
}

bool ObjectBloodBar::HasBar(std::int32_t objectId) const
{
    const Candidate* candidate = FindCandidate(objectId);
    return candidate != nullptr && candidate->bar >= 0 && candidate->bar < kBarCount;
}

std::optional<float> ObjectBloodBar::GetPlateTop(std::int32_t objectId) const
{
    if (!HasBar(objectId))
        return std::nullopt;
    const Slot& slot = m_slots[static_cast<std::size_t>(FindCandidate(objectId)->bar)];
    const CUiFrame* frame = slot.frame.Get();
    if (frame == nullptr || !frame->IsVisible(true))
        return std::nullopt;
    float top = frame->GetScreenPos().y;
    // The name, guild and title stand over the bar's frame, as many lines as they take.
    if (const CUiFontString* title = slot.title.Get(); title != nullptr && title->IsVisible()) {
        const char16_t* text = title->GetText();
        if (text != nullptr && *text != u'\0')
            top = std::min(top, title->GetScreenPos().y);
    }
    return top;
}

ObjectBloodBar::Candidate* ObjectBloodBar::FindShownCandidate(std::int32_t objectId)
{
    Candidate* candidate = const_cast<Candidate*>(FindCandidate(objectId));
    if (candidate == nullptr || candidate->bar < 0)
        return nullptr;
    return m_slots[static_cast<std::size_t>(candidate->bar)].present ? candidate : nullptr;
}

void ObjectBloodBar::UpdateHealth(std::int32_t objectId)
{
    const Candidate* candidate = FindShownCandidate(objectId);
    CRoleSprite* sprite = candidate != nullptr ? FindSprite(objectId) : nullptr;
    if (sprite == nullptr)
        return;
    const Slot& slot = m_slots[static_cast<std::size_t>(candidate->bar)];
    const std::int32_t percent = HealthPercent(*sprite);
    if (CUiFontString* value = slot.value)
        value->SetText(FormatText("%d", percent));
    if (CUiStatusBar* bar = slot.bar)
        bar->SetValue(static_cast<float>(percent));
}

void ObjectBloodBar::UpdateColors(std::int32_t objectId)
{
    const Candidate* candidate = FindShownCandidate(objectId);
    CRoleSprite* sprite = candidate != nullptr ? FindSprite(objectId) : nullptr;
    if (sprite == nullptr || PlayerSprite() == nullptr)
        return;
    const Slot& slot = m_slots[static_cast<std::size_t>(candidate->bar)];
    const UiColor color = NameColor(*sprite);
    if (CUiFontString* title = slot.title)
        title->SetColor(color.red, color.green, color.blue);
    if (CUiStatusBar* bar = slot.bar)
        bar->SetBarColor(color);
}

void ObjectBloodBar::ShowMarks(const Candidate& candidate, CRoleSprite& sprite)
{
    const Slot& slot = m_slots[static_cast<std::size_t>(candidate.bar)];
    CRoleSprite* player = PlayerSprite();
    if (CUiLayout* mark = slot.targetsYou)
        mark->SetVisible(player != nullptr && sprite.GetTarget() == player);
    if (CUiLayout* mark = slot.yourTarget)
        mark->SetVisible(player != nullptr && player->GetTarget() == &sprite);
}

void ObjectBloodBar::OnTargetChanged(std::int32_t objectId, std::int32_t previousTarget)
{
    CRoleSprite* sprite = FindSprite(objectId);
    // The marks of the sprite itself, of the one it targeted and of the one it targets now.
    std::int32_t affected[] = {objectId, previousTarget, -1};
    if (sprite != nullptr && sprite->GetTarget() != nullptr)
        affected[2] = sprite->GetTarget()->GetId();
    for (std::int32_t id : affected) {
        const Candidate* candidate = FindShownCandidate(id);
        CRoleSprite* shown = candidate != nullptr ? FindSprite(id) : nullptr;
        if (shown != nullptr)
            ShowMarks(*candidate, *shown);
    }
}

// ---- options ----------------------------------------------------------------------------------------------------

void ObjectBloodBar::SetEnabled(bool on)
{
    m_enabled = on;
    if (on)
        return;
    for (Candidate& candidate : m_candidates) {
        if (candidate.bar >= 0)
            ReleaseBar(candidate, true);
    }
}

// ---- bars -------------------------------------------------------------------------------------------------------

bool ObjectBloodBar::IsEligible(CRoleSprite& sprite) const
{
    return &sprite == PlayerSprite() || (HasObjectMark(sprite) && sprite.IsTargetable() && IsAlive(sprite));
}

void ObjectBloodBar::RefreshCandidates()
{
    for (Tracked& tracked : m_tracked) {
        CRoleSprite* sprite = FindSprite(tracked.objectId);
        if (sprite == nullptr)
            continue;
        if (!IsEligible(*sprite)) {
            Unlink(tracked, true);
            continue;
        }
        const std::int32_t objectClass = sprite->GetObjectClass();
        if (objectClass != 1 && objectClass != 2 && objectClass != 4)
            continue;
        if (tracked.linked) {
            m_candidates.splice(m_candidates.begin(), m_candidates, tracked.node);
        } else {
            Candidate candidate;
            candidate.objectId = tracked.objectId;
            tracked.node = m_candidates.insert(m_candidates.begin(), candidate);
            tracked.linked = true;
        }
        tracked.node->objectClass = objectClass;
        tracked.node->relation = (sprite->CanAttack() ? 1 : 0) | (sprite->IsEnemy() ? 2 : 0);
    }
}

bool ObjectBloodBar::IsVisibleForBar(CRoleSprite& sprite, float& depth) const
{
    if (!sprite.IsVisible() || (sprite.GetStateBitsE() & kStateNoBar) != 0)
        return false;
    const CSkCamera* camera = g_pGameMain != nullptr ? g_pGameMain->GetCamera() : nullptr;
    if (camera == nullptr)
        return false;
    depth = camera->GetView().TransformPoint(sprite.GetPosition()).z;
    if (!(depth > 0.0f))
        return false;
    if (&sprite == PlayerSprite())
        return true;
    return HasObjectMark(sprite) && sprite.IsTargetable() && IsAlive(sprite) &&
           (sprite.GetStateBitsC() & CRoleSprite::kStateInvisible) == 0;
}

bool ObjectBloodBar::FilterAllows(const Candidate& candidate, bool isPlayer, bool acquiring) const
{
    std::int32_t bit = 0;
    switch (candidate.objectClass) {
    case 1: bit = isPlayer ? kFilterSelf : kFilterPlayers; break;
    case 2: {
        const bool hostile = acquiring ? candidate.relation != 0 : (candidate.relation & 1) != 0;
        bit = hostile ? kFilterHostileNpcs : kFilterFriendlyNpcs;
        break;
    }
    case 4: bit = kFilterFriendlyNpcs; break;
    default: return false;
    }
    return (m_filter & bit) != 0;
}

bool ObjectBloodBar::ProjectNamePoint(CRoleSprite& sprite, float margin, std::int32_t& x, std::int32_t& y) const
{
    if (g_pGameMain == nullptr)
        return false;
    CSkVector3 point;
    sprite.GetAttachPointPosition(kPoint_NameTitle, point);
    CSkVector3 screen;
    g_pGameMain->ProjectToInterface(point, screen);
    if (screen.x < -margin || screen.x > static_cast<float>(m_screenWidth) + margin || screen.y < -margin ||
        screen.y > static_cast<float>(m_screenHeight) + margin)
        return false;
    x = Truncate(screen.x);
    y = Truncate(screen.y);
    return true;
}

bool ObjectBloodBar::AcquireBar(Candidate& candidate, CRoleSprite& sprite)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (m_freeIndexes.empty() || !ProjectNamePoint(sprite, kAcquireMargin, x, y))
        return false;
    const std::int32_t index = m_freeIndexes.back();
    m_freeIndexes.pop_back();
    candidate.bar = index;
    sprite.SetNameTitleVisible(false);
    LayoutEntry& entry = m_layout[static_cast<std::size_t>(index)];
    entry.used = true;
    entry.index = index;
    entry.isPlayer = &sprite == PlayerSprite();
    entry.screenX = x;
    entry.screenY = y;
    ++m_usedCount;
    return true;
}

void ObjectBloodBar::ReleaseBar(Candidate& candidate, bool restoreLabel)
{
    if (candidate.bar < 0 || candidate.bar >= kBarCount)
        return;
    const std::size_t index = static_cast<std::size_t>(candidate.bar);
    if (CUiFrame* frame = m_slots[index].frame)
        frame->SetVisible(false);
    m_freeIndexes.push_back(candidate.bar);
    m_layout[index].used = false;
    --m_usedCount;
    candidate.bar = -1;
    if (restoreLabel)
        RestoreLabel(FindSprite(candidate.objectId));
}

std::array<float, 3> ObjectBloodBar::LevelColor(std::int32_t difference)
{
    if (difference >= 6)
        return {1.0f, 0.2f, 0.2f};
    if (difference >= 3 && difference <= 5)
        return {1.0f, 1.0f, 0.0f};
    if (difference == 0)
        return {0.0f, 0.0f, 1.0f};
    if (difference < -3)
        return {0.8f, 0.75f, 0.75f};
    return {1.0f, 0.0f, 0.0f};
}

float ObjectBloodBar::ScaleForDepth(float depth)
{
    if (!(depth > kFullScaleDepth))
        return 1.0f;
    const float beyond = static_cast<float>(Truncate(std::min(depth - kFullScaleDepth, kShrinkRange)));
    return 1.0f - beyond / kShrinkDivisor;
}

void ObjectBloodBar::UpdateBar(const Candidate& candidate, CRoleSprite& sprite)
{
    if (sprite.GetDisplayBits() & CRoleSprite::kDisplayNameTitleVisible)
        sprite.SetNameTitleVisible(false);
    const Slot& slot = m_slots[static_cast<std::size_t>(candidate.bar)];
    if (!slot.present)
        return;

    const UiColor color = NameColor(sprite);
    if (CUiFontString* title = slot.title) {
        title->SetColor(color.red, color.green, color.blue);
        std::string text = sprite.GetName();
        if ((m_filter & kFilterTitles) != 0) {
            const std::string guild = (sprite.GetRelationBitsA() & CRoleSprite::kRelGuildVisible) != 0
                                          ? sprite.GetGuildText()
                                          : std::string();
            const std::string titleText =
                (sprite.GetDisplayBits() & CRoleSprite::kDisplayTitleVisible) != 0 ? sprite.GetTitleText() : "";
            if (!guild.empty() || !titleText.empty()) {
                text += "\n";
                if (!guild.empty())
                    text += "[" + guild + "]";
                if (!guild.empty() && !titleText.empty())
                    text += "-";
                text += titleText;
            }
        }
        title->SetText(text);
    }
    if (CUiStatusBar* bar = slot.bar)
        bar->SetBarColor(color);

    ShowMarks(candidate, sprite);
    if (CUiFrame* frame = slot.frame)
        frame->SetID(candidate.objectId);

    const std::int32_t percent = HealthPercent(sprite);
    if (CUiFontString* value = slot.value)
        value->SetText(FormatText("%d", percent));
    if (CUiStatusBar* bar = slot.bar)
        bar->SetValue(static_cast<float>(percent));

    if (CUiFontString* level = slot.level) {
        const CRoleSprite* player = PlayerSprite();
        const std::int32_t difference = sprite.GetLevel() - (player != nullptr ? player->GetLevel() : 0);
        const std::array<float, 3> levelColor = LevelColor(difference);
        level->SetText(FormatText("%d", sprite.GetLevel()));
        level->SetColor(levelColor[0], levelColor[1], levelColor[2]);
    }
    ScaleBar(candidate);
    if (CUiFrame* frame = slot.frame)
        frame->SetVisible(true);
}

void ObjectBloodBar::ScaleBar(const Candidate& candidate)
{
    LayoutEntry& entry = m_layout[static_cast<std::size_t>(candidate.bar)];
    entry.scale = ScaleForDepth(candidate.depth);
    entry.realScale = entry.scale;
    if (CUiFrame* frame = m_slots[static_cast<std::size_t>(candidate.bar)].frame) {
        frame->SetScale(entry.scale);
        entry.realScale = frame->GetRealScale();
    }
    if (!(entry.realScale > 0.0f))
        entry.realScale = 1.0f;
}

// ---- the pass of a frame ----------------------------------------------------------------------------------------

void ObjectBloodBar::Render()
{
    // A mark's icon shows only beside a bar placed in this frame.
    if (const CRaidTargetFrame* marks = CRaidTargetFrame::GetInstance())
        marks->HideIcons();
    RefreshCandidates();
    if (!m_enabled || g_pGameMain == nullptr)
        return;

    m_screenWidth = Truncate(g_pGameMain->GetInterfaceWidth());
    m_screenHeight = Truncate(g_pGameMain->GetInterfaceHeight());
    if (m_screenWidth <= 0 || m_screenHeight <= 0) {
        m_screenWidth = static_cast<std::int32_t>(g_pGameMain->GetClientWidth());
        m_screenHeight = static_cast<std::int32_t>(g_pGameMain->GetClientHeight());
    }
    CRoleSprite* player = PlayerSprite();
    if (player == nullptr)
        return;

    // Which candidates are still there, how far they are, and whether those with a bar keep it.
    std::vector<Candidate*> order;
    std::vector<std::int32_t> gone;
    for (Candidate& candidate : m_candidates) {
        CRoleSprite* sprite = FindSprite(candidate.objectId);
        if (sprite == nullptr) {
            gone.push_back(candidate.objectId);
            continue;
        }
        order.push_back(&candidate);
        const CSkVector3 delta = sprite->GetPosition() - player->GetPosition();
        candidate.distance = Truncate(std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z));
        if (candidate.bar < 0)
            continue;
        LayoutEntry& entry = m_layout[static_cast<std::size_t>(candidate.bar)];
        const bool keeps = candidate.distance < m_maxDistance && IsVisibleForBar(*sprite, candidate.depth) &&
                           FilterAllows(candidate, sprite == player, false) &&
                           ProjectNamePoint(*sprite, kKeepMargin, entry.screenX, entry.screenY);
        if (!keeps)
            ReleaseBar(candidate, true);
    }
    for (std::int32_t objectId : gone)
        RemoveObject(objectId);

    // The nearest get their bars first.
    std::stable_sort(order.begin(), order.end(),
                     [](const Candidate* a, const Candidate* b) { return a->distance < b->distance; });
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        Candidate& candidate = *order[rank];
        CRoleSprite* sprite = FindSprite(candidate.objectId);
        if (sprite == nullptr)
            continue;
        bool acquired = false;
        if (candidate.bar >= 0) {
            ReleaseBar(candidate, false);
            acquired = AcquireBar(candidate, *sprite);
        } else if (candidate.distance < m_maxDistance && IsVisibleForBar(*sprite, candidate.depth) &&
                   !m_freeIndexes.empty() && FilterAllows(candidate, sprite == player, true)) {
            acquired = AcquireBar(candidate, *sprite);
        }
        if (!acquired)
            continue;
        m_layout[static_cast<std::size_t>(candidate.bar)].rank = static_cast<std::int32_t>(rank);
        UpdateBar(candidate, *sprite);
    }

    for (const Candidate& candidate : m_candidates) {
        if (candidate.bar >= 0)
            ScaleBar(candidate);
    }
    LayOut();
    PlaceBars();
}

void ObjectBloodBar::SeparateFrom(float& x, float& y, float otherX, float otherY)
{
    const std::int32_t dx = Truncate(otherX - x);
    const std::int32_t dy = Truncate(otherY - y);
    std::int32_t moveX = 0;
    std::int32_t moveY = 0;
    if (dy < 0) {
        if (dy > -kSeparationY && ((dx < 0 && dx > -kSeparationX) || (dx > 0 && dx < kSeparationX) || dx == 0))
            moveY = -(dy + kSeparationY);
    } else if (dy > 0) {
        if (dx == 0) {
            if (dy < kSeparationY)
                moveY = -(dy + kSeparationY);
        } else if (dy < kSeparationY && ((dx < 0 && dx > -kSeparationX) || (dx > 0 && dx < kSeparationX))) {
            moveY = dy - kSeparationY;
        }
    } else if (dx < 0) {
        if (dx > -kSeparationX)
            moveX = dx + kSeparationX;
    } else if (dx > 0) {
        if (dx < kSeparationX)
            moveX = dx - kSeparationX;
    } else {
        moveY = -kSeparationY;
    }
    x += static_cast<float>(moveX);
    y += static_cast<float>(moveY);
}

void ObjectBloodBar::LayOut()
{
    m_order.clear();
    for (LayoutEntry& entry : m_layout) {
        if (!entry.used)
            continue;
        m_order.push_back(&entry);
    }
    // Positions in the bar's own units, lowest on the screen first.
    std::vector<std::pair<float, float>> start(m_order.size());
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const LayoutEntry& entry = *m_order[i];
        start[i] = {static_cast<float>(Truncate(static_cast<float>(entry.screenX) / entry.realScale)),
                    static_cast<float>(Truncate(static_cast<float>(entry.screenY) / entry.realScale))};
    }
    std::vector<std::size_t> byY(m_order.size());
    for (std::size_t i = 0; i < byY.size(); ++i)
        byY[i] = i;
    std::stable_sort(byY.begin(), byY.end(),
                     [&start](std::size_t a, std::size_t b) { return start[a].second > start[b].second; });

    std::vector<LayoutEntry*> sorted;
    for (std::size_t i : byY) {
        LayoutEntry& entry = *m_order[i];
        const float e = entry.realScale;
        const float width = static_cast<float>(Truncate(static_cast<float>(m_screenWidth) / e));
        const float height = static_cast<float>(Truncate(static_cast<float>(m_screenHeight) / e));
        float x = std::clamp(start[i].first, kBarHalfWidth * e, std::max(kBarHalfWidth * e, width - kBarHalfWidth * e));
        float y =
            std::clamp(start[i].second, kBarHalfHeight * e, std::max(kBarHalfHeight * e, height - kBarHalfHeight * e));
        if (!entry.isPlayer) {
            for (const LayoutEntry* other : m_order) {
                if (other != &entry)
                    SeparateFrom(x, y, other->placedX, other->placedY);
            }
        }
        entry.placedX = x;
        entry.placedY = y;
        sorted.push_back(&entry);
    }
    m_order = std::move(sorted);
}

void ObjectBloodBar::PlaceBars()
{
    const CRaidTargetFrame* marks = CRaidTargetFrame::GetInstance();
    for (const LayoutEntry* entry : m_order) {
        const Slot& slot = m_slots[static_cast<std::size_t>(entry->index)];
        CUiFrame* frame = slot.frame;
        if (frame == nullptr)
            continue;
        frame->ClearAllAnchors();
        frame->SetAnchor(UiAnchor{m_parent.Get(), entry->placedX, entry->placedY, UiPoint::Center, UiPoint::TopLeft});
        CUiTexture* icon = marks != nullptr ? marks->GetTargetIcon(frame->GetID()) : nullptr;
        if (icon == nullptr)
            continue;
        const float realScale = entry->realScale > 0.0f ? entry->realScale : 1.0f;
        icon->ClearAllAnchors();
        icon->SetAnchor(
            UiAnchor{frame, kRaidIconX / realScale, kRaidIconY / realScale, UiPoint::Center, UiPoint::Left});
        icon->SetVisible(true);
        icon->SetSize(kRaidIconSize, kRaidIconSize);
        icon->SetScale(entry->scale);
    }
}

int ObjectBloodBar::LuaChangeTarget(lua_State* lua)
{
    const std::int32_t objectId = UiLuaIntegerOr(lua, 1, 0);
    ObjectBloodBar* bars = GetInstance();
    if (bars == nullptr || bars->FindCandidate(objectId) == nullptr || g_pGameMain == nullptr)
        return 0;
    if (CRoleSprite* sprite = FindSprite(objectId))
        g_pGameMain->SetPlayerTarget(sprite);
    return 0;
}
