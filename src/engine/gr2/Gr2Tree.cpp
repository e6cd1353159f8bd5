#include "engine/gr2/Gr2Tree.h"

#include <algorithm>

using enum Gr2MemberType;

/// Reads a type definition and all that it leads to which the tree has not parsed yet.
class Gr2Tree::TypeParser {
public:
    explicit TypeParser(const Gr2Tree& tree) : m_tree(tree), m_record(tree.m_platform.pointerSize) {}

    const Gr2Type* Parse(Gr2Ptr at)
    {
        const Gr2Type* const root = Declare(at);
        for (std::size_t i = 0; i < m_found.size(); ++i) {
            const auto [definition, type] = m_found[i];
            if (auto members = ReadMembers(definition))
                m_unfinished.emplace(type, Unfinished{type, std::move(*members)});
        }
        for (const auto& [definition, type] : m_found)
            Finish(type, 0);
        return root;
    }

private:
    static constexpr std::size_t kMaxMembersInTree = 1 << 16;
    static constexpr std::size_t kMaxNameLength = 1024;

    struct Unfinished {
        Gr2Type* type;
        std::vector<Gr2TypeMember> members;
    };

    const Gr2Type* Declare(Gr2Ptr at)
    {
        if (at == 0)
            return nullptr;
        std::unique_ptr<Gr2Type>& type = m_tree.m_types[at];
        if (!type) {
            type = std::make_unique<Gr2Type>(Gr2Type::Invalid());
            m_found.emplace_back(at, type.get());
        }
        return type.get();
    }

    std::optional<std::vector<Gr2TypeMember>> ReadMembers(Gr2Ptr at)
    {
        std::vector<Gr2TypeMember> members;
        for (; m_tree.Holds(at, m_record.size); at += m_record.size) {
            const auto type = static_cast<Gr2MemberType>(m_tree.Word(at));
            if (type == EndMember)
                return members;
            if (++m_tree.m_parsedMembers > kMaxMembersInTree)
                break;

            Gr2TypeMember& member = members.emplace_back();
            member.type = type;
            member.name = m_tree.Text(m_tree.Follow(at + m_record.name)).substr(0, kMaxNameLength);
            if (member.UsesReferenceType())
                member.referenceType = Declare(m_tree.Follow(at + m_record.referenceType));
            member.arrayWidth = static_cast<std::int32_t>(m_tree.Word(at + m_record.arrayWidth));
            for (std::uint32_t i = 0; i < member.extra.size(); ++i)
                member.extra[i] = static_cast<std::int32_t>(m_tree.Word(at + m_record.extra + 4 * i));
            member.ignored = m_tree.SlotValue(at + m_record.ignored);
        }
        return std::nullopt;
    }

    /// A type stays invalid until its inline types are finished, so one that inlines itself never becomes valid.
    void Finish(const Gr2Type* type, std::uint32_t depth)
    {
        if (depth > kGr2MaxInlineDepth)
            return;
        auto entry = m_unfinished.extract(type);
        if (!entry)
            return;
        for (const Gr2TypeMember& member : entry.mapped().members) {
            if (member.type == InlineMember)
                Finish(member.referenceType, depth + 1);
        }
        *entry.mapped().type = Gr2Type(std::move(entry.mapped().members));
    }

    const Gr2Tree& m_tree;
    const Gr2MemberRecord m_record;
    std::vector<std::pair<Gr2Ptr, Gr2Type*>> m_found;
    std::unordered_map<const Gr2Type*, Unfinished> m_unfinished;
};

Gr2Ptr Gr2Tree::Allocate(std::uint64_t size)
{
    const std::size_t at = (m_bytes.size() + 3) & ~std::size_t{3};
    if (size > kMaxSize - at)
        return 0;
    m_bytes.resize(at + size);
    return static_cast<Gr2Ptr>(at);
}

Gr2Ptr Gr2Tree::Append(ByteView bytes)
{
    const Gr2Ptr at = Allocate(bytes.size());
    Write(at, bytes);
    return at;
}

ByteView Gr2Tree::View(Gr2Ptr at, std::uint64_t size) const
{
    return Holds(at, size) ? ByteView(m_bytes).subspan(at, size) : ByteView();
}

std::span<std::uint8_t> Gr2Tree::Edit(Gr2Ptr at, std::uint64_t size)
{
    return Holds(at, size) ? std::span(m_bytes).subspan(at, size) : std::span<std::uint8_t>();
}

void Gr2Tree::Write(Gr2Ptr at, ByteView bytes)
{
    if (Holds(at, bytes.size()))
        std::ranges::copy(bytes, m_bytes.begin() + at);
}

std::uint32_t Gr2Tree::Word(Gr2Ptr at) const
{
    const auto word = Read<std::uint32_t>(at);
    return m_platform.bigEndian ? __builtin_bswap32(word) : word;
}

std::uint32_t Gr2Tree::SlotValue(Gr2Ptr slot) const
{
    return Word(m_platform.bigEndian ? slot + m_platform.pointerSize - 4 : slot);
}

Gr2Ptr Gr2Tree::Follow(Gr2Ptr slot) const
{
    if (!m_links)
        return Read<Gr2Ptr>(slot);
    const auto link = m_links->find(slot);
    return link != m_links->end() ? link->second : 0;
}

void Gr2Tree::Link(Gr2Ptr slot, Gr2Ptr target)
{
    if (m_links)
        (*m_links)[slot] = target;
    else
        Write(slot, BytesOf(target));
}

std::string_view Gr2Tree::Text(Gr2Ptr at) const
{
    return Holds(at, 1) ? ByteReader(ByteView(m_bytes).subspan(at)).TerminatedText() : std::string_view();
}

const Gr2Type* Gr2Tree::TypeAt(Gr2Ptr at) const
{
    const auto known = m_types.find(at);
    return known != m_types.end() ? known->second.get() : TypeParser(*this).Parse(at);
}

Gr2ReferenceFields::Gr2ReferenceFields(Gr2MemberType type, std::uint32_t pointerSize)
    : isVariant(type == VariantReferenceMember || type == ReferenceToVariantArrayMember),
      isCounted(type == ReferenceToArrayMember || type == ArrayOfReferencesMember ||
                type == ReferenceToVariantArrayMember),
      count(isVariant ? pointerSize : 0), pointer(isCounted ? count + 4 : count)
{}

Gr2Target Gr2TargetOf(const Gr2Tree& tree, const Gr2TypeMember& member, Gr2Ptr at)
{
    const Gr2ReferenceFields fields(member.type, tree.Platform().pointerSize);
    Gr2Target target;
    if (member.type != ReferenceMember && !fields.isVariant && !fields.isCounted)
        return target;

    target.typeDefinition = fields.isVariant ? tree.Follow(at) : 0;
    target.type = fields.isVariant ? tree.TypeAt(target.typeDefinition) : member.referenceType;
    target.first = tree.Follow(at + fields.pointer);
    if (target.type && target.first != 0)
        target.count = fields.isCounted ? std::uint64_t{tree.Word(at + fields.count)} * member.Width() : 1;
    return target;
}

bool Gr2WalkLimit::Charge(const Gr2Type& type, std::uint64_t count)
{
    const std::uint64_t each = std::uint64_t{1} + type.FlatMemberCount() + Gr2TypeSize(&type);
    if (!type.IsValid() || count > m_workLeft / each) {
        m_workLeft = 0;
        return false;
    }
    m_workLeft -= count * each;
    return true;
}
