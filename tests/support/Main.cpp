#include <gmock/gmock.h>

#include <cstdlib>

// Built in, so that a test program behaves the same under ctest, by hand and in a debugger.
extern "C" const char* __asan_default_options()
{
    // A reader that believes a damaged count asks for a huge block: make that a failure.
    return "max_allocation_size_mb=512";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

int main(int argc, char** argv)
{
    // Tests never open a window on the developer's desktop or make a sound, unless asked to.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // ctest runs a program on every core already.
    setenv("LP_NUM_THREADS", "2", 0);

    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
