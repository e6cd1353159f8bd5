#include "net/session/PasswordDigests.h"

#include "engine/core/MD5.h"
#include "platform/text/Ascii.h"

#include <crypt.h>

#include <memory>

namespace {

/// The servers store the resulting text, so the salt is the same for everybody.
constexpr std::string_view kLoginBcryptSetting = "$2a$08$Wm3cVbN8eLpZ2tKdXy5fGs";

} // namespace

std::string HashPasswordMd5(std::string_view text, std::string_view key)
{
    std::string masked(text);
    for (std::size_t i = 0; !key.empty() && i < masked.size(); ++i)
        masked[i] ^= key[i % key.size()];
    return platform::AsciiUpper(SkMD5_HexDigest(masked.data(), masked.size()));
}

std::optional<std::string> BcryptHash(std::string_view password, std::string_view setting)
{
    // Unlike crypt, crypt_rn answers a failure with null and not with a text that looks like a result.
    const auto work = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(std::string(password).c_str(), std::string(setting).c_str(), work.get(), sizeof *work);
    if (!hash)
        return std::nullopt;
    return hash;
}

std::optional<LoginCredential> MakeLoginCredential(std::string_view password, const PasswordSettings& settings)
{
    if (settings.isMd5Password || !settings.isAutoHashPassword)
        return LoginCredential{std::string(password), settings.isMd5Password};

    if (settings.passwordHashType == PasswordHashType::Md5)
        return LoginCredential{HashPasswordMd5(password), true};
    if (settings.passwordHashType == PasswordHashType::Bcrypt) {
        if (auto hash = BcryptHash(password, kLoginBcryptSetting))
            return LoginCredential{std::move(*hash), false};
    }
    return std::nullopt;
}
