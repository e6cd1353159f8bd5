#include "game/interface/InterfaceBase.h"

#include "game/interface/ErrorList.h"
#include "game/interface/InterfaceManager.h"
#include "ui/widgets/Ui.h"

#include <algorithm>
#include <cstring>

namespace {

/// Joined paths longer than this are refused.
constexpr std::size_t kLongestPath = 1023;

void Refuse(const char* what, std::string_view path)
{
    ErrorListPrintList("refused the %s path %s",
                       std::initializer_list<FormatArgument>{FormatArgument(what), FormatArgument(path)});
}

} // namespace

lua_State* CInterfaceBase::GetLuaState() const
{
    return m_manager ? m_manager->GetLuaState() : nullptr;
}

bool CInterfaceBase::SendLoginEvent(std::string_view event) const
{
    CUi* ui = m_manager ? m_manager->GetLoginUi() : nullptr;
    return ui && ui->SendEvent(event);
}

bool CInterfaceBase::SendWorldEvent(std::string_view event) const
{
    CUi* ui = m_manager ? m_manager->GetWorldUi() : nullptr;
    return ui && ui->SendEvent(event);
}

bool CInterfaceBase::IsManagerUpdating() const
{
    return m_manager && m_manager->IsUpdating();
}

void CInterfaceBase::ScheduleClientDataSave(float seconds)
{
    if (m_clientDataSaveDelay > 0.0f && seconds > m_clientDataSaveDelay)
        return;
    m_clientDataSaveDelay = seconds;
}

// A cut path would name another file, perhaps a folder further up, and so a path that does not fit is refused.
bool CInterfaceBase::CopyPath(const std::string& path, char* buffer, std::size_t length)
{
    buffer[0] = '\0';
    if (path.size() > std::min(kLongestPath, length - 1)) {
        Refuse("overlong", path);
        return false;
    }
    std::memcpy(buffer, path.data(), path.size());
    buffer[path.size()] = '\0';
    return true;
}

bool CInterfaceBase::GetUserFilePath(const char* name, char* buffer, std::size_t length) const
{
    if (!name || !buffer || length < 1)
        return false;
    const std::string folder = m_manager ? m_manager->GetUserFolder() : std::string();
    return CopyPath(folder.empty() ? std::string(name) : folder + "\\" + name, buffer, length);
}

bool CInterfaceBase::GetCharacterFilePath(const char* name, char* buffer, std::size_t length) const
{
    if (!name || !buffer || length < 1)
        return false;
    const std::string folder = m_manager ? m_manager->GetUserFolder() : std::string();
    const std::string character = m_manager ? m_manager->GetCharacterFolderName() : std::string();
    // Without either folder the path would begin with a separator: a file at the root of the disk.
    if (folder.empty() && character.empty()) {
        buffer[0] = '\0';
        Refuse("folderless", name);
        return false;
    }
    const std::string path = character + "\\" + name;
    return CopyPath(folder.empty() ? path : folder + "\\" + path, buffer, length);
}

std::u16string CInterfaceBase::GetUserFilePathW(const char16_t* name) const
{
    return m_manager && name ? m_manager->GetUserFilePathW(name) : std::u16string();
}

std::u16string CInterfaceBase::GetCharacterFilePathW(const char16_t* name) const
{
    return m_manager && name ? m_manager->GetCharacterFilePathW(name) : std::u16string();
}
