#include "ui/widgets/Ui.h"

#include "engine/resources/ResourceManager.h"
#include "platform/fonts/Font.h"
#include "platform/text/Ascii.h"
#include "ui/lua/Scripts.h"
#include "ui/xml/XmlUi.h"
#include "util/TrueTypeFontName.h"

#include <algorithm>
#include <cassert>

namespace {

/// Names shorter than this cannot hold a name and an extension.
constexpr std::size_t kShortestFileName = 5;

bool HasExtension(std::string_view name, std::string_view extension)
{
    return name.size() >= extension.size() &&
           platform::CompareIgnoreCase(name.substr(name.size() - extension.size()), extension) == 0;
}

std::unique_ptr<cFileObj> LoadResource(std::string_view name)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    return resources ? resources->LoadStream(name) : nullptr;
}

/// Names that differ only by case or by the kind of slash name one file.
std::string IncludeKey(std::string_view name)
{
    std::string key = platform::AsciiLower(name);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

} // namespace

void CUi::CreateXmlLoader(std::string_view rootPath)
{
    assert(!m_xmlUi && "m_xmlUi == NULL");
    m_rootPath = std::string(rootPath);
    m_xmlUi = std::make_unique<CXmlUi>();
    m_includedFiles.clear();
}

void CUi::DestroyXmlLoader()
{
    m_xmlUi.reset();
}

std::string_view CUi::WithoutRootPath(std::string_view fileName) const
{
    if (!m_rootPath.empty() && fileName.size() >= m_rootPath.size() &&
        platform::CompareIgnoreCase(fileName.substr(0, m_rootPath.size()), m_rootPath) == 0)
        fileName.remove_prefix(m_rootPath.size());
    return fileName;
}

bool CUi::LoadFile(std::string_view fileName)
{
    if (!m_xmlUi || fileName.empty())
        return false;
    const std::string_view name = WithoutRootPath(fileName);
    if (name.size() < kShortestFileName)
        return false;
    const bool lua = HasExtension(name, ".lua");
    if (!lua && !HasExtension(name, ".xml"))
        return false;
    const std::unique_ptr<cFileObj> file = LoadResource(name);
    if (!file)
        return false;
    const ByteView bytes = file->View();
    if (lua)
        return RunLua(AsText(bytes), name, 1);
    m_includedFiles.insert(IncludeKey(name));
    if (!m_xmlUi->LoadXmlBuffer(bytes, name)) {
        UiReportScriptError(std::string(name) + " " + m_xmlUi->GetLastError());
        return false;
    }
    BuildTopLevelElements();
    return true;
}

bool CUi::LoadBindingsFile(std::string_view fileName)
{
    if (!m_xmlUi || fileName.empty())
        return false;
    const std::string_view name = WithoutRootPath(fileName);
    const std::unique_ptr<cFileObj> file = LoadResource(name);
    if (!file)
        return false;
    if (!m_xmlUi->LoadBindingsBuffer(file->View())) {
        UiReportScriptError(std::string(name) + " " + m_xmlUi->GetLastError());
        return false;
    }
    return true;
}

void CUi::BuildTopLevelElements()
{
    while (const CXmlNode* node = m_xmlUi ? m_xmlUi->NextTopLevelNode() : nullptr) {
        if (const auto* script = dynamic_cast<const CXmlScript*>(node)) {
            RunScriptElement(*script);
            continue;
        }
        if (const auto* include = dynamic_cast<const CXmlInclude*>(node)) {
            IncludeElement(*include);
            continue;
        }
        const auto* element = dynamic_cast<const CXmlLayout*>(node);
        if (!element || element->isVirtual)
            continue;
        CUiLayout* parent = FindObject(element->parent ? std::string_view(element->parent->name) : "");
        const UiWeak<CUiFrame> frame = CreateFromElement(parent ? parent : m_root.Get(), element);
        if (frame)
            frame->ApplyPendingScripts();
    }
}

void CUi::RunScriptElement(const CXmlScript& script)
{
    if (!script.file.empty()) {
        const std::string_view name = WithoutRootPath(script.file);
        if (const std::unique_ptr<cFileObj> file = LoadResource(name))
            RunLua(AsText(file->View()), name, 1);
        else
            UiReportScriptError(script.source.file + "(" + std::to_string(script.source.line) + ") " +
                                std::string(name) + " not found");
    }
    if (!script.text.empty())
        RunLua(script.text, script.source.file, script.source.line);
}

void CUi::IncludeElement(const CXmlInclude& include)
{
    const std::string_view name = WithoutRootPath(include.file);
    const std::string where = include.source.file + "(" + std::to_string(include.source.line) + ") ";
    // A document is read once a load, so two documents that include each other can't go round for ever.
    if (!HasExtension(name, ".xml") || !m_includedFiles.insert(IncludeKey(name)).second) {
        UiReportScriptError(where + std::string(name) + " not included");
        return;
    }
    const std::unique_ptr<cFileObj> file = LoadResource(name);
    if (!file) {
        UiReportScriptError(where + std::string(name) + " not found");
        return;
    }
    if (!m_xmlUi->IncludeXmlBuffer(file->View(), name))
        UiReportScriptError(std::string(name) + " " + m_xmlUi->GetLastError());
}

bool CUi::ExecuteLua(std::string_view text, std::string_view chunkName)
{
    return RunLua(text, chunkName, 1);
}

bool CUi::RunLua(std::string_view text, std::string_view chunkName, int firstLine)
{
    if (!m_lua || text.empty())
        return false;
    if (auto error = UiLuaRun(m_lua, text, chunkName, firstLine)) {
        UiReportScriptError(std::string(chunkName) + " " + *error);
        return false;
    }
    return true;
}

std::string CUi::RegisterFontFile(std::string_view fileName)
{
    const std::string_view name = WithoutRootPath(fileName);
    if (name.empty())
        return {};
    if (const auto known = m_fontFaces.find(name); known != m_fontFaces.end())
        return known->second;
    const std::string path = m_rootPath + std::string(name);
    std::string face;
    if (platform::AddPrivateFontFile(path))
        face = ReadTrueTypeFontName(path);
    m_fontFaces.emplace(std::string(name), face);
    return face;
}
