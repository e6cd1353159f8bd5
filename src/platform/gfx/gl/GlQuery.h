#pragma once

#include "platform/gfx/gl/Context.h"

namespace platform::gfx {

/// Null for an unknown kind.
std::shared_ptr<Query> CreateGlQuery(std::shared_ptr<Context> context, QueryKind kind);

} // namespace platform::gfx
