#include "engine/controllers/KeyableController.h"
#include "engine/core/WeakRef.h"
#include "support/Hex.h"
#include "support/Streaming.h"

namespace {

class Fade : public ISkEntity_KeyableController {
public:
    SK_CLASS(Fade, ISkEntity_KeyableController);
    SK_CLONEABLE();

    int GetNumTracks() const override { return 2; }
    SkAnimTrackRef GetTrack(int index) override
    {
        const SkAnimTrackRef tracks[] = {alpha, texture};
        return index >= 0 && index < GetNumTracks() ? tracks[index] : SkAnimTrackRef();
    }

    CSkAnimTrack<float> alpha{"Alpha"};
    CSkAnimTrack_String texture{"Texture"};
};

void Fade::CopyTo(Fade&) {}

class Counter : public ISkEntity_KeyableController {
public:
    int GetNumTracks() const override { return 1; }
    SkAnimTrackRef GetTrack(int index) override { return index == 0 ? count : SkAnimTrackRef(); }

    CSkAnimTrack<int> count;
};

TEST(Controller, LeavesItsParentAtTheEndOfItsLifeAndGivesUpOnlyThatReference)
{
    const auto parent = SkNew<CSkEntity>();
    const auto held = SkNew<Fade>();
    const auto immortal = SkNew<Fade>();
    SkWeakRef<Fade> loose;
    parent->AddChild(*immortal);
    for (const auto& controller : {held, SkNew<Fade>()}) {
        controller->SetLifetime(2);
        parent->AddChild(*controller);
        loose = controller.Get();
    }

    parent->Update(1.5f);
    EXPECT_TRUE(loose);
    parent->Update(0.5f);
    EXPECT_FALSE(loose);
    EXPECT_EQ(parent->GetFirstChild(), immortal.Get());
    held->Update(1);
    EXPECT_EQ(held->GetRefCount(), 1);
}

TEST(Controller, ExpiresWithItsSpanUnlessItLoops)
{
    const auto controller = SkNew<Fade>();
    controller->SetStartTime(1);
    controller->SetDuration(2);
    controller->Update(2.5f);
    controller->SetPaused(true);
    controller->Update(10);
    EXPECT_FALSE(controller->HasExpired());

    controller->SetPaused(false);
    controller->Update(0.5f);
    EXPECT_TRUE(controller->HasExpired());
    controller->SetLoopTime(0);
    EXPECT_TRUE(controller->IsLooping());
    EXPECT_FALSE(controller->HasExpired());
}

TEST(Controller, StoresAndClonesItsTimingButNotItsAge)
{
    const auto bytes = Hex("AD477F3B 4348 8447 C1E72E97B33C50B7 01000000 00008040 0000803F 00000040 0000003F 00000000");
    const auto controller = SkNew<Fade>();
    EXPECT_FALSE(ReadInto(*controller, ByteView(bytes).first(bytes.size() - 1)));
    EXPECT_EQ(controller->GetLifetime(), -1);
    ASSERT_TRUE(ReadInto(*controller, bytes));
    controller->Update(1);

    const auto clone = SkClone(*controller);
    EXPECT_EQ(BytesOf(*clone), bytes);
    EXPECT_EQ(clone->GetLifetime(), 4);
    EXPECT_EQ(clone->GetStartTime(), 1);
    EXPECT_EQ(clone->GetDuration(), 2);
    EXPECT_EQ(clone->GetLoopTime(), 0.5f);
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_EQ(clone->GetAge(), 0);
    EXPECT_FALSE(SkNew<Counter>()->Clone());
}

TEST(KeyableController, HandsOutAndCopiesTracksOfTheSameKind)
{
    const auto fade = SkNew<Fade>();
    fade->alpha.InsertKeyWithValue(0, 0.5f);
    fade->texture.InsertKeyWithValue(0, "fire");
    EXPECT_EQ(fade->GetTrackByName("Texture").As<std::string>(), &fade->texture);
    EXPECT_EQ(fade->GetTrackByName("Texture").As<float>(), nullptr);
    EXPECT_FALSE(fade->GetTrackByName("texture"));

    const auto clone = SkClone(*fade);
    fade->texture.SetKeyValue(0, "smoke");
    EXPECT_EQ(clone->alpha.GetValueAt(0), 0.5f);
    EXPECT_EQ(clone->texture.GetValueAt(0), "fire");

    const auto counter = SkNew<Counter>();
    fade->CopyTracksTo(*counter);
    EXPECT_EQ(counter->count.GetNumKeys(), 0);
}

TEST(KeyableController, StretchesItsTracksWithItsDuration)
{
    const auto fade = SkNew<Fade>();
    fade->alpha.InsertKey(3);
    fade->texture.InsertKey(1.5f);
    EXPECT_EQ(fade->SetDurationScaled(7), 7);
    EXPECT_EQ(fade->RecomputeDuration(), 3);
    EXPECT_EQ(fade->SetDurationScaled(6), 6);
    EXPECT_EQ(fade->alpha.GetDuration(), 6);
    EXPECT_EQ(fade->texture.GetDuration(), 3);
}

} // namespace
