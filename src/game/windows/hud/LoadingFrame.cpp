#include "game/windows/hud/LoadingFrame.h"

#include "engine/renderer/text/FontType.h"
#include "engine/resources/ResourceManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/windows/hud/InterfaceFont.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/StatusBar.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <cstdio>
#include <cstdlib>

namespace {

CLoadingFrame* g_instance = nullptr;

constexpr const char* kImageExtensions[] = {".dds", ".tga", ".png", ".bmp"};
constexpr int kWorldPictureCount = 98;
constexpr float kMinHideDelay = 0.1f;
constexpr float kHideThreshold = 0.001f;
constexpr const char* kFillTexture = "Interface\\Common\\Block-Fill";
constexpr const char* kWorldPictureFormat = "Interface\\Login\\LoginScreens\\%s\\loading_world%02d";
constexpr const char* kPictureFormat = "Interface\\Login\\LoginScreens\\%s\\loading_%s";

bool ResourceExists(std::string_view name)
{
    const ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    return resources && resources->FileExists(name);
}

/// A widget that cannot be made is a fault of the program, named by the assertion.
template <class Widget>
Widget* Make(CUi& ui, UiKind kind, CUiLayout* parent, const char* what, std::string_view name = {})
{
    auto* widget = static_cast<Widget*>(ui.CreateObject(kind, name, parent));
    if (!widget) {
        std::fprintf(stderr, "The loading screen cannot make its %s.\n", what);
        std::abort();
    }
    return widget;
}

UiAnchor Anchor(UiPoint point, UiPoint relativePoint, CUiLayout* relativeTo, float x, float y)
{
    UiAnchor anchor;
    anchor.point = point;
    anchor.relativePoint = relativePoint;
    anchor.relativeTo = relativeTo;
    anchor.offsetX = x;
    anchor.offsetY = y;
    return anchor;
}

} // namespace

CLoadingFrame::CLoadingFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CLoadingFrame::~CLoadingFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CLoadingFrame* CLoadingFrame::GetInstance()
{
    return g_instance;
}

CUiFrame* CLoadingFrame::GetFrame() const
{
    return m_frame.Get();
}

CUiStatusBar* CLoadingFrame::GetProgressBar() const
{
    return m_bar.Get();
}

CUiFontString* CLoadingFrame::GetHintText() const
{
    return m_hintText.Get();
}

std::string CLoadingFrame::ResourceFolder(const char* kind) const
{
    return g_pGameMain ? g_pGameMain->GetImageLocation(kind) : std::string();
}

bool CLoadingFrame::FindImageFile(std::string_view base, std::string& out) const
{
    for (const char* extension : kImageExtensions) {
        std::string name = std::string(base) + extension;
        if (ResourceExists(name)) {
            out = std::move(name);
            return true;
        }
    }
    out.clear();
    return false;
}

// Widgets

void CLoadingFrame::OnLoadWorldUi()
{
    BuildWidgets();
    if (m_loading)
        BeginLoading(true);
}

void CLoadingFrame::OnLeaveWorld()
{
    m_frame = {};
    m_pictureTexture = {};
    m_nameLogo = {};
    m_makerLogo = {};
    m_publisherLogo1 = {};
    m_publisherLogo2 = {};
    m_rating1 = {};
    m_rating2 = {};
    m_ratingText = {};
    m_bar = {};
    m_hintBackground = {};
    m_hintText = {};
}

void CLoadingFrame::BuildWidgets()
{
    InterfaceManager* manager = GetManager();
    CUi* ui = manager ? manager->GetWorldUi() : nullptr;
    if (!ui)
        return;

    // The interface font, as the rest of the interface has it.
    if (const std::string face = RegisterInterfaceFont(manager); !face.empty()) {
        m_smallFont = CSkFontType::Create(face, 16, SkFontWeight::Heavy, SkFontOutline::Thin);
        m_largeFont = CSkFontType::Create(face, 28, SkFontWeight::Heavy, SkFontOutline::Thin);
    }

    const std::string logoFolder = ResourceFolder("logo");
    const auto logo = [&logoFolder](const char* name) {
        return FormatText("Interface\\Login\\logo\\%s\\%s", logoFolder, name);
    };
    const auto addTexture = [ui](CUiFrame* frame, UiLayer layer, const char* what, float width, float height,
                                 const UiAnchor& anchor, std::string_view file) {
        auto* texture = Make<CUiTexture>(*ui, UiKind::Texture, frame, what);
        texture->SetBaseSize(width, height);
        texture->SetAnchor(anchor);
        if (!file.empty())
            texture->SetFile(file);
        frame->SetLayers(layer, texture);
        return texture;
    };

    auto* frame = Make<CUiFrame>(*ui, UiKind::Frame, ui->GetRootFrame(), "LoadingFrame", "LoadingFrame");
    frame->SetMouseEnable(true);
    frame->SetKeyboardEnable(true);
    frame->SetFrameStrata(UiStrata::High);
    frame->SetFrameLevel(10000);
    frame->SetBaseSize(0.0f, 0.0f);
    frame->SetAnchor(UiAnchor{});
    frame->SetVisible(false);
    m_frame = frame;

    CUiTexture* backdrop = addTexture(frame, UiLayer::Background, "backdrop", 0.0f, 0.0f, UiAnchor{}, kFillTexture);
    backdrop->SetColor(0.0f, 0.0f, 0.0f);

    CUiTexture* picture = addTexture(frame, UiLayer::Border, "picture", 0.0f, 0.0f,
                                     Anchor(UiPoint::Center, UiPoint::None, nullptr, 0.0f, 0.0f), {});
    m_pictureTexture = picture;
    m_nameLogo = addTexture(frame, UiLayer::Artwork, "name logo", 320.0f, 160.0f,
                            Anchor(UiPoint::TopLeft, UiPoint::None, picture, 0.0f, 0.0f), logo("Corth_LOGO"));

    std::string found;
    if (FindImageFile(logo("new_pellywn_logo"), found)) {
        m_makerLogo =
            addTexture(frame, UiLayer::Artwork, "logo", 512.0f, 64.0f,
                       Anchor(UiPoint::BottomLeft, UiPoint::None, picture, 0.0f, 0.0f), logo("new_pellywn_logo"));
    } else {
        CUiTexture* maker =
            addTexture(frame, UiLayer::Artwork, "maker logo", 176.0f, 88.0f,
                       Anchor(UiPoint::BottomLeft, UiPoint::None, picture, 15.0f, 22.0f), logo("quorvane_logo"));
        m_makerLogo = maker;
        CUiTexture* first =
            addTexture(frame, UiLayer::Artwork, "publisher logo 1", 256.0f, 64.0f,
                       Anchor(UiPoint::BottomLeft, UiPoint::BottomRight, maker, 12.0f, -6.0f), logo("pellwyn_logo"));
        m_publisherLogo1 = first;
        m_publisherLogo2 =
            addTexture(frame, UiLayer::Artwork, "publisher logo 2", 256.0f, 64.0f,
                       Anchor(UiPoint::TopLeft, UiPoint::TopRight, first, 0.0f, 0.0f), logo("pellwyn_logo2"));
    }
    if (FindImageFile(logo("new_pellywn_copyright"), found))
        addTexture(frame, UiLayer::Artwork, "copyright", 512.0f, 64.0f,
                   Anchor(UiPoint::BottomRight, UiPoint::None, picture, 0.0f, 0.0f), logo("new_pellywn_copyright"));

    if (g_pGameMain && g_pGameMain->GetCountry() == "KR") {
        const bool under18 = g_pGameMain->GetAccountValue() < 18;
        m_rating1 = addTexture(frame, UiLayer::Artwork, "rating 1", 152.0f, 152.0f,
                               Anchor(UiPoint::TopRight, UiPoint::None, frame, -120.0f, 0.0f),
                               under18 ? "Interface\\Common\\Korean15" : "Interface\\Common\\Korean18");
        m_rating2 = addTexture(frame, UiLayer::Artwork, "rating 2", 152.0f, 152.0f,
                               Anchor(UiPoint::TopRight, UiPoint::None, frame, 10.0f, 0.0f),
                               "Interface\\Common\\KoreanVoilence");
        auto* rating = Make<CUiFontString>(*ui, UiKind::FontString, frame, "rating text");
        rating->SetBaseSize(512.0f, 0.0f);
        rating->SetAnchor(Anchor(UiPoint::TopRight, UiPoint::None, frame, -6.0f, 156.0f));
        if (m_largeFont)
            rating->SetFontObject(m_largeFont);
        rating->SetJustifyH(UiJustifyH::Left);
        const char* text = GameData().GetString(under18 ? "SYS_KOREA_SERVER_15" : "SYS_KOREA_SERVER_18");
        rating->SetText(text ? text : "");
        frame->SetLayers(UiLayer::Artwork, rating);
        m_ratingText = rating;
    }

    auto* bar = Make<CUiStatusBar>(*ui, UiKind::StatusBar, frame, "progress bar");
    bar->SetBaseSize(452.0f, 24.0f);
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(1.0f);
    bar->SetAnchor(Anchor(UiPoint::Bottom, UiPoint::None, nullptr, 0.0f, -80.0f));
    addTexture(bar, UiLayer::Overlay, "bar border", 512.0f, 32.0f,
               Anchor(UiPoint::Center, UiPoint::None, nullptr, 0.0f, 0.0f),
               "Interface\\Login\\LoadingBar\\Loading-BarBorder");
    auto* fill = Make<CUiTexture>(*ui, UiKind::Texture, bar, "bar fill");
    fill->SetFile("Interface\\Login\\LoadingBar\\Loading-BarFill");
    bar->SetBarTexture(fill);
    m_bar = bar;

    auto* hint = Make<CUiFontString>(*ui, UiKind::FontString, bar, "hint text");
    hint->SetBaseSize(kHintWidth, 0.0f);
    hint->SetAnchor(Anchor(UiPoint::Bottom, UiPoint::Top, nullptr, 0.0f, -12.0f));
    if (m_smallFont)
        hint->SetFontObject(m_smallFont);
    hint->SetColor(1.0f, 0.8f, 0.0f);
    bar->SetLayers(UiLayer::Artwork, hint);
    m_hintText = hint;
    CUiTexture* hintBackground =
        addTexture(bar, UiLayer::Background, "hint background", kHintWidth, 24.0f,
                   Anchor(UiPoint::TopLeft, UiPoint::TopLeft, hint, -4.0f, -4.0f), kFillTexture);
    hintBackground->SetColor(0.12f, 0.11f, 0.1f);
    hintBackground->SetAlpha(0.4f);
    m_hintBackground = hintBackground;
}

// Loading

void CLoadingFrame::BeginLoading(bool force)
{
    if (!force && m_loading) {
        // Entering the world begins the load before the zone names the world; the world's own picture comes once
        // the name does.
        if (m_pictureUnnamed && g_pGameMain && !g_pGameMain->GetWorldFileName().empty()) {
            ChoosePicture();
            ShowPicture();
        }
        return;
    }
    m_loading = true;
    m_hideDelay = 1.0f;
    m_alpha = 1.0f;
    if (m_worldPictures.empty()) {
        const std::string folder = ResourceFolder("LoadingScreen");
        for (int i = 1; i <= kWorldPictureCount; ++i) {
            std::string found;
            if (FindImageFile(FormatText(kWorldPictureFormat, folder, i), found))
                m_worldPictures.push_back(std::move(found));
        }
    }
    if (!force)
        ChoosePicture();

    ShowPicture();
    ShowHint();
    CUiFrame* frame = m_frame.Get();
    if (frame) {
        frame->SetAlpha(m_alpha);
        frame->SetVisible(true);
    }
    if (CUiStatusBar* bar = m_bar.Get())
        bar->SetValue(0.0f);
}

void CLoadingFrame::ShowPicture()
{
    CUiTexture* picture = m_pictureTexture.Get();
    const CUiFrame* frame = m_frame.Get();
    if (!picture)
        return;
    const CUiFrame* root = frame && frame->GetUi() ? frame->GetUi()->GetRootFrame() : nullptr;
    const float height = root ? root->GetHeight() : 0.0f;
    picture->SetBaseSize(height * 1.3333f, height);
    picture->SetFile(m_picture);
}

void CLoadingFrame::ChoosePicture()
{
    std::string name = g_pGameMain ? g_pGameMain->GetWorldFileName() : std::string();
    m_pictureUnnamed = name.empty();
    const auto randomWorldPicture = [this] {
        return m_worldPictures[static_cast<std::size_t>(std::rand()) % m_worldPictures.size()];
    };
    if (m_pictureUnnamed) {
        // No world is named yet: a numbered world picture until it is, as there is no "loading_" picture to look for.
        if (!m_worldPictures.empty())
            m_picture = randomWorldPicture();
        return;
    }
    if (name.size() > 4)
        name.resize(name.size() - 4);
    if (const std::size_t slash = name.find_last_of("\\/"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name == "world") {
        if (!m_worldPictures.empty())
            m_picture = randomWorldPicture();
        return;
    }
    const std::string base = FormatText(kPictureFormat, ResourceFolder("LoadingScreen"), name);
    std::string found;
    if (FindImageFile(base, found))
        m_picture = base;
    else if (!m_worldPictures.empty())
        m_picture = randomWorldPicture();
    else
        m_picture = base;
}

void CLoadingFrame::ShowHint()
{
    CUiFontString* hint = m_hintText.Get();
    if (!hint)
        return;
    const char* tip = GameData().GetRandomTip();
    hint->SetBaseSize(kHintWidth, 0.0f);
    hint->SetText(tip ? tip : "");
    const auto& lines = hint->GetLines();
    if (lines.size() > 1) {
        float total = 0.0f;
        for (const UiTextLine& line : lines)
            total += line.width;
        hint->SetBaseSize(total / static_cast<float>(lines.size()) + 20.0f, 0.0f);
    }
    if (CUiTexture* background = m_hintBackground.Get()) {
        const CSkVector2 size = hint->GetSize();
        background->SetBaseSize(size.x + 8.0f, size.y + 8.0f);
    }
}

void CLoadingFrame::EndLoading(float delaySeconds)
{
    if (!m_loading)
        return;
    SetProgress(1.0f);
    m_loading = false;
    m_hideDelay = delaySeconds > kMinHideDelay ? delaySeconds : kMinHideDelay;
}

void CLoadingFrame::SetProgress(float value)
{
    if (!m_loading)
        return;
    if (CUiStatusBar* bar = m_bar.Get())
        bar->SetValue(value);
}

void CLoadingFrame::Update(float seconds)
{
    if (m_loading || m_hideDelay <= kHideThreshold)
        return;
    m_hideDelay -= seconds;
    if (m_hideDelay < kHideThreshold) {
        if (CUiFrame* frame = m_frame.Get())
            frame->SetVisible(false);
        SendWorldEvent("LOADING_END");
    }
}
