#include "ui/xml/Elements.h"

namespace {

constexpr std::string_view kParentToken = "$parent";

/// Replaces `target` by a copy of the template's element when the template has one.
template <class Element>
void TakeCopy(std::unique_ptr<Element>& target, const std::unique_ptr<Element>& source, const CXmlLayout* parent)
{
    if (source)
        target = CloneXmlElement(*source, parent);
}

template <class Element>
std::size_t CountOf(const std::unique_ptr<Element>& element)
{
    return element ? element->CountElements() : 0;
}

} // namespace

std::string CXmlLayout::ResolveParentName(std::string_view text) const
{
    if (!text.starts_with(kParentToken))
        return std::string(text);
    std::string resolved = parent ? parent->name : std::string();
    resolved += text.substr(kParentToken.size());
    return resolved;
}

void CXmlLayout::CopyFrom(const CXmlLayout& source)
{
    anchors = source.anchors;
    size = source.size;
    visible = source.visible;
    if (parent)
        isVirtual = parent->isVirtual;
    // An element that has a name of its own keeps it; a template's "$parent" name is what its copies are called.
    if (name.empty() && source.name.starts_with(kParentToken))
        name = source.name;
    if (isVirtual)
        return;
    name = ResolveParentName(name);
    for (CXmlAnchor& anchor : anchors)
        anchor.relativeTo = ResolveParentName(anchor.relativeTo);
}

void CXmlFontString::CopyFrom(const CXmlLayout& source)
{
    CXmlLayout::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlFontString*>(&source);
    if (!other)
        return;
    if (other->shadow)
        shadow = other->shadow;
    color = other->color;
    fontHeight = other->fontHeight;
    font = other->font;
    text = other->text;
    outline = other->outline;
    weight = other->weight;
    bytes = other->bytes;
    spacing = other->spacing;
    justifyV = other->justifyV;
    justifyH = other->justifyH;
}

void CXmlTexture::CopyFrom(const CXmlLayout& source)
{
    CXmlLayout::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlTexture*>(&source);
    if (!other)
        return;
    file = other->file;
    texCoords = other->texCoords;
    color = other->color;
    alphaMode = other->alphaMode;
    animationSpeed = other->animationSpeed;
}

void CXmlFrame::CopyFrom(const CXmlLayout& source)
{
    CXmlLayout::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlFrame*>(&source);
    if (!other)
        return;
    for (const auto& child : other->frames)
        frames.push_back(CloneXmlElement(*child, this));
    for (const auto& [layer, region] : other->layers)
        layers.emplace(layer, CloneXmlElement(*region, this));
    scripts = other->scripts;
    resizeBounds = other->resizeBounds;
    hitRectInsets = other->hitRectInsets;
    alpha = other->alpha;
    id = other->id;
    strata = other->strata;
    frameLevel = other->frameLevel;
    topLevel = other->topLevel;
    enableMouse = other->enableMouse;
    enableKeyboard = other->enableKeyboard;
    movable = other->movable;
    resizable = other->resizable;
    if (other->backdrop)
        backdrop = other->backdrop;
    TakeCopy(titleRegion, other->titleRegion, this);
}

void CXmlModel::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlModel*>(&source);
    if (!other)
        return;
    // The mask belongs to the element that names it.
    file = other->file;
    targetBone = other->targetBone;
    fogColor = other->fogColor;
    scale = other->scale;
    fogNear = other->fogNear;
    fogFar = other->fogFar;
}

void CXmlButton::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlButton*>(&source);
    if (!other)
        return;
    text = other->text;
    pushedTextOffset = other->pushedTextOffset;
    TakeCopy(normalTexture, other->normalTexture, this);
    TakeCopy(pushedTexture, other->pushedTexture, this);
    TakeCopy(disabledTexture, other->disabledTexture, this);
    TakeCopy(highlightTexture, other->highlightTexture, this);
    TakeCopy(normalText, other->normalText, this);
    TakeCopy(disabledText, other->disabledText, this);
    TakeCopy(highlightText, other->highlightText, this);
}

void CXmlCheckButton::CopyFrom(const CXmlLayout& source)
{
    CXmlButton::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlCheckButton*>(&source);
    if (!other)
        return;
    checked = other->checked;
    autoChecked = other->autoChecked;
    TakeCopy(checkedTexture, other->checkedTexture, this);
    TakeCopy(disabledCheckedTexture, other->disabledCheckedTexture, this);
}

void CXmlRadioButton::CopyFrom(const CXmlLayout& source)
{
    CXmlCheckButton::CopyFrom(source);
    if (const auto* other = dynamic_cast<const CXmlRadioButton*>(&source))
        groupId = other->groupId;
}

void CXmlStatusBar::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlStatusBar*>(&source);
    if (!other)
        return;
    TakeCopy(barTexture, other->barTexture, this);
    barColor = other->barColor;
    minValue = other->minValue;
    maxValue = other->maxValue;
    defaultValue = other->defaultValue;
    reverse = other->reverse;
}

void CXmlSlider::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlSlider*>(&source);
    if (!other)
        return;
    TakeCopy(thumbTexture, other->thumbTexture, this);
    horizontal = other->horizontal;
    minValue = other->minValue;
    maxValue = other->maxValue;
    defaultValue = other->defaultValue;
    smallStep = other->smallStep;
    largeStep = other->largeStep;
}

void CXmlEditBox::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlEditBox*>(&source);
    if (!other)
        return;
    TakeCopy(fontString, other->fontString, this);
    textInsets = other->textInsets;
    highlightColor = other->highlightColor;
    letters = other->letters;
    historyLines = other->historyLines;
    numeric = other->numeric;
    password = other->password;
    multiLine = other->multiLine;
    autoFocus = other->autoFocus;
}

void CXmlListBox::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlListBox*>(&source);
    if (!other)
        return;
    TakeCopy(fontString, other->fontString, this);
    textInsets = other->textInsets;
    fadeDuration = other->fadeDuration;
    insertAtTop = other->insertAtTop;
}

void CXmlMessageFrame::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlMessageFrame*>(&source);
    if (!other)
        return;
    TakeCopy(fontString, other->fontString, this);
    textInsets = other->textInsets;
    fade = other->fade;
    fadeDuration = other->fadeDuration;
    displayDuration = other->displayDuration;
    maxLines = other->maxLines;
}

void CXmlScrollFrame::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    if (const auto* other = dynamic_cast<const CXmlScrollFrame*>(&source))
        TakeCopy(scrollChild, other->scrollChild, this);
}

void CXmlWebbrowser::CopyFrom(const CXmlLayout& source)
{
    CXmlFrame::CopyFrom(source);
    const auto* other = dynamic_cast<const CXmlWebbrowser*>(&source);
    if (!other)
        return;
    url = other->url;
    width = other->width;
    height = other->height;
    mode = other->mode;
}

// Counting what a copy makes

std::size_t CXmlFrame::CountElements() const
{
    std::size_t count = 1 + CountOf(titleRegion);
    for (const auto& child : frames)
        count += child->CountElements();
    for (const auto& entry : layers)
        count += entry.second->CountElements();
    return count;
}

std::size_t CXmlButton::CountElements() const
{
    return CXmlFrame::CountElements() + CountOf(normalTexture) + CountOf(pushedTexture) + CountOf(disabledTexture) +
           CountOf(highlightTexture) + CountOf(normalText) + CountOf(disabledText) + CountOf(highlightText);
}

std::size_t CXmlCheckButton::CountElements() const
{
    return CXmlButton::CountElements() + CountOf(checkedTexture) + CountOf(disabledCheckedTexture);
}

std::size_t CXmlStatusBar::CountElements() const
{
    return CXmlFrame::CountElements() + CountOf(barTexture);
}

std::size_t CXmlSlider::CountElements() const
{
    return CXmlFrame::CountElements() + CountOf(thumbTexture);
}

std::size_t CXmlEditBox::CountElements() const
{
    return CXmlFrame::CountElements() + CountOf(fontString);
}

std::size_t CXmlListBox::CountElements() const
{
    return CXmlFrame::CountElements() + CountOf(fontString);
}

std::size_t CXmlMessageFrame::CountElements() const
{
    return CXmlFrame::CountElements() + CountOf(fontString);
}

std::size_t CXmlScrollFrame::CountElements() const
{
    return CXmlFrame::CountElements() + CountOf(scrollChild);
}
