#include "game/shell/ScriptAddresses.h"

#include "game/shell/BootConfig.h"
#include "game/shell/GameMain.h"
#include "platform/text/Ascii.h"
#include "ui/lua/Scripts.h"

#include <cctype>
#include <optional>
#include <string>

namespace {

bool StartsWithIgnoreCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && platform::CompareIgnoreCase(text.substr(0, start.size()), start) == 0;
}

/// The host of an http or https address, in lower case, without a user part or a port.
std::optional<std::string> HostOf(std::string_view address)
{
    std::size_t start = 0;
    if (StartsWithIgnoreCase(address, "http://"))
        start = 7;
    else if (StartsWithIgnoreCase(address, "https://"))
        start = 8;
    else
        return std::nullopt;
    // Browsers read a backslash as a slash, so it ends the host as well.
    std::string_view authority = address.substr(start);
    authority = authority.substr(0, authority.find_first_of("/\\?#"));
    if (const std::size_t user = authority.rfind('@'); user != std::string_view::npos)
        authority.remove_prefix(user + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (const std::size_t port = host.find(':'); port != std::string_view::npos) {
        host = host.substr(0, port);
    }
    if (host.empty() || host.find_first_of(std::string_view(" \t\r\n\0%", 6)) != std::string_view::npos)
        return std::nullopt;
    std::string lower(host);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

bool IsBootConfigHost(const BootConfig& boot, std::string_view address)
{
    const auto host = HostOf(address);
    if (!host)
        return false;
    for (const std::string* page : {&boot.zShopUrl, &boot.zShopLoadingUrl, &boot.noticeUrl, &boot.activateUrl,
                                    &boot.resetPasswordUrl, &boot.gmNotificationUrl}) {
        if (const auto named = HostOf(*page); named && *named == *host)
            return true;
    }
    return false;
}

bool CheckScriptAddress(std::string_view function, std::string_view address)
{
    if (g_pGameMain != nullptr && IsBootConfigHost(*g_pGameMain->GetBootConfig(), address))
        return true;
    // The address itself is not shown: it may carry what a script has caught.
    UiReportScriptError(std::string(function) + ": the address is not on a host of the client's own pages and was "
                                                "not opened");
    return false;
}
