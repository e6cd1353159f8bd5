#include "engine/sound/Audio.h"
#include "engine/sound/AudioLibrary.h"
#include "engine/sound/Symphony.h"
#include "platform/files/FileSystem.h"
#include "sample/sounds/Sounds.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"

#include <gmock/gmock.h>

#include <set>

#include <lauxlib.h>
#include <lua.h>

using platform::audio::Mixer;
using platform::audio::Stereo;
using sample::SoundFormat;

namespace {

constexpr float kAmplitude = 0.5f;

MATCHER_P2(HasLevels, left, right, "")
{
    *result_listener << "which are " << arg.left << " and " << arg.right;
    return std::abs(arg.left - left) < 0.03f && std::abs(arg.right - right) < 0.03f;
}

class Sound : public testing::Test {
protected:
    Sound()
    {
        const sample::Sound tone = sample::Tone(441, 1, kAmplitude);
        engine.AddFile("tone.wav", sample::SoundFile(tone, SoundFormat::Wav));
        engine.AddFile("tone.ogg", sample::SoundFile(tone, SoundFormat::Ogg));
        engine.AddFile("tone.mp3", sample::SoundFile(tone, SoundFormat::Mp3));
        SkFusion_StartupAudio(Mixer::Output::Loopback);
        symphony = SkFusion_GetSymphony();
        symphony->SetListenerOrientation(CSkVector3::UnitZ(), CSkVector3::UnitY());
    }

    ~Sound() override { SkFusion_ShutdownAudio(); }

    /// Lets time pass, and answers how loud the tone is on each side in its last 20 ms; 1 is as loud as in its file.
    Stereo After(float seconds)
    {
        std::vector<Stereo> frames(platform::audio::kOutputRate / 50);
        for (float time = 0.01f; time < seconds; time += 0.02f) {
            symphony->GetMixer()->Render(frames);
            symphony->Update(0.02f);
        }
        Stereo power;
        for (const Stereo& frame : frames)
            power = {power.left + frame.left * frame.left, power.right + frame.right * frame.right};
        const float full = kAmplitude * kAmplitude / 2 * frames.size();
        return {std::sqrt(power.left / full), std::sqrt(power.right / full)};
    }

    RunningEngine engine;
    CSkSymphony* symphony;
};

} // namespace

TEST_F(Sound, EveryFormatFadesInPlaysAtItsVolumeAndEnds)
{
    std::vector<SkSampleDescriptor*> finished;
    const auto listener =
        symphony->GetSampleFinishedEvent().Subscribe([&](SkSampleEventArgs& args) { finished.push_back(args.sample); });
    for (const char* name : {"tone.wav", "tone.ogg", "tone.mp3"}) {
        SCOPED_TRACE(name);
        finished.clear();
        SkSampleDescriptor* const sample = symphony->PlaySound(name, false, 0.8f, 0);
        EXPECT_THAT(After(0.14f), HasLevels(0.4f, 0.4f));
        EXPECT_THAT(After(0.6f), HasLevels(0.8f, 0.8f));
        EXPECT_TRUE(finished.empty());
        EXPECT_THAT(After(0.5f), HasLevels(0, 0));
        EXPECT_THAT(finished, testing::ElementsAre(sample));
    }
    EXPECT_EQ(symphony->PlaySound("missing.wav", false, 1, 0), nullptr);
}

TEST_F(Sound, LoopsFollowVolumesAndFadeOutWithTheirChain)
{
    SkSampleDescriptor* const loop = symphony->PlaySound("tone.wav", true, 1, 2);
    loop->chained = symphony->PlaySound("tone.wav", true, 0, 3);
    symphony->SetTagVolume(2, 0.5f);
    symphony->SetMasterVolume(0.8f);
    EXPECT_THAT(After(2.5f), HasLevels(0.4f, 0.4f));

    int finished = 0;
    const auto listener = symphony->GetSampleFinishedEvent().Subscribe([&] { ++finished; });
    EXPECT_TRUE(symphony->FadeOutSound(loop, 1000));
    EXPECT_THAT(After(0.58f), HasLevels(0.2f, 0.2f));
    EXPECT_EQ(finished, 1);
    After(0.6f);
    EXPECT_EQ(finished, 2);

    SkSampleDescriptor stranger;
    EXPECT_FALSE(symphony->FadeOutSound(&stranger, 0));
}

TEST_F(Sound, PlacedSoundsPanAndFallOff)
{
    const struct {
        CSkVector3 position;
        float left, right;
    } cases[] = {
        {{0, 0, 0}, 1, 1}, {{1, 0, 0}, 0, 1}, {{-11, 0, 0}, 0.5f, 0}, {{0, 0, 31}, 0.177f, 0.177f}, {{0, 0, 520}, 0, 0},
    };
    for (const char* name : {"tone.wav", "tone.mp3"}) {
        for (const auto& [position, left, right] : cases) {
            SkSampleDescriptor* const sample = symphony->PlaySample3D(name, 0, 1, true, position, false);
            EXPECT_THAT(After(0.4f), HasLevels(left, right)) << name << " at " << position.x << ", " << position.z;
            EXPECT_TRUE(symphony->StopSample(sample));
        }
    }
    EXPECT_EQ(symphony->PlaySample3D("tone.wav", 0, 1, false, {530, 0, 0}, false), nullptr);

    symphony->PlaySample3D("tone.wav", 0, 1, true, {11, 0, 0}, true);
    symphony->SetListenerPosition({300, 0, 0});
    EXPECT_THAT(After(0.4f), HasLevels(0, 0.5f));
}

TEST_F(Sound, ATagsVolumeScalesAPlacedSoundAndReplacesAFlatOnesVolume)
{
    SkSampleDescriptor* const placed = symphony->PlaySample3D("tone.wav", 4, 0.8f, true, {-11, 0, 0}, false);
    EXPECT_THAT(After(0.4f), HasLevels(0.4f, 0));
    symphony->SetTagVolume(4, 0.5f);
    EXPECT_THAT(After(0.5f), HasLevels(0.2f, 0)) << "the volume it was played with stays";
    symphony->StopSample(placed);

    symphony->PlaySound("tone.wav", true, 0.8f, 5);
    EXPECT_THAT(After(0.4f), HasLevels(0.8f, 0.8f));
    symphony->SetTagVolume(5, 0.5f);
    EXPECT_THAT(After(0.5f), HasLevels(0.5f, 0.5f));
}

TEST_F(Sound, VoicesRunOutAndIdleFilesLeaveTheCache)
{
    SkSampleDescriptor* const first = symphony->PlaySound("tone.ogg", true, 0, 0);
    for (std::size_t i = 1; i < CSkSymphony::kDescriptorCount; ++i)
        ASSERT_TRUE(symphony->PlaySound("tone.wav", true, 0, 0));
    const LogCapture log;
    EXPECT_EQ(symphony->PlaySound("tone.wav", false, 1, 0), nullptr);
    EXPECT_TRUE(log.Contains("Cannot allocate sample descriptor while attempting to play tone.wav."));

    symphony->StopSample(first);
    symphony->Update(301);
    EXPECT_FALSE(symphony->IsCached("tone.ogg"));
    EXPECT_TRUE(symphony->IsCached("tone.wav"));
    EXPECT_EQ(symphony->PlaySound("tone.wav", false, 1, 0), first);
}

TEST_F(Sound, DamagedFilesAreSurvived)
{
    ForEachDamagedCopy(
        sample::SoundFile(sample::Footstep(), SoundFormat::Wav),
        [&](ByteView bytes) {
            symphony->GetMixer()->Play(0, std::make_shared<ByteBuffer>(bytes.begin(), bytes.end()), {.loop = true});
            EXPECT_TRUE(std::isfinite(After(0.02f).left));
        },
        100);
}

TEST_F(Sound, WithoutAnOutputEverythingIsSilent)
{
    symphony->Shutdown();
    EXPECT_EQ(symphony->PlaySound("tone.wav", false, 1, 0), nullptr);
    EXPECT_FALSE(symphony->SetMasterVolume(1) || symphony->SetTagVolume(0, 1) || symphony->Update(1) ||
                 symphony->FlushCache());
    EXPECT_TRUE(symphony->StopSample(nullptr));

    // The tests' sound card plays to nobody, on the mixer's own thread.
    ASSERT_TRUE(symphony->Startup());
    EXPECT_TRUE(symphony->PlaySound("tone.wav", true, 1, 0));
}

TEST_F(Sound, ScriptsFillTheLibrary)
{
    const std::unique_ptr<lua_State, decltype(&lua_close)> lua(luaL_newstate(), lua_close);
    SkFusion_BindAudioLibrary(lua.get());
    ASSERT_EQ(
        luaL_dostring(lua.get(),
                      R"(for i = 1, 3 do SkFusion_GetAudioLibrary():AssociateAudio("music", "town", i .. ".mp3") end)"),
        0);
    EXPECT_NE(luaL_dostring(lua.get(), R"(SkFusion_GetAudioLibrary().AssociateAudio("music", "town", "x"))"), 0);

    std::set<std::string> chosen;
    for (int i = 0; i < 100; ++i)
        chosen.insert(SkFusion_GetAudioLibrary()->GetAudio("music", "town"));
    EXPECT_THAT(chosen, testing::ElementsAre("1.mp3", "2.mp3", "3.mp3"));
    EXPECT_EQ(SkFusion_GetAudioLibrary()->GetAudio("music", "Town"), nullptr);
    EXPECT_EQ(SkFusion_GetAudioLibrary()->GetAudio("voice", "town"), nullptr);
}

TEST_F(Sound, TheSoundConfigurationRunsNoCommandsAndNoBytecode)
{
    const TempFolder folder;
    const std::string mark = folder.Path("ran");
    const std::unique_ptr<lua_State, decltype(&lua_close)> lua(SkFusion_NewAudioState(), lua_close);
    EXPECT_FALSE(SkFusion_RunAudioScript(lua.get(), "os.execute('touch " + mark + "')", "sound.ini"));
    EXPECT_FALSE(platform::FileExists(mark));
    EXPECT_TRUE(SkFusion_RunAudioScript(
        lua.get(), "assert(not (io or os or package or debug or dofile or loadfile or load or loadstring or require))",
        "sound.ini"));

    std::string dumped;
    luaL_loadstring(lua.get(), "SkFusion_GetAudioLibrary():AssociateAudio('music', 'dumped', 'x.mp3')");
    lua_dump(
        lua.get(),
        [](lua_State*, const void* data, std::size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &dumped);
    lua_pop(lua.get(), 1);
    EXPECT_FALSE(SkFusion_RunAudioScript(lua.get(), dumped, "sound.ini"));
    EXPECT_EQ(SkFusion_GetAudioLibrary()->GetAudio("music", "dumped"), nullptr);
    EXPECT_EQ(lua_gettop(lua.get()), 0);

    EXPECT_TRUE(SkFusion_RunAudioScript(lua.get(),
                                        "local l = SkFusion_GetAudioLibrary() for _, k in ipairs({'a', 'b'}) do "
                                        "l:AssociateAudio('music', k, k .. '.mp3') end",
                                        "sound.ini"));
    EXPECT_STREQ(SkFusion_GetAudioLibrary()->GetAudio("music", "b"), "b.mp3");

    // No finaliser can be hung on the library's objects to run after the script has returned.
    EXPECT_TRUE(SkFusion_RunAudioScript(lua.get(),
                                        "local l = SkFusion_GetAudioLibrary() CSkFusion_AudioLibrary.__gc = function() "
                                        "finalised = true end hidden = getmetatable(l) == false",
                                        "sound.ini"));
    lua_gc(lua.get(), LUA_GCCOLLECT, 0);
    lua_getglobal(lua.get(), "finalised");
    lua_getglobal(lua.get(), "hidden");
    EXPECT_TRUE(lua_isnil(lua.get(), -2));
    EXPECT_TRUE(lua_toboolean(lua.get(), -1));
    lua_settop(lua.get(), 0);
}
