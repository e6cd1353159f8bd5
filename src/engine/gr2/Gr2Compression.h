#pragma once

#include "engine/gr2/Gr2Format.h"

/// A section's memory from its stored bytes. Nothing when they are damaged or the format is unknown.
std::optional<ByteBuffer> Gr2DecompressSection(Gr2SectionFormat format, bool isByteReversed, ByteBuffer stored,
                                               const Gr2RegionStops& stops);

/// The stored bytes of a section's memory, whose size is the last stop. Nothing when the format cannot be written.
std::optional<ByteBuffer> Gr2CompressSection(Gr2SectionFormat format, bool isByteReversed, ByteView memory,
                                             const Gr2RegionStops& stops);
