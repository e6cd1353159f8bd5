#include "platform/services/VoiceService.h"

namespace platform {
namespace {

class AbsentVoiceService final : public VoiceService {
public:
    bool IsAvailable() const override { return false; }
    bool Send(std::string_view) override { return false; }
    std::vector<std::string> CaptureDevices() const override { return {}; }
    std::vector<std::string> RenderDevices() const override { return {}; }
    float MicrophoneEnergy() const override { return 0.0f; }
};

VoiceService* installedService = nullptr;

} // namespace

VoiceService& GetVoiceService()
{
    static AbsentVoiceService absent;
    return installedService ? *installedService : absent;
}

void SetVoiceService(VoiceService* service)
{
    installedService = service;
}

} // namespace platform
