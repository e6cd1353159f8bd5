#include "game/windows/hud/ScrollCombatTextFrame.h"

#include "engine/renderer/Camera.h"
#include "engine/renderer/text/FontType.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/InterfaceFont.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <array>

namespace {

CScrollCombatTextFrame* g_instance = nullptr;

constexpr float kQueuePause = 0.2f;
constexpr float kReleaseSpread = 0.8f;
constexpr std::size_t kBurst = 8;
constexpr float kTitleHeightShare = 0.85f;
constexpr std::int32_t kTitleAttachPoint = 8;
constexpr std::array<float, 7> kOffsetsX{0.0f, 12.0f, -12.0f, 24.0f, -24.0f, 36.0f, -36.0f};
constexpr float kFadeStart = 0.75f;
constexpr float kGravity = 960.0f;
constexpr std::array<float, 3> kBounceSpeeds{380.0f, 160.0f, 80.0f};
constexpr float kLabelScale = 0.75f;
constexpr std::uint32_t kShadowColor = 0xFF000000;

struct Color {
    float red, green, blue;
};

constexpr Color kDefault{1.0f, 0.9f, 0.45f};
constexpr Color kCombatState{0.94f, 0.4f, 0.133f};
constexpr Color kExperience{0.0f, 0.63f, 0.23f};
constexpr Color kTechnique{0.94f, 0.62f, 0.0f};
constexpr Color kResisted{0.92f, 0.0f, 0.523f};
constexpr Color kFreeText{0.94f, 0.4f, 0.5f};
constexpr Color kPlayerHit{1.0f, 0.1f, 0.1f};
constexpr Color kPlayerDealt{1.0f, 1.0f, 1.0f};
constexpr Color kOthers{0.7f, 0.6f, 0.6f};

std::string KeyText(const char* key)
{
    const char* text = GameData().GetString(key);
    return text ? text : "";
}

/// A string-table text used as a format: it comes from data, so it goes through the checked formatter.
std::string KeyFormat(const char* key, std::int32_t value)
{
    return FormatText(KeyText(key), value);
}

float DepthInView(const CSkVector3& world)
{
    const CSkCamera* camera = g_pSkalDev ? g_pSkalDev->GetCamera() : nullptr;
    return camera ? camera->GetView().TransformPoint(world).z : 0.0f;
}

CSkVector3 ToInterface(const CSkVector3& world)
{
    CSkVector3 screen;
    if (g_pGameMain)
        g_pGameMain->ProjectToInterface(world, screen);
    return screen;
}

void ForwardCombatText(const CombatTextEntry& entry)
{
    if (g_instance)
        g_instance->AddCombatText(entry);
}

} // namespace

CScrollCombatTextFrame::CScrollCombatTextFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
    if (CombatFxManager* combat = CombatFxManager::GetInstance())
        combat->SetCombatTextSink(ForwardCombatText);
}

CScrollCombatTextFrame::~CScrollCombatTextFrame()
{
    m_labels.clear();
    if (g_instance == this) {
        g_instance = nullptr;
        if (CombatFxManager* combat = CombatFxManager::GetInstance())
            combat->SetCombatTextSink(nullptr);
    }
}

CScrollCombatTextFrame* CScrollCombatTextFrame::GetInstance()
{
    return g_instance;
}

void CScrollCombatTextFrame::OnLoadWorldUi()
{
    if (const std::string face = RegisterInterfaceFont(GetManager()); !face.empty())
        m_font = CSkFontType::Create(face, 32, SkFontWeight::Bold, SkFontOutline::Thin);
    InterfaceManager* manager = GetManager();
    CUi* ui = manager ? manager->GetWorldUi() : nullptr;
    if (CUiFrame* root = ui ? ui->GetRootFrame() : nullptr)
        root->SetHook(UiHook::Render, [](CUiFrame&, int value, const UiMouseArguments*) {
            if (g_instance)
                g_instance->DrawLabels(value);
            return 0;
        });
}

void CScrollCombatTextFrame::OnLeaveWorld()
{
    m_labels.clear();
}

void CScrollCombatTextFrame::Update(float seconds)
{
    UpdateQueues(seconds);
    UpdateLabels(seconds);
}

// Entries

void CScrollCombatTextFrame::AddCombatText(const CombatTextEntry& entry)
{
    if (!g_pGameMain)
        return;
    if (!g_pGameMain->GetAllSCTVisible()) {
        const CRoleSprite* player = g_pGameMain->GetPlayerSprite();
        if (!player)
            return;
        const std::int32_t playerId = player->GetId();
        if (playerId != entry.sourceId && playerId != entry.targetId) {
            const auto ownedByPlayer = [playerId](const CRoleSprite* sprite) {
                return sprite->GetMaster() != nullptr && sprite->GetOwner().GetId() == playerId;
            };
            const CRoleSprite* sprite = g_pGameMain->FindSpriteByGItemID(entry.sourceId);
            if (!sprite || !(ownedByPlayer(sprite) || player->GetVehicle() == sprite)) {
                sprite = g_pGameMain->FindSpriteByGItemID(entry.targetId);
                if (sprite && !ownedByPlayer(sprite))
                    sprite = nullptr;
            }
            if (!sprite || !sprite->IsVisible() || (sprite->GetStateBitsF() & CRoleSprite::kStateHidden) != 0)
                return;
        }
    }
    m_queues[entry.targetId].push_back(QueuedEntry{entry, 0.0f});
}

void CScrollCombatTextFrame::UpdateQueues(float seconds)
{
    m_queueTimer += seconds;
    if (m_queueTimer > kQueuePause) {
        m_queueTimer = 0.0f;
        return;
    }
    for (auto it = m_queues.begin(); it != m_queues.end();) {
        ReleaseQueue(it->second, seconds);
        it = it->second.empty() ? m_queues.erase(it) : std::next(it);
    }
}

void CScrollCombatTextFrame::ReleaseQueue(Queue& queue, float seconds)
{
    const std::size_t waiting = queue.size();
    int shown = 0;
    for (auto it = queue.begin(); it != queue.end();) {
        it->delay -= seconds;
        if (it->delay > 0.0f) {
            ++it;
            continue;
        }
        if (shown > 0 && waiting < kBurst) {
            it->delay = kReleaseSpread / static_cast<float>(queue.size());
            ++it;
            continue;
        }
        const CombatTextEntry entry = std::move(it->entry);
        it = queue.erase(it);
        ShowEntry(entry, shown);
        ++shown;
    }
}

void CScrollCombatTextFrame::ShowEntry(const CombatTextEntry& entry, int shownInCall)
{
    if (!g_pGameMain)
        return;
    const CRoleSprite* target = g_pGameMain->FindSpriteByGItemID(entry.targetId);
    const CRoleSprite* player = g_pGameMain->GetPlayerSprite();
    if (!target || !player)
        return;

    Label record;
    record.position = target->GetPosition();
    if (CSkVector3 title; target->GetAttachPointPosition(kTitleAttachPoint, title))
        record.position.y += (title.y - record.position.y) * kTitleHeightShare;
    const bool playerIsTarget = player->GetId() == entry.targetId;
    const bool playerIsSource = player->GetId() == entry.sourceId;
    if (playerIsTarget) {
        record.motion = Motion::Rise;
        record.verticalSpeed = 160.0f;
    } else if (playerIsSource) {
        record.followsWorld = true;
        record.motion = Motion::Bounce;
        record.horizontalSpeed = 70.0f;
    } else {
        record.followsWorld = true;
        record.motion = Motion::Rise;
        record.verticalSpeed = 150.0f;
        record.distanceFade = true;
    }
    record.offsetX = kOffsetsX[static_cast<std::size_t>(shownInCall) % kOffsetsX.size()];

    const Color involved = playerIsTarget ? kPlayerHit : playerIsSource ? kPlayerDealt : kOthers;
    const auto add = [&](const std::string& text, const Color& color) {
        AddLabel(record, text, color.red, color.green, color.blue);
    };
    const bool targetDead = target->IsDead();
    const std::int32_t value = entry.value;

    switch (entry.kind) {
    case 1: add(KeyText("SYS_ENTER_FIGHT"), kCombatState); break;
    case 2: add(KeyText("SYS_LEAVE_FIGHT"), kCombatState); break;
    case 3: add(KeyFormat("SYS_INCREASE_EXP", entry.amount), kExperience); break;
    case 4: add(KeyFormat("SYS_DECREASE_EXP", entry.amount), kExperience); break;
    case 5: add(KeyFormat("SYS_INCREASE_TP", entry.amount), kTechnique); break;
    case 6: add(KeyFormat("SYS_DECREASE_TP", entry.amount), kTechnique); break;
    case 7: add(KeyFormat("SYS_INCREASE_HONOR", entry.amount), kExperience); break;
    case 8: add(KeyFormat("SYS_DECREASE_HONOR", entry.amount), kExperience); break;
    case 9: add(KeyText("SYS_MISS"), kDefault); break;
    case 10: add(KeyText("SYS_DODGE"), kDefault); break;
    case 11: add(KeyFormat("SYS_PARRY", -value), involved); break;
    case 13:
        record.pop = true;
        record.offsetY = -12.0f;
        [[fallthrough]];
    case 12: add(FormatText("%d", -value), involved); break;
    case 14:
    case 15:
    case 16: {
        static constexpr const char* kKeys[] = {"SYS_ABSORB", "SYS_BLOCK", "SYS_MISS"};
        if (!targetDead)
            add(KeyText(kKeys[entry.kind - 14]), kDefault);
        break;
    }
    case 18:
        record.pop = true;
        record.offsetY = -12.0f;
        [[fallthrough]];
    case 17:
        if (entry.value != CombatTextEntry::kNone) {
            if (entry.value >= 1)
                add(FormatText("+%d", entry.value), {0.67f, 0.86f, 0.45f});
            else if (playerIsSource)
                add(FormatText("%d", -entry.value), {0.925f, 0.61f, 0.14f});
            else
                add(FormatText("%d", entry.value), {0.925f, 0.11f, 0.14f});
        }
        if (entry.secondValue != CombatTextEntry::kNone) {
            if (entry.secondValue >= 1)
                add(FormatText("+%d", entry.secondValue), {0.0f, 0.676f, 0.933f});
            else
                add(FormatText("%d", entry.secondValue), {0.568f, 0.0f, 0.482f});
        }
        if (entry.thirdValue != CombatTextEntry::kNone) {
            if (entry.thirdValue >= 1)
                add(FormatText("+%d", entry.thirdValue), {0.656f, 0.39f, 0.656f});
            else
                add(FormatText("%d", entry.thirdValue), {0.96f, 0.586f, 0.473f});
        }
        break;
    case 19:
    case 20:
    case 21:
    case 22: {
        static constexpr const char* kKeys[] = {"SYS_IMMUNE", "SYS_ABSORB", "SYS_RESIST", "SYS_DODGE"};
        if (!targetDead)
            add(KeyText(kKeys[entry.kind - 19]), playerIsTarget ? kDefault : kResisted);
        break;
    }
    case 23: add(entry.text, kFreeText); break;
    default: break;
    }
}

// Labels

void CScrollCombatTextFrame::AddLabel(const Label& record, std::string_view text, float red, float green, float blue)
{
    if (text.empty())
        return;
    Label label;
    label.motion = record.motion;
    label.followsWorld = record.followsWorld;
    label.pop = record.pop;
    label.distanceFade = record.distanceFade;
    label.position = record.position;
    label.horizontalSpeed = record.horizontalSpeed;
    label.verticalSpeed = record.verticalSpeed;
    label.offsetX = record.offsetX;
    label.offsetY = record.offsetY;
    label.red = red;
    label.green = green;
    label.blue = blue;
    if (!label.followsWorld) {
        if (DepthInView(label.position) < 1.0f)
            return;
        label.position = ToInterface(label.position);
    }
    label.screen = label.followsWorld ? ToInterface(label.position) : label.position;
    label.text = std::make_unique<CUiFontString>(std::string_view(), nullptr, nullptr);
    if (m_font)
        label.text->SetFontObject(m_font);
    const UiTextShadow shadow{kShadowColor, 2, 2};
    label.text->SetShadow(&shadow);
    label.text->SetBaseSize(0.0f, 0.0f);
    label.text->SetColor(red, green, blue);
    label.text->SetText(text);
    label.text->SetAlpha(1.0f);
    label.text->SetScale(kLabelScale);
    m_labels.push_back(std::move(label));
}

float CScrollCombatTextFrame::BounceOffset(float seconds)
{
    float start = 0.0f;
    for (const float speed : kBounceSpeeds) {
        const float length = 2.0f * speed / kGravity;
        if (seconds < start + length) {
            const float tau = seconds - start;
            return 0.5f * kGravity * tau * tau - speed * tau;
        }
        start += length;
    }
    return 0.0f;
}

void CScrollCombatTextFrame::UpdateLabels(float seconds)
{
    for (auto it = m_labels.begin(); it != m_labels.end();) {
        Label& label = *it;
        if (label.age > kLabelLife) {
            it = m_labels.erase(it);
            continue;
        }
        label.age += seconds;
        float scale = 1.0f;
        bool shown = true;
        if (label.followsWorld) {
            const float depth = DepthInView(label.position);
            if (depth > 1.0f) {
                label.screen = ToInterface(label.position);
                if (label.distanceFade) {
                    scale = 1.2f - depth * 0.003f;
                    shown = scale >= 0.25f;
                }
            } else {
                shown = false;
            }
        }
        label.text->SetVisible(shown);

        const float t = label.age;
        float dx = 0.0f;
        float dy = 0.0f;
        if (label.motion == Motion::Rise) {
            dy = -0.5f * label.verticalSpeed * t;
        } else {
            dx = t * label.horizontalSpeed;
            dy = BounceOffset(t);
        }
        if (t > kFadeStart)
            label.text->SetAlpha(kLabelLife - t);
        if (label.pop) {
            if (t < 0.2f)
                scale *= t * 8.0f + 0.6f;
            else if (t < 0.4f)
                scale *= 2.2f - (t - 0.2f) * 6.0f;
        }
        label.text->SetScale(scale);
        const float x =
            label.screen.x - label.text->GetWidth() * label.text->GetRealScale() * 0.5f + label.offsetX + dx;
        const float y = label.screen.y + label.offsetY + dy;
        label.text->SetPos(x, y);
        ++it;
    }
}

void CScrollCombatTextFrame::DrawLabels(int /*value*/)
{
    for (const Label& label : m_labels)
        if (label.text->IsVisible())
            label.text->Render(1.0f);
}
