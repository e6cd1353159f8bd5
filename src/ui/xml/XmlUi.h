#pragma once

#include "engine/core/ByteReader.h"
#include "ui/xml/Elements.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Reads layout documents into elements, and keeps the named ones as templates. The parser library is in use for as
/// long as one exists. Main thread only.
///
/// Documents load no external entities, no external DTD and no schema: what an add-on's file says is all there is.
class CXmlUi {
public:
    CXmlUi();
    ~CXmlUi();
    CXmlUi(const CXmlUi&) = delete;
    CXmlUi& operator=(const CXmlUi&) = delete;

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

    /// Of every bindings document so far, in document order.
    const std::vector<CXmlBinding>& GetBindings() const { return m_bindings; }
    /// Why the last document was refused, with its line; empty when it was read.
    const std::string& GetLastError() const { return m_lastError; }
    /// The problems with names and templates met so far, each starting with its file's name.
    const std::vector<std::string>& GetMessages() const { return m_messages; }

private:
    friend class XmlElementReader;

    /// The first element of a name keeps it.
    void RegisterNode(const CXmlLayout& node);
    void AddMessage(std::string message);

    bool m_parserStarted = false;
    std::map<std::string, const CXmlLayout*, std::less<>> m_namedNodes;
    std::vector<std::unique_ptr<CXmlNode>> m_topLevelNodes;
    std::size_t m_readPosition = 0;
    std::vector<CXmlBinding> m_bindings;
    std::vector<std::string> m_messages;
    std::string m_currentFile;
    std::string m_lastError;
};
