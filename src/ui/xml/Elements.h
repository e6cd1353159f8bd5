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

/// A layout document's draw layer, from BACKGROUND 0 to HIGHLIGHT 4. A frame built from the node shows draw layer n
/// as its own layer n + 1.
enum class CXmlDrawLayer : std::int32_t { Background = 0, Border = 1, Artwork = 2, Overlay = 3, Highlight = 4 };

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

/// Another layout document, read in this one's place so that a group of windows loads as one file.
class CXmlInclude : public CXmlNode {
public:
    std::string file; ///< With the including document's folder.
};

/// What every widget's element has.
class CXmlLayout : public CXmlNode {
public:
    /// Of the widget that it describes.
    virtual UiKind GetKind() const { return UiKind::Layout; }
    /// A new element of the same class, with nothing in it.
    virtual std::unique_ptr<CXmlLayout> CreateEmptyLike() const { return std::make_unique<CXmlLayout>(); }
    /// Takes over what a template says, with copies of its elements. What the template's class does not have stays.
    virtual void CopyFrom(const CXmlLayout& source);
    /// This element and all that it holds: what a copy of it makes.
    virtual std::size_t CountElements() const { return 1; }
    /// Puts the parent element's name in place of a leading "$parent", or drops the token without a parent.
    std::string ResolveParentName(std::string_view text) const;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlFontString>(); }
    void CopyFrom(const CXmlLayout& source) override;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlTexture>(); }
    void CopyFrom(const CXmlLayout& source) override;

    std::string file;
    std::vector<CXmlTexCoords> texCoords;
    CXmlColor color;
    UiAlphaMode alphaMode = UiAlphaMode::Blend;
    float animationSpeed = 0.0f;
};

class CXmlFrame : public CXmlLayout {
public:
    UiKind GetKind() const override { return UiKind::Frame; }
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlFrame>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

    std::multimap<CXmlDrawLayer, std::unique_ptr<CXmlLayout>> layers;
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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlModel>(); }
    void CopyFrom(const CXmlLayout& source) override;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlButton>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlCheckButton>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

    bool checked = false;
    bool autoChecked = true;
    std::unique_ptr<CXmlTexture> checkedTexture;
    std::unique_ptr<CXmlTexture> disabledCheckedTexture;
};

class CXmlRadioButton : public CXmlCheckButton {
public:
    UiKind GetKind() const override { return UiKind::RadioButton; }
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlRadioButton>(); }
    void CopyFrom(const CXmlLayout& source) override;

    std::int32_t groupId = 0;
};

class CXmlStatusBar : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::StatusBar; }
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlStatusBar>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlSlider>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlEditBox>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlListBox>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

    float fadeDuration = 3.0f;
    bool insertAtTop = false;
    std::unique_ptr<CXmlFontString> fontString;
    CXmlInset textInsets;
};

class CXmlMessageFrame : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::MessageFrame; }
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlMessageFrame>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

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
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlScrollFrame>(); }
    void CopyFrom(const CXmlLayout& source) override;
    std::size_t CountElements() const override;

    std::unique_ptr<CXmlFrame> scrollChild;
};

class CXmlTooltip : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::Tooltip; }
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlTooltip>(); }
};

class CXmlWebbrowser : public CXmlFrame {
public:
    UiKind GetKind() const override { return UiKind::Webbrowser; }
    std::unique_ptr<CXmlLayout> CreateEmptyLike() const override { return std::make_unique<CXmlWebbrowser>(); }
    void CopyFrom(const CXmlLayout& source) override;

    std::string url;
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int32_t mode = 1;
};

/// One key binding of a bindings document.
struct CXmlBinding {
    std::string name;
    std::string header;
    std::string script;
    bool runOnKeyUp = false;
};

/// A copy of the element, with copies of all that it holds, as a child of `parent`.
template <class Element>
std::unique_ptr<Element> CloneXmlElement(const Element& element, const CXmlLayout* parent)
{
    std::unique_ptr<CXmlLayout> copy = element.CreateEmptyLike();
    copy->parent = parent;
    copy->source = element.source;
    copy->CopyFrom(element);
    return std::unique_ptr<Element>(static_cast<Element*>(copy.release()));
}
