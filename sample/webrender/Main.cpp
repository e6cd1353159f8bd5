// The page renderer that the client starts for its web page frames: "-pid <client> -cid <connection> -w <width>
// -h <height>". It serves the pipe that the client derives from these numbers.

#include "sample/webrender/RendererOptions.h"
#include "sample/webrender/WebRenderer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string_view> words(argv + 1, argv + argc);
    std::string why;
    const auto options = sample::webrender::ParseOptions(words, why);
    if (!options) {
        std::fprintf(stderr, "webrender: %s\n", why.c_str());
        return 2;
    }
    return sample::webrender::RunRenderer(*options);
}
