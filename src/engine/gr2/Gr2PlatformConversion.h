#pragma once

#include "engine/gr2/Gr2File.h"
#include "engine/gr2/Gr2FileImage.h"

/// Lays a file's tree out again for another pointer size or byte order. Every object, array, text and type that the
/// root leads to is copied once, into the section that it came from. Nothing when the tree is damaged.
///
/// With `excludeTypeTree` the result's root type is empty, for readers that know what to expect.
std::optional<Gr2FileImage> Gr2PlatformConvert(const Gr2File& file, Gr2Platform destination, bool excludeTypeTree);

/// Finishes reading a file with 64-bit pointers, of which ReadPartialFileFromReader has read the header.
std::unique_ptr<Gr2File> ReadRestOfFileFromReaderPointerSize(std::unique_ptr<Gr2File> file, const Gr2Reader& reader);

/// Rewrites a whole file for the platform that the magic value names, compressing each section as it was.
bool PlatformConvertReaderToWriter(const Gr2Reader& reader, Gr2Writer& writer, const Gr2MagicValue& destinationMagic,
                                   bool excludeTypeTree);
