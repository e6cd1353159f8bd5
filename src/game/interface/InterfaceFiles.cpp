#include "game/interface/InterfaceManager.h"

#include "engine/resources/ResourceManager.h"
#include "game/windows/hud/KeyBinding.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Ascii.h"
#include "ui/widgets/Ui.h"
#include "ui/xml/Elements.h"
#include "ui/xml/XmlUi.h"

namespace {

constexpr const char* kLoginPrefix = "interface\\loginXml\\";
constexpr const char* kWorldToc = "interface\\worldxml\\worldxml.toc";
constexpr const char* kWorldPrefix = "interface\\worldxml\\";
constexpr const char* kAddOnFolder = "interface\\AddOns\\";
constexpr const char* kBindingsFile = "Interface\\WorldXml\\Bindings.xml";

/// A line of the list is cut to this.
constexpr std::size_t kLongestTocLine = 1023;
/// Folders below an add-on's that are searched. Deeper ones, such as a loop of links, are not.
constexpr int kDeepestAddOnFolder = 16;

bool EndsWithSeparator(std::string_view path)
{
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && platform::CompareIgnoreCase(text.substr(0, start.size()), start) == 0;
}

void ReplaceFirst(std::string& text, std::string_view token, std::string_view value)
{
    if (const auto at = text.find(token); at != std::string::npos)
        text.replace(at, token.size(), value);
}

void FindAddOnTocsIn(InterfaceManager& manager, std::string_view folder, int depth);

} // namespace

void InterfaceManager::SetRootPath(const char* path)
{
    m_rootPath.clear();
    if (path && *path) {
        m_rootPath = path;
        if (m_rootPath.back() != '\\' && m_rootPath.back() != '/')
            m_rootPath += '\\';
    }
}

bool InterfaceManager::ReadResourceFile(std::string_view tocName, std::string_view prefix)
{
    if (!m_rootPath.empty() && tocName.substr(0, m_rootPath.size()) == m_rootPath)
        tocName.remove_prefix(m_rootPath.size());
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const std::unique_ptr<cFileObj> file = resources ? resources->LoadStream(tocName) : nullptr;
    if (!file)
        return false;
    const ByteView bytes = file->View();
    SplitTocLines(reinterpret_cast<const char*>(bytes.data()), bytes.size(), prefix);
    return true;
}

void InterfaceManager::SplitTocLines(const char* buffer, std::size_t size, std::string_view prefix)
{
    std::size_t position = 0;
    while (position < size) {
        std::size_t end = position;
        // A line ends at its first control byte or byte of 128 and above, which goes with it: it counts toward the
        // line's length, and only tabs, line feeds, carriage returns and blanks are trimmed off again.
        while (end < size && static_cast<signed char>(buffer[end]) >= 32)
            ++end;
        const std::size_t whole = end < size ? end + 1 - position : end - position;
        AddTocLine(std::string_view(buffer + position, std::min(whole, kLongestTocLine)), prefix);
        position += whole;
    }
}

void InterfaceManager::AddTocLine(std::string_view line, std::string_view prefix)
{
    if (line.size() <= 4)
        return;
    while (!line.empty() && (line.front() == '\t' || line.front() == ' '))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\t' || line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    if (line.starts_with("##"))
        return;
    std::string entry;
    if (line.starts_with("$root\\"))
        line.remove_prefix(6);
    else
        entry = prefix;
    std::string text(line);
    ReplaceFirst(text, "$language", m_interfaceLanguage);
    ReplaceFirst(text, "$location", m_dataLanguage);
    entry += text;
    if (std::find(m_files.begin(), m_files.end(), entry) != m_files.end())
        return;
    m_files.push_back(std::move(entry));
}

namespace {

void FindAddOnTocsIn(InterfaceManager& manager, std::string_view folder, int depth)
{
    const std::string base = std::string(folder) + (EndsWithSeparator(folder) ? "" : "\\");
    for (const platform::FileInfo& entry : platform::ListFolder(folder)) {
        const std::string path = base + entry.name;
        if (entry.isFolder) {
            if (depth < kDeepestAddOnFolder)
                FindAddOnTocsIn(manager, path, depth + 1);
            continue;
        }
        if (path.size() < 5 || platform::CompareIgnoreCase(std::string_view(path).substr(path.size() - 4), ".toc"))
            continue;
        std::string_view prefix = base;
        const std::string& root = manager.GetRootPath();
        if (!root.empty() && StartsWithIgnoreCase(prefix, root))
            prefix.remove_prefix(root.size());
        manager.ReadResourceFile(path, prefix);
    }
}

} // namespace

void InterfaceManager::FindAddOnTocs(std::string_view folder)
{
    FindAddOnTocsIn(*this, folder, 0);
}

bool InterfaceManager::LoadLoginUi(float width, float height)
{
    CreateLoginUi(width, height);
    m_loginUi->CreateXmlLoader(m_rootPath);
    const bool listed = ReadResourceFile(kLoginListFile, kLoginPrefix);
    for (const std::string& file : m_files)
        if (m_loginUi)
            m_loginUi->LoadFile(file);
    if (m_loginUi)
        m_loginUi->DestroyXmlLoader();
    return listed;
}

bool InterfaceManager::LoadWorldUi()
{
    BroadcastLeaveWorld();
    if (!CreateWorldUi(m_screenWidth, m_screenHeight))
        return false;
    for (const auto& window : m_worldWindows)
        window->OnLoadWorldUi();
    m_filesLoaded = 0;
    m_files.clear();
    m_worldUi->CreateXmlLoader(m_rootPath);
    if (CKeyBinding* bindings = CKeyBinding::GetInstance()) {
        bindings->ClearActions();
        m_worldUi->LoadBindingsFile(m_rootPath + std::string(kBindingsFile));
        if (const CXmlUi* loader = m_worldUi->GetXmlLoader())
            for (const CXmlBinding& binding : loader->GetBindings())
                bindings->AddAction(binding.name, binding.script, binding.runOnKeyUp, binding.header);
        bindings->LoadLocalSettings();
    }
    ReadResourceFile(kWorldToc, kWorldPrefix);
    FindAddOnTocs(m_rootPath + kAddOnFolder);
    return true;
}

float InterfaceManager::LoadNextFiles()
{
    if (m_filesLoaded >= m_files.size())
        return 1.0f;
    const std::size_t batch = m_filesLoaded % 6 + 1;
    for (std::size_t loaded = 0; loaded < batch && m_filesLoaded < m_files.size(); ++loaded) {
        // The list stays as it is while a file loads: scripts cannot reach it.
        const std::string file = m_files[m_filesLoaded];
        ++m_filesLoaded;
        if (m_worldUi)
            m_worldUi->LoadFile(file);
    }
    return static_cast<float>(m_filesLoaded) / static_cast<float>(m_files.size());
}
