// A ".toc" list, read both ways that the client reads one: by the layout loader, which then reads the sample's layouts
// that it names, and line by line into the interface manager's list of files.

#include "Fuzzer.h"

#include "game/interface/InterfaceManager.h"
#include "sample/interface/SampleUi.h"
#include "ui/xml/XmlUi.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr unsigned kLayoutLoader = 0;
constexpr unsigned kManager = 1;
constexpr std::size_t kLongestLine = 1023;

void Save(const std::string& path, ByteView bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void FuzzSetUp()
{
    // The parser's library starts with the first loader and ends with the last: one that stays spares that each time.
    static const CXmlUi keepsTheParserStarted;
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles())
        Save(FuzzFolder() + "/" + file.name, FuzzBytes(file.text));
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles()) {
        if (!CXmlUi::IsToc(file.name))
            continue;
        const std::string name = std::filesystem::path(file.name).stem().string();
        seeds.push_back({name + "-loader", FuzzChosen(kLayoutLoader, FuzzBytes(file.text))});
        seeds.push_back({name + "-manager", FuzzChosen(kManager, FuzzBytes(file.text))});
    }
    return seeds;
}

void FuzzInput(ByteView input)
{
    const FuzzChoice choice(input, 2);
    if (choice.choice == kLayoutLoader) {
        // Beside the sample's own lists, so that its lines name the sample's layouts.
        const std::string path = FuzzFolder() + "/Interface/LoginXML/Fuzz.toc";
        Save(path, choice.rest);
        CXmlUi loader;
        loader.LoadTocFile(path);
        while (loader.NextTopLevelNode()) {
        }
        return;
    }
    InterfaceManager manager(FuzzFolder(), nullptr, InterfaceWindowTable{});
    manager.SetUserFolder("ENUS", "DE", "US", "");
    manager.SplitTocLines(reinterpret_cast<const char*>(choice.rest.data()), choice.rest.size(), "Add\\");
    for (const std::string& entry : manager.GetFileList()) {
        FuzzCheck(entry.size() <= kLongestLine + 4, "a listed file is as long as a line and its folder at most");
        // The byte that ends a line goes with it, and stays unless it is a blank, a tab or a line end.
        FuzzCheck(entry.empty() || std::none_of(entry.begin(), entry.end() - 1,
                                                [](char c) { return static_cast<signed char>(c) < 32; }),
                  "a listed file has no control character but the break that may end it");
    }
}
