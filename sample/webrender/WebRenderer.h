#pragma once

#include "sample/webrender/RendererOptions.h"

namespace sample::webrender {

/// Serves the client's pipe and draws its pages with the web engine, off screen, until the client goes. Needs an X
/// display. The exit code: 0 when the client ended the connection or went, 1 when the renderer could not start.
int RunRenderer(const RendererOptions& options);

} // namespace sample::webrender
