#include "engine/core/MD5.h"

#include <gtest/gtest.h>

TEST(MD5, MatchesTheVectorsOfRfc1321)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors)
        EXPECT_EQ(SkMD5_HexDigestString(text), digest) << text;
}

TEST(MD5, PadsAroundTheBlockBoundary)
{
    EXPECT_EQ(SkMD5_HexDigestString(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(SkMD5_HexDigestString(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(SkMD5_HexDigestString(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(MD5, TakesAMessageInPiecesAndThenForgetsIt)
{
    const std::string message = std::string(100, 'x') + "secret" + std::string(100, 'y');
    SkMD5_Context context;
    SkMD5_Update(context, message.data(), message.size());
    const SkMD5_Digest whole = SkMD5_Final(context);
    EXPECT_EQ(context.block, SkMD5_Context().block);

    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
        SkMD5_Update(context, message.data(), cut);
        SkMD5_Update(context, message.data() + cut, message.size() - cut);
        EXPECT_EQ(SkMD5_Final(context), whole) << cut;
    }
}
