#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <string>
#include <string_view>
#include <vector>

class CSkFontType;
class CUiFontString;
class CUiFrame;
class CUiStatusBar;
class CUiTexture;

/// The screen that covers the world while it loads: a picture chosen by the world, the logos, a progress bar and a
/// random hint. Its widgets are made in code whenever a world interface is made. Main thread only.
class CLoadingFrame : public CInterfaceBase {
public:
    static constexpr float kHintWidth = 458.0f;

    explicit CLoadingFrame(InterfaceManager* manager);
    ~CLoadingFrame() override;

    /// Null while there is none.
    static CLoadingFrame* GetInstance();

    void Update(float seconds) override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;

    /// Shows the screen. Unless forced, a load in progress keeps its picture and nothing happens, except that a
    /// picture chosen before the world was named is chosen again for the world.
    virtual void BeginLoading(bool force);
    /// The bar fills and the screen hides after the delay, at least 0.1 seconds. Nothing unless loading.
    virtual void EndLoading(float delaySeconds);
    /// 0 to 1, while loading.
    virtual void SetProgress(float value);
    virtual bool IsLoading() const { return m_loading; }
    /// The first of the image extensions that exists after `base`; `out` is emptied when none does.
    virtual bool FindImageFile(std::string_view base, std::string& out) const;

    const std::string& GetPicture() const { return m_picture; }
    const std::vector<std::string>& GetWorldPictures() const { return m_worldPictures; }
    float GetHideDelay() const { return m_hideDelay; }
    CUiFrame* GetFrame() const;
    CUiStatusBar* GetProgressBar() const;
    CUiFontString* GetHintText() const;

private:
    void BuildWidgets();
    void ChoosePicture();
    void ShowPicture();
    void ShowHint();
    std::string ResourceFolder(const char* kind) const;

    bool m_loading = false;
    float m_hideDelay = 0.0f;
    float m_alpha = 1.0f;
    UiWeak<CUiFrame> m_frame;
    UiWeak<CUiTexture> m_pictureTexture;
    UiWeak<CUiTexture> m_nameLogo;
    UiWeak<CUiTexture> m_makerLogo;
    UiWeak<CUiTexture> m_publisherLogo1;
    UiWeak<CUiTexture> m_publisherLogo2;
    UiWeak<CUiTexture> m_rating1;
    UiWeak<CUiTexture> m_rating2;
    UiWeak<CUiFontString> m_ratingText;
    UiWeak<CUiStatusBar> m_bar;
    UiWeak<CUiTexture> m_hintBackground;
    UiWeak<CUiFontString> m_hintText;
    CSkFontType* m_smallFont = nullptr;
    CSkFontType* m_largeFont = nullptr;
    std::string m_picture;
    /// The picture was chosen while no world was named: the load began before the zone said which world it is.
    bool m_pictureUnnamed = false;
    std::vector<std::string> m_worldPictures;
};
