#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Gr2Type;

enum class Gr2MemberType : std::uint32_t {
    EndMember,
    InlineMember,                  ///< the referenced type's members, in place
    ReferenceMember,               ///< object pointer
    ReferenceToArrayMember,        ///< count, pointer to elements
    ArrayOfReferencesMember,       ///< count, pointer to object pointers
    VariantReferenceMember,        ///< type pointer, object pointer
    RemovedMember,                 ///< takes no space
    ReferenceToVariantArrayMember, ///< type pointer, count, pointer to elements
    StringMember,
    TransformMember,
    Real32Member,
    Int8Member,
    UInt8Member,
    BinormalInt8Member,
    NormalUInt8Member,
    Int16Member,
    UInt16Member,
    BinormalInt16Member,
    NormalUInt16Member,
    Int32Member,
    UInt32Member,
};

/// Pointer slots in memory are four bytes; files may have eight.
constexpr std::uint32_t kGr2PointerSize = 4;

/// The value of a TransformMember; the identity by default.
struct Gr2Transform {
    /// Which parts differ from the identity. A part whose flag is clear is not looked at.
    enum Flags : std::uint32_t { kHasPosition = 1, kHasOrientation = 2, kHasScaleShear = 4 };

    std::uint32_t flags = 0;
    std::array<float, 3> position{};
    std::array<float, 4> orientation{0, 0, 0, 1};
    std::array<float, 9> scaleShear{1, 0, 0, 0, 1, 0, 0, 0, 1};
};
static_assert(sizeof(Gr2Transform) == 68);

struct Gr2TypeMember {
    Gr2MemberType type = Gr2MemberType::EndMember;
    std::string name;
    const Gr2Type* referenceType = nullptr;
    std::int32_t arrayWidth = 0; ///< 0 means 1
    std::array<std::int32_t, 3> extra{};
    std::uint32_t ignored = 0;

    std::uint32_t Width() const { return arrayWidth > 1 ? static_cast<std::uint32_t>(arrayWidth) : 1; }
    /// Whether this kind of member takes its objects' type from `referenceType`.
    bool UsesReferenceType() const;
    bool IsNumber() const { return type >= Gr2MemberType::Real32Member; }
};

/// Where the fields of a member record lie in a type definition.
struct Gr2MemberRecord {
    explicit constexpr Gr2MemberRecord(std::uint32_t pointerSize = kGr2PointerSize)
        : referenceType(name + pointerSize), arrayWidth(referenceType + pointerSize), extra(arrayWidth + 4),
          ignored(extra + 12), size(ignored + pointerSize)
    {}

    std::uint32_t name = 4;
    std::uint32_t referenceType, arrayWidth, extra, ignored, size;
};
static_assert(Gr2MemberRecord(4).size == 32 && Gr2MemberRecord(8).size == 44);

/// A type definition: the members of an object, which lie packed in this order. Immutable once made.
///
/// Types point at each other, so they must stay where they are: the engine's own are statics, and those of a file
/// belong to its Gr2Tree.
class Gr2Type {
public:
    Gr2Type() = default;
    /// Inline members' types must be complete already; types that are only referred to may be assigned later.
    explicit Gr2Type(std::vector<Gr2TypeMember> members);

    /// A type that no object can have: what a damaged definition becomes.
    static Gr2Type Invalid();
    bool IsValid() const { return m_valid; }

    std::span<const Gr2TypeMember> Members() const { return m_members; }
    /// The first member of that name in any letter case, or null.
    const Gr2TypeMember* Find(std::string_view name) const;
    /// `member` is one of Members().
    std::uint32_t OffsetOf(const Gr2TypeMember& member) const { return m_offsets[&member - m_members.data()]; }

    /// How many members a walk over one object visits, those of inline types included.
    std::uint32_t FlatMemberCount() const { return m_flatMemberCount; }

private:
    friend std::uint32_t Gr2TypeSize(const Gr2Type*, std::uint32_t);
    friend std::uint32_t Gr2TypeMarshallMask(const Gr2Type*);
    friend bool Gr2TypeHasSubObjects(const Gr2Type*);

    std::vector<Gr2TypeMember> m_members;
    std::vector<std::uint32_t> m_offsets;
    std::uint32_t m_size32 = 0;
    std::uint32_t m_size64 = 0;
    std::uint32_t m_marshallMask = 0;
    std::uint32_t m_flatMemberCount = 0;
    std::uint32_t m_inlineDepth = 0;
    bool m_hasSubObjects = false;
    bool m_valid = true;
};

/// Inline types nest no deeper than this.
constexpr std::uint32_t kGr2MaxInlineDepth = 32;

/// The size of one of a member's values, its array width apart. Not for inline members.
std::uint32_t Gr2ValueSize(Gr2MemberType type, std::uint32_t pointerSize = kGr2PointerSize);
/// 4 or 2 when a change of byte order reverses units of that size; 1 for bytes, 0 for bare pointers.
std::uint32_t Gr2MarshallUnit(Gr2MemberType type);

/// `member` belongs to a valid type.
std::uint32_t Gr2MemberSize(const Gr2TypeMember& member, std::uint32_t pointerSize = kGr2PointerSize);
std::uint32_t Gr2TypeSize(const Gr2Type* type, std::uint32_t pointerSize = kGr2PointerSize);

/// The members' marshalling units, or-ed together.
std::uint32_t Gr2TypeMarshallMask(const Gr2Type* type);
/// A mixed type cannot change its byte order in bulk, only member by member.
bool Gr2TypeIsMixed(const Gr2Type* type);

bool Gr2MemberHasSubObjects(const Gr2TypeMember& member);
bool Gr2TypeHasSubObjects(const Gr2Type* type);

using Gr2NamesEqual = bool (*)(std::string_view, std::string_view);
bool Gr2NamesEqualExactly(std::string_view a, std::string_view b);
bool Gr2NamesEqualIgnoringCase(std::string_view a, std::string_view b);

/// Whether two types have the same structure, and the same member names when `namesEqual` is given. Wherever `b` or
/// a type below it is `neverEqual`, they differ.
bool Gr2TypesMatch(const Gr2Type* a, const Gr2Type* b, Gr2NamesEqual namesEqual = nullptr,
                   const Gr2Type* neverEqual = nullptr);

// These work on objects with four-byte pointer slots, in bytes that are long enough to hold them.

/// Identity transforms, and zeros for everything else. Both answer the number of bytes written.
std::uint32_t Gr2InitMemberDefault(const Gr2TypeMember& member, std::span<std::uint8_t> destination);
std::uint32_t Gr2InitTypeDefault(const Gr2Type* type, std::span<std::uint8_t> destination);

/// Clears counts without a pointer and pointers without a count or a type.
void Gr2ClearDanglingReferences(const Gr2Type* type, std::span<std::uint8_t> object);

/// Changes the byte order of `count` objects, member by member.
void Gr2MarshallObjects(const Gr2Type* type, std::uint32_t count, std::span<std::uint8_t> objects);

/// Reverses the bytes of every whole unit.
void Gr2ReverseUnits(std::span<std::uint8_t> bytes, std::uint32_t unit);
