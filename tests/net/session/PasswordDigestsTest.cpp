#include "net/session/PasswordDigests.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kMd5OfAbc = "900150983CD24FB0D6963F7D28E17F72";

} // namespace

TEST(PasswordDigests, MatchKnownValues)
{
    EXPECT_EQ(HashPasswordMd5("abc"), kMd5OfAbc);
    EXPECT_EQ(HashPasswordMd5("AcC", " \x01"), kMd5OfAbc);
    EXPECT_EQ(BcryptHash("U*U", "$2a$05$CCCCCCCCCCCCCCCCCCCCC."),
              "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW");
    EXPECT_EQ(BcryptHash("abc", "$2a$08$short"), std::nullopt);
}

TEST(PasswordDigests, TheSettingsChooseTheCredential)
{
    using enum PasswordHashType;
    const std::pair<PasswordSettings, std::optional<LoginCredential>> cases[] = {
        {{true, true, Bcrypt}, LoginCredential{"abc", true}},
        {{false, false, Md5}, LoginCredential{"abc", false}},
        {{false, true, Md5}, LoginCredential{kMd5OfAbc, true}},
        {{false, true, Bcrypt}, LoginCredential{"$2a$08$Wm3cVbN8eLpZ2tKdXy5fGeWMhONGxVwtTIR3d4OXGk9SdDY1DGTne", false}},
        {{false, true, PasswordHashType{2}}, std::nullopt},
    };
    for (const auto& [settings, credential] : cases)
        EXPECT_EQ(MakeLoginCredential("abc", settings), credential);

    const std::string tooLongToHash(600, 'x');
    EXPECT_EQ(MakeLoginCredential(tooLongToHash, {false, true, Bcrypt}), std::nullopt);
}
