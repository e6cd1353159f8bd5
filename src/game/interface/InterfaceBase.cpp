#include "game/interface/InterfaceBase.h"

#include "game/interface/InterfaceManager.h"
#include "ui/widgets/Ui.h"

#include <algorithm>
#include <cstring>

namespace {

/// Joined paths longer than this are cut.
constexpr std::size_t kLongestPath = 1023;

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

bool CInterfaceBase::CopyPath(const std::string& path, char* buffer, std::size_t length)
{
    const std::size_t size = std::min({path.size(), kLongestPath, length - 1});
    std::memcpy(buffer, path.data(), size);
    buffer[size] = '\0';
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
