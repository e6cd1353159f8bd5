#include "platform/services/MouseLighting.h"

namespace platform {
namespace {

class AbsentMouseLighting final : public MouseLighting {
public:
    bool Attach() override { return false; }
    void SetLight(std::uint32_t, std::int32_t) override {}
    void Detach() override {}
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
