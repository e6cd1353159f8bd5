#include "game/sprites/RoleSprite.h"

#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/device/Texture.h"
#include "engine/effects/WidgetLabel.h"
#include "engine/renderer/text/FontString.h"
#include "engine/renderer/text/FontType.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Model.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/DisplayTexts.h"
#include "platform/text/Unicode.h"
#include "util/Format.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr const char* kSpaceTexture = "Interface\\WidgetIcons\\Space";

constexpr const char* kQuestMarkers[] = {
    "model\\item\\ui_object\\quest\\act_quest_get_gray.ros",  "model\\item\\ui_object\\quest\\act_quest_doing.ros",
    "model\\item\\ui_object\\quest\\act_quest_get_blue.ros",  "model\\item\\ui_object\\quest\\act_quest_get_Pink.ros",
    "model\\item\\ui_object\\quest\\act_quest_get.ros",       "model\\item\\ui_object\\quest\\act_quest_repeat.ros",
    "model\\item\\ui_object\\quest\\act_quest_done_Pink.ros", "model\\item\\ui_object\\quest\\act_quest_done.ros",
};

/// By good-and-evil value, from -4 to 4.
constexpr const char* kGoodEvilIcons[] = {
    "Interface\\WidgetIcons\\GoodEvil_Demon",    "Interface\\WidgetIcons\\GoodEvil_Evil03",
    "Interface\\WidgetIcons\\GoodEvil_Evil02",   "Interface\\WidgetIcons\\GoodEvil_Evil01",
    "Interface\\WidgetIcons\\GoodEvil_Ordinary", "Interface\\WidgetIcons\\GoodEvil_Good01",
    "Interface\\WidgetIcons\\GoodEvil_Good02",   "Interface\\WidgetIcons\\GoodEvil_Good03",
    "Interface\\WidgetIcons\\GoodEvil_Hero",
};

SkRef<ISkTexture> LoadIcon(std::string_view name)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    return resources ? resources->LoadTexture(name) : SkRef<ISkTexture>();
}

/// A whole texture as one quad of the given height; its width follows the texture's proportions.
float AppendIcon(CSkEntity_Widget_Label& label, std::int32_t line, std::string_view name, float height,
                 CSkEntity_Widget_Label::Placement placement)
{
    const SkRef<ISkTexture> texture = LoadIcon(name);
    if (!texture)
        return 0.0f;
    const float width = static_cast<float>(texture->GetLevelWidth(0));
    const float tall = static_cast<float>(texture->GetLevelHeight(0));
    const SkRect source{0.0f, 0.0f, width, tall};
    label.AppendQuads(line, {&source, 1}, height, kWhite, texture.Get(), placement);
    return tall > 0.0f ? height * width / tall : 0.0f;
}

bool SameText(const std::string& current, const char* text)
{
    return current == (text ? text : "");
}

} // namespace

// ---- Texts ---------------------------------------------------------------------------------------------------------

void CRoleSprite::SetName(const char* name, bool markDirty)
{
    if (SameText(m_baseName, name))
        return;
    m_baseName = name ? name : "";
    if (markDirty)
        MarkLabelDirty();
}

std::string CRoleSprite::GetName() const
{
    return m_displayName.empty() ? m_baseName : m_displayName;
}

void CRoleSprite::SetDisplayName(const char* name)
{
    m_displayName = name ? name : "";
}

void CRoleSprite::SetTitleText(const char* text)
{
    if (SameText(m_titleText, text))
        return;
    m_titleText = text ? text : "";
    MarkLabelDirty();
}

void CRoleSprite::SetGuildText(const char* text)
{
    if (SameText(m_guildText, text))
        return;
    m_guildText = text ? text : "";
    MarkLabelDirty();
}

void CRoleSprite::SetTitleVisible(bool on)
{
    if (((m_display & kDisplayTitleVisible) != 0) == on)
        return;
    SetFlag(m_display, kDisplayTitleVisible, on);
    MarkLabelDirty();
}

void CRoleSprite::SetGuildVisible(bool on)
{
    SetFlag(m_relationA, kRelGuildVisible, on);
    MarkLabelDirty();
}

void CRoleSprite::SetTitleIconVisible(bool on)
{
    SetFlag(m_stateD, kStateTitleIcon, on);
    MarkLabelDirty();
}

void CRoleSprite::SetNameTitleEnabled(bool on)
{
    SetFlag(m_display, kDisplayNameTitleEnabled, on);
    AttachNameLabel();
}

void CRoleSprite::SetNameTitleVisible(bool on)
{
    SetFlag(m_display, kDisplayNameTitleVisible, on);
    MarkLabelDirty();
    AttachNameLabel();
}

void CRoleSprite::SetNameTitleFlag(bool on)
{
    SetFlag(m_relationB, kRelNameTitleFlag, on);
    AttachNameLabel();
}

void CRoleSprite::SetGoodEvil(std::int32_t value, float companion)
{
    m_goodEvil = value;
    m_goodEvilFloat = companion;
    MarkLabelDirty();
}

void CRoleSprite::SetRaidTarget(std::int32_t index)
{
    if (index == m_raidTarget)
        return;
    m_raidTarget = index;
    MarkLabelDirty();
}

// ---- Building the label --------------------------------------------------------------------------------------------

void CRoleSprite::ChooseNameColor()
{
    if (IsEnemy())
        m_nameColor = 0xFFED1C24;
    else if (CanAttack())
        m_nameColor = 0xFFFFF568;
    else if (m_stateC & kStatePartyMember)
        m_nameColor = 0xFF46B4FF;
    else if (GetObjectClass() == 1)
        m_nameColor = 0xFFB4E1EE;
    else
        m_nameColor = 0xFF00FF00;
}

void CRoleSprite::RebuildNameLabel()
{
    if (!m_pSkWidget) {
        m_pSkWidget = SkNew<CSkEntity_Widget_Label>();
        SkEntity_SetOptionRecursive(*m_pSkWidget, SkEntityOption::CastsShadow, 0);
    }
    CSkEntity_Widget_Label& label = *m_pSkWidget;
    m_nameColor = kWhite;
    label.ClearLines();
    label.SetEffectMode(CSkEntity_Widget_Label::kOutline);
    ChooseNameColor();

    const float scale = SpriteSystem_GetTitleScale();
    std::array<float, 4> widths{32.0f, 32.0f, 32.0f, 32.0f};
    std::size_t drawn = 0;
    if (m_raidTarget >= 0 && m_raidTarget <= 7)
        DrawRaidTargetIcon(0);

    const auto draw = [&](std::string_view text, float height, std::uint32_t colour) {
        const float width = DrawLabelText(platform::Utf8ToUtf16(text), height, colour);
        if (drawn < widths.size())
            widths[drawn] = width;
        ++drawn;
        return width;
    };
    float lastWidth = 0.0f;
    bool anyText = false;
    const bool title = (m_display & kDisplayTitleVisible) && !m_titleText.empty();
    if (title) {
        lastWidth = draw(m_titleText, 26.0f * scale, m_nameColor);
        anyText = true;
    }
    if (!m_baseName.empty()) {
        if (title)
            draw(" ", 12.0f, kWhite);
        const bool gameMaster = GetObjectClass() == 1 && m_mainClass == 0;
        lastWidth = draw(m_baseName, (gameMaster ? 46.0f : 32.0f) * scale, m_nameColor);
        anyText = true;
    }
    if (!m_guildText.empty() && (m_relationA & kRelGuildVisible)) {
        lastWidth = draw(FormatText("[%s]", m_guildText), 26.0f * scale, m_nameColor);
        anyText = true;
    }

    if (GetObjectClass() == 1 && (m_stateD & kStateTitleIcon)) {
        const std::int32_t lines = label.GetLineCount();
        const std::int32_t iconLine = lines < 2 ? 0 : lines - 1;
        const float widest = std::max({widths[0], widths[1], widths[2]});
        const float offset = std::max(widest - (anyText ? lastWidth : 32.0f), 0.0f) * 0.5f + 12.0f;
        DrawClassIcon(iconLine, offset);
        DrawGoodEvilIcon(iconLine, offset);
    }

    label.SetTranslation({0.0f, -2.5f, 0.0f});
    label.Update(0.0f);
    AttachNameLabel();
    RaiseSpriteEvent(this, kEventRelation);
}

float CRoleSprite::DrawLabelText(std::u16string_view text, float height, std::uint32_t color)
{
    CSkFontType* font = SpriteSystem_GetTitleFont();
    if (!m_pSkWidget || !font || text.empty())
        return 0.0f;
    CSkFontString* piece = font->GetFontString(text);
    const CSkFontTexture2* cells = piece ? piece->GetFontTexture() : nullptr;
    if (!cells || !cells->texture || cells->source.Height() <= 0.0f)
        return 0.0f;
    const std::int32_t line = m_pSkWidget->GetLineCount();
    m_pSkWidget->AppendQuads(line, {&cells->source, 1}, height, color, cells->texture);
    return height * cells->source.Width() / cells->source.Height();
}

void CRoleSprite::DrawClassIcon(std::int32_t line, float offset)
{
    if (!m_pSkWidget)
        return;
    CSkEntity_Widget_Label& label = *m_pSkWidget;
    AppendIcon(label, line, kSpaceTexture, offset, CSkEntity_Widget_Label::kBeforeAll);
    std::string icon;
    if (m_mainClass == 0)
        icon = "Interface\\WidgetIcons\\ClassIcon_GM";
    else if (m_subClass < 0)
        icon = FormatText("Interface\\WidgetIcons\\ClassIcon_%s", std::string(GetClassToken(m_mainClass)));
    else
        icon = FormatText("Interface\\WidgetIcons\\ClassIcon_%s_%s", std::string(GetClassToken(m_mainClass)),
                          std::string(GetClassToken(m_subClass)));
    AppendIcon(label, line, icon, 48.0f, CSkEntity_Widget_Label::kBeforeAll);
}

void CRoleSprite::DrawGoodEvilIcon(std::int32_t line, float offset)
{
    if (!m_pSkWidget)
        return;
    CSkEntity_Widget_Label& label = *m_pSkWidget;
    AppendIcon(label, line, kSpaceTexture, offset, CSkEntity_Widget_Label::kAfterAll);
    if (m_goodEvil >= -4 && m_goodEvil <= 4)
        AppendIcon(label, line, kGoodEvilIcons[m_goodEvil + 4], 48.0f, CSkEntity_Widget_Label::kAfterAll);
    else
        AppendIcon(label, line, kSpaceTexture, 48.0f, CSkEntity_Widget_Label::kAfterAll);
}

float CRoleSprite::DrawRaidTargetIcon(std::int32_t line)
{
    if (!m_pSkWidget || m_raidTarget < 0 || m_raidTarget > 7)
        return 0.0f;
    const SkRef<ISkTexture> texture = LoadIcon("Interface\\Common\\RaidTarget");
    if (!texture)
        return 0.0f;
    const float width = static_cast<float>(texture->GetLevelWidth(0));
    const float tall = static_cast<float>(texture->GetLevelHeight(0));
    const SkRect source{width * static_cast<float>(m_raidTarget) / 8.0f, 0.0f,
                        width * static_cast<float>(m_raidTarget + 1) / 8.0f, tall};
    m_pSkWidget->AppendQuads(line, {&source, 1}, 72.0f, kWhite, texture.Get());
    return tall > 0.0f ? 72.0f * source.Width() / tall : 0.0f;
}

void CRoleSprite::AttachNameLabel()
{
    if (!m_pSkWidget)
        return;
    const bool shown = (m_display & kDisplayNameTitleEnabled) && (m_display & kDisplayNameTitleVisible);
    CSkEntity* override = GetOverrideEntity();
    if (!override) {
        AttachEntityAtPoint(shown, m_pSkWidget.Get(), kPoint_NameTitle);
        return;
    }
    m_pSkWidget->DetachFromParent();
    if (shown)
        SkEntity_AttachToLinkFrame(*override, *m_pSkWidget, "p_name_title");
}

void CRoleSprite::ReleaseNameLabel()
{
    if (!m_pSkWidget)
        return;
    AttachEntityAtPoint(false, m_pSkWidget.Get(), kPoint_NameTitle);
    m_pSkWidget->DetachFromParent();
    m_pSkWidget = nullptr;
}

// ---- Quest marker --------------------------------------------------------------------------------------------------

void CRoleSprite::SetQuestMarker(std::int32_t kind)
{
    if (kind == m_questMarkerKind)
        return;
    ReleaseQuestMarker();
    if (kind < 1 || kind > 8)
        return;
    // The mark counts as shown even when its model cannot be made, so that it is not asked for again and again.
    m_questMarkerKind = kind;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    SkRef<CSkEntity> marker = resources ? resources->InstantiateEntity(kQuestMarkers[kind - 1]) : nullptr;
    if (!marker)
        return;
    marker->SetTranslation({0.0f, 2.0f, 0.0f});
    marker->Update(0.0f);
    SkEntity_PlayMotion(*marker, "idle");
    AttachEntityAtPoint(true, marker.Get(), kPoint_NameTitle);
    SkEntity_SetOptionByType(*marker, SkEntityOption::CastsShadow, 0, CSkModel::kType);
    m_questMarker = std::move(marker);
}

void CRoleSprite::ReleaseQuestMarker()
{
    if (m_questMarker) {
        AttachEntityAtPoint(false, m_questMarker.Get(), kPoint_NameTitle);
        m_questMarker = nullptr;
    }
    m_questMarkerKind = 0;
}
