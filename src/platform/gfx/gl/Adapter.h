#pragma once

#include "platform/gfx/Device.h"

namespace platform::gfx {

/// Asks the current OpenGL context what it runs on.
AdapterInfo DescribeAdapter();

} // namespace platform::gfx
