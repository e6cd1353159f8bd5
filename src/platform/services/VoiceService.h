#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The voice chat service: it takes the client's text commands, and names the sound devices that it can use. Main
/// thread only.
class VoiceService {
public:
    virtual ~VoiceService() = default;

    virtual bool IsAvailable() const = 0;
    /// False when the service did not take the command.
    virtual bool Send(std::string_view command) = 0;
    virtual std::vector<std::string> CaptureDevices() const = 0;
    virtual std::vector<std::string> RenderDevices() const = 0;
    /// The microphone's level, 0 to 1.
    virtual float MicrophoneEnergy() const = 0;
};

/// The service that was installed, or one that is not available and takes nothing.
VoiceService& GetVoiceService();
/// Installs a service, which stays the caller's; null removes it.
void SetVoiceService(VoiceService* service);

} // namespace platform
