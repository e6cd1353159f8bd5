#include "platform/audio/Mixer.h"

#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

namespace platform::audio {
namespace {

constexpr int kBlocksPerSecond = 50;
constexpr std::size_t kQueuedBlocks = 4;
constexpr std::uint32_t kFeedIntervalMs = 10;

float Audible(float level)
{
    return level > 0.0f ? std::min(level, 1.0f) : 0.0f;
}

/// A source that is fed short blocks. Levels and ramp go into the samples, so a fade runs on while the game stalls.
class Voice {
public:
    Voice()
    {
        alGenSources(1, &m_source);
        alGenBuffers(kQueuedBlocks, m_buffers.data());
        alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }

    ~Voice()
    {
        alDeleteSources(1, &m_source);
        alDeleteBuffers(kQueuedBlocks, m_buffers.data());
    }

    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void Play(std::unique_ptr<SoundFile> file, const Mixer::Playback& playback)
    {
        m_file = std::move(file);
        m_playback = playback;
        SetLevels(playback.levels);
        m_levels = m_playback.levels;
        m_ramp = m_rampHeard = playback.fadeInMs != 0 ? 0.0f : 1.0f;
        Ramp(1.0f, playback.fadeInMs);
        Feed();
    }

    void Stop()
    {
        alSourceRewind(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        m_file = nullptr;
        m_blocksQueued = m_blocksPlayed = 0;
    }

    bool IsPlaying() const { return m_blocksQueued != m_blocksPlayed; }
    float RampHeard() const { return m_rampHeard; }
    void SetLevels(Stereo levels) { m_playback.levels = {Audible(levels.left), Audible(levels.right)}; }

    void Ramp(float target, std::uint32_t milliseconds)
    {
        m_rampTarget = Audible(target);
        m_rampPerSecond = std::abs(m_rampTarget - m_ramp) * 1000.0f / static_cast<float>(std::max(milliseconds, 1u));
    }

    void Feed()
    {
        if (!m_file && !IsPlaying())
            return;

        // Asked first: a source that has run dry has played all its blocks, and none of them may be started again.
        const bool running = Property(AL_SOURCE_STATE) == AL_PLAYING;
        for (ALint played = Property(AL_BUFFERS_PROCESSED); played > 0; --played) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            m_rampHeard = m_rampAfterBlock[m_blocksPlayed++ % kQueuedBlocks];
        }
        while (m_file && m_blocksQueued - m_blocksPlayed < kQueuedBlocks)
            QueueBlock();
        if (!running && IsPlaying())
            alSourcePlay(m_source);
    }

private:
    ALint Property(ALenum name) const
    {
        ALint value = 0;
        alGetSourcei(m_source, name, &value);
        return value;
    }

    void QueueBlock()
    {
        const int rate = m_file->SampleRate();
        m_block.resize(rate / kBlocksPerSecond);
        const std::span<Stereo> frames = Decode(m_block);
        if (frames.size() < m_block.size())
            m_file = nullptr;
        if (frames.empty())
            return;

        ApplyVolume(frames, rate);
        const std::size_t slot = m_blocksQueued++ % kQueuedBlocks;
        m_rampAfterBlock[slot] = m_ramp;
        alBufferData(m_buffers[slot], AL_FORMAT_STEREO_FLOAT32, frames.data(),
                     static_cast<ALsizei>(frames.size_bytes()), rate);
        alSourceQueueBuffers(m_source, 1, &m_buffers[slot]);
    }

    std::span<Stereo> Decode(std::span<Stereo> block)
    {
        std::size_t filled = 0;
        while (filled < block.size()) {
            std::size_t count = m_file->Read(block.subspan(filled));
            if (count == 0 && m_playback.loop && m_file->Rewind())
                count = m_file->Read(block.subspan(filled));
            if (count == 0)
                break;
            filled += count;
        }
        return block.first(filled);
    }

    void ApplyVolume(std::span<Stereo> frames, int rate)
    {
        const float rampStep = m_rampPerSecond / static_cast<float>(rate);
        const auto sample = [](float value) { return value == value ? std::clamp(value, -1.0f, 1.0f) : 0.0f; };
        for (std::size_t i = 0; i < frames.size(); ++i) {
            Stereo frame{sample(frames[i].left), sample(frames[i].right)};
            if (m_playback.mono)
                frame.left = frame.right = (frame.left + frame.right) / 2.0f;

            // New levels come in over the block, or they would click.
            const float blend = static_cast<float>(i + 1) / static_cast<float>(frames.size());
            m_ramp += std::clamp(m_rampTarget - m_ramp, -rampStep, rampStep);
            frames[i] = {frame.left * m_ramp * std::lerp(m_levels.left, m_playback.levels.left, blend),
                         frame.right * m_ramp * std::lerp(m_levels.right, m_playback.levels.right, blend)};
        }
        m_levels = m_playback.levels;
    }

    ALuint m_source = 0;
    std::array<ALuint, kQueuedBlocks> m_buffers{};
    std::array<float, kQueuedBlocks> m_rampAfterBlock{};
    std::size_t m_blocksQueued = 0;
    std::size_t m_blocksPlayed = 0;
    std::vector<Stereo> m_block;

    std::unique_ptr<SoundFile> m_file; ///< Null once all of it has been queued.
    Mixer::Playback m_playback;
    Stereo m_levels; ///< At the end of the last block.
    float m_ramp = 1.0f;
    float m_rampTarget = 1.0f;
    float m_rampPerSecond = 0.0f;
    float m_rampHeard = 1.0f;
};

struct CloseDevice {
    void operator()(ALCdevice* device) const { alcCloseDevice(device); }
};

struct DestroyContext {
    void operator()(ALCcontext* context) const
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
};

class OpenAlMixer final : public Mixer {
public:
    using Device = std::unique_ptr<ALCdevice, CloseDevice>;
    using Context = std::unique_ptr<ALCcontext, DestroyContext>;

    OpenAlMixer(Device device, Context context, Output output, std::size_t voiceCount)
        : m_device(std::move(device)), m_context(std::move(context)), m_output(output), m_voices(voiceCount)
    {
        if (output == Output::Loopback)
            return;
        m_feeder = std::jthread([this](const std::stop_token& stop) {
            for (; !stop.stop_requested(); SleepMs(kFeedIntervalMs))
                FeedAll();
        });
    }

    bool Play(std::size_t voice, FileImage image, const Playback& playback) override
    {
        Stop(voice);
        auto file = SoundFile::Open(std::move(image));
        if (!file)
            return false;
        const std::scoped_lock lock(m_lock);
        m_voices.at(voice).Play(std::move(file), playback);
        return true;
    }

    void Stop(std::size_t voice) override
    {
        const std::scoped_lock lock(m_lock);
        m_voices.at(voice).Stop();
    }

    bool IsPlaying(std::size_t voice) const override
    {
        const std::scoped_lock lock(m_lock);
        return m_voices.at(voice).IsPlaying();
    }

    void SetLevels(std::size_t voice, Stereo levels) override
    {
        const std::scoped_lock lock(m_lock);
        m_voices.at(voice).SetLevels(levels);
    }

    void Ramp(std::size_t voice, float target, std::uint32_t milliseconds) override
    {
        const std::scoped_lock lock(m_lock);
        m_voices.at(voice).Ramp(target, milliseconds);
    }

    float RampAt(std::size_t voice) const override
    {
        const std::scoped_lock lock(m_lock);
        return m_voices.at(voice).RampHeard();
    }

    void SetMasterVolume(float volume) override { alListenerf(AL_GAIN, Audible(volume)); }

    void Render(std::span<Stereo> frames) override
    {
        while (m_output == Output::Loopback && !frames.empty()) {
            const std::size_t count = std::min<std::size_t>(frames.size(), kOutputRate * kFeedIntervalMs / 1000);
            alcRenderSamplesSOFT(m_device.get(), frames.data(), static_cast<ALCsizei>(count));
            frames = frames.subspan(count);
            FeedAll();
        }
    }

private:
    void FeedAll()
    {
        for (Voice& voice : m_voices) {
            const std::scoped_lock lock(m_lock);
            voice.Feed();
        }
    }

    Device m_device;
    Context m_context;
    const Output m_output;
    mutable std::mutex m_lock;
    std::vector<Voice> m_voices;
    std::jthread m_feeder;
};

} // namespace

namespace {

/// The ALSA library's handler of its own errors, which it prints to stderr by default, as in "ALSA lib pcm.c:2666:
/// (snd_pcm_open_noupdate) Unknown PCM default" on a machine without a sound card.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);

[[gnu::format(printf, 5, 6)]] void ReportAlsaError(const char* file, int line, const char* function, int error,
                                                   const char* format, ...)
{
    char text[1024];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = "ALSA lib ";
    message += file ? file : "";
    message += ":" + std::to_string(line) + ":(" + (function ? function : "") + ") ";
    message.append(text, length < 0 ? 0 : std::min<std::size_t>(length, sizeof text - 1));
    if (error != 0)
        message += std::string(": ") + std::strerror(error < 0 ? -error : error);
    DebugOutput(message);
}

/// The sound library and the ALSA library below it complain on stderr when there is no sound card, which is silence
/// and no error here. Once a debug log is open, ALSA's lines go into it, and the sound library's into a log of its own
/// beside it (it empties the file that it is given, so it cannot share the debug log), unless the debug log echoes to
/// stderr or the user has set the sound library's log in the environment.
void QuietenSoundLibraries()
{
    const std::string debugLog = DebugLogPath();
    if (debugLog.empty())
        return;
    if (!DebugLogEchoes() && !std::getenv("ALSOFT_LOGFILE") && !std::getenv("ALSOFT_LOGLEVEL")) {
        const std::size_t slash = debugLog.rfind('/');
        const std::string soundLog =
            (slash == std::string::npos ? std::string() : debugLog.substr(0, slash + 1)) + "SoundLog.txt";
        setenv("ALSOFT_LOGFILE", soundLog.c_str(), 0);
    }
    // The sound library loads the ALSA library itself; loading it first gives both the same handler. Without it there
    // is nothing to quieten.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        using SetHandler = int (*)(AlsaErrorHandler);
        if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(ReportAlsaError);
    }
}

} // namespace

std::unique_ptr<Mixer> Mixer::Open(Output output, std::size_t voiceCount)
{
    const bool loopback = output == Output::Loopback;
    static std::once_flag quietened;
    std::call_once(quietened, QuietenSoundLibraries);
    OpenAlMixer::Device device(loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr));
    if (!device)
        return nullptr;

    std::vector<ALCint> attributes{ALC_FREQUENCY, kOutputRate, ALC_STEREO_SOURCES, static_cast<ALCint>(voiceCount)};
    if (loopback)
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
    attributes.push_back(0);

    OpenAlMixer::Context context(alcCreateContext(device.get(), attributes.data()));
    if (!context || !alcMakeContextCurrent(context.get()))
        return nullptr;
    return std::make_unique<OpenAlMixer>(std::move(device), std::move(context), output, voiceCount);
}

} // namespace platform::audio
