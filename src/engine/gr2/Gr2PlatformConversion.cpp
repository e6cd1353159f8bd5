#include "engine/gr2/Gr2PlatformConversion.h"

#include "engine/gr2/Gr2Log.h"

#include <algorithm>
#include <map>

using enum Gr2MemberType;

namespace {

constexpr std::uint32_t kMaxAlignment = 4096;

class PlatformConversion {
public:
    PlatformConversion(const Gr2File& file, Gr2Platform destination)
        : m_file(file), m_tree(file.tree), m_from(file.tree.Platform()), m_to(destination), m_limit(file.tree)
    {
        m_draft.platform = destination;
        m_draft.header = file.header;
        for (const Gr2File::Section& section : file.sections)
            m_draft.sections.push_back(
                {section.header.format, std::clamp(section.header.alignment, 4u, kMaxAlignment), {}});
    }

    std::optional<Gr2FileImage> Run(bool excludeTypeTree)
    {
        const Gr2Ptr definition = m_file.Resolve(m_file.header.rootType);
        const Gr2Type* const type = m_tree.TypeAt(definition);
        if (type && type->IsValid() && type->Members().empty()) {
            Gr2Log("PlatformConversion: Cannot convert Raw File types (empty type as root object type detected)");
            return std::nullopt;
        }

        const auto root = TraverseTree(m_file.Resolve(m_file.header.rootObject), definition);
        const auto rootType = excludeTypeTree
                                  ? Reserve(definition, kGr2WordRegion, Gr2MemberRecord(m_to.pointerSize).size)
                                  : CopyType(definition);
        if (!root || !rootType) {
            Gr2Log("PlatformConversion: Initial tree traversal failed");
            return std::nullopt;
        }
        m_draft.rootObject = *root;
        m_draft.rootType = *rootType;
        return m_draft.Flatten();
    }

private:
    using Copied = std::optional<Gr2Location>;

    /// One member of a source object, with the place of its copy.
    struct Member {
        const Gr2TypeMember& description;
        Gr2Ptr referenceDefinition;
        Gr2Ptr from;
        Gr2Location to;
    };

    /// Zeroed space in the section that holds `source`.
    Copied Reserve(Gr2Ptr source, Gr2Region region, std::uint64_t size, bool align = true)
    {
        const int index = Gr2FindSectionOfPointer(m_file, source);
        if (index < 0)
            return std::nullopt;
        Gr2FileDraft::Section& section = m_draft.sections[index];
        ByteBuffer& bytes = section.regions[region];
        const std::size_t padding =
            align ? (section.alignment - bytes.size() % section.alignment) % section.alignment : 0;

        m_reserved += padding + size;
        if (m_reserved > Gr2Tree::kMaxSize) {
            Gr2Log("WriteFixupsAndFlattenSections: Failed to create flattened array (attempting: %d",
                   static_cast<int>(m_reserved));
            return std::nullopt;
        }
        const auto offset = static_cast<std::uint32_t>(bytes.size() + padding);
        bytes.resize(offset + size);
        return Gr2Location{static_cast<std::uint32_t>(index), region, offset};
    }

    std::span<std::uint8_t> Bytes(Gr2Location at, std::size_t size)
    {
        return std::span(m_draft.sections[at.section].regions[at.region]).subspan(at.offset, size);
    }

    void CopyUnits(Gr2Ptr from, Gr2Location to, std::uint32_t size, std::uint32_t unit)
    {
        std::ranges::copy(m_tree.View(from, size), Bytes(to, size).begin());
        if (m_from.bigEndian != m_to.bigEndian)
            Gr2ReverseUnits(Bytes(to, size), unit);
    }

    void CopySlotValue(Gr2Ptr from, Gr2Location to)
    {
        const auto lowWord = [](Gr2Platform platform) { return platform.bigEndian ? platform.pointerSize - 4 : 0; };
        CopyUnits(from + lowWord(m_from), to + lowWord(m_to), 4, 4);
    }

    bool Link(Gr2Location slot, Copied target)
    {
        if (target)
            m_draft.pointers.push_back({slot, *target});
        return target.has_value();
    }

    /// A slot without a link holds a string identifier, or null.
    bool CopyString(Gr2Ptr slot, Gr2Location to)
    {
        const Gr2Ptr from = m_tree.Follow(slot);
        if (from == 0) {
            CopySlotValue(slot, to);
            return true;
        }
        Copied& copy = m_texts[from];
        if (!copy) {
            const std::string_view text = m_tree.Text(from);
            if ((copy = Reserve(from, kGr2ByteRegion, text.size() + 1, false)))
                std::ranges::copy(text, Bytes(*copy, text.size()).begin());
        }
        return Link(to, copy);
    }

    Copied CopyType(Gr2Ptr definition)
    {
        if (const auto done = m_types.find(definition); done != m_types.end())
            return done->second;
        const Gr2Type* const type = m_tree.TypeAt(definition);
        if (!type || !type->IsValid())
            return std::nullopt;

        const Gr2MemberRecord source(m_from.pointerSize);
        const Gr2MemberRecord record(m_to.pointerSize);
        const Copied copy = m_types[definition] =
            Reserve(definition, kGr2WordRegion, (type->Members().size() + 1) * record.size);
        const bool ok = copy && m_limit.Descend([&] {
            Gr2Ptr from = definition;
            Gr2Location to = *copy;
            for (const Gr2TypeMember& member : type->Members()) {
                CopyUnits(from, to, sizeof member.type, 4);
                CopyUnits(from + source.arrayWidth, to + record.arrayWidth, record.ignored - record.arrayWidth, 4);
                if (!CopyString(from + source.name, to + record.name) ||
                    (member.referenceType &&
                     !Link(to + record.referenceType, CopyType(m_tree.Follow(from + source.referenceType)))))
                    return false;
                from += source.size;
                to = to + record.size;
            }
            return true;
        });
        return ok ? copy : std::nullopt;
    }

    /// Calls `visit` for every member of an object, looking into inline members, until it answers false.
    bool ForEachMember(Gr2Ptr definition, Gr2Ptr from, Gr2Location to, bool (PlatformConversion::*visit)(const Member&))
    {
        const Gr2MemberRecord record(m_from.pointerSize);
        for (const Gr2TypeMember& description : m_tree.TypeAt(definition)->Members()) {
            const Member member{description, m_tree.Follow(definition + record.referenceType), from, to};
            const bool inlined = description.type == InlineMember && description.referenceType;
            if (!(inlined ? ForEachMember(member.referenceDefinition, from, to, visit) : (this->*visit)(member)))
                return false;
            definition += record.size;
            from += Gr2MemberSize(description, m_from.pointerSize);
            to = to + Gr2MemberSize(description, m_to.pointerSize);
        }
        return true;
    }

    Copied TraverseTree(Gr2Ptr object, Gr2Ptr definition, std::uint64_t count = 1)
    {
        const Copied typeCopy = CopyType(definition);
        if (!typeCopy) {
            Gr2Log("PlatformConversion::TraverseTree: Failed to copy type");
            return std::nullopt;
        }
        Copied& copy = m_objects[{object, definition, count}];
        if (copy)
            return copy;

        const Gr2Type* const type = m_tree.TypeAt(definition);
        const std::uint32_t fromSize = Gr2TypeSize(type, m_from.pointerSize);
        const std::uint32_t toSize = Gr2TypeSize(type, m_to.pointerSize);
        const std::uint32_t mask = Gr2TypeMarshallMask(type);
        if (m_limit.Charge(*type, count) && m_tree.Holds(object, count * fromSize))
            copy = Reserve(object,
                           mask == 4   ? kGr2WordRegion
                           : mask == 2 ? kGr2HalfWordRegion
                                       : kGr2ByteRegion,
                           count * toSize);
        if (!copy) {
            Gr2Log("PlatformConversion::TraverseTree: Failed to ObjectData");
            return std::nullopt;
        }
        if (Gr2TypeIsMixed(type))
            m_draft.mixedObjects.push_back({*copy, *typeCopy, static_cast<std::uint32_t>(count)});

        const bool ok = m_limit.Descend([&] {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!ForEachMember(definition, object + i * fromSize, *copy + i * toSize,
                                   &PlatformConversion::CopyMember))
                    return false;
            }
            return true;
        });
        if (!ok)
            Gr2Log("PlatformConversion::TraverseTree: Failed to CopySubObjects");
        return ok ? copy : std::nullopt;
    }

    bool CopyMember(const Member& member)
    {
        const Gr2TypeMember& description = member.description;
        if (description.type >= TransformMember) {
            CopyUnits(member.from, member.to, Gr2MemberSize(description), Gr2MarshallUnit(description.type));
            return true;
        }
        if (description.type != StringMember)
            return CopySubObjects(member);

        for (std::uint32_t i = 0; i < description.Width(); ++i) {
            if (!CopyString(member.from + i * m_from.pointerSize, member.to + i * m_to.pointerSize))
                return false;
        }
        return true;
    }

    bool CopySubObjects(const Member& member)
    {
        const Gr2MemberType kind = member.description.type;
        const Gr2ReferenceFields fields(kind, m_to.pointerSize);
        const Gr2Target target = Gr2TargetOf(m_tree, member.description, member.from);
        if (fields.isCounted)
            CopyUnits(member.from + Gr2ReferenceFields(kind, m_from.pointerSize).count, member.to + fields.count, 4, 4);
        if (target.typeDefinition != 0 && !Link(member.to, CopyType(target.typeDefinition)))
            return false;
        if (target.count == 0)
            return true;

        const Gr2Ptr definition = fields.isVariant ? target.typeDefinition : member.referenceDefinition;
        const Copied copy = kind == ArrayOfReferencesMember ? CopyPointers(target, definition)
                                                            : TraverseTree(target.first, definition, target.count);
        if (!copy && kind == ReferenceToArrayMember)
            Gr2Log("PlatformConversion::CopySubObjects: Failed to copy ReferenceToArrayMember object data");
        if (!copy && kind == ReferenceToVariantArrayMember)
            Gr2Log("PlatformConversion::CopySubObjects: Failed to copy ReferenceToVariantArrayMember object data");
        return Link(member.to + fields.pointer, copy);
    }

    Copied CopyPointers(const Gr2Target& pointers, Gr2Ptr definition)
    {
        if (!m_limit.Charge({}, pointers.count) || !m_tree.Holds(pointers.first, pointers.count * m_from.pointerSize))
            return std::nullopt;
        const Copied copy = Reserve(pointers.first, kGr2ByteRegion, pointers.count * m_to.pointerSize);
        for (std::uint32_t i = 0; copy && i < pointers.count; ++i) {
            const Gr2Ptr object = m_tree.Follow(pointers.first + i * m_from.pointerSize);
            if (object != 0 && !Link(*copy + i * m_to.pointerSize, TraverseTree(object, definition)))
                return std::nullopt;
        }
        return copy;
    }

    const Gr2File& m_file;
    const Gr2Tree& m_tree;
    const Gr2Platform m_from;
    const Gr2Platform m_to;
    Gr2WalkLimit m_limit;
    Gr2FileDraft m_draft;
    std::uint64_t m_reserved = 0;
    std::map<std::tuple<Gr2Ptr, Gr2Ptr, std::uint64_t>, Copied> m_objects;
    std::unordered_map<Gr2Ptr, Copied> m_types;
    std::unordered_map<Gr2Ptr, Copied> m_texts;
};

/// Reads the sections as they were stored, without making them fit this machine, and converts them.
std::optional<Gr2FileImage> ReadAndConvert(const Gr2Reader& reader, Gr2File& file, Gr2Platform destination,
                                           bool excludeTypeTree)
{
    file.tree = Gr2Tree(*Gr2GetMagicProperties(file.sourceMagic.magicValue));
    if (!Gr2ReadAllSections(reader, file))
        return std::nullopt;
    return Gr2PlatformConvert(file, destination, excludeTypeTree);
}

} // namespace

std::optional<Gr2FileImage> Gr2PlatformConvert(const Gr2File& file, Gr2Platform destination, bool excludeTypeTree)
{
    return PlatformConversion(file, destination).Run(excludeTypeTree);
}

std::unique_ptr<Gr2File> ReadRestOfFileFromReaderPointerSize(std::unique_ptr<Gr2File> file, const Gr2Reader& reader)
{
    const auto image = ReadAndConvert(reader, *file, Gr2Platform(), false);
    bool ok = image.has_value();
    if (ok) {
        file->header = image->header;
        file->isByteReversed = false;
        file->tree = Gr2Tree();
        file->sections.clear();
        for (const Gr2FileImage::Section& section : image->sections)
            file->sections.push_back(
                {section.header, section.memory.empty() ? 0 : file->tree.Append(section.memory), true});
        for (int i = 0; i < std::ssize(image->sections); ++i)
            ok = ok && Gr2FixupSection(image->sections[i].pointerFixups, i, *file);
    }
    if (!ok) {
        Gr2Log("ReadRestOfFileFromReaderPointerSize: PlatformConversion failed");
        return nullptr;
    }
    return file;
}

bool PlatformConvertReaderToWriter(const Gr2Reader& reader, Gr2Writer& writer, const Gr2MagicValue& destinationMagic,
                                   bool excludeTypeTree)
{
    const auto file = ReadPartialFileFromReader(reader);
    if (!file) {
        Gr2Log("PlatformConvertReaderToWriter: ReadPartialFileFromReader failed");
        return false;
    }
    if (Gr2MagicValuesMatch(file->sourceMagic.magicValue, destinationMagic))
        Gr2Log("PlatformConvertReaderToWriter called when Source and Dest Magic values match.");

    const auto destination = Gr2GetMagicProperties(destinationMagic);
    if (!destination) {
        Gr2Log("PlatformConvertReaderToWriter: failed to obtain good platform information");
        return false;
    }
    const auto image = ReadAndConvert(reader, *file, *destination, excludeTypeTree);
    return image && Gr2WriteFileImage(*image, destinationMagic, Gr2BlockOrder::BySection, writer);
}
