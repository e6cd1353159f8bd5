#include "engine/core/GUID.h"
#include "engine/core/ByteReader.h"
#include "engine/core/ClassGuids.h"

#include "support/Hex.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

static_assert(!RawData<CSkGUID>, "its bytes in memory include the hash");

TEST(Hash, MatchesValuesFromAnIndependentImplementation)
{
    const std::pair<std::string_view, std::uint32_t> cases[] = {{"", 0xC11A5B4D},
                                                                {"a", 0xCC500F41},
                                                                {"hello world", 0xD1E7CFEC},
                                                                {"twelve bytes", 0x3F6860C9},
                                                                {"world:view distance \xE9\xFF!", 0xB6F3A2CF}};
    for (const auto& [text, hash] : cases) {
        EXPECT_EQ(SkHash_HashData(text), hash) << text;
        EXPECT_EQ(SkLookup2::Hash(text.data(), text.size()), hash) << text;
    }
    EXPECT_EQ(SkHash_HashInt32(0x64636261), SkHash_HashData("abcd"));
    EXPECT_EQ(SkHash_HashPointer(reinterpret_cast<void*>(0x64636261)), SkHash_HashData("abcd"));
}

TEST(GUID, TextWordsAndBytesAgree)
{
    constexpr CSkGUID guid("5E0E0094-45F1-1CAB-17B5-66B725ED78DC");
    static_assert(guid == CSkGUID(0x5e0e0094, 0x1cab45f1, 0xb766b517, 0xdc78ed25));
    const auto bytes = Hex("94000E5E F145 AB1C 17B566B725ED78DC");
    EXPECT_EQ(ByteBuffer(guid.GetBytes().begin(), guid.GetBytes().end()), bytes);
    EXPECT_EQ(guid.GetHash(), SkHash_HashData(bytes.data(), bytes.size()));
    EXPECT_EQ(guid.ToString(), "5E0E0094-45F1-1CAB-17B5-66B725ED78DC");
    EXPECT_EQ(CSkGUID::Parse("5e0e0094-45f1-1cab-17b5-66b725ed78dc"), guid);
    for (const char* bad : {"", "5E0E0094-45F1-1CAB-17B5-66B725ED78D", "5E0E0094045F1-1CAB-17B5-66B725ED78DC",
                            "5E0E0094-45F1-1CAB-17B5-66B725ED78DG"})
        EXPECT_FALSE(CSkGUID::Parse(bad)) << bad;
}

TEST(GUID, NewOnesAreUniqueAcrossThreads)
{
    constexpr std::size_t kEach = 5000;
    std::vector<CSkGUID> theirs;
    std::thread other([&] { theirs.resize(kEach); });
    const std::vector<CSkGUID> ours(kEach);
    other.join();

    std::set<CSkGUID> all(ours.begin(), ours.end());
    all.insert(theirs.begin(), theirs.end());
    EXPECT_EQ(all.size(), 2 * kEach);
}

TEST(GUID, StreamedClassesAllDiffer)
{
#define GUID_OF(Class, text) CSkGUID(text),
    const std::vector<CSkGUID> rows{SK_STREAMED_CLASS_TABLE(GUID_OF)};
#undef GUID_OF
    const std::set<CSkGUID> guids(rows.begin(), rows.end());
    EXPECT_GT(rows.size(), 90u);
    EXPECT_EQ(guids.size(), rows.size());
}
