#pragma once

#include "engine/gr2/Gr2Format.h"
#include "engine/gr2/Gr2Variant.h"

class Gr2Reader;

/// A GR2 file in memory: its sections lie one after another in one tree. For one thread at a time.
struct Gr2File {
    struct Section {
        Gr2SectionHeader header;
        Gr2Ptr memory = 0;       ///< null while it is not loaded, and when it holds nothing
        bool marshalled = false; ///< whether it is in this machine's byte order
    };

    /// Where a reference points; null when its section has no memory or is not that long.
    Gr2Ptr Resolve(Gr2Reference reference) const;

    Gr2FileMagic sourceMagic;
    Gr2FileHeader header;
    bool isByteReversed = false;
    std::vector<Section> sections;
    Gr2Tree tree;
};

/// A file of any byte order and pointer size, linked and ready to read. Null, with a log line, when it is damaged.
/// Nothing in the result refers to the source.
std::unique_ptr<Gr2File> Gr2ReadFileFromMemory(ByteView bytes);
std::unique_ptr<Gr2File> Gr2ReadFileFromReader(const Gr2Reader& reader);

/// The root object, valid as long as the file. Empty when the file's root references are damaged.
Gr2Variant Gr2GetRootTree(const Gr2File& file);

/// The section that holds an address of the file's tree, or -1.
int Gr2FindSectionOfPointer(const Gr2File& file, Gr2Ptr pointer);

// The steps of reading, for loading single sections. Each answers false for damaged data or a bad index.

/// The header and the section table, with no section loaded.
std::unique_ptr<Gr2File> ReadPartialFileFromReader(const Gr2Reader& reader);
bool Gr2ReadSection(const Gr2Reader& reader, Gr2File& file, int index);
std::optional<std::vector<Gr2PointerFixup>> Gr2ReadPointerFixups(const Gr2Reader& reader, const Gr2File& file,
                                                                 int index);
/// Fills the section's pointer slots; those into sections that are not loaded become null.
bool Gr2FixupSection(std::span<const Gr2PointerFixup> fixups, int index, Gr2File& file);
/// Changes the byte order of the section's mixed objects. The sections that hold their types must be fixed up.
bool Gr2MarshallSection(Gr2File& file, const Gr2Reader& reader, int index, std::span<const Gr2PointerFixup> fixups);
bool Gr2FreeSection(int index, Gr2File& file);

/// Reads and links every section. A tree made for a foreign platform gets the bytes in the order they were stored in.
bool Gr2ReadAllSections(const Gr2Reader& reader, Gr2File& file);
