#include "ui/widgets/Ui.h"
#include "ui/xml/XmlUi.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <memory>
#include <string>

namespace {

/// Five widgets a window: a frame with a texture, a text and two anchored child frames, one with a handler.
std::string Layout(int windows)
{
    std::string text = "<Ui>\n";
    text += R"(<Frame name="WindowTemplate" virtual="true"><Size><AbsDimension x="120" y="40"/></Size>
  <Layers><Layer level="ARTWORK"><Texture name="$parentIcon" file="Icons/Icon"><Size><AbsDimension x="16" y="16"/></Size></Texture>
  <FontString name="$parentLabel" text="Label"/></Layer></Layers>
  <Frames>
    <Frame name="$parentLeft"><Anchors><Anchor point="TOPLEFT"/><Anchor point="BOTTOM"/></Anchors></Frame>
    <Frame name="$parentRight"><Anchors><Anchor point="TOPLEFT" relativeTo="$parentLeft" relativePoint="TOPRIGHT"/>
      <Anchor point="BOTTOMRIGHT"/></Anchors><Scripts><OnLoad>loaded = (loaded or 0) + 1</OnLoad></Scripts></Frame>
  </Frames>
</Frame>
)";
    for (int i = 0; i < windows; ++i) {
        const std::string name = "Window" + std::to_string(i);
        text += "<Frame name=\"" + name + "\" inherits=\"WindowTemplate\"><Anchors><Anchor point=\"TOPLEFT\"><Offset>" +
                "<AbsDimension x=\"" + std::to_string(i % 40 * 20) + "\" y=\"" + std::to_string(i / 40 * 10) +
                "\"/></Offset></Anchor></Anchors></Frame>\n";
    }
    return text + "</Ui>\n";
}

struct Interface {
    explicit Interface(int windows) : lua(luaL_newstate())
    {
        luaL_openlibs(lua);
        ui = std::make_unique<CUi>(lua, nullptr);
        ui->GetRootFrame()->SetSize(1024, 768);
        ui->CreateXmlLoader({});
        Load(Layout(windows));
    }

    ~Interface()
    {
        ui.reset();
        lua_close(lua);
    }

    /// What loading a layout file does once its bytes have been read.
    void Load(const std::string& text)
    {
        CXmlUi& loader = *ui->GetXmlLoader();
        loader.LoadXmlBuffer({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "Bench.xml");
        while (const CXmlNode* node = loader.NextTopLevelNode()) {
            const auto* element = dynamic_cast<const CXmlLayout*>(node);
            if (!element || element->isVirtual)
                continue;
            if (CUiFrame* frame = ui->CreateFromElement(ui->GetRootFrame(), element))
                frame->ApplyPendingScripts();
        }
    }

    lua_State* lua;
    std::unique_ptr<CUi> ui;
};

void BM_LoadWidgets(benchmark::State& state)
{
    const int windows = static_cast<int>(state.range(0)) / 5;
    const std::string text = Layout(windows);
    for (auto _ : state) {
        Interface ui(0);
        ui.Load(text);
        benchmark::DoNotOptimize(ui.ui->FindObject("Window0Right"));
    }
    state.counters["widgets"] = static_cast<double>(windows * 5);
}
BENCHMARK(BM_LoadWidgets)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_UpdateAndLayOut(benchmark::State& state)
{
    Interface ui(static_cast<int>(state.range(0)) / 5);
    const UiInputSnapshot snapshot;
    for (auto _ : state) {
        ui.ui->Update(0.016f, snapshot);
        ui.ui->GetRootFrame()->UpdateLayout();
    }
}
BENCHMARK(BM_UpdateAndLayOut)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
