#include "platform/gfx/gl/Adapter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <fstream>

namespace platform::gfx {

namespace {

struct Vendor {
    const char* name;
    std::uint32_t pciId;
};

constexpr Vendor kVendors[] = {
    {"NVIDIA", 0x10DE}, {"nouveau", 0x10DE}, {"AMD", 0x1002}, {"ATI ", 0x1002}, {"Intel", 0x8086},
};

constexpr const char* kSoftwareRenderers[] = {"llvmpipe", "softpipe", "SWR"};

std::string DriverText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::uint32_t DriverLimit(GLenum name)
{
    GLint limit = 0;
    glGetIntegerv(name, &limit);
    return std::uint32_t(limit);
}

std::uint32_t ReadHexFile(const std::string& path)
{
    std::uint32_t value = 0;
    std::ifstream(path) >> std::hex >> value;
    return value;
}

/// OpenGL has no PCI identifiers, so this takes the kernel's first card of that vendor.
std::uint32_t FindDeviceId(std::uint32_t vendorId)
{
    constexpr int kCardsToTry = 8;
    for (int card = 0; card < kCardsToTry; ++card) {
        const std::string folder = "/sys/class/drm/card" + std::to_string(card) + "/device/";
        if (ReadHexFile(folder + "vendor") == vendorId)
            return ReadHexFile(folder + "device");
    }
    return 0;
}

} // namespace

AdapterInfo DescribeAdapter()
{
    AdapterInfo adapter;
    adapter.description = DriverText(GL_RENDERER);
    adapter.driver = DriverText(GL_VERSION);
    adapter.software = std::any_of(std::begin(kSoftwareRenderers), std::end(kSoftwareRenderers),
                                   [&](const char* name) { return adapter.description.starts_with(name); });

    const std::string vendorName = DriverText(GL_VENDOR);
    for (const Vendor& vendor : kVendors) {
        if (vendorName.find(vendor.name) != std::string::npos) {
            adapter.vendorId = vendor.pciId;
            adapter.deviceId = FindDeviceId(vendor.pciId);
            break;
        }
    }

    adapter.maxTextureSize = DriverLimit(GL_MAX_TEXTURE_SIZE);
    adapter.maxVolumeSize = DriverLimit(GL_MAX_3D_TEXTURE_SIZE);
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
        adapter.maxAnisotropy = DriverLimit(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    return adapter;
}

} // namespace platform::gfx
