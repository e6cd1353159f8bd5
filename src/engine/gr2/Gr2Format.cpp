#include "engine/gr2/Gr2Format.h"

namespace {

struct KnownMagic {
    Gr2Platform platform;
    Gr2MagicValue value;
};

/// 32-bit, and of the byte order in which it is found.
constexpr Gr2MagicValue kLegacyMagic{0xB8, 0x67, 0xB0, 0xCA, 0xF8, 0x6D, 0xB1, 0x0F,
                                     0x84, 0x72, 0x8C, 0x7E, 0x5E, 0x19, 0x00, 0x1E};

constexpr KnownMagic kMagics[] = {
    {{4, false}, {0x29, 0xDE, 0x6C, 0xC0, 0xBA, 0xA4, 0x53, 0x2B, 0x25, 0xF5, 0xB7, 0xA5, 0xF6, 0x66, 0xE2, 0xEE}},
    {{4, true}, {0x0E, 0x11, 0x95, 0xB5, 0x6A, 0xA5, 0xB5, 0x4B, 0xEB, 0x28, 0x28, 0x50, 0x25, 0x78, 0xB3, 0x04}},
    {{8, false}, {0xE5, 0x9B, 0x49, 0x5E, 0x6F, 0x63, 0x1F, 0x14, 0x1E, 0x13, 0xEB, 0xA9, 0x90, 0xBE, 0xED, 0xC4}},
    {{8, true}, {0x31, 0x95, 0xD4, 0xE3, 0x20, 0xDC, 0x4F, 0x62, 0xCC, 0x36, 0xD0, 0x3A, 0xB1, 0x82, 0xFF, 0x89}},
};

} // namespace

const Gr2MagicValue& Gr2MagicOf(Gr2Platform platform)
{
    for (const KnownMagic& known : kMagics) {
        if (known.platform == platform)
            return known.value;
    }
    return kMagics[0].value;
}

bool Gr2MagicValuesMatch(const Gr2MagicValue& a, const Gr2MagicValue& b)
{
    Gr2MagicValue reversed = b;
    Gr2ReverseUnits(reversed, 4);
    return a == b || a == reversed;
}

std::optional<Gr2Platform> Gr2GetMagicProperties(const Gr2MagicValue& magic)
{
    if (Gr2MagicValuesMatch(magic, kLegacyMagic))
        return Gr2Platform{4, magic != kLegacyMagic};
    for (const KnownMagic& known : kMagics) {
        if (Gr2MagicValuesMatch(magic, known.value))
            return known.platform;
    }
    return std::nullopt;
}

std::optional<Gr2MagicProperties> Gr2ReadMagicProperties(const Gr2FileMagic& magic)
{
    const auto platform = Gr2GetMagicProperties(magic.magicValue);
    if (!platform)
        return std::nullopt;
    return Gr2MagicProperties{platform->bigEndian, platform->pointerSize != kGr2PointerSize,
                              platform->bigEndian ? __builtin_bswap32(magic.headerSize) : magic.headerSize};
}
