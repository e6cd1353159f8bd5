#pragma once

#include "engine/gr2/Gr2FileImage.h"

namespace platform {
class TemporaryFile;
}

/// Collects the bytes and links of a GR2 file of one section. After the first failed write it does nothing more.
/// For one thread at a time.
class Gr2FileBuilder {
public:
    ~Gr2FileBuilder();

    bool Ok() const { return m_ok; }

    /// The platform that the file is for. It is built for this one and converted at the end.
    Gr2MagicValue targetMagic = Gr2MagicOf({});
    /// Passed to that conversion.
    bool excludeTypeTree = false;
    Gr2SectionFormat format = Gr2SectionFormat::Stored;
    std::uint32_t typeTag = kGr2TypeTag;
    Gr2Location rootType;
    Gr2Location rootObject;

private:
    Gr2FileBuilder();
    bool CheckSection(std::uint32_t index, const char* what) const;

    friend std::unique_ptr<Gr2FileBuilder> Gr2BeginFileInMemory();
    friend std::unique_ptr<Gr2FileBuilder> Gr2BeginFileWithTempFiles();
    friend Gr2Location Gr2BuilderWrite(std::uint32_t, Gr2FileBuilder&, std::uint32_t, ByteView);
    friend void Gr2AddPointerFixup(Gr2FileBuilder&, Gr2Location, Gr2Location);
    friend void Gr2AddMarshallFixup(Gr2FileBuilder&, Gr2Location, Gr2Location, std::uint32_t);
    friend void Gr2FinalizeSectionSizes(Gr2FileBuilder&);
    friend bool Gr2EndFileToWriter(Gr2FileBuilder&, Gr2Writer&);

    Gr2FileDraft m_draft;
    /// When these are open they hold the regions, until the sizes are final.
    std::array<std::unique_ptr<platform::TemporaryFile>, kGr2RegionCount> m_regionFiles;
    bool m_ok = true;
};

std::unique_ptr<Gr2FileBuilder> Gr2BeginFileInMemory();
/// Keeps the regions in private temporary files. Null when those cannot be made.
std::unique_ptr<Gr2FileBuilder> Gr2BeginFileWithTempFiles();

/// Appends bytes, padded to a multiple of 4, to the region that their marshalling mask selects.
Gr2Location Gr2BuilderWrite(std::uint32_t marshallMask, Gr2FileBuilder& builder, std::uint32_t section, ByteView bytes);
void Gr2AddPointerFixup(Gr2FileBuilder& builder, Gr2Location from, Gr2Location to);
void Gr2AddMarshallFixup(Gr2FileBuilder& builder, Gr2Location type, Gr2Location firstObject, std::uint32_t count);

/// Ends the writing of regions. The two functions below do this themselves if it has not been done.
void Gr2FinalizeSectionSizes(Gr2FileBuilder& builder);
bool Gr2EndFileToWriter(Gr2FileBuilder& builder, Gr2Writer& writer);
bool Gr2EndFileToPath(std::unique_ptr<Gr2FileBuilder> builder, std::string_view path);
