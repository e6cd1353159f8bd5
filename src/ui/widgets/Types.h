#pragma once

// The small values that widgets, layout files and scripts share. The enumerations keep the numbers that those use.

#include <cstddef>
#include <cstdint>
#include <string>

/// Each has a row in WidgetKinds.cpp.
enum class UiKind : std::int32_t {
    Layout = 0, ///< The base of all; the factory makes none.
    FontString = 1,
    Texture = 2,
    Frame = 3, ///< This and all that follow derive from CUiFrame.
    Model = 4,
    Button = 5,
    CheckButton = 6,
    RadioButton = 7,
    StatusBar = 8,
    Slider = 9,
    EditBox = 10,
    ListBox = 11,
    MessageFrame = 12,
    ScrollFrame = 13,
    Tooltip = 14,
    Webbrowser = 15,
};

enum class UiPoint : std::int32_t {
    None = 0,
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Left = 4,
    Center = 5,
    Right = 6,
    BottomLeft = 7,
    Bottom = 8,
    BottomRight = 9,
};

enum class UiStrata : std::int32_t { Background = 0, Low = 1, Medium = 2, High = 3, Dialog = 4, Tooltip = 5 };
/// Scripts may use any other number too.
enum class UiLayer : std::int32_t { Background = 1, Border = 2, Artwork = 3, Overlay = 4, Highlight = 5 };
enum class UiJustifyH : std::int32_t { Left = 0, Center = 1, Right = 2 };
enum class UiJustifyV : std::int32_t { Top = 0, Middle = 1, Bottom = 2 };
enum class UiAlphaMode : std::int32_t { Disable = 0, Blend = 1, Add = 2, Luminance = 3 };

enum class UiMouseButton : std::int32_t { Left = 0, Right = 1, Middle = 2, Extra = 3 };
inline constexpr std::size_t kUiMouseButtonCount = 4;
inline constexpr std::uint32_t kUiAllMouseButtons = 0xF;

/// The button's bit in a click or drag mask.
constexpr std::uint32_t UiButtonBit(UiMouseButton button)
{
    return 1u << static_cast<std::uint32_t>(button);
}

/// Each channel from 0 to 1.
struct UiColor {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;

    bool operator==(const UiColor&) const = default;
};

/// To 0xAARRGGBB, each channel clamped and then truncated.
std::uint32_t PackColor(const UiColor& color);
UiColor UnpackColor(std::uint32_t color);
/// The packed colour with its alpha multiplied.
std::uint32_t FadeColor(std::uint32_t color, float alpha);
/// Into 0 to 1. What is not a number gives 0.
float ClampToUnit(float value);
/// Equal, or both not a number: what a change test needs, since a size or position that is not a number would
/// otherwise never compare equal to itself and its layout would be redone for ever.
inline bool UiSameValue(float a, float b)
{
    return a == b || (a != a && b != b);
}

/// Where something stands in a layout file, for error messages.
struct UiSourcePosition {
    std::string file;
    int line = 0; ///< From 1; 0 when it is not known.
};
