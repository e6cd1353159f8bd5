#pragma once

#include "engine/gr2/Gr2Tree.h"

/// A view of one typed object in a tree, which must outlive it. Members are found by name, in any letter case.
///
/// An object that does not lie wholly inside its tree gives an empty view, and whatever is asked of an empty view or
/// of a member that is not there gives zero or nothing.
class Gr2Variant {
public:
    Gr2Variant() = default;
    Gr2Variant(const Gr2Tree& tree, const Gr2Type* type, Gr2Ptr object);

    explicit operator bool() const { return m_tree != nullptr; }

    /// Only for a view that is not empty.
    const Gr2Tree& Tree() const { return *m_tree; }
    const Gr2Type* Type() const { return m_type; }
    Gr2Ptr Address() const { return m_object; }
    /// `member` is one of the type's.
    Gr2Ptr AddressOf(const Gr2TypeMember& member) const { return m_object + m_type->OffsetOf(member); }

    const Gr2TypeMember* Find(std::string_view name) const { return m_type ? m_type->Find(name) : nullptr; }

    /// A number or a text of any type, converted.
    float Real(std::string_view name, std::uint32_t index = 0) const;
    std::int64_t Integer(std::string_view name, std::uint32_t index = 0) const;
    std::string_view Text(std::string_view name) const;
    Gr2Transform Transform(std::string_view name) const;

    /// The numbers of a member with an array width, or of an array of one-number elements. Nothing when damaged.
    std::optional<std::vector<float>> Reals(std::string_view name) const;

    /// The object of an inline, reference or variant member.
    Gr2Variant Object(std::string_view name) const;
    /// The elements of any kind of array; a null reference is an empty view. Nothing when the array is damaged.
    std::optional<std::vector<Gr2Variant>> Objects(std::string_view name) const;

private:
    const Gr2Tree* m_tree = nullptr;
    const Gr2Type* m_type = nullptr;
    Gr2Ptr m_object = 0;
};

/// One value of a number or string member as a real. Normalised integers give -1 to 1 or 0 to 1; other members 0.
float Gr2ReadReal(const Gr2Tree& tree, Gr2MemberType type, Gr2Ptr at);
/// The same as an integer, rounded to the nearest.
std::int64_t Gr2ReadInteger(const Gr2Tree& tree, Gr2MemberType type, Gr2Ptr at);

/// What the value 1 is stored as in a normalised integer; 0 for every other type.
float Gr2NormalScale(Gr2MemberType type);
