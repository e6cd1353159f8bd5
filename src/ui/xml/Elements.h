#pragma once

// What the elements of a layout file say, with templates merged and "$parent" resolved. CUi builds widgets from them.

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/renderer/text/FontType.h"
#include "ui/widgets/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using CXmlValue = float;
using CXmlDimension = CSkVector2;
using CXmlInset = SkRect;
using CXmlTexCoords = SkRect;
using CXmlColor = UiColor;

struct CXmlAnchor {
    std::string relativeTo; ///< Empty is the parent.
    CXmlDimension offset;
    UiPoint point = UiPoint::None;
    UiPoint relativePoint = UiPoint::None;
};

struct CXmlBackdrop {
    std::string backgroundFile;
    std::string edgeFile;
    bool tile = true;
    CXmlInset insets;
    CXmlValue tileSize = 0.0f;
    CXmlValue edgeSize = 0.0f;
};

struct CXmlResizeBounds {
    std::optional<CXmlDimension> minimum;
    std::optional<CXmlDimension> maximum;
};

struct CXmlShadow {
    CXmlColor color;
    CXmlDimension offset;
};

/// The body of a frame's script handler.
struct CXmlHandler {
    std::string text;
    UiSourcePosition source;
};

/// An element that can stand at the top level of a document.
class CXmlNode {
public:
    virtual ~CXmlNode() = default;

    UiSourcePosition source;
};

/// Lua code: a file, and then the element's own text.
class CXmlScript : public CXmlNode {
public:
    std::string file; ///< With the document's folder. Empty when there is none.
    std::string text;
};

/// What every widget's element has.
class CXmlLayout : public CXmlNode {
public:
    /// Of the widget that it describes.
    virtual UiKind GetKind() const { return UiKind::Layout; }

    const CXmlLayout* parent = nullptr;
    std::string name;
    std::vector<CXmlAnchor> anchors;
    CXmlDimension size;
    bool isVirtual = false; ///< A template, of which no widget is made.
    bool visible = true;
};

class CXmlFontString : public CXmlLayout {
public:
    UiKind GetKind() const override { return UiKind::FontString; }

    std::optional<CXmlShadow> shadow;
    CXmlColor color;
    CXmlValue fontHeight = 0.0f;
    std::string font;
    std::string text; ///< Or the name of a Lua global that holds it.
    float spacing = 0.0f;
    SkFontOutline outline = SkFontOutline::Thin;
    SkFontWeight weight = SkFontWeight::Bold;
    std::int32_t bytes = 255;
    UiJustifyV justifyV = UiJustifyV::Middle;
    UiJustifyH justifyH = UiJustifyH::Center;
};

class CXmlTexture : public CXmlLayout {
public:
    UiKind GetKind() const override { return UiKind::Texture; }

    std::string file;
    std::vector<CXmlTexCoords> texCoords;
    CXmlColor color;
    UiAlphaMode alphaMode = UiAlphaMode::Blend;
    float animationSpeed = 0.0f;
};

class CXmlFrame : public CXmlLayout {
public:
    UiKind GetKind() const override { return UiKind::Frame; }

    std::multimap<UiLayer, std::unique_ptr<CXmlLayout>> layers;
    std::vector<std::unique_ptr<CXmlFrame>> frames;
    std::map<std::string, CXmlHandler> scripts; ///< By handler name.
    CXmlResizeBounds resizeBounds;
    CXmlInset hitRectInsets;
    std::optional<CXmlBackdrop> backdrop;
    std::unique_ptr<CXmlLayout> titleRegion;
    float alpha = 1.0f;
    std::int32_t id = 0;
    UiStrata strata = UiStrata::Medium;
    std::int32_t frameLevel = 0;
    bool topLevel = false;
    bool enableMouse = false;
    bool enableKeyboard = false;
    bool movable = false;
    bool resizable = false;
};

class CXmlModel : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::Model; }

    std::string file;
    std::string targetBone;
    std::string maskFile;
    float scale = 1.0f;
    float fogNear = 0.0f;
    float fogFar = 1.0f;
    CXmlColor fogColor;
};

class CXmlButton : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::Button; }

    std::string text; ///< Or the name of a Lua global that holds it.
    std::unique_ptr<CXmlTexture> normalTexture;
    std::unique_ptr<CXmlTexture> pushedTexture;
    std::unique_ptr<CXmlTexture> disabledTexture;
    std::unique_ptr<CXmlTexture> highlightTexture;
    std::unique_ptr<CXmlFontString> normalText;
    std::unique_ptr<CXmlFontString> disabledText;
    std::unique_ptr<CXmlFontString> highlightText;
    CXmlDimension pushedTextOffset;
};

class CXmlCheckButton : public CXmlButton {
public:
    UiKind GetKind() const override { return UiKind::CheckButton; }

    bool checked = false;
    bool autoChecked = true;
    std::unique_ptr<CXmlTexture> checkedTexture;
    std::unique_ptr<CXmlTexture> disabledCheckedTexture;
};

class CXmlRadioButton : public CXmlCheckButton {
public:
    UiKind GetKind() const override { return UiKind::RadioButton; }

    std::int32_t groupId = 0;
};

class CXmlStatusBar : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::StatusBar; }

    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;
    bool reverse = false;
    std::unique_ptr<CXmlTexture> barTexture;
    CXmlColor barColor;
};

class CXmlSlider : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::Slider; }

    bool horizontal = false;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;
    float smallStep = 0.0f;
    float largeStep = 0.0f;
    std::unique_ptr<CXmlTexture> thumbTexture;
};

class CXmlEditBox : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::EditBox; }

    std::int32_t letters = 255;
    std::int32_t historyLines = 0;
    bool numeric = false;
    bool password = false;
    bool multiLine = false;
    bool autoFocus = true;
    std::unique_ptr<CXmlFontString> fontString;
    CXmlColor highlightColor{0.75f, 0.75f, 0.75f, 0.75f};
    CXmlInset textInsets;
};

class CXmlListBox : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::ListBox; }

    float fadeDuration = 3.0f;
    bool insertAtTop = false;
    std::unique_ptr<CXmlFontString> fontString;
    CXmlInset textInsets;
};

class CXmlMessageFrame : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::MessageFrame; }

    bool fade = true;
    float fadeDuration = 3.0f;
    float displayDuration = 10.0f;
    std::int32_t maxLines = 10;
    std::unique_ptr<CXmlFontString> fontString;
    CXmlInset textInsets;
};

class CXmlScrollFrame : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::ScrollFrame; }

    std::unique_ptr<CXmlFrame> scrollChild;
};

class CXmlTooltip : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::Tooltip; }
};

class CXmlWebbrowser : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::Webbrowser; }

    std::string url;
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int32_t mode = 1;
};
