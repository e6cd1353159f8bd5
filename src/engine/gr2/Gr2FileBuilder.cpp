#include "engine/gr2/Gr2FileBuilder.h"

#include "engine/gr2/Gr2Log.h"
#include "engine/gr2/Gr2PlatformConversion.h"
#include "engine/gr2/Gr2Stream.h"
#include "platform/files/TemporaryFile.h"

Gr2FileBuilder::Gr2FileBuilder()
{
    m_draft.sections.resize(1);
}

Gr2FileBuilder::~Gr2FileBuilder() = default;

bool Gr2FileBuilder::CheckSection(std::uint32_t index, const char* what) const
{
    const bool ok = index < m_draft.sections.size();
    if (!ok)
        Gr2Log("%s %d is out of range [0, %d)", what, static_cast<int>(index),
               static_cast<int>(m_draft.sections.size()));
    return ok;
}

std::unique_ptr<Gr2FileBuilder> Gr2BeginFileInMemory()
{
    return std::unique_ptr<Gr2FileBuilder>(new Gr2FileBuilder);
}

std::unique_ptr<Gr2FileBuilder> Gr2BeginFileWithTempFiles()
{
    auto builder = Gr2BeginFileInMemory();
    for (auto& file : builder->m_regionFiles) {
        file = std::make_unique<platform::TemporaryFile>("WriteDataTreeToFile");
        if (!file->Handle().IsOpen())
            return nullptr;
    }
    return builder;
}

Gr2Location Gr2BuilderWrite(std::uint32_t marshallMask, Gr2FileBuilder& builder, std::uint32_t section, ByteView bytes)
{
    if (!builder.CheckSection(section, "InSectionIndex") || !builder.m_ok)
        return {};

    const Gr2Region region = marshallMask == 0 || marshallMask == 4 ? kGr2WordRegion
                             : marshallMask == 2                    ? kGr2HalfWordRegion
                                                                    : kGr2ByteRegion;
    const std::size_t paddedSize = (bytes.size() + 3) & ~std::size_t{3};
    std::uint64_t offset = 0;
    if (const auto& file = builder.m_regionFiles[region]) {
        platform::File& handle = file->Handle();
        offset = handle.Size();
        builder.m_ok = handle.WriteAt(offset, bytes.data(), bytes.size()) && handle.Resize(offset + paddedSize);
    } else {
        ByteBuffer& memory = builder.m_draft.sections[section].regions[region];
        offset = memory.size();
        memory.insert(memory.end(), bytes.begin(), bytes.end());
        memory.resize(offset + paddedSize);
    }
    builder.m_ok &= offset + paddedSize <= Gr2Tree::kMaxSize;
    return {section, region, static_cast<std::uint32_t>(offset)};
}

void Gr2AddPointerFixup(Gr2FileBuilder& builder, Gr2Location from, Gr2Location to)
{
    if (builder.CheckSection(from.section, "From.SectionIndex") && builder.CheckSection(to.section, "To.SectionIndex"))
        builder.m_draft.pointers.push_back({from, to});
}

void Gr2AddMarshallFixup(Gr2FileBuilder& builder, Gr2Location type, Gr2Location firstObject, std::uint32_t count)
{
    if (builder.CheckSection(type.section, "Type.SectionIndex") &&
        builder.CheckSection(firstObject.section, "Object.SectionIndex"))
        builder.m_draft.mixedObjects.push_back({firstObject, type, count});
}

void Gr2FinalizeSectionSizes(Gr2FileBuilder& builder)
{
    for (int region = 0; region < kGr2RegionCount; ++region) {
        if (const auto file = std::move(builder.m_regionFiles[region])) {
            ByteBuffer& memory = builder.m_draft.sections[0].regions[region];
            memory.resize(file->Handle().Size());
            builder.m_ok &= file->Handle().ReadAt(0, memory.data(), memory.size()) == memory.size();
        }
    }
}

bool Gr2EndFileToWriter(Gr2FileBuilder& builder, Gr2Writer& writer)
{
    Gr2FinalizeSectionSizes(builder);
    if (!builder.m_ok || !builder.CheckSection(builder.rootType.section, "Type.SectionIndex") ||
        !builder.CheckSection(builder.rootObject.section, "Object.SectionIndex"))
        return false;

    Gr2FileDraft& draft = builder.m_draft;
    draft.sections[0].format = builder.format;
    draft.header.typeTag = builder.typeTag;
    draft.rootType = builder.rootType;
    draft.rootObject = builder.rootObject;

    const Gr2MagicValue& ownMagic = Gr2MagicOf({});
    if (builder.targetMagic == ownMagic)
        return Gr2WriteFileImage(draft.Flatten(), ownMagic, Gr2BlockOrder::ByKind, writer);

    Gr2MemoryWriter unconverted(64 << 10);
    if (!Gr2WriteFileImage(draft.Flatten(), ownMagic, Gr2BlockOrder::ByKind, unconverted))
        return false;
    const ByteBuffer bytes = *Gr2StealMemoryWriterBuffer(unconverted);
    return PlatformConvertReaderToWriter(*Gr2CreateMemoryReader(bytes), writer, builder.targetMagic,
                                         builder.excludeTypeTree);
}

bool Gr2EndFileToPath(std::unique_ptr<Gr2FileBuilder> builder, std::string_view path)
{
    const auto writer = Gr2CreateWin32FileWriter(path, true);
    return writer && Gr2EndFileToWriter(*builder, *writer);
}
