#pragma once

#include "engine/gr2/Gr2Variant.h"

class Gr2TreeBuilder;

/// A tree together with the object at its top.
struct Gr2OwnedTree {
    std::unique_ptr<Gr2Tree> tree;
    Gr2Variant root;
};

/// An object under construction. Naming a member that its type lacks throws std::invalid_argument.
class Gr2Node {
public:
    Gr2Node(Gr2TreeBuilder& builder, const Gr2Type& type, Gr2Ptr object)
        : m_builder(&builder), m_type(&type), m_object(object)
    {}

    const Gr2Type& Type() const { return *m_type; }
    Gr2Ptr Address() const { return m_object; }

    const Gr2Node& SetReal(std::string_view name, float value) const { return SetReals(name, {&value, 1}); }
    const Gr2Node& SetInteger(std::string_view name, std::int64_t value) const;
    const Gr2Node& SetText(std::string_view name, std::string_view text) const;
    const Gr2Node& SetTransform(std::string_view name, const Gr2Transform& transform) const;
    /// Fills a member with an array width, or makes an array of one-number elements.
    const Gr2Node& SetReals(std::string_view name, std::span<const float> values) const;
    /// Points a reference or variant member at an object.
    const Gr2Node& SetObject(std::string_view name, const Gr2Node& object) const;
    /// Fills an array of references. A null address stays null.
    const Gr2Node& SetReferences(std::string_view name, std::span<const Gr2Ptr> objects) const;

    Gr2Node Inline(std::string_view name) const;
    /// Points a variant member at a new object.
    Gr2Node NewVariant(std::string_view name, const Gr2Type& type) const;
    /// Points an array member at `count` new elements.
    std::vector<Gr2Node> NewArray(std::string_view name, std::uint32_t count) const;

private:
    const Gr2TypeMember& Member(std::string_view name) const;
    Gr2Ptr AddressOf(const Gr2TypeMember& member) const { return m_object + m_type->OffsetOf(member); }

    Gr2TreeBuilder* m_builder;
    const Gr2Type* m_type;
    Gr2Ptr m_object;
};

/// Lays objects out in a new tree. The types that it is given must outlive the builder, but not the tree.
class Gr2TreeBuilder {
public:
    Gr2Tree& Tree() { return *m_tree; }
    /// False once something did not fit.
    bool Ok() const { return m_ok; }

    Gr2Node NewObject(const Gr2Type& type) { return {*this, type, NewObjects(type, 1)}; }
    /// `count` objects with default values, back to back.
    Gr2Ptr NewObjects(const Gr2Type& type, std::uint64_t count);
    Gr2Ptr NewPointers(std::uint64_t count) { return Allocate(count * kGr2PointerSize); }
    Gr2Ptr NewText(std::string_view text);
    /// The type's definition in this tree, written once.
    Gr2Ptr Definition(const Gr2Type& type);

    /// Points the reference, array or variant member at `at` to `first`. Only variants store the type.
    void Refer(Gr2MemberType kind, Gr2Ptr at, const Gr2Type* type, Gr2Ptr first, std::uint32_t count);
    /// Stores one number. Integers keep their low bits; nothing is clamped.
    void StoreNumber(Gr2MemberType type, Gr2Ptr at, float real, std::int64_t integer);

    /// Ends the building. Nothing when something did not fit.
    std::optional<Gr2OwnedTree> Finish(const Gr2Node& root);

private:
    Gr2Ptr Allocate(std::uint64_t size);

    std::unique_ptr<Gr2Tree> m_tree = std::make_unique<Gr2Tree>();
    std::unordered_map<const Gr2Type*, Gr2Ptr> m_definitions;
    bool m_ok = true;
};
