#pragma once

// A complete installation of the client in a folder of its own: the client and region ini files, the settings file,
// a font, the data tables, the packages, the login interface and the login scene's world. It runs windowed, in
// English, and keeps the player's files in a user folder inside the installation.

#include <optional>
#include <string>
#include <string_view>

namespace sample::install {

/// The user folder below the installation's root; the program finds it through XDG_DATA_HOME.
inline constexpr std::string_view kUserFolder = "UserData";
/// The font of the interface, a copy of the system's sans-serif face.
inline constexpr std::string_view kFontFile = "fonts/GAMEFONT.TTF";
/// The name of the per-user folder that the region's localisation gives.
inline constexpr std::string_view kSaveFolderName = "Corthwyne Sample";
/// The login server's address. Its port is the scripted server's.
inline constexpr std::string_view kServerAddress = "127.0.0.1";
/// The account's web pages, on a domain that never resolves: where the client sends a player to activate or renew the
/// account, and to change its password ("[$Account]" becomes the account's name).
inline constexpr std::string_view kActivateAddress = "https://account.corthwyne.example/activate";
inline constexpr std::string_view kResetPasswordAddress = "https://account.corthwyne.example/password?name=[$Account]";
/// The boot setting by which the region asks for the voice chat agreement after each login until it is accepted.
inline constexpr std::string_view kVoiceAgreementSetting = "EnableVivoxUserAgreement=1\n";
/// A colour of the login interface's backdrop, which a picture of the first frame shows.
inline constexpr std::uint32_t kLoginBackdrop = 0xFF203858;
/// The program's window.
inline constexpr int kWindowWidth = 1024;
inline constexpr int kWindowHeight = 768;

/// The page renderer's program in the installation, where the client starts it from.
inline constexpr std::string_view kRendererProgram = "thirdparty/wbp.exe";

/// What can be left out, so that a test can see what the program says without it.
enum class Omit { Nothing, Font, Table, Package, LoginList };

/// Writes the installation into `root`, making it when needed. Throws std::runtime_error when it cannot write, or
/// when the system has no TrueType font.
void WriteInstallation(std::string_view root, int serverPort = 0, Omit omit = Omit::Nothing);

/// The settings file's window alone, which leaves every graphics detail at its highest.
std::string WindowSettingsText();

/// The country of the installation's region, as its localisation names it.
inline constexpr std::string_view kCountry = "ENUS";

/// A country code as a player gives it, upper-cased; none unless it is one to eight ASCII letters, as the code names
/// files of the installation.
std::optional<std::string> CountryCode(std::string_view code);

/// The features that the sample's realm turns off, by their tags, one a line: none. The list reaches tag 1000 so that
/// every tag below it is known.
inline constexpr std::string_view kDisabledTags = "1000\n";

/// Writes the region's archive again with the login server on `serverPort`; `moreBootSettings`, lines of the boot
/// settings, come after the installation's own. A region of another `country` gives its own server list, boot
/// settings and list of the features turned off under that country's name, which are `disabledTags`.
void WriteRegionArchive(std::string_view root, int serverPort, std::string_view moreBootSettings = {},
                        std::string_view country = kCountry, std::string_view disabledTags = kDisabledTags);

/// The path of a sans-serif TrueType font of the system, or empty.
std::string FindSystemFont();

} // namespace sample::install
