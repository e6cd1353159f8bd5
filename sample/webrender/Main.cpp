// The page renderer that the client starts for its web page frames: "-pid <client> -cid <connection> -w <width>
// -h <height>". It serves the pipe that the client derives from these numbers.

#include "sample/webrender/RendererOptions.h"
#include "sample/webrender/WebRenderer.h"

#include <cstdio>

#ifdef CORTHWYNE_SANITIZED
// What the toolkit and the web engine keep until the process ends is theirs, not a leak of the renderer's.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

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
