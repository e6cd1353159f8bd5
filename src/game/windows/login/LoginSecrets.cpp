#include "game/windows/login/LoginSecrets.h"

void WipeBytes(std::span<std::uint8_t> bytes)
{
    // Through a volatile pointer, so that the stores are not dropped as dead.
    volatile std::uint8_t* byte = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        byte[i] = 0;
}

void WipeText(std::string& text)
{
    WipeBytes(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    text.clear();
}
