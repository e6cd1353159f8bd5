#include "platform/services/MouseLighting.h"

namespace platform {
namespace {

/// No light tool can be reached on this system.
class AbsentMouseLighting final : public MouseLighting {
public:
    std::uint32_t RegisterMessage(std::string_view) override { return 0; }
    std::uintptr_t HandleOf(const Window*) override { return 0; }
    void Broadcast(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
    bool IsAnsweringWindow(std::uintptr_t) override { return false; }
    bool Post(std::uintptr_t, std::uint32_t, std::uintptr_t, std::intptr_t) override { return false; }
};

MouseLighting* installedLighting = nullptr;

} // namespace

MouseLighting& GetMouseLighting()
{
    static AbsentMouseLighting absent;
    return installedLighting ? *installedLighting : absent;
}

void SetMouseLighting(MouseLighting* lighting)
{
    installedLighting = lighting;
}

} // namespace platform
