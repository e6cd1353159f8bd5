#pragma once

#include <cstdint>
#include <optional>

class ISkEngine;
class ISkEngineResource;
class ISkViewport;

struct SkTargetSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The size of a surface, of a swap chain's back buffer or of a texture's top level. Nothing for null and for anything
/// else, a texture view included.
std::optional<SkTargetSize> SkRenderTarget_GetSize(const ISkEngineResource* target);

/// Makes the viewport the device's, and clears what its clear flags name.
void SkViewport_SelectAndClear(ISkEngine& engine, ISkViewport& viewport);
