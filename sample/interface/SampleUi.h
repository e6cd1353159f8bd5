#pragma once

// The sample interface, written as a game's own would be: the login screens (login, realm list, character select
// and create) and the world's player and target frames, chat log and game menu, with its key bindings.
//
//     for (const auto& file : sample::interface::SampleUiFiles())
//         Save(root, file.name, file.text);       // below the installation's root
//     sample::interface::AddSampleUiArt(package);  // its textures, into the interface package

#include "platform/gfx/Image.h"
#include "sample/interface/Showcase.h"

#include <vector>

namespace sample::interface {

/// The lists, layouts, scripts and bindings, by their paths below the installation's root.
std::vector<TextFile> SampleUiFiles();
/// The textures that the layouts name, and those of the loading screen.
void AddSampleUiArt(PackageWriter& package);

/// Colours of the art, which a picture of a screen shows.
namespace ui_colors {
/// A window's ground, through which nothing behind it shows.
inline constexpr platform::gfx::Color kPanel = 0xFF141C2A;
inline constexpr platform::gfx::Color kEdge = 0xFFC09A48;
inline constexpr platform::gfx::Color kButton = 0xFF3A5680;
inline constexpr platform::gfx::Color kButtonLit = 0xFF4E72A8;
inline constexpr platform::gfx::Color kButtonPushed = 0xFF2A3E5E;
/// A button that takes no clicks: its frame greyed and darker, still set apart from the window's ground.
inline constexpr platform::gfx::Color kButtonDisabled = 0xFF3A3C42;
inline constexpr platform::gfx::Color kField = 0xFF0A0E16;
inline constexpr platform::gfx::Color kRow = 0xC0202A3A;
inline constexpr platform::gfx::Color kRowLit = 0xD0304058;
inline constexpr platform::gfx::Color kRowSelected = 0xFF34486C;
inline constexpr platform::gfx::Color kBarWell = 0xFF080808;
inline constexpr platform::gfx::Color kHealth = 0xFFC02828;
inline constexpr platform::gfx::Color kMana = 0xFF2850C8;
inline constexpr platform::gfx::Color kCast = 0xFFFFFFFF; ///< Tinted by the bar's colour.
inline constexpr platform::gfx::Color kLoadingBar = 0xFFD8A030;
inline constexpr platform::gfx::Color kLogoGold = 0xFFE8C060;
inline constexpr platform::gfx::Color kLogoSilver = 0xFFD0D6E0;
/// The player's arrow on the maps, and the icon of an NPC who offers a quest; their edges, blended into the ground,
/// never come near the red of a health bar.
inline constexpr platform::gfx::Color kMapArrow = 0xFFFFB030;
inline constexpr platform::gfx::Color kQuestOffer = 0xFFFFE640;
/// The world map's meadow and its lake.
inline constexpr platform::gfx::Color kMapLand = 0xFF5C8A3C;
/// The maps' marks of the meadow's people and of its village.
inline constexpr platform::gfx::Color kMapPerson = 0xFFF4E6A0;
inline constexpr platform::gfx::Color kMapPlace = 0xFFC8503C;
inline constexpr platform::gfx::Color kMapLake = 0xFF2C5C8C;
/// A mark that the player puts on the world map, and the ring of a ping on the maps.
inline constexpr platform::gfx::Color kMapMark = 0xFFE040E0;
inline constexpr platform::gfx::Color kMapPing = 0xFF40F0F0;
/// The party's members on the maps, whatever their class.
inline constexpr platform::gfx::Color kMapMember = 0xFF6A7CFF;
/// The stone floor of the maps below the meadow, and the lowlands' hills round the meadow.
inline constexpr platform::gfx::Color kMapStone = 0xFF6A5A48;
inline constexpr platform::gfx::Color kMapHills = 0xFF8A7A50;
/// The dim shape that an empty slot of the character window shows of what goes there.
inline constexpr platform::gfx::Color kEmptySlot = 0xFF4A5668;
} // namespace ui_colors

} // namespace sample::interface
