#include "engine/gr2/Gr2Variant.h"

#include "engine/core/Numeric.h"

#include <charconv>
#include <cmath>

using enum Gr2MemberType;

namespace {

std::int64_t StoredInteger(const Gr2Tree& tree, Gr2MemberType type, Gr2Ptr at)
{
    switch (type) {
    case Int8Member:
    case BinormalInt8Member: return tree.Read<std::int8_t>(at);
    case UInt8Member:
    case NormalUInt8Member: return tree.Read<std::uint8_t>(at);
    case Int16Member:
    case BinormalInt16Member: return tree.Read<std::int16_t>(at);
    case UInt16Member:
    case NormalUInt16Member: return tree.Read<std::uint16_t>(at);
    case Int32Member: return tree.Read<std::int32_t>(at);
    case UInt32Member: return tree.Read<std::uint32_t>(at);
    default: return 0;
    }
}

std::string_view WithoutPlus(std::string_view text)
{
    return text.substr(text.starts_with('+') ? 1 : 0);
}

} // namespace

float Gr2NormalScale(Gr2MemberType type)
{
    switch (type) {
    case BinormalInt8Member: return 127;
    case NormalUInt8Member: return 255;
    case BinormalInt16Member: return 32767;
    case NormalUInt16Member: return 65535;
    default: return 0;
    }
}

float Gr2ReadReal(const Gr2Tree& tree, Gr2MemberType type, Gr2Ptr at)
{
    if (type == Real32Member)
        return tree.Read<float>(at);
    if (type == StringMember) {
        const std::string_view text = WithoutPlus(tree.Text(tree.Follow(at)));
        float value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
        return value;
    }
    const auto stored = static_cast<float>(StoredInteger(tree, type, at));
    const float scale = Gr2NormalScale(type);
    return scale != 0 ? stored / scale : stored;
}

std::int64_t Gr2ReadInteger(const Gr2Tree& tree, Gr2MemberType type, Gr2Ptr at)
{
    if (type == StringMember) {
        const std::string_view text = WithoutPlus(tree.Text(tree.Follow(at)));
        std::int64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    if (type == Real32Member || Gr2NormalScale(type) != 0)
        return FloatToInt<std::int64_t>(std::nearbyint(Gr2ReadReal(tree, type, at)));
    return StoredInteger(tree, type, at);
}

Gr2Variant::Gr2Variant(const Gr2Tree& tree, const Gr2Type* type, Gr2Ptr object)
{
    if (type && type->IsValid() && tree.Holds(object, Gr2TypeSize(type))) {
        m_tree = &tree;
        m_type = type;
        m_object = object;
    }
}

float Gr2Variant::Real(std::string_view name, std::uint32_t index) const
{
    const Gr2TypeMember* const member = Find(name);
    if (!member || index >= member->Width())
        return 0;
    return Gr2ReadReal(*m_tree, member->type, AddressOf(*member) + index * Gr2ValueSize(member->type));
}

std::int64_t Gr2Variant::Integer(std::string_view name, std::uint32_t index) const
{
    const Gr2TypeMember* const member = Find(name);
    if (!member || index >= member->Width())
        return 0;
    return Gr2ReadInteger(*m_tree, member->type, AddressOf(*member) + index * Gr2ValueSize(member->type));
}

std::string_view Gr2Variant::Text(std::string_view name) const
{
    const Gr2TypeMember* const member = Find(name);
    if (!member || member->type != StringMember)
        return {};
    return m_tree->Text(m_tree->Follow(AddressOf(*member)));
}

Gr2Transform Gr2Variant::Transform(std::string_view name) const
{
    const Gr2TypeMember* const member = Find(name);
    return member && member->type == TransformMember ? m_tree->Read<Gr2Transform>(AddressOf(*member)) : Gr2Transform();
}

std::optional<std::vector<float>> Gr2Variant::Reals(std::string_view name) const
{
    const Gr2TypeMember* const member = Find(name);
    if (!member)
        return std::vector<float>();

    Gr2MemberType type = member->type;
    Gr2Ptr first = AddressOf(*member);
    std::uint64_t count = member->Width();
    if (!member->IsNumber()) {
        const Gr2Target target = Gr2TargetOf(*m_tree, *member, first);
        if (target.count == 0)
            return std::vector<float>();
        const auto element = target.type->Members();
        if (element.size() != 1 || !element[0].IsNumber() || element[0].Width() != 1)
            return std::nullopt;
        type = element[0].type;
        first = target.first;
        count = target.count;
    }

    const std::uint32_t size = Gr2ValueSize(type);
    if (count > m_tree->Size() || !m_tree->Holds(first, count * size))
        return std::nullopt;
    std::vector<float> values(count);
    for (std::uint32_t i = 0; i < count; ++i)
        values[i] = Gr2ReadReal(*m_tree, type, first + i * size);
    return values;
}

Gr2Variant Gr2Variant::Object(std::string_view name) const
{
    const Gr2TypeMember* const member = Find(name);
    if (member && member->type == InlineMember)
        return {*m_tree, member->referenceType, AddressOf(*member)};
    if (!member || (member->type != ReferenceMember && member->type != VariantReferenceMember))
        return {};
    const Gr2Target target = Gr2TargetOf(*m_tree, *member, AddressOf(*member));
    return {*m_tree, target.type, target.first};
}

std::optional<std::vector<Gr2Variant>> Gr2Variant::Objects(std::string_view name) const
{
    std::vector<Gr2Variant> objects;
    const Gr2TypeMember* const member = Find(name);
    const Gr2Target target = member ? Gr2TargetOf(*m_tree, *member, AddressOf(*member)) : Gr2Target();
    if (target.count == 0)
        return objects;

    const bool indirect = member->type == ArrayOfReferencesMember;
    const std::uint32_t stride = indirect ? kGr2PointerSize : Gr2TypeSize(target.type);
    if (target.count > m_tree->Size() || !m_tree->Holds(target.first, target.count * stride))
        return std::nullopt;

    for (std::uint32_t i = 0; i < target.count; ++i) {
        const Gr2Ptr place = target.first + i * stride;
        const Gr2Ptr object = indirect ? m_tree->Follow(place) : place;
        if (!objects.emplace_back(*m_tree, target.type, object) && object != 0)
            return std::nullopt;
    }
    return objects;
}
