// An interface layout or a file of key bindings, as the loader reads them before anything is made of them.

#include "Fuzzer.h"

#include "sample/interface/SampleUi.h"
#include "ui/xml/XmlUi.h"

namespace {

constexpr unsigned kLayout = 0;
constexpr unsigned kBindings = 1;

} // namespace

void FuzzSetUp()
{
    // The parser's library starts with the first loader and ends with the last: one that stays spares that each time.
    static const CXmlUi keepsTheParserStarted;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles()) {
        if (!CXmlUi::IsXml(file.name))
            continue;
        std::string name = file.name;
        for (char& c : name)
            if (c == '/' || c == '\\')
                c = '_';
        const bool bindings = name.find("Bindings") != std::string::npos;
        seeds.push_back({name, FuzzChosen(bindings ? kBindings : kLayout, FuzzBytes(file.text))});
    }
    return seeds;
}

void FuzzInput(ByteView input)
{
    const FuzzChoice choice(input, 2);
    CXmlUi loader;
    if (choice.choice == kBindings) {
        if (loader.LoadBindingsBuffer(choice.rest))
            for (const CXmlBinding& binding : loader.GetBindings())
                FuzzCheck(binding.name.size() <= choice.rest.size(), "a binding's name comes from the file");
        return;
    }
    if (!loader.LoadXmlBuffer(choice.rest, "Interface\\AddOns\\Fuzz\\Fuzz.xml"))
        return;
    while (const CXmlNode* node = loader.NextTopLevelNode())
        if (const auto* layout = dynamic_cast<const CXmlLayout*>(node))
            loader.FindNode(layout->name);
}
