#include "engine/gr2/Gr2TreeBuilder.h"

#include "engine/core/Numeric.h"

#include <cmath>
#include <stdexcept>

using enum Gr2MemberType;

namespace {

std::int64_t Nearest(float value)
{
    return FloatToInt<std::int64_t>(std::nearbyint(value));
}

} // namespace

const Gr2TypeMember& Gr2Node::Member(std::string_view name) const
{
    const Gr2TypeMember* const member = m_type->Find(name);
    if (!member)
        throw std::invalid_argument("GR2 type has no member " + std::string(name));
    return *member;
}

const Gr2Node& Gr2Node::SetInteger(std::string_view name, std::int64_t value) const
{
    const Gr2TypeMember& member = Member(name);
    m_builder->StoreNumber(member.type, AddressOf(member), static_cast<float>(value), value);
    return *this;
}

const Gr2Node& Gr2Node::SetText(std::string_view name, std::string_view text) const
{
    m_builder->Tree().Link(AddressOf(Member(name)), m_builder->NewText(text));
    return *this;
}

const Gr2Node& Gr2Node::SetTransform(std::string_view name, const Gr2Transform& transform) const
{
    m_builder->Tree().Write(AddressOf(Member(name)), BytesOf(transform));
    return *this;
}

const Gr2Node& Gr2Node::SetReals(std::string_view name, std::span<const float> values) const
{
    const Gr2TypeMember& member = Member(name);
    Gr2MemberType type = member.type;
    Gr2Ptr at = AddressOf(member);
    if (member.IsNumber()) {
        values = values.first(std::min<std::size_t>(values.size(), member.Width()));
    } else if (!values.empty()) {
        const Gr2Ptr first = m_builder->NewObjects(*member.referenceType, values.size());
        m_builder->Refer(member.type, at, nullptr, first, static_cast<std::uint32_t>(values.size()));
        type = member.referenceType->Members()[0].type;
        at = first;
    }
    for (const float value : values) {
        m_builder->StoreNumber(type, at, value, Nearest(value));
        at += Gr2ValueSize(type);
    }
    return *this;
}

const Gr2Node& Gr2Node::SetObject(std::string_view name, const Gr2Node& object) const
{
    const Gr2TypeMember& member = Member(name);
    m_builder->Refer(member.type, AddressOf(member), object.m_type, object.m_object, 1);
    return *this;
}

const Gr2Node& Gr2Node::SetReferences(std::string_view name, std::span<const Gr2Ptr> objects) const
{
    const Gr2TypeMember& member = Member(name);
    const Gr2Ptr first = m_builder->NewPointers(objects.size());
    m_builder->Refer(member.type, AddressOf(member), nullptr, first, static_cast<std::uint32_t>(objects.size()));
    for (std::uint32_t i = 0; i < objects.size(); ++i)
        m_builder->Tree().Link(first + i * kGr2PointerSize, objects[i]);
    return *this;
}

Gr2Node Gr2Node::Inline(std::string_view name) const
{
    const Gr2TypeMember& member = Member(name);
    return {*m_builder, *member.referenceType, AddressOf(member)};
}

Gr2Node Gr2Node::NewVariant(std::string_view name, const Gr2Type& type) const
{
    const Gr2Node object = m_builder->NewObject(type);
    SetObject(name, object);
    return object;
}

std::vector<Gr2Node> Gr2Node::NewArray(std::string_view name, std::uint32_t count) const
{
    const Gr2TypeMember& member = Member(name);
    const Gr2Type& type = *member.referenceType;
    const Gr2Ptr first = m_builder->NewObjects(type, count);
    m_builder->Refer(member.type, AddressOf(member), nullptr, first, count);

    std::vector<Gr2Node> elements;
    for (std::uint32_t i = 0; i < count; ++i)
        elements.emplace_back(*m_builder, type, first + i * Gr2TypeSize(&type));
    return elements;
}

Gr2Ptr Gr2TreeBuilder::Allocate(std::uint64_t size)
{
    const Gr2Ptr at = m_tree->Allocate(size);
    m_ok &= at != 0;
    return at;
}

Gr2Ptr Gr2TreeBuilder::NewObjects(const Gr2Type& type, std::uint64_t count)
{
    const std::uint32_t size = Gr2TypeSize(&type);
    const Gr2Ptr first = Allocate(count * size);
    for (auto left = m_tree->Edit(first, count * size); !left.empty();)
        left = left.subspan(Gr2InitTypeDefault(&type, left));
    return first;
}

Gr2Ptr Gr2TreeBuilder::NewText(std::string_view text)
{
    const Gr2Ptr at = Allocate(text.size() + 1);
    m_tree->Write(at, AsBytes(text));
    return at;
}

Gr2Ptr Gr2TreeBuilder::Definition(const Gr2Type& root)
{
    constexpr Gr2MemberRecord record;
    std::vector<const Gr2Type*> unwritten;
    const auto reserve = [&](const Gr2Type& type) {
        const auto [entry, isNew] = m_definitions.try_emplace(&type);
        if (isNew) {
            entry->second = Allocate((type.Members().size() + 1) * record.size);
            unwritten.push_back(&type);
        }
        return entry->second;
    };

    const Gr2Ptr definition = reserve(root);
    while (!unwritten.empty()) {
        const Gr2Type& type = *unwritten.back();
        unwritten.pop_back();
        m_ok &= type.IsValid();

        Gr2Ptr at = m_definitions[&type];
        for (const Gr2TypeMember& member : type.Members()) {
            m_tree->Write(at, BytesOf(member.type));
            m_tree->Link(at + record.name, NewText(member.name));
            m_tree->Link(at + record.referenceType, member.referenceType ? reserve(*member.referenceType) : 0);
            m_tree->Write(at + record.arrayWidth, BytesOf(member.arrayWidth));
            m_tree->Write(at + record.extra, BytesOf(member.extra));
            m_tree->Write(at + record.ignored, BytesOf(member.ignored));
            at += record.size;
        }
    }
    return definition;
}

void Gr2TreeBuilder::Refer(Gr2MemberType kind, Gr2Ptr at, const Gr2Type* type, Gr2Ptr first, std::uint32_t count)
{
    const Gr2ReferenceFields fields(kind);
    if (fields.isVariant)
        m_tree->Link(at, type ? Definition(*type) : 0);
    if (fields.isCounted)
        m_tree->Write(at + fields.count, BytesOf(count));
    m_tree->Link(at + fields.pointer, count != 0 ? first : 0);
}

void Gr2TreeBuilder::StoreNumber(Gr2MemberType type, Gr2Ptr at, float real, std::int64_t integer)
{
    if (const float scale = Gr2NormalScale(type); scale != 0)
        integer = Nearest(real * scale);

    if (type == Real32Member)
        m_tree->Write(at, BytesOf(real));
    else if (type > Real32Member)
        m_tree->Write(at, BytesOf(integer).first(Gr2ValueSize(type)));
}

std::optional<Gr2OwnedTree> Gr2TreeBuilder::Finish(const Gr2Node& root)
{
    const Gr2Ptr definition = Definition(root.Type());
    if (!m_ok)
        return std::nullopt;
    const Gr2Variant view(*m_tree, m_tree->TypeAt(definition), root.Address());
    return Gr2OwnedTree{std::move(m_tree), view};
}
