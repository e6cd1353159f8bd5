#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sample::webrender {

/// What the client puts on the renderer's command line: "-pid <decimal> -cid <hex>_<hex> -w <width> -h <height>".
struct RendererOptions {
    int clientProcess = 0;
    std::string connection;
    std::int32_t width = 0;
    std::int32_t height = 0;

    /// The pipe that the renderer serves, which the client derives from the same numbers.
    std::string PipeName() const;
};

/// Where the pipe of that name is served: in $XDG_RUNTIME_DIR, else in $TMPDIR when it is absolute, else in /tmp,
/// as the client looks for it.
std::string PipePath(std::string_view name);

/// The largest page side that the renderer draws, as the client takes no larger picture.
inline constexpr std::int32_t kLargestSide = 8192;

/// Nothing, with the reason in `why`, unless every option is there once with a sound value. The connection becomes
/// part of a file name, so it may hold only hexadecimal digits around one underscore.
std::optional<RendererOptions> ParseOptions(const std::vector<std::string_view>& words, std::string& why);

} // namespace sample::webrender
