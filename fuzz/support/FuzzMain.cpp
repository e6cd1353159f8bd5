#include "Fuzzer.h"

#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

/// Removes the private folder when the process ends normally; libFuzzer ends with exit on a timeout or a finding too.
struct Folder {
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corthwyne-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

int WriteSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::vector<FuzzSeed> seeds = FuzzSeeds();
    for (const FuzzSeed& seed : seeds) {
        std::ofstream file(folder / seed.name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!file) {
            std::fprintf(stderr, "Cannot write the seed %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), folder.c_str());
    return seeds.empty() ? 1 : 0;
}

} // namespace

void FuzzCheck(bool holds, std::string_view what)
{
    if (holds)
        return;
    std::fprintf(stderr, "Fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

const std::string& FuzzFolder()
{
    static const Folder folder;
    FuzzCheck(!folder.path.empty(), "a private folder can be made");
    return folder.path;
}

ByteBuffer FuzzBytes(std::string_view text)
{
    return ByteBuffer(text.begin(), text.end());
}

ByteBuffer FuzzChosen(unsigned choice, ByteView rest)
{
    ByteBuffer bytes(rest.size() + 1);
    bytes[0] = static_cast<std::uint8_t>(choice);
    std::copy(rest.begin(), rest.end(), bytes.begin() + 1);
    return bytes;
}

#ifdef CORTHWYNE_FUZZ_REPLAY
namespace {

/// Runs each seed through the target, or each named file.
int Replay(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s --replay-seeds | --write-seeds FOLDER | FILE...\n", argv[0]);
        return 2;
    }
    if (std::string_view(argv[1]) == "--replay-seeds") {
        const std::vector<FuzzSeed> seeds = FuzzSeeds();
        for (const FuzzSeed& seed : seeds)
            FuzzInput(seed.bytes);
        std::printf("%zu passed, 0 failed\n", seeds.size());
        return seeds.empty() ? 1 : 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "Cannot read %s\n", argv[i]);
            return 1;
        }
        const ByteBuffer bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        FuzzInput(bytes);
    }
    return 0;
}

} // namespace
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // What the code under test writes for a person to read would only slow the fuzzing down.
    if (!std::getenv("CORTHWYNE_FUZZ_VERBOSE"))
        platform::RedirectDebugOutput([](std::string_view) {});
    FuzzSetUp();
    for (int i = 1; i + 1 < *argc; ++i)
        if (std::string_view((*argv)[i]) == "--write-seeds")
            std::exit(WriteSeeds((*argv)[i + 1]));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput(ByteView(data, size));
    return 0;
}

#ifdef CORTHWYNE_FUZZ_REPLAY
// Without libFuzzer the program replays inputs, so that every build compiles the targets and the tests run their seeds.
int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    return Replay(argc, argv);
}
#endif
