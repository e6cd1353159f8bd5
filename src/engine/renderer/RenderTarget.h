#pragma once

#include <cstdint>
#include <optional>

class ISkEngineResource;

struct SkTargetSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The size of a surface, of a swap chain's back buffer or of a texture's top level. Nothing for null and for anything
/// else, a texture view included.
std::optional<SkTargetSize> SkRenderTarget_GetSize(const ISkEngineResource* target);
