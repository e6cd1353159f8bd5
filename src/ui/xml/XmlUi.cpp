#include "ui/xml/XmlUi.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>

namespace {

using namespace xercesc;

constexpr std::string_view kParentToken = "$parent";
/// Where the parser keeps each element's line.
constexpr XMLCh kLineKey[] = u"corthwyne-line";
/// Entities that expand into more than this many others are taken for an attack.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

/// Notes the line of every element, which the DOM does not keep.
class LineParser : public XercesDOMParser {
public:
    using XercesDOMParser::XercesDOMParser;

    void startElement(const XMLElementDecl& declaration, const unsigned int urlId, const XMLCh* const prefix,
                      const RefVectorOf<XMLAttr>& attributes, const XMLSize_t attributeCount, const bool isEmpty,
                      const bool isRoot) override
    {
        const Locator* locator = getScanner()->getLocator();
        const auto line = locator ? static_cast<std::uintptr_t>(locator->getLineNumber()) : 0;
        XercesDOMParser::startElement(declaration, urlId, prefix, attributes, attributeCount, isEmpty, isRoot);
        // An empty element has already been closed, which makes its parent current again.
        DOMNode* element = isEmpty ? getCurrentNode()->getLastChild() : getCurrentNode();
        if (element)
            element->setUserData(kLineKey, reinterpret_cast<void*>(line), nullptr);
    }
};

/// Answers every external entity, DTD and schema with nothing, so that a document reads no other file.
class NoExternalEntities : public XMLEntityResolver {
public:
    InputSource* resolveEntity(XMLResourceIdentifier*) override
    {
        static const XMLByte kNothing[1] = {};
        return new MemBufInputSource(kNothing, 0, "", false);
    }
};

/// A parser that reads the bytes it is given and nothing else.
struct SafeParser {
    SafeParser()
    {
        parser.setValidationScheme(XercesDOMParser::Val_Never);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setLoadSchema(false);
        parser.setLoadExternalDTD(false);
        parser.setSkipDTDValidation(true);
        parser.setDisableDefaultEntityResolution(true);
        parser.setCreateEntityReferenceNodes(false);
        parser.setXMLEntityResolver(&resolver);
        security.setEntityExpansionLimit(kEntityExpansionLimit);
        parser.setSecurityManager(&security);
        parser.setErrorHandler(&errors);
    }

    /// Null, with the reason, when the document is not well formed.
    const DOMElement* Parse(ByteView bytes, std::string& error)
    {
        error.clear();
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "document", false);
        try {
            parser.parse(source);
        } catch (const SAXParseException& exception) {
            error = "line " + std::to_string(exception.getLineNumber()) + ": " +
                    platform::Utf16ToUtf8(exception.getMessage());
        } catch (const XMLException& exception) {
            error = platform::Utf16ToUtf8(exception.getMessage());
        } catch (const DOMException& exception) {
            error = platform::Utf16ToUtf8(exception.getMessage());
        } catch (...) {
            error = "Unexpected Exception";
        }
        const DOMDocument* document = error.empty() ? parser.getDocument() : nullptr;
        const DOMElement* root = document ? document->getDocumentElement() : nullptr;
        if (!root && error.empty())
            error = "no document element";
        return root;
    }

    NoExternalEntities resolver;
    SecurityManager security;
    HandlerBase errors;
    LineParser parser;
};

std::u16string_view Tag(const DOMElement* element)
{
    return element->getTagName();
}

int LineOf(const DOMNode* node)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(node->getUserData(kLineKey)));
}

std::string Narrow(const XMLCh* text)
{
    return text ? platform::Utf16ToUtf8(text) : std::string();
}

/// Calls `visit` with each child element, in document order.
void ForEachChild(const DOMElement* element, const std::function<void(const DOMElement*)>& visit)
{
    for (const DOMNode* node = element->getFirstChild(); node; node = node->getNextSibling()) {
        if (node->getNodeType() == DOMNode::ELEMENT_NODE)
            visit(static_cast<const DOMElement*>(node));
    }
}

std::optional<std::string> Attribute(const DOMElement* element, const XMLCh* name)
{
    const DOMAttr* attribute = element->getAttributeNode(name);
    if (!attribute)
        return std::nullopt;
    return Narrow(attribute->getValue());
}

void ReadText(const DOMElement* element, const XMLCh* name, std::string& value)
{
    if (auto text = Attribute(element, name))
        value = std::move(*text);
}

void ReadBool(const DOMElement* element, const XMLCh* name, bool& value)
{
    if (auto text = Attribute(element, name))
        value = *text == "true";
}

template <class Integer>
void ReadInt(const DOMElement* element, const XMLCh* name, Integer& value)
{
    if (auto text = Attribute(element, name))
        value = static_cast<Integer>(platform::ParseInt(*text));
}

void ReadReal(const DOMElement* element, const XMLCh* name, float& value)
{
    if (auto text = Attribute(element, name))
        value = platform::ParseFloat(*text);
}

/// An "Abs" form reads whole numbers and a "Rel" form real ones; each attribute is taken from the one read last.
void ReadNumber(const DOMElement* element, const XMLCh* name, bool whole, float& value)
{
    if (whole) {
        std::int32_t number = 0;
        if (Attribute(element, name)) {
            ReadInt(element, name, number);
            value = static_cast<float>(number);
        }
    } else {
        ReadReal(element, name, value);
    }
}

float ReadValue(const DOMElement* element)
{
    float value = 0.0f;
    ForEachChild(element, [&value](const DOMElement* child) {
        const std::u16string_view tag = Tag(child);
        if (tag == u"AbsValue" || tag == u"RelValue")
            ReadNumber(child, u"val", tag == u"AbsValue", value);
    });
    return value;
}

CXmlDimension ReadDimension(const DOMElement* element)
{
    CXmlDimension value;
    ForEachChild(element, [&value](const DOMElement* child) {
        const std::u16string_view tag = Tag(child);
        if (tag == u"AbsDimension" || tag == u"RelDimension") {
            ReadNumber(child, u"x", tag == u"AbsDimension", value.x);
            ReadNumber(child, u"y", tag == u"AbsDimension", value.y);
        }
    });
    return value;
}

CXmlInset ReadInset(const DOMElement* element)
{
    CXmlInset value;
    ForEachChild(element, [&value](const DOMElement* child) {
        const std::u16string_view tag = Tag(child);
        if (tag == u"AbsInset" || tag == u"RelInset") {
            const bool whole = tag == u"AbsInset";
            ReadNumber(child, u"left", whole, value.left);
            ReadNumber(child, u"top", whole, value.top);
            ReadNumber(child, u"right", whole, value.right);
            ReadNumber(child, u"bottom", whole, value.bottom);
        }
    });
    return value;
}

CXmlColor ReadColor(const DOMElement* element)
{
    CXmlColor color;
    ReadReal(element, u"r", color.red);
    ReadReal(element, u"g", color.green);
    ReadReal(element, u"b", color.blue);
    ReadReal(element, u"a", color.alpha);
    return color;
}

template <class Enum, std::size_t N>
std::optional<Enum> ReadName(const DOMElement* element, const XMLCh* name, const char* const (&names)[N], Enum unknown,
                             int firstCode = 0)
{
    const auto text = Attribute(element, name);
    if (!text)
        return std::nullopt;
    for (std::size_t i = 0; i < N; ++i) {
        if (*text == names[i])
            return static_cast<Enum>(static_cast<int>(i) + firstCode);
    }
    return unknown;
}

constexpr const char* kPointNames[] = {"TOPLEFT", "TOP",        "TOPRIGHT", "LEFT",       "CENTER",
                                       "RIGHT",   "BOTTOMLEFT", "BOTTOM",   "BOTTOMRIGHT"};
constexpr const char* kStrataNames[] = {"BACKGROUND", "LOW", "MEDIUM", "HIGH", "DIALOG", "TOOLTIP"};
constexpr const char* kLayerNames[] = {"BACKGROUND", "BORDER", "ARTWORK", "OVERLAY", "HIGHLIGHT"};
constexpr const char* kOutlineNames[] = {"NONE", "NORMAL", "THICK"};
constexpr const char* kWeightNames[] = {"THIN", "NORMAL", "BOLD"};
constexpr const char* kJustifyVNames[] = {"TOP", "MIDDLE", "BOTTOM"};
constexpr const char* kJustifyHNames[] = {"LEFT", "CENTER", "RIGHT"};
constexpr const char* kAlphaModeNames[] = {"DISABLE", "BLEND", "ADD"};

UiPoint ReadPoint(const DOMElement* element, const XMLCh* name)
{
    return ReadName(element, name, kPointNames, UiPoint::None, 1).value_or(UiPoint::None);
}

std::unique_ptr<CXmlLayout> NewRegion(std::u16string_view tag)
{
    if (tag == u"FontString")
        return std::make_unique<CXmlFontString>();
    if (tag == u"Texture")
        return std::make_unique<CXmlTexture>();
    return nullptr;
}

std::unique_ptr<CXmlFrame> NewFrame(std::u16string_view tag)
{
    if (tag == u"Frame")
        return std::make_unique<CXmlFrame>();
    if (tag == u"Model")
        return std::make_unique<CXmlModel>();
    if (tag == u"Button")
        return std::make_unique<CXmlButton>();
    if (tag == u"CheckButton")
        return std::make_unique<CXmlCheckButton>();
    if (tag == u"RadioButton")
        return std::make_unique<CXmlRadioButton>();
    if (tag == u"StatusBar")
        return std::make_unique<CXmlStatusBar>();
    if (tag == u"Slider")
        return std::make_unique<CXmlSlider>();
    if (tag == u"EditBox")
        return std::make_unique<CXmlEditBox>();
    if (tag == u"ListBox")
        return std::make_unique<CXmlListBox>();
    if (tag == u"MessageFrame")
        return std::make_unique<CXmlMessageFrame>();
    if (tag == u"ScrollFrame")
        return std::make_unique<CXmlScrollFrame>();
    if (tag == u"GameTooltip")
        return std::make_unique<CXmlTooltip>();
    if (tag == u"Webbrowser")
        return std::make_unique<CXmlWebbrowser>();
    return nullptr;
}

std::string FolderOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == path.npos ? std::string() : std::string(path.substr(0, slash + 1));
}

} // namespace

/// Fills elements from the DOM, on behalf of one loader and one document.
class XmlElementReader {
public:
    XmlElementReader(CXmlUi& loader, std::string fileName) : m_loader(loader), m_fileName(std::move(fileName)) {}

    void Read(CXmlLayout& node, const DOMElement* element)
    {
        node.source = {m_fileName, LineOf(element)};
        ReadLayoutAttributes(node, element);
        if (auto* frame = dynamic_cast<CXmlFrame*>(&node))
            ReadFrameAttributes(*frame, element);
        if (auto* text = dynamic_cast<CXmlFontString*>(&node))
            ReadFontStringAttributes(*text, element);
        if (auto* texture = dynamic_cast<CXmlTexture*>(&node))
            ReadTextureAttributes(*texture, element);
        ReadWidgetAttributes(node, element);
        ForEachChild(element, [this, &node](const DOMElement* child) { ReadChild(node, child); });
    }

    template <class Element>
    std::unique_ptr<Element> ReadUnder(std::unique_ptr<Element> node, const CXmlLayout& parent,
                                       const DOMElement* element)
    {
        node->parent = &parent;
        node->isVirtual = parent.isVirtual;
        Read(*node, element);
        return node;
    }

    std::unique_ptr<CXmlScript> ReadScript(const DOMElement* element, const std::string& folder)
    {
        auto script = std::make_unique<CXmlScript>();
        script->source = {m_fileName, LineOf(element)};
        if (auto file = Attribute(element, u"file"))
            script->file = folder + *file;
        script->text = Narrow(element->getTextContent());
        return script;
    }

    std::unique_ptr<CXmlInclude> ReadInclude(const DOMElement* element, const std::string& folder)
    {
        auto include = std::make_unique<CXmlInclude>();
        include->source = {m_fileName, LineOf(element)};
        if (auto file = Attribute(element, u"file"))
            include->file = folder + *file;
        return include;
    }

private:
    /// A later element takes the place of an earlier one. The earlier may have been registered by its name, so the
    /// loader keeps it for as long as names can be looked up.
    template <class Element>
    void Replace(std::unique_ptr<Element>& slot, std::unique_ptr<Element> element)
    {
        if (slot)
            m_loader.m_replacedNodes.push_back(std::move(slot));
        slot = std::move(element);
    }

    void ReadLayoutAttributes(CXmlLayout& node, const DOMElement* element)
    {
        ReadBool(element, u"virtual", node.isVirtual);
        ReadText(element, u"name", node.name);
        if (auto parentName = Attribute(element, u"parent")) {
            if (const CXmlLayout* parent = m_loader.FindNode(*parentName)) {
                node.parent = parent;
                node.isVirtual = parent->isVirtual;
            }
        }
        if (auto templateName = Attribute(element, u"inherits")) {
            const CXmlLayout* source = m_loader.FindNode(*templateName);
            if (!source)
                m_loader.AddMessage("繼承物件不存在[" + *templateName + "]");
            else if (!source->isVirtual)
                m_loader.AddMessage("不能繼承非虛擬物件[" + *templateName + "]");
            else if (m_loader.MayCopy(*source))
                node.CopyFrom(*source);
        }
        if (auto hidden = Attribute(element, u"hidden"))
            node.visible = *hidden != "true";
        if (!node.isVirtual)
            node.name = node.ResolveParentName(node.name);
        if (!node.name.empty() && !node.name.starts_with(kParentToken))
            m_loader.RegisterNode(node);
    }

    void ReadFrameAttributes(CXmlFrame& frame, const DOMElement* element)
    {
        ReadReal(element, u"alpha", frame.alpha);
        ReadBool(element, u"movable", frame.movable);
        ReadBool(element, u"resizable", frame.resizable);
        if (auto strata = ReadName(element, u"frameStrata", kStrataNames, UiStrata::Background))
            frame.strata = *strata;
        ReadInt(element, u"frameLevel", frame.frameLevel);
        ReadBool(element, u"toplevel", frame.topLevel);
        ReadInt(element, u"id", frame.id);
        ReadBool(element, u"enableMouse", frame.enableMouse);
        ReadBool(element, u"enableKeyboard", frame.enableKeyboard);
    }

    static void ReadFontStringAttributes(CXmlFontString& text, const DOMElement* element)
    {
        ReadText(element, u"font", text.font);
        ReadText(element, u"text", text.text);
        ReadInt(element, u"bytes", text.bytes);
        ReadReal(element, u"spacing", text.spacing);
        if (auto outline = ReadName(element, u"outline", kOutlineNames, SkFontOutline::Thin))
            text.outline = *outline;
        if (auto weight = ReadName(element, u"weight", kWeightNames, SkFontWeight::Bold))
            text.weight = *weight;
        if (auto justify = ReadName(element, u"justifyV", kJustifyVNames, UiJustifyV::Top))
            text.justifyV = *justify;
        if (auto justify = ReadName(element, u"justifyH", kJustifyHNames, UiJustifyH::Left))
            text.justifyH = *justify;
    }

    static void ReadTextureAttributes(CXmlTexture& texture, const DOMElement* element)
    {
        ReadText(element, u"file", texture.file);
        if (auto mode = ReadName(element, u"alphaMode", kAlphaModeNames, UiAlphaMode::Blend))
            texture.alphaMode = *mode;
        ReadReal(element, u"animationSpeed", texture.animationSpeed);
    }

    static void ReadWidgetAttributes(CXmlLayout& node, const DOMElement* element)
    {
        if (auto* button = dynamic_cast<CXmlButton*>(&node))
            ReadText(element, u"text", button->text);
        if (auto* check = dynamic_cast<CXmlCheckButton*>(&node)) {
            ReadBool(element, u"checked", check->checked);
            ReadBool(element, u"autoChecked", check->autoChecked);
        }
        if (auto* radio = dynamic_cast<CXmlRadioButton*>(&node))
            ReadInt(element, u"groupId", radio->groupId);
        if (auto* edit = dynamic_cast<CXmlEditBox*>(&node)) {
            ReadInt(element, u"letters", edit->letters);
            ReadInt(element, u"historyLines", edit->historyLines);
            ReadBool(element, u"numeric", edit->numeric);
            ReadBool(element, u"password", edit->password);
            ReadBool(element, u"multiLine", edit->multiLine);
            ReadBool(element, u"autoFocus", edit->autoFocus);
        }
        if (auto* list = dynamic_cast<CXmlListBox*>(&node)) {
            ReadReal(element, u"fadeDuration", list->fadeDuration);
            if (auto mode = Attribute(element, u"insertMode"))
                list->insertAtTop = *mode == "TOP";
        }
        if (auto* messages = dynamic_cast<CXmlMessageFrame*>(&node)) {
            ReadBool(element, u"fade", messages->fade);
            ReadReal(element, u"fadeDuration", messages->fadeDuration);
            ReadReal(element, u"displayDuration", messages->displayDuration);
            ReadInt(element, u"maxLines", messages->maxLines);
        }
        if (auto* model = dynamic_cast<CXmlModel*>(&node)) {
            ReadText(element, u"file", model->file);
            ReadText(element, u"targetBone", model->targetBone);
            ReadText(element, u"maskFile", model->maskFile);
            ReadReal(element, u"scale", model->scale);
            ReadReal(element, u"fogNear", model->fogNear);
            ReadReal(element, u"fogFar", model->fogFar);
        }
        if (auto* slider = dynamic_cast<CXmlSlider*>(&node)) {
            if (auto orientation = Attribute(element, u"orientation")) {
                if (*orientation == "HORIZONTAL")
                    slider->horizontal = true;
                else if (*orientation == "VERTICAL")
                    slider->horizontal = false;
            }
            ReadReal(element, u"minValue", slider->minValue);
            ReadReal(element, u"maxValue", slider->maxValue);
            ReadReal(element, u"defaultValue", slider->defaultValue);
            ReadReal(element, u"smallStep", slider->smallStep);
            ReadReal(element, u"largeStep", slider->largeStep);
        }
        if (auto* bar = dynamic_cast<CXmlStatusBar*>(&node)) {
            ReadReal(element, u"minValue", bar->minValue);
            ReadReal(element, u"maxValue", bar->maxValue);
            ReadReal(element, u"defaultValue", bar->defaultValue);
            ReadBool(element, u"reverse", bar->reverse);
        }
        if (auto* browser = dynamic_cast<CXmlWebbrowser*>(&node)) {
            ReadText(element, u"url", browser->url);
            ReadInt(element, u"width", browser->width);
            ReadInt(element, u"height", browser->height);
            ReadInt(element, u"mode", browser->mode);
        }
    }

    void ReadChild(CXmlLayout& node, const DOMElement* element)
    {
        const std::u16string_view tag = Tag(element);
        if (tag == u"Size") {
            node.size = ReadDimension(element);
        } else if (tag == u"Anchors") {
            ForEachChild(element, [&node](const DOMElement* child) {
                if (Tag(child) == u"Anchor")
                    node.anchors.push_back(ReadAnchor(node, child));
            });
        } else if (auto* frame = dynamic_cast<CXmlFrame*>(&node)) {
            if (!ReadFrameChild(*frame, tag, element))
                ReadWidgetChild(*frame, tag, element);
        } else if (auto* text = dynamic_cast<CXmlFontString*>(&node)) {
            if (tag == u"Color")
                text->color = ReadColor(element);
            else if (tag == u"FontHeight")
                text->fontHeight = ReadValue(element);
            else if (tag == u"Shadow")
                text->shadow = ReadShadow(element);
        } else if (auto* texture = dynamic_cast<CXmlTexture*>(&node)) {
            if (tag == u"Color") {
                texture->color = ReadColor(element);
            } else if (tag == u"TexCoords") {
                CXmlTexCoords rectangle;
                ReadReal(element, u"left", rectangle.left);
                ReadReal(element, u"top", rectangle.top);
                ReadReal(element, u"right", rectangle.right);
                ReadReal(element, u"bottom", rectangle.bottom);
                texture->texCoords.push_back(rectangle);
            }
        }
    }

    static CXmlAnchor ReadAnchor(const CXmlLayout& node, const DOMElement* element)
    {
        CXmlAnchor anchor;
        anchor.point = ReadPoint(element, u"point");
        ReadText(element, u"relativeTo", anchor.relativeTo);
        anchor.relativePoint = ReadPoint(element, u"relativePoint");
        ForEachChild(element, [&anchor](const DOMElement* child) {
            if (Tag(child) == u"Offset")
                anchor.offset = ReadDimension(child);
        });
        if (!node.isVirtual)
            anchor.relativeTo = node.ResolveParentName(anchor.relativeTo);
        return anchor;
    }

    static CXmlShadow ReadShadow(const DOMElement* element)
    {
        CXmlShadow shadow;
        ForEachChild(element, [&shadow](const DOMElement* child) {
            if (Tag(child) == u"Color")
                shadow.color = ReadColor(child);
            else if (Tag(child) == u"Offset")
                shadow.offset = ReadDimension(child);
        });
        return shadow;
    }

    bool ReadFrameChild(CXmlFrame& frame, std::u16string_view tag, const DOMElement* element)
    {
        if (tag == u"TitleRegion") {
            Replace(frame.titleRegion, ReadUnder(std::make_unique<CXmlLayout>(), frame, element));
        } else if (tag == u"ResizeBounds") {
            ForEachChild(element, [&frame](const DOMElement* child) {
                if (Tag(child) == u"minResize")
                    frame.resizeBounds.minimum = ReadDimension(child);
                else if (Tag(child) == u"maxResize")
                    frame.resizeBounds.maximum = ReadDimension(child);
            });
        } else if (tag == u"Backdrop") {
            frame.backdrop = ReadBackdrop(element);
        } else if (tag == u"HitRectInsets") {
            frame.hitRectInsets = ReadInset(element);
        } else if (tag == u"Layers") {
            ForEachChild(element, [this, &frame](const DOMElement* layer) {
                if (Tag(layer) != u"Layer")
                    return;
                const CXmlDrawLayer code = ReadName(layer, u"level", kLayerNames, CXmlDrawLayer::Background)
                                               .value_or(CXmlDrawLayer::Background);
                ForEachChild(layer, [this, &frame, code](const DOMElement* child) {
                    if (auto region = NewRegion(Tag(child)))
                        frame.layers.emplace(code, ReadUnder(std::move(region), frame, child));
                });
            });
        } else if (tag == u"Frames") {
            ForEachChild(element, [this, &frame](const DOMElement* child) {
                if (auto node = NewFrame(Tag(child)))
                    frame.frames.push_back(ReadUnder(std::move(node), frame, child));
            });
        } else if (tag == u"Scripts") {
            ForEachChild(element, [this, &frame](const DOMElement* child) {
                frame.scripts[Narrow(child->getTagName())] =
                    CXmlHandler{Narrow(child->getTextContent()), {m_fileName, LineOf(child)}};
            });
        } else {
            return false;
        }
        return true;
    }

    static CXmlBackdrop ReadBackdrop(const DOMElement* element)
    {
        CXmlBackdrop backdrop;
        ReadText(element, u"bgFile", backdrop.backgroundFile);
        ReadText(element, u"edgeFile", backdrop.edgeFile);
        ReadBool(element, u"tile", backdrop.tile);
        ForEachChild(element, [&backdrop](const DOMElement* child) {
            const std::u16string_view tag = Tag(child);
            if (tag == u"BackgroundInsets")
                backdrop.insets = ReadInset(child);
            else if (tag == u"TileSize")
                backdrop.tileSize = ReadValue(child);
            else if (tag == u"EdgeSize")
                backdrop.edgeSize = ReadValue(child);
        });
        return backdrop;
    }

    std::unique_ptr<CXmlTexture> ReadTexture(const CXmlLayout& parent, const DOMElement* element)
    {
        return ReadUnder(std::make_unique<CXmlTexture>(), parent, element);
    }

    std::unique_ptr<CXmlFontString> ReadFontString(const CXmlLayout& parent, const DOMElement* element)
    {
        return ReadUnder(std::make_unique<CXmlFontString>(), parent, element);
    }

    /// A button's text without anchors stands in the middle of the button.
    std::unique_ptr<CXmlFontString> ReadButtonText(const CXmlLayout& parent, const DOMElement* element)
    {
        auto text = ReadFontString(parent, element);
        if (text->anchors.empty()) {
            CXmlAnchor centre;
            centre.point = UiPoint::Center;
            text->anchors.push_back(centre);
        }
        return text;
    }

    void ReadWidgetChild(CXmlFrame& frame, std::u16string_view tag, const DOMElement* element)
    {
        if (auto* button = dynamic_cast<CXmlButton*>(&frame)) {
            if (tag == u"NormalTexture")
                Replace(button->normalTexture, ReadTexture(frame, element));
            else if (tag == u"PushedTexture")
                Replace(button->pushedTexture, ReadTexture(frame, element));
            else if (tag == u"DisabledTexture")
                Replace(button->disabledTexture, ReadTexture(frame, element));
            else if (tag == u"HighlightTexture")
                Replace(button->highlightTexture, ReadTexture(frame, element));
            else if (tag == u"NormalText")
                Replace(button->normalText, ReadButtonText(frame, element));
            else if (tag == u"DisabledText")
                Replace(button->disabledText, ReadButtonText(frame, element));
            else if (tag == u"HighlightText")
                Replace(button->highlightText, ReadButtonText(frame, element));
            else if (tag == u"PushedTextOffset")
                button->pushedTextOffset = ReadDimension(element);
        }
        if (auto* check = dynamic_cast<CXmlCheckButton*>(&frame)) {
            if (tag == u"CheckedTexture")
                Replace(check->checkedTexture, ReadTexture(frame, element));
            else if (tag == u"DisabledCheckedTexture")
                Replace(check->disabledCheckedTexture, ReadTexture(frame, element));
        }
        if (auto* edit = dynamic_cast<CXmlEditBox*>(&frame)) {
            if (tag == u"FontString")
                Replace(edit->fontString, ReadFontString(frame, element));
            else if (tag == u"HighlightColor")
                edit->highlightColor = ReadColor(element);
            else if (tag == u"TextInsets")
                edit->textInsets = ReadInset(element);
        }
        if (auto* list = dynamic_cast<CXmlListBox*>(&frame)) {
            if (tag == u"FontString")
                Replace(list->fontString, ReadFontString(frame, element));
            else if (tag == u"TextInsets")
                list->textInsets = ReadInset(element);
        }
        if (auto* messages = dynamic_cast<CXmlMessageFrame*>(&frame)) {
            if (tag == u"FontString")
                Replace(messages->fontString, ReadFontString(frame, element));
            else if (tag == u"TextInsets")
                messages->textInsets = ReadInset(element);
        }
        if (auto* model = dynamic_cast<CXmlModel*>(&frame); model && tag == u"FogColor")
            model->fogColor = ReadColor(element);
        if (auto* scroll = dynamic_cast<CXmlScrollFrame*>(&frame); scroll && tag == u"ScrollChild") {
            bool found = false;
            ForEachChild(element, [&](const DOMElement* child) {
                if (found)
                    return;
                if (auto node = NewFrame(Tag(child))) {
                    Replace(scroll->scrollChild, ReadUnder(std::move(node), frame, child));
                    found = true;
                }
            });
        }
        if (auto* slider = dynamic_cast<CXmlSlider*>(&frame); slider && tag == u"ThumbTexture")
            Replace(slider->thumbTexture, ReadTexture(frame, element));
        if (auto* bar = dynamic_cast<CXmlStatusBar*>(&frame)) {
            if (tag == u"BarTexture")
                Replace(bar->barTexture, ReadTexture(frame, element));
            else if (tag == u"BarColor")
                bar->barColor = ReadColor(element);
        }
    }

    CXmlUi& m_loader;
    std::string m_fileName;
};

CXmlUi::CXmlUi()
{
    try {
        XMLPlatformUtils::Initialize();
        m_parserStarted = true;
    } catch (const XMLException& exception) {
        m_lastError = "Error during initialization! : " + Narrow(exception.getMessage());
    }
}

CXmlUi::~CXmlUi()
{
    // Elements refer to each other by name only, so the order of their going does not matter.
    m_topLevelNodes.clear();
    m_files.clear();
    m_namedNodes.clear();
    if (m_parserStarted)
        XMLPlatformUtils::Terminate();
}

bool CXmlUi::LoadXmlBuffer(ByteView bytes, std::string_view fileName)
{
    return ReadDocument(bytes, fileName, m_topLevelNodes);
}

bool CXmlUi::IncludeXmlBuffer(ByteView bytes, std::string_view fileName)
{
    std::vector<std::unique_ptr<CXmlNode>> nodes;
    if (!ReadDocument(bytes, fileName, nodes))
        return false;
    // The included document's elements come next, before the rest of the document that named it.
    m_topLevelNodes.insert(m_topLevelNodes.begin() + static_cast<std::ptrdiff_t>(m_readPosition),
                           std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
    return true;
}

bool CXmlUi::ReadDocument(ByteView bytes, std::string_view fileName, std::vector<std::unique_ptr<CXmlNode>>& nodes)
{
    if (!m_parserStarted)
        return false;
    SafeParser parser;
    const DOMElement* root = parser.Parse(bytes, m_lastError);
    if (!root)
        return false;
    m_currentFile = std::string(fileName);
    XmlElementReader reader(*this, m_currentFile);
    const std::string folder = FolderOf(fileName);
    ForEachChild(root, [&](const DOMElement* element) {
        const std::u16string_view tag = Tag(element);
        if (tag == u"Script") {
            nodes.push_back(reader.ReadScript(element, folder));
            return;
        }
        if (tag == u"Include") {
            nodes.push_back(reader.ReadInclude(element, folder));
            return;
        }
        std::unique_ptr<CXmlLayout> node = NewRegion(tag);
        if (!node)
            node = NewFrame(tag);
        if (!node)
            return;
        reader.Read(*node, element);
        nodes.push_back(std::move(node));
    });
    m_currentFile.clear();
    return true;
}

namespace {

std::optional<std::vector<std::uint8_t>> ReadDiskFile(std::string_view path)
{
    // Layout documents and lists are small; anything larger is no interface file.
    constexpr std::uint64_t kLargestDocument = 64 << 20;
    return platform::ReadWholeFile(path, kLargestDocument);
}

/// At most 1,023 characters, without the blanks in front and the blanks and line ends behind.
std::string_view TrimLine(std::string_view line)
{
    constexpr std::size_t kLongestLine = 1023;
    line = line.substr(0, kLongestLine);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == line.npos)
        return {};
    line.remove_prefix(first);
    const std::size_t last = line.find_last_not_of(" \t\r\n");
    return line.substr(0, last + 1);
}

bool HasLowerExtension(std::string_view path, std::string_view extension)
{
    return platform::AsciiLower(CXmlUi::GetExtension(path)) == extension;
}

} // namespace

std::string_view CXmlUi::GetExtension(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    return dot == path.npos ? std::string_view() : path.substr(dot + 1);
}

std::string_view CXmlUi::GetFolder(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == path.npos ? std::string_view() : path.substr(0, slash + 1);
}

bool CXmlUi::IsToc(std::string_view path)
{
    return HasLowerExtension(path, "toc");
}

bool CXmlUi::IsXml(std::string_view path)
{
    return HasLowerExtension(path, "xml");
}

bool CXmlUi::IsLua(std::string_view path)
{
    return HasLowerExtension(path, "lua");
}

bool CXmlUi::LoadTocFile(std::string_view path)
{
    if (!IsToc(path))
        return false;
    const auto bytes = ReadDiskFile(path);
    if (!bytes)
        return false;
    const std::string folder(GetFolder(path));
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimLine(text.substr(0, end));
        text.remove_prefix(end == text.npos ? text.size() : end + 1);
        if (line.empty() || line.starts_with("##"))
            continue;
        // A line names a file beside the list; one that climbs out of its folder is refused.
        std::optional<std::string> inside = platform::PathInside(folder, line);
        if (!inside) {
            m_lastError = std::string(path) + ": " + std::string(line) + " lies outside the list's folder";
            continue;
        }
        auto file = std::make_unique<CXmlFile>();
        file->fileName = std::move(*inside);
        if (IsLua(line)) {
            file->script = true;
        } else if (IsXml(line)) {
            const auto document = ReadDiskFile(file->fileName);
            if (!document || !ReadDocument(*document, file->fileName, file->nodes))
                continue;
        } else {
            continue;
        }
        m_files.push_back(std::move(file));
    }
    return true;
}

bool CXmlUi::LoadXmlFile(std::string_view path)
{
    const auto bytes = ReadDiskFile(path);
    return bytes && LoadXmlBuffer(*bytes, path);
}

bool CXmlUi::LoadBindingsFile(std::string_view path)
{
    const auto bytes = ReadDiskFile(path);
    return bytes && LoadBindingsBuffer(*bytes);
}

bool CXmlUi::LoadBindingsBuffer(ByteView bytes)
{
    if (!m_parserStarted)
        return false;
    SafeParser parser;
    const DOMElement* root = parser.Parse(bytes, m_lastError);
    if (!root)
        return false;
    if (Tag(root) != u"Bindings")
        return true;
    ForEachChild(root, [this](const DOMElement* element) {
        if (Tag(element) != u"Binding")
            return;
        CXmlBinding binding;
        ReadText(element, u"name", binding.name);
        ReadBool(element, u"runOnUp", binding.runOnKeyUp);
        ReadText(element, u"header", binding.header);
        binding.script = Narrow(element->getTextContent());
        m_bindings.push_back(std::move(binding));
    });
    return true;
}

const CXmlNode* CXmlUi::NextTopLevelNode()
{
    if (m_readPosition >= m_topLevelNodes.size())
        return nullptr;
    return m_topLevelNodes[m_readPosition++].get();
}

const CXmlNode* CXmlUi::FirstTopLevelNode()
{
    m_readPosition = 0;
    return NextTopLevelNode();
}

const CXmlLayout* CXmlUi::FindNode(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    const auto found = m_namedNodes.find(name);
    return found == m_namedNodes.end() ? nullptr : found->second;
}

void CXmlUi::RegisterNode(const CXmlLayout& node)
{
    if (!m_namedNodes.emplace(node.name, &node).second)
        AddMessage(" " + node.name + "名稱重複");
}

bool CXmlUi::MayCopy(const CXmlLayout& source)
{
    const std::size_t count = source.CountElements();
    if (count > kMostCopiedElements - std::min(m_copiedElements, kMostCopiedElements)) {
        AddMessage("too many copies of templates [" + source.name + "]");
        return false;
    }
    m_copiedElements += count;
    return true;
}

void CXmlUi::AddMessage(std::string message)
{
    m_messages.push_back(m_currentFile.empty() ? std::move(message) : m_currentFile + message);
}

namespace {

template <class Element>
std::unique_ptr<Element> Prepare(std::unique_ptr<Element> node, CXmlUi& loader, const CXmlLayout* parent,
                                 std::string_view templateName, std::string_view name)
{
    if (!node)
        return nullptr;
    node->parent = parent;
    if (parent)
        node->isVirtual = parent->isVirtual;
    if (!name.empty())
        node->name = std::string(name);
    const CXmlLayout* source = templateName.empty() ? nullptr : loader.FindNode(templateName);
    if (source && loader.MayCopy(*source))
        node->CopyFrom(*source);
    return node;
}

std::u16string Wide(std::string_view tag)
{
    return platform::Utf8ToUtf16(tag);
}

} // namespace

std::unique_ptr<CXmlLayout> CXmlUi::CreateLayerNode(std::string_view tag, const CXmlLayout* parent,
                                                    std::string_view templateName, std::string_view name)
{
    return Prepare(NewRegion(Wide(tag)), *this, parent, templateName, name);
}

std::unique_ptr<CXmlFrame> CXmlUi::CreateFrameNode(std::string_view tag, const CXmlLayout* parent,
                                                   std::string_view templateName, std::string_view name)
{
    return Prepare(NewFrame(Wide(tag)), *this, parent, templateName, name);
}
