#include "game/windows/hud/InterfaceFont.h"

#include "game/interface/InterfaceManager.h"
#include "game/shell/SkalDev.h"
#include "platform/fonts/Font.h"
#include "util/TrueTypeFontName.h"

std::string RegisterInterfaceFont(const InterfaceManager* manager)
{
    if (!manager || !g_pSkalDev)
        return {};
    const std::string file = manager->GetRootPath() + g_pSkalDev->GetFontName();
    if (!platform::AddPrivateFontFile(file))
        return {};
    return ReadTrueTypeFontName(file);
}
