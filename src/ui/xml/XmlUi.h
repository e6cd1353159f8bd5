#pragma once

#include "engine/core/ByteReader.h"
#include "ui/xml/Elements.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// A document that a list of files names: its elements, or the script that it is.
struct CXmlFile {
    std::string fileName; ///< With the list's folder.
    bool script = false;  ///< A ".lua" line, which is only recorded.
    std::vector<std::unique_ptr<CXmlNode>> nodes;
};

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
    /// Reads a document that an `Include` element names: its elements are the next ones handed out, ahead of the
    /// rest of the including document.
    bool IncludeXmlBuffer(ByteView bytes, std::string_view fileName);
    bool LoadBindingsBuffer(ByteView bytes);

    // Documents on the disk, by the system's paths. A list of files keeps each document's elements with it, apart
    // from the top-level ones.

    /// Reads every ".xml" and ".lua" line of a ".toc" list; lines that begin with "##" are comments.
    bool LoadTocFile(std::string_view path);
    bool LoadXmlFile(std::string_view path);
    bool LoadBindingsFile(std::string_view path);
    const std::vector<std::unique_ptr<CXmlFile>>& GetFiles() const { return m_files; }

    /// After the last "."; empty without one.
    static std::string_view GetExtension(std::string_view path);
    /// Up to and with the last separator; empty without one.
    static std::string_view GetFolder(std::string_view path);
    static bool IsToc(std::string_view path);
    static bool IsXml(std::string_view path);
    static bool IsLua(std::string_view path);

    /// Each one once; null when there are no more.
    const CXmlNode* NextTopLevelNode();
    /// Starts handing them out again from the first.
    const CXmlNode* FirstTopLevelNode();
    const CXmlLayout* FindNode(std::string_view name) const;
    /// The elements that templates have been copied into so far.
    std::size_t GetCopiedElements() const { return m_copiedElements; }
    /// Templates that hold copies of templates grow with each level. A loader copies at most this many elements in
    /// all, so that a short document cannot fill the memory.
    static constexpr std::size_t kMostCopiedElements = 1'000'000;

    /// False, with a message, once the template would take the copies past kMostCopiedElements.
    bool MayCopy(const CXmlLayout& source);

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
    bool ReadDocument(ByteView bytes, std::string_view fileName, std::vector<std::unique_ptr<CXmlNode>>& nodes);

    bool m_parserStarted = false;
    std::map<std::string, const CXmlLayout*, std::less<>> m_namedNodes;
    std::vector<std::unique_ptr<CXmlNode>> m_topLevelNodes;
    /// Elements that a later one of their kind replaced, which names may still lead to.
    std::vector<std::unique_ptr<CXmlNode>> m_replacedNodes;
    std::size_t m_readPosition = 0;
    std::size_t m_copiedElements = 0;
    std::vector<CXmlBinding> m_bindings;
    std::vector<std::unique_ptr<CXmlFile>> m_files;
    std::vector<std::string> m_messages;
    std::string m_currentFile;
    std::string m_lastError;
};
