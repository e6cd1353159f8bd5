#include "ui/widgets/Input.h"

#include "platform/text/Ascii.h"

#include <string>

void UiKeyState::Update(bool down, float seconds)
{
    wentDown = down && !held;
    wentUp = !down && held;
    held = down;
    if (!down || wentDown) {
        if (holdTime != 0.0f)
            lastHoldTime = holdTime;
        holdTime = 0.0f;
    } else {
        holdTime += seconds;
    }
}

void UiInputState::Update(float seconds, const UiInputSnapshot& snapshot)
{
    for (std::size_t key = 0; key < keys.size(); ++key)
        keys[key].Update(snapshot.keys[key], seconds);
    for (std::size_t button = 0; button < buttons.size(); ++button)
        buttons[button].Update(snapshot.buttons[button], seconds);
    previousPosition = position;
    position = snapshot.position;
    movement = snapshot.movement;
    wheel = snapshot.wheel;
}

namespace {

struct NamedKey {
    std::uint32_t code;
    const char* name;
};

/// Names that are not a digit, a letter, a keypad digit or a function key.
constexpr NamedKey kNamedKeys[] = {
    {8, "BACKSPACE"}, {9, "TAB"},        {13, "ENTER"},    {16, "SHIFT"},   {17, "CTRL"},     {18, "ALT"},
    {19, "PAUSE"},    {27, "ESCAPE"},    {32, "SPACE"},    {33, "PAGEUP"},  {34, "PAGEDOWN"}, {35, "END"},
    {36, "HOME"},     {37, "LEFT"},      {38, "UP"},       {39, "RIGHT"},   {40, "DOWN"},     {44, "PRTSCR"},
    {45, "INSERT"},   {46, "DELETE"},    {91, "LWIN"},     {92, "RWIN"},    {93, "APPS"},     {106, "MULTIPLY"},
    {107, "ADD"},     {109, "SUBTRACT"}, {110, "DECIMAL"}, {111, "DIVIDE"}, {144, "NUMLOCK"}, {145, "SCROLL"},
    {186, ";"},       {187, "="},        {188, ","},       {189, "-"},      {190, "."},       {191, "/"},
    {192, "`"},       {219, "["},        {220, "\\"},      {221, "]"},      {222, "'"},
};

/// The names that KeyCodeFromName does not know, although KeyNameFromCode gives them.
bool IsOneWay(std::uint32_t code)
{
    return code == 144;
}

constexpr const char* kDigitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr const char* kLetterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr const char* kNumpadNames[] = {"NUMPAD0", "NUMPAD1", "NUMPAD2", "NUMPAD3", "NUMPAD4",
                                        "NUMPAD5", "NUMPAD6", "NUMPAD7", "NUMPAD8", "NUMPAD9"};
constexpr const char* kFunctionNames[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

bool SameLetters(std::string_view a, std::string_view b)
{
    return platform::CompareIgnoreCase(a, b) == 0;
}

} // namespace

const char* KeyNameFromCode(std::uint32_t code)
{
    if (code >= '0' && code <= '9')
        return kDigitNames[code - '0'];
    if (code >= 'A' && code <= 'Z')
        return kLetterNames[code - 'A'];
    if (code >= 96 && code <= 105)
        return kNumpadNames[code - 96];
    if (code >= 112 && code <= 123)
        return kFunctionNames[code - 112];
    for (const NamedKey& key : kNamedKeys) {
        if (key.code == code)
            return key.name;
    }
    return nullptr;
}

std::uint32_t KeyCodeFromName(std::string_view name)
{
    if (name.empty())
        return 0;
    if (name.size() == 1) {
        const char c = name.front();
        if (c >= '0' && c <= '9')
            return static_cast<std::uint32_t>(c);
        if (c >= 'A' && c <= 'Z')
            return static_cast<std::uint32_t>(c);
        if (c >= 'a' && c <= 'z')
            return static_cast<std::uint32_t>(c - 'a' + 'A');
    }
    if (name.size() <= 3 && (name.front() == 'F' || name.front() == 'f') && name.size() >= 2) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9')
                return 0;
            number = number * 10 + (c - '0');
        }
        return number >= 1 && number <= 12 ? static_cast<std::uint32_t>(111 + number) : 0;
    }
    if (name.size() == 7 && SameLetters(name.substr(0, 6), "NUMPAD") && name[6] >= '0' && name[6] <= '9')
        return static_cast<std::uint32_t>(96 + (name[6] - '0'));
    for (const NamedKey& key : kNamedKeys) {
        if (!IsOneWay(key.code) && SameLetters(name, key.name))
            return key.code;
    }
    return 0;
}

const char* MouseButtonName(UiMouseButton button)
{
    constexpr const char* kNames[] = {"LBUTTON", "RBUTTON", "MBUTTON", "XBUTTON"};
    const auto index = static_cast<std::size_t>(button);
    return index < std::size(kNames) ? kNames[index] : nullptr;
}
