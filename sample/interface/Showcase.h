#pragma once

// An add-on with one window that holds a widget of every kind, each in a cell of its own with its kind's name.
// Its layout copies one cell template fifteen times, and its script fills the labels and the lists in.
//
//     for (const auto& file : sample::interface::ShowcaseFiles())
//         engine.AddFile(file.name, file.text);   // loose files below the installation's root
//     sample::PackageWriter package;
//     sample::interface::AddShowcaseArt(package);  // its textures and the figure of its model view
//
// The layout names kFontFile for its texts: put a TrueType font there.

#include "platform/gfx/Image.h"

#include <string>
#include <string_view>
#include <vector>

namespace sample {
class PackageWriter;
}

namespace sample::interface {

struct TextFile {
    std::string name; ///< Below the installation's root.
    std::string text;
};

inline constexpr std::string_view kFontFile = "Fonts/Showcase.ttf";
/// The add-on's folder below the root.
inline constexpr std::string_view kFolder = "Interface/AddOns/Showcase/";

/// The window's place and size, and the grid of its cells, in interface units from the top left.
inline constexpr float kWindowLeft = 6;
inline constexpr float kWindowTop = 10;
inline constexpr float kWindowWidth = 628;
inline constexpr float kWindowHeight = 460;
inline constexpr float kCellWidth = 200;
inline constexpr float kCellHeight = 80;
inline constexpr float kCellGap = 6;
/// Of the first cell's top left within the window.
inline constexpr float kGridLeft = 8;
inline constexpr float kGridTop = 32;

/// The cells, row by row, three to a row: each is "Showcase" + name + "Cell", and its widget "Showcase" + name.
inline constexpr std::string_view kCells[] = {
    "FontString", "Texture", "Frame",   "Model",        "Button",      "CheckButton", "RadioButton", "StatusBar",
    "Slider",     "EditBox", "ListBox", "MessageFrame", "ScrollFrame", "Tooltip",     "Webbrowser",
};

/// The colours of the art, which a picture of the window shows.
namespace colors {
inline constexpr platform::gfx::Color kWindow = 0xFF1E2430;
inline constexpr platform::gfx::Color kTitleBar = 0xFF34466A;
inline constexpr platform::gfx::Color kCell = 0xFF2C3442;
inline constexpr platform::gfx::Color kWell = 0xFF12161C; ///< Behind edit, list and message texts.
inline constexpr platform::gfx::Color kEmblem = 0xFF20B0A0;
inline constexpr platform::gfx::Color kInnerFrame = 0xFFE08030;
inline constexpr platform::gfx::Color kButton = 0xFF3060C0;
inline constexpr platform::gfx::Color kButtonLit = 0xFF4C80E8;
inline constexpr platform::gfx::Color kBox = 0xFF8890A0;
inline constexpr platform::gfx::Color kCheck = 0xFF40C040;
inline constexpr platform::gfx::Color kRadio = 0xFFD050D0;
inline constexpr platform::gfx::Color kBar = 0xFFD03030;
inline constexpr platform::gfx::Color kTrack = 0xFF505868;
inline constexpr platform::gfx::Color kThumb = 0xFFE0C060;
inline constexpr platform::gfx::Color kStripes[] = {0xFF30C0E0, 0xFF8040C0, 0xFF90D030};
inline constexpr platform::gfx::Color kTooltip = 0xFF101030;
} // namespace colors

/// The ".toc" list, its layout and its script.
std::vector<TextFile> ShowcaseFiles();
/// The textures of the layout, and the figure of the model view.
void AddShowcaseArt(PackageWriter& package);
/// What the model view shows.
std::string ShowcaseFigurePath();

} // namespace sample::interface
