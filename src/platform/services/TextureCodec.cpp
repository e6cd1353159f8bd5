#include "platform/services/TextureCodec.h"

#include "platform/os/DebugOutput.h"

#include <atomic>

namespace platform {
namespace {

class AbsentTextureCodec final : public TextureCodec {
public:
    bool Decompress(std::span<const std::uint8_t>, TextureOutput&) override
    {
        DebugOutput("The texture codec is not available.");
        return false;
    }
};

std::atomic<TextureCodec*> installedCodec = nullptr;

} // namespace

TextureCodec& GetTextureCodec()
{
    static AbsentTextureCodec absent;
    TextureCodec* codec = installedCodec;
    return codec ? *codec : absent;
}

void SetTextureCodec(TextureCodec* codec)
{
    installedCodec = codec;
}

} // namespace platform
