#pragma once

#include "engine/core/ByteReader.h"
#include "ui/xml/Elements.h"

#include <string_view>

/// Reads layout documents into elements, and keeps the named ones as templates. The parser library is in use for as
/// long as one exists. Main thread only.
class CXmlUi {
public:
    CXmlUi();
    ~CXmlUi();

    /// False, and nothing of it is kept, for a document that is not well formed.
    bool LoadXmlBuffer(ByteView bytes, std::string_view fileName);
    bool LoadBindingsBuffer(ByteView bytes);

    /// Each one once; null when there are no more.
    const CXmlNode* NextTopLevelNode();
    const CXmlLayout* FindNode(std::string_view name) const;

    /// A "Texture" or "FontString" element that copies a template. Null for another tag.
    std::unique_ptr<CXmlLayout> CreateLayerNode(std::string_view tag, const CXmlLayout* parent,
                                                std::string_view templateName, std::string_view name);
    /// The same for the tags of frames.
    std::unique_ptr<CXmlFrame> CreateFrameNode(std::string_view tag, const CXmlLayout* parent,
                                               std::string_view templateName, std::string_view name);
};
