#include "engine/controllers/AnimTrack.h"

#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

using Keys = std::vector<std::pair<float, float>>;

template <class T>
void Fill(CSkAnimTrack<T>& track, std::initializer_list<std::pair<float, std::type_identity_t<T>>> keys)
{
    for (const auto& [time, value] : keys)
        track.InsertKeyWithValue(time, value);
}

Keys KeysOf(const CSkAnimTrack<float>& track)
{
    Keys keys;
    for (int index = 0; index < track.GetNumKeys(); ++index)
        keys.emplace_back(*track.GetKeyTime(index), *track.GetKeyValue(index));
    return keys;
}

TEST(AnimTrack, BlendsOrStepsAndDiffersAtADoubledKey)
{
    CSkAnimTrack<float> blending;
    CSkAnimTrack<int> stepping;
    EXPECT_EQ(blending.GetValueAt(1), 0);
    Fill(blending, {{2, 4}, {0, 2}, {2, 8}, {4, 16}});
    Fill(stepping, {{2, 4}, {0, 2}, {2, 8}, {4, 16}});

    const std::tuple<float, float, int> cases[] = {{-1, 2, 2}, {0, 2, 2},   {0.5f, 2.5f, 2}, {2, 4, 8},
                                                   {3, 12, 8}, {4, 16, 16}, {9, 16, 16}};
    for (const auto& [time, blended, stepped] : cases) {
        EXPECT_EQ(blending.GetValueAt(time), blended) << time;
        EXPECT_EQ(stepping.GetValueAt(time), stepped) << time;
    }
}

TEST(AnimTrack, BytesTruncateButHoldSteadyBetweenEqualKeys)
{
    CSkAnimTrack<unsigned char> track;
    Fill(track, {{0, 0}, {1, 255}, {2, 255}});
    EXPECT_EQ(track.GetValueAt(0.5f), 127);
    for (float time = 1; time < 2; time += 0.001f)
        ASSERT_EQ(track.GetValueAt(time), 255) << time;
}

TEST(AnimTrack, EditsKeepTheKeysInOrder)
{
    CSkAnimTrack<float> track;
    Fill(track, {{1, 4}, {2, 9}});
    EXPECT_EQ(track.InsertKey(1.5f), 1);
    EXPECT_EQ(track.InsertKey(0.5f), 0);
    EXPECT_EQ(track.DuplicateKey(3, 1), 2);
    EXPECT_EQ(track.MoveKeyAtTime(1, 3), 4);
    EXPECT_TRUE(track.DeleteKeyAtTime(2));
    const Keys edited = {{0.5f, 0}, {1, 9}, {1.5f, 4}, {3, 4}};
    EXPECT_EQ(KeysOf(track), edited);

    EXPECT_FALSE(track.DeleteKeyAtTime(0.50001f));
    EXPECT_EQ(track.MoveKeyAtTime(2, 0), CSkAnimTrackBase::kNoKey);
    for (const int index : {-1, 4}) {
        EXPECT_EQ(track.DuplicateKey(index, 0), 0);
        EXPECT_FALSE(track.SetKeyValue(index, 1));
        EXPECT_FALSE(track.GetKeyTime(index));
    }
    EXPECT_EQ(KeysOf(track), edited);
}

TEST(AnimTrack, ColorsAreStoredAlphaFirstAndDefaultToWhite)
{
    CSkAnimTrack<CSkColor4> track;
    EXPECT_EQ(track.GetValueAt(0), CSkColor4::White());
    const auto bytes = Hex("01000000 00000040 0000003F 0000803F 00000000 0000803E");
    ASSERT_TRUE(ReadInto(track, bytes));
    EXPECT_EQ(BytesOf(track), bytes);
    track.InsertKey(0);
    EXPECT_EQ(track.GetValueAt(1), CSkColor4(1, 0.5f, 0.625f, 0.75f));
}

TEST(AnimTrack, OnlyTextsAreSortedWhenRead)
{
    CSkAnimTrack<unsigned char> bytes;
    const auto unsorted = Hex("02000000 00000040 07 0000803F 09");
    ASSERT_TRUE(ReadInto(bytes, unsorted));
    EXPECT_EQ(BytesOf(bytes), unsorted);

    CSkAnimTrack_String texts;
    ASSERT_TRUE(
        ReadInto(texts, Hex("03000000 00000040 02000000 'ab'  0000803F 00000000  0000803F 03000000 'c' 00 'x'")));
    EXPECT_EQ(BytesOf(texts),
              Hex("03000000 0000803F 01000000 00  0000803F 02000000 'c' 00  00000040 03000000 'ab' 00"));
    EXPECT_EQ(texts.GetKeyValue(texts.InsertKey(5)), "");
}

template <class T>
void ExpectDamageLeavesItEmpty(const T& value)
{
    CSkAnimTrack<T> track;
    Fill(track, {{0, value}, {1, T{}}, {2, value}});
    const auto valid = BytesOf(track);
    EXPECT_FALSE(ReadInto(track, ByteView(valid).first(valid.size() - 1)));
    EXPECT_FALSE(ReadInto(track, Hex("FFFFFFFF")));
    ForEachDamagedCopy(valid, [&](ByteView damaged) {
        EXPECT_TRUE(ReadInto(track, damaged) || track.GetNumKeys() == 0);
        track.GetValueAt(0.5f);
    });
}

TEST(AnimTrack, AKeyWhoseTimeOrValueIsNoNumberLeavesItEmpty)
{
    // Two keys, the second at time 1 with 0.5 or with NaN (0x7FC00000) in its time or its value.
    CSkAnimTrack<float> floats;
    Fill(floats, {{0, 2}});
    ASSERT_TRUE(ReadInto(floats, Hex("02000000 00000000 00000040 0000803F 0000003F")));
    EXPECT_EQ(KeysOf(floats), (Keys{{0, 2}, {1, 0.5f}}));
    EXPECT_FALSE(ReadInto(floats, Hex("02000000 00000000 00000040 0000C07F 0000003F")));
    EXPECT_EQ(floats.GetNumKeys(), 0);
    Fill(floats, {{0, 2}});
    EXPECT_FALSE(ReadInto(floats, Hex("02000000 00000000 00000040 0000803F 0000C07F")));
    EXPECT_EQ(floats.GetNumKeys(), 0);

    CSkAnimTrack<CSkVector3> vectors;
    EXPECT_FALSE(ReadInto(vectors, Hex("01000000 00000000 0000803F 0000C07F 0000803F")));
    EXPECT_EQ(vectors.GetNumKeys(), 0);
}

TEST(AnimTrack, DamageLeavesItEmpty)
{
    ExpectDamageLeavesItEmpty<unsigned char>(200);
    ExpectDamageLeavesItEmpty(skBLENDMODE_ADD);
    ExpectDamageLeavesItEmpty(CSkVector3(1, 2, 3));
    ExpectDamageLeavesItEmpty(std::string("fire"));
}

} // namespace
