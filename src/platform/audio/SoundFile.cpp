#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <cstdio>

#include <sndfile.h>

namespace platform::audio {
namespace {

constexpr int kMaxChannels = 8;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 192000;

class MemorySoundFile final : public SoundFile {
public:
    explicit MemorySoundFile(FileImage image) : m_image(std::move(image))
    {
        SF_VIRTUAL_IO io{
            [](void* self) { return Of(self).Size(); },
            [](sf_count_t offset, int origin, void* self) { return Of(self).SeekBytes(offset, origin); },
            [](void* buffer, sf_count_t size, void* self) { return Of(self).ReadBytes(buffer, size); },
            nullptr,
            [](void* self) { return Of(self).m_position; },
        };
        m_file = sf_open_virtual(&io, SFM_READ, &m_info, this);
    }

    ~MemorySoundFile() override
    {
        if (m_file)
            sf_close(m_file);
    }

    bool IsPlayable() const
    {
        return m_file && m_info.channels >= 1 && m_info.channels <= kMaxChannels &&
               m_info.samplerate >= kMinSampleRate && m_info.samplerate <= kMaxSampleRate;
    }

    int SampleRate() const override { return m_info.samplerate; }

    std::size_t Read(std::span<Stereo> frames) override
    {
        const std::size_t channels = m_info.channels;
        m_samples.resize(frames.size() * channels);
        const std::size_t count = std::max<sf_count_t>(sf_readf_float(m_file, m_samples.data(), std::ssize(frames)), 0);
        for (std::size_t i = 0; i < count; ++i)
            frames[i] = {m_samples[i * channels], m_samples[i * channels + (channels > 1)]};
        return count;
    }

    bool Rewind() override { return sf_seek(m_file, 0, SEEK_SET) == 0; }

private:
    static MemorySoundFile& Of(void* self) { return *static_cast<MemorySoundFile*>(self); }

    sf_count_t Size() const { return std::ssize(*m_image); }

    sf_count_t SeekBytes(sf_count_t offset, int origin)
    {
        const sf_count_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? m_position : Size();
        return m_position = base + std::clamp(offset, -base, Size() - base);
    }

    sf_count_t ReadBytes(void* buffer, sf_count_t size)
    {
        size = std::clamp<sf_count_t>(size, 0, Size() - m_position);
        std::copy_n(m_image->begin() + m_position, size, static_cast<std::uint8_t*>(buffer));
        m_position += size;
        return size;
    }

    FileImage m_image;
    sf_count_t m_position = 0;
    SF_INFO m_info{};
    SNDFILE* m_file = nullptr;
    std::vector<float> m_samples;
};

} // namespace

std::unique_ptr<SoundFile> SoundFile::Open(FileImage image)
{
    auto file = image ? std::make_unique<MemorySoundFile>(std::move(image)) : nullptr;
    return file && file->IsPlayable() ? std::move(file) : nullptr;
}

} // namespace platform::audio
