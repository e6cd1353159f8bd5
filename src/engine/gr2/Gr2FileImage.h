#pragma once

#include "engine/gr2/Gr2Format.h"

class Gr2Writer;

/// A place in a file whose regions are still growing.
struct Gr2Location {
    std::uint32_t section = 0;
    Gr2Region region = kGr2WordRegion;
    std::uint32_t offset = 0;

    Gr2Location operator+(std::uint32_t bytes) const { return {section, region, offset + bytes}; }
};

/// All that goes into a file, with its sections in their final layout and their pointer slots zero.
struct Gr2FileImage {
    struct Section {
        Gr2SectionHeader header;
        ByteBuffer memory;
        std::vector<Gr2PointerFixup> pointerFixups;
        std::vector<Gr2MarshallFixup> marshallFixups;
    };

    Gr2Platform platform;
    Gr2FileHeader header;
    std::vector<Section> sections;
};

/// A file under construction: three regions for each section, and the links between places in them.
struct Gr2FileDraft {
    struct Section {
        Gr2SectionFormat format = Gr2SectionFormat::Stored;
        std::uint32_t alignment = 4;
        std::array<ByteBuffer, kGr2RegionCount> regions;
    };
    struct Pointer {
        Gr2Location from, to;
    };
    struct MixedObjects {
        Gr2Location first, type;
        std::uint32_t count = 0;
    };

    /// Joins each section's regions, at its alignment, and turns every place into a section offset.
    Gr2FileImage Flatten() const;

    Gr2Platform platform;
    Gr2FileHeader header;
    Gr2Location rootType, rootObject;
    std::vector<Section> sections;
    std::vector<Pointer> pointers;
    std::vector<MixedObjects> mixedObjects;
};

enum class Gr2BlockOrder {
    ByKind,    ///< all stored bytes, all pointer fixups, all marshalling records; each block at a multiple of 4
    BySection, ///< each section's pointer fixups, marshalling records and stored bytes together, unpadded
};

/// Compresses the sections and writes the file at the writer's position.
bool Gr2WriteFileImage(const Gr2FileImage& image, const Gr2MagicValue& magic, Gr2BlockOrder order, Gr2Writer& writer);
