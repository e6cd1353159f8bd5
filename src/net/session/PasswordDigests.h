#pragma once

#include <optional>
#include <string>
#include <string_view>

// The forms in which the servers expect a password. Any thread.

/// The MD5 digest as 32 upper-case hexadecimal digits. A key is first XORed over the text, repeating as needed.
std::string HashPasswordMd5(std::string_view text, std::string_view key = {});

/// The 60 characters of bcrypt for a "$2a$" setting, or nothing when hashing fails.
std::optional<std::string> BcryptHash(std::string_view password, std::string_view setting);

enum class PasswordHashType { Md5 = 0, Bcrypt = 1 };

/// An installation's settings of the same names.
struct PasswordSettings {
    bool isMd5Password = false; ///< What is typed is a digest already.
    bool isAutoHashPassword = false;
    PasswordHashType passwordHashType = PasswordHashType::Md5;
};

struct LoginCredential {
    std::string text;
    bool isMd5 = false;

    bool operator==(const LoginCredential&) const = default;
};

/// What to send for a typed password. Nothing when the settings ask for a hash that cannot be made: the login must
/// then not start, or the password would go out as typed.
std::optional<LoginCredential> MakeLoginCredential(std::string_view password, const PasswordSettings& settings);
