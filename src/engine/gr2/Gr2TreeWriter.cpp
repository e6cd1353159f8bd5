#include "engine/gr2/Gr2TreeWriter.h"

#include "engine/core/ByteWriter.h"
#include "engine/gr2/Gr2AnimationData.h"
#include "engine/gr2/Gr2FileBuilder.h"
#include "engine/gr2/Gr2Log.h"
#include "engine/gr2/Gr2Stream.h"

#include <map>

using enum Gr2MemberType;

namespace {

constexpr std::uint32_t kSection = 0;
constexpr std::uint32_t kWordMask = 4;
constexpr std::uint32_t kByteMask = 1;

/// The bit of a track group's accumulation flags which says that its tracks are sorted by name.
constexpr std::uint8_t kTracksSorted = 2;

class WritePass {
public:
    WritePass(const Gr2TreeWriter& options, Gr2FileBuilder& builder)
        : m_tree(options.root.Tree()), m_stringCallback(options.stringCallback), m_builder(builder), m_limit(m_tree)
    {}

    bool Ok() const { return m_ok && m_builder.Ok(); }

    Gr2Location WriteObjects(const Gr2Type& type, Gr2Ptr first, std::uint64_t count)
    {
        const auto [written, isNew] = m_objects.try_emplace({first, &type, count});
        if (!isNew)
            return written->second;

        const std::uint32_t size = Gr2TypeSize(&type);
        m_ok = Ok() && m_limit.Charge(type, count) && m_tree.Holds(first, count * size);
        if (!m_ok)
            return {};

        const ByteView source = m_tree.View(first, count * size);
        ByteBuffer bytes(source.begin(), source.end());
        for (std::uint32_t offset = 0; offset < bytes.size(); offset += size)
            Prepare(type, first + offset, std::span(bytes).subspan(offset, size));

        const Gr2Location at = written->second =
            Gr2BuilderWrite(Gr2TypeMarshallMask(&type), m_builder, kSection, bytes);
        if (Gr2TypeIsMixed(&type))
            Gr2AddMarshallFixup(m_builder, WriteType(type), at, static_cast<std::uint32_t>(count));

        Descend([&] {
            for (std::uint32_t offset = 0; Gr2TypeHasSubObjects(&type) && offset < bytes.size(); offset += size)
                WriteSubObjects(type, first + offset, at + offset);
        });
        return at;
    }

    Gr2Location WriteType(const Gr2Type& type)
    {
        const auto [written, isNew] = m_types.try_emplace(&type);
        if (!isNew)
            return written->second;
        m_ok &= type.IsValid();

        constexpr Gr2MemberRecord record;
        ByteWriter out;
        for (const Gr2TypeMember& member : type.Members()) {
            out.Write(member.type).Write(m_stringCallback ? m_stringCallback(member.name) : 0).Zeros(kGr2PointerSize);
            out.Write(member.arrayWidth).Write(member.extra).Write(member.ignored);
        }
        const Gr2Location first = written->second =
            Gr2BuilderWrite(kWordMask, m_builder, kSection, out.Zeros(record.size).View());

        const auto members = type.Members();
        for (std::uint32_t i = 0; i < members.size() && !m_stringCallback; ++i)
            Link(first + (i * record.size + record.name), WriteText(members[i].name));
        Descend([&] {
            for (std::uint32_t i = 0; i < members.size(); ++i) {
                if (members[i].UsesReferenceType() && members[i].referenceType)
                    Link(first + (i * record.size + record.referenceType), WriteType(*members[i].referenceType));
            }
        });
        return first;
    }

private:
    template <class Step>
    void Descend(const Step& step)
    {
        m_ok = m_limit.Descend([&] {
            step();
            return m_ok;
        });
    }

    void Link(Gr2Location from, Gr2Location to) { Gr2AddPointerFixup(m_builder, from, to); }

    /// Turns the copy of an object into what the file holds.
    void Prepare(const Gr2Type& type, Gr2Ptr object, std::span<std::uint8_t> bytes)
    {
        Gr2ClearDanglingReferences(&type, bytes);
        if (!m_stringCallback)
            return;
        ReplaceStrings(type, object, bytes);

        // Identifiers do not sort as the names did.
        const Gr2TypeMember* const flags = type.Find("AccumulationFlags");
        if (flags && Gr2TypesMatch(&type, &Gr2TrackGroupType(), Gr2NamesEqualExactly))
            bytes[type.OffsetOf(*flags)] &= ~kTracksSorted;
    }

    void ReplaceStrings(const Gr2Type& type, Gr2Ptr object, std::span<std::uint8_t> bytes)
    {
        for (const Gr2TypeMember& member : type.Members()) {
            std::uint32_t offset = type.OffsetOf(member);
            if (member.type == InlineMember && member.referenceType)
                ReplaceStrings(*member.referenceType, object + offset, bytes.subspan(offset));
            for (std::uint32_t i = 0; member.type == StringMember && i < member.Width();
                 ++i, offset += kGr2PointerSize) {
                const std::uint32_t identifier = m_stringCallback(m_tree.Text(m_tree.Follow(object + offset)));
                std::memcpy(&bytes[offset], &identifier, sizeof identifier);
            }
        }
    }

    void WriteSubObjects(const Gr2Type& type, Gr2Ptr object, Gr2Location at)
    {
        for (const Gr2TypeMember& member : type.Members()) {
            const std::uint32_t offset = type.OffsetOf(member);
            if (member.type == InlineMember && member.referenceType)
                WriteSubObjects(*member.referenceType, object + offset, at + offset);
            else if (member.type == StringMember)
                WriteTexts(member, object + offset, at + offset);
            else
                WriteReference(member, object + offset, at + offset);
        }
    }

    void WriteTexts(const Gr2TypeMember& member, Gr2Ptr slots, Gr2Location at)
    {
        for (std::uint32_t i = 0; i < member.Width() && !m_stringCallback && Ok(); ++i) {
            if (const Gr2Ptr text = m_tree.Follow(slots + i * kGr2PointerSize))
                Link(at + i * kGr2PointerSize, WriteText(m_tree.Text(text)));
        }
    }

    Gr2Location WriteText(std::string_view text)
    {
        const auto [written, isNew] = m_texts.try_emplace(text);
        if (isNew)
            written->second = Gr2BuilderWrite(kByteMask, m_builder, kSection, ByteWriter().TerminatedText(text).View());
        return written->second;
    }

    void WriteReference(const Gr2TypeMember& member, Gr2Ptr from, Gr2Location at)
    {
        const Gr2Target target = Gr2TargetOf(m_tree, member, from);
        if (target.typeDefinition != 0)
            Link(at, WriteType(*target.type));
        if (target.count == 0)
            return;

        const Gr2Location slot = at + Gr2ReferenceFields(member.type).pointer;
        if (member.type != ArrayOfReferencesMember) {
            Link(slot, WriteObjects(*target.type, target.first, target.count));
            return;
        }

        m_ok = Ok() && m_limit.Charge({}, target.count) && m_tree.Holds(target.first, target.count * kGr2PointerSize);
        if (!m_ok)
            return;
        const ByteView pointers = m_tree.View(target.first, target.count * kGr2PointerSize);
        const Gr2Location array = Gr2BuilderWrite(0, m_builder, kSection, pointers);
        Link(slot, array);
        for (std::uint32_t offset = 0; offset < pointers.size(); offset += kGr2PointerSize) {
            if (const Gr2Ptr object = m_tree.Follow(target.first + offset))
                Link(array + offset, WriteObjects(*target.type, object, 1));
        }
    }

    const Gr2Tree& m_tree;
    const std::function<std::uint32_t(std::string_view)>& m_stringCallback;
    Gr2FileBuilder& m_builder;
    Gr2WalkLimit m_limit;
    std::map<std::tuple<Gr2Ptr, const Gr2Type*, std::uint64_t>, Gr2Location> m_objects;
    std::map<const Gr2Type*, Gr2Location> m_types;
    std::unordered_map<std::string_view, Gr2Location> m_texts;
    bool m_ok = true;
};

} // namespace

bool Gr2WriteTreeToBuilder(const Gr2TreeWriter& writer, Gr2FileBuilder& builder)
{
    if (!writer.root)
        return false;

    // The conversion to another platform needs the types, so leaving them out is its job.
    const bool converted = builder.targetMagic != Gr2MagicOf({});
    if (converted)
        builder.excludeTypeTree = writer.excludeTypeTree;

    static const Gr2Type emptyType;
    WritePass pass(writer, builder);
    builder.rootObject = pass.WriteObjects(*writer.root.Type(), writer.root.Address(), 1);
    builder.rootType = pass.WriteType(writer.excludeTypeTree && !converted ? emptyType : *writer.root.Type());
    return pass.Ok();
}

bool Gr2WriteTreeToFile(const Gr2TreeWriter& writer, std::string_view path)
{
    auto builder = Gr2BeginFileWithTempFiles();
    if (!builder)
        Gr2Log("Unable to create file writing buffer");
    else if (!Gr2WriteTreeToBuilder(writer, *builder))
        Gr2Log("Unable to write tree contents to file buffer");
    else if (!Gr2EndFileToPath(std::move(builder), path))
        Gr2Log("Unable to write buffer to file");
    else
        return true;
    return false;
}

std::optional<ByteBuffer> Gr2WriteTreeToMemory(const Gr2Variant& root)
{
    const auto builder = Gr2BeginFileInMemory();
    const auto writer = Gr2CreateMemoryWriter(4096);
    if (!Gr2WriteTreeToBuilder(Gr2BeginTreeWriting(root), *builder) || !Gr2EndFileToWriter(*builder, *writer))
        return std::nullopt;
    return Gr2StealMemoryWriterBuffer(*writer);
}
