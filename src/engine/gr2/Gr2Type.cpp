#include "engine/gr2/Gr2Type.h"

#include "engine/gr2/Gr2Log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

using enum Gr2MemberType;

namespace {

constexpr std::uint64_t kMaxTypeSize = 1 << 24;
constexpr std::uint64_t kMaxFlatMembers = 1 << 14;

struct MemberShape {
    std::uint8_t pointers;
    std::uint8_t otherBytes;
    std::uint8_t unit;
};

constexpr MemberShape ShapeOf(Gr2MemberType type)
{
    switch (type) {
    case ReferenceMember: return {1, 0, 0};
    case ReferenceToArrayMember:
    case ArrayOfReferencesMember: return {1, 4, 4};
    case VariantReferenceMember: return {2, 0, 0};
    case ReferenceToVariantArrayMember: return {2, 4, 4};
    case StringMember: return {1, 0, 4};
    case TransformMember: return {0, sizeof(Gr2Transform), 4};
    case Real32Member:
    case Int32Member:
    case UInt32Member: return {0, 4, 4};
    case Int8Member:
    case UInt8Member:
    case BinormalInt8Member:
    case NormalUInt8Member: return {0, 1, 1};
    case Int16Member:
    case UInt16Member:
    case BinormalInt16Member:
    case NormalUInt16Member: return {0, 2, 2};
    default: return {0, 0, 0};
    }
}

std::uint64_t WideMemberSize(const Gr2TypeMember& member, std::uint32_t pointerSize)
{
    if (member.type == InlineMember)
        return Gr2TypeSize(member.referenceType, pointerSize);
    return std::uint64_t{Gr2ValueSize(member.type, pointerSize)} * member.Width();
}

/// Calls `visit(member, its bytes)` for every member that is not inline, looking into those that are.
template <class Visit>
void ForEachLeaf(const Gr2Type* type, std::span<std::uint8_t> object, const Visit& visit)
{
    if (!type)
        return;
    for (const Gr2TypeMember& member : type->Members()) {
        const auto bytes = object.subspan(type->OffsetOf(member), Gr2MemberSize(member));
        if (member.type == InlineMember)
            ForEachLeaf(member.referenceType, bytes, visit);
        else
            visit(member, bytes);
    }
}

bool IsZero(std::span<const std::uint8_t> bytes)
{
    return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; });
}

} // namespace

bool Gr2TypeMember::UsesReferenceType() const
{
    return type == InlineMember || type == ReferenceMember || type == ReferenceToArrayMember ||
           type == ArrayOfReferencesMember;
}

Gr2Type::Gr2Type(std::vector<Gr2TypeMember> members) : m_members(std::move(members))
{
    for (const Gr2TypeMember& member : m_members) {
        const Gr2Type* const inlined = member.type == InlineMember ? member.referenceType : nullptr;
        const std::uint64_t size64 = m_size64 + WideMemberSize(member, 8);
        m_flatMemberCount += 1 + (inlined ? inlined->m_flatMemberCount : 0);
        m_inlineDepth = std::max(m_inlineDepth, inlined ? inlined->m_inlineDepth + 1 : 0);

        const bool known = member.type != EndMember && member.type <= UInt32Member;
        if (!known || (inlined && !inlined->m_valid) || size64 > kMaxTypeSize || m_flatMemberCount > kMaxFlatMembers ||
            m_inlineDepth > kGr2MaxInlineDepth) {
            *this = Invalid();
            return;
        }

        m_offsets.push_back(m_size32);
        m_size32 += Gr2MemberSize(member);
        m_size64 = static_cast<std::uint32_t>(size64);
        m_marshallMask |= inlined ? inlined->m_marshallMask : Gr2MarshallUnit(member.type);
        m_hasSubObjects |= Gr2MemberHasSubObjects(member);
    }
}

Gr2Type Gr2Type::Invalid()
{
    Gr2Type type;
    type.m_valid = false;
    return type;
}

const Gr2TypeMember* Gr2Type::Find(std::string_view name) const
{
    const auto found = std::ranges::find_if(
        m_members, [&](const Gr2TypeMember& member) { return Gr2NamesEqualIgnoringCase(member.name, name); });
    return found != m_members.end() ? &*found : nullptr;
}

std::uint32_t Gr2ValueSize(Gr2MemberType type, std::uint32_t pointerSize)
{
    const MemberShape shape = ShapeOf(type);
    return shape.pointers * pointerSize + shape.otherBytes;
}

std::uint32_t Gr2MarshallUnit(Gr2MemberType type)
{
    return ShapeOf(type).unit;
}

std::uint32_t Gr2MemberSize(const Gr2TypeMember& member, std::uint32_t pointerSize)
{
    return static_cast<std::uint32_t>(WideMemberSize(member, pointerSize));
}

std::uint32_t Gr2TypeSize(const Gr2Type* type, std::uint32_t pointerSize)
{
    if (!type)
        return 0;
    return pointerSize == kGr2PointerSize ? type->m_size32 : type->m_size64;
}

std::uint32_t Gr2TypeMarshallMask(const Gr2Type* type)
{
    return type ? type->m_marshallMask : 0;
}

bool Gr2TypeIsMixed(const Gr2Type* type)
{
    return std::popcount(Gr2TypeMarshallMask(type)) > 1;
}

bool Gr2MemberHasSubObjects(const Gr2TypeMember& member)
{
    switch (member.type) {
    case VariantReferenceMember:
    case ReferenceToVariantArrayMember:
    case StringMember: return true;
    case InlineMember: return Gr2TypeHasSubObjects(member.referenceType);
    default: return member.referenceType != nullptr;
    }
}

bool Gr2TypeHasSubObjects(const Gr2Type* type)
{
    return type && type->m_hasSubObjects;
}

bool Gr2NamesEqualExactly(std::string_view a, std::string_view b)
{
    return a == b;
}

bool Gr2NamesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, {}, fold, fold);
}

bool Gr2TypesMatch(const Gr2Type* a, const Gr2Type* b, Gr2NamesEqual namesEqual, const Gr2Type* neverEqual)
{
    // One mismatch anywhere decides, so each pair needs one look only, which also ends cycles.
    using Pair = std::pair<const Gr2Type*, const Gr2Type*>;
    std::vector<Pair> open{{a, b}};
    std::set<Pair> seen;
    while (!open.empty()) {
        const auto [left, right] = open.back();
        open.pop_back();
        if (right && right == neverEqual)
            return false;
        if (left == right || !seen.emplace(left, right).second)
            continue;
        if (!left || !right || !left->IsValid() || !right->IsValid())
            return false;

        const auto membersMatch = [&](const Gr2TypeMember& x, const Gr2TypeMember& y) {
            if (x.type != y.type || x.arrayWidth != y.arrayWidth || (namesEqual && !namesEqual(x.name, y.name)))
                return false;
            if (x.type == RemovedMember)
                Gr2Log("Switchable types no longer supported in Granny 2.7+");
            else
                open.emplace_back(x.referenceType, y.referenceType);
            return true;
        };
        if (!std::ranges::equal(left->Members(), right->Members(), membersMatch))
            return false;
    }
    return true;
}

std::uint32_t Gr2InitMemberDefault(const Gr2TypeMember& member, std::span<std::uint8_t> destination)
{
    if (member.type == InlineMember)
        return Gr2InitTypeDefault(member.referenceType, destination);

    const auto bytes = destination.first(Gr2MemberSize(member));
    std::ranges::fill(bytes, 0);
    if (member.type == TransformMember) {
        const Gr2Transform identity;
        for (std::size_t at = 0; at < bytes.size(); at += sizeof identity)
            std::memcpy(&bytes[at], &identity, sizeof identity);
    }
    return static_cast<std::uint32_t>(bytes.size());
}

std::uint32_t Gr2InitTypeDefault(const Gr2Type* type, std::span<std::uint8_t> destination)
{
    ForEachLeaf(type, destination, Gr2InitMemberDefault);
    return Gr2TypeSize(type);
}

void Gr2ClearDanglingReferences(const Gr2Type* type, std::span<std::uint8_t> object)
{
    ForEachLeaf(type, object, [](const Gr2TypeMember& member, std::span<std::uint8_t> bytes) {
        const bool variant = member.type == VariantReferenceMember || member.type == ReferenceToVariantArrayMember;
        if (!variant && member.type != ReferenceToArrayMember && member.type != ArrayOfReferencesMember)
            return;

        // Each of these is a run of words that only mean something together; a variant's type stays in any case.
        const auto words = bytes.first(Gr2ValueSize(member.type));
        for (std::size_t at = 0; at < words.size(); at += 4) {
            if (IsZero(words.subspan(at, 4)))
                std::ranges::fill(words.subspan(variant ? kGr2PointerSize : 0), 0);
        }
    });
}

void Gr2MarshallObjects(const Gr2Type* type, std::uint32_t count, std::span<std::uint8_t> objects)
{
    const std::size_t size = Gr2TypeSize(type);
    for (std::size_t at = 0; at < size * count; at += size) {
        ForEachLeaf(type, objects.subspan(at, size), [](const Gr2TypeMember& member, std::span<std::uint8_t> bytes) {
            Gr2ReverseUnits(bytes, Gr2MarshallUnit(member.type));
        });
    }
}

void Gr2ReverseUnits(std::span<std::uint8_t> bytes, std::uint32_t unit)
{
    if (unit < 2)
        return;
    for (std::size_t at = 0; at + unit <= bytes.size(); at += unit)
        std::ranges::reverse(bytes.subspan(at, unit));
}
