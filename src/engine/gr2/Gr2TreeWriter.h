#pragma once

#include "engine/gr2/Gr2Format.h"
#include "engine/gr2/Gr2Variant.h"

#include <functional>

class Gr2FileBuilder;

/// A tree to be written, and how. It is only read, and can be written any number of times.
struct Gr2TreeWriter {
    Gr2Variant root;
    /// Writes an empty type as the root type, for readers that know what to expect.
    bool excludeTypeTree = false;
    /// When set, the file holds its answer in place of every member name and text.
    std::function<std::uint32_t(std::string_view)> stringCallback;
};

inline Gr2TreeWriter Gr2BeginTreeWriting(const Gr2Variant& root)
{
    return {root, false, nullptr};
}

/// Lays every object, array, type and distinct text out once, and sets the builder's roots.
/// False when the tree is damaged or a write failed.
bool Gr2WriteTreeToBuilder(const Gr2TreeWriter& writer, Gr2FileBuilder& builder);
bool Gr2WriteTreeToFile(const Gr2TreeWriter& writer, std::string_view path);

/// A whole uncompressed file for this platform.
std::optional<ByteBuffer> Gr2WriteTreeToMemory(const Gr2Variant& root);
