#include "GameMainFixture.h"

#include "platform/files/Paths.h"

InTempFolder::InTempFolder() : m_previous(platform::CurrentFolder())
{
    platform::SetCurrentFolder(m_folder.Path());
}

InTempFolder::~InTempFolder()
{
    platform::SetCurrentFolder(m_previous);
}
