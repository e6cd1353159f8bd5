#pragma once

#include "engine/device/DeviceTypes.h"

/// ORs the top four bits of each A8R8G8B8 texel's red into one component of an A4R4G4B4 picture, which the caller has
/// cleared. Component 0 is red, 1 green, 3 alpha and any other blue. Both pictures must have this size at least.
void SkImage_PackNibbleChannel(int component, const SkLockedLevel& destination, const SkLockedLevel& source,
                               std::uint32_t width, std::uint32_t height);
