#pragma once

#include <cstdint>
#include <string>

/// The region's start-up settings from the update archive: where crash reports go, the web addresses of the login
/// screen and the item mall, and feature switches. Filled once before the command line is looked at, then copied into
/// the game main object.
struct BootConfig {
    std::string crashReportServer;
    std::string crashReportSavePath;
    std::string crashReportAccount;
    std::string versionUrl;
    std::string currentVersion = "can't get veriosn";
    std::string noticeUrl;
    std::string activateUrl;
    std::string activateUrlArg;
    std::string resetPasswordUrl;
    std::string gmNotificationUrl;
    std::string zShopUrl;
    std::string zShopLoadingUrl;
    std::int32_t downloadPort = 80;
    std::int32_t disableVoice = 1;
    std::int32_t enableVoiceUserAgreement = 0;
    std::int32_t disableGuildBattleGround = 0;
    std::int32_t disableCh3Login = 0;
    std::int32_t disableItemMall = 0;
    std::int32_t disableBugReport = 0;
    std::int32_t loginEpisode = 0;
    std::int32_t enterWorldSupplement = 0;
    std::int32_t checkMemory = 0;
    std::int32_t itemMallHelpContent = 0;
    std::int32_t hideLoginUi = 0;
    std::int32_t enableZShop = 0;
    std::int32_t webBrowserWidth = 808;
    std::int32_t webBrowserHeight = 660;
};
