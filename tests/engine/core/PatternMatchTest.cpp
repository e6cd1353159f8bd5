#include "engine/core/PatternMatch.h"

#include <gtest/gtest.h>

#include <random>

TEST(PatternMatch, FindsWhatAPlainSearchFinds)
{
    std::minstd_rand random(1);
    const auto randomBytes = [&](std::size_t size) {
        std::vector<char> bytes(size);
        for (char& byte : bytes)
            byte = "a\xFF"[random() % 3]; // the terminating zero is a letter too
        return bytes;
    };
    const auto matcher = SkNew<CSkAlgorithm_PatternMatch_FJS>();
    for (int round = 0; round < 5000; ++round) {
        const auto patternBytes = randomBytes(1 + random() % 5);
        const auto textBytes = randomBytes(random() % 60);
        const std::string_view pattern(patternBytes.begin(), patternBytes.end());
        const std::string_view text(textBytes.begin(), textBytes.end());
        ASSERT_TRUE(matcher->SetPattern(pattern));
        ASSERT_FALSE(matcher->SetPattern(""));
        matcher->Search(text);

        std::vector<std::size_t> expected;
        for (std::size_t at = text.find(pattern); at != text.npos; at = text.find(pattern, at + 1))
            expected.push_back(at);
        std::vector<std::size_t> found;
        for (std::size_t index = 0; index < matcher->GetMatchCount(); ++index)
            found.push_back(matcher->GetMatch(index));
        ASSERT_EQ(found, expected) << round;
    }
}
