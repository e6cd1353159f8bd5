#pragma once

#include "engine/core/ByteReader.h"
#include "engine/gr2/Gr2Type.h"

#include <memory>
#include <optional>
#include <unordered_map>

/// What a pointer slot holds: an offset into the tree's buffer. 0 is null.
using Gr2Ptr = std::uint32_t;

/// The pointer size and byte order that GR2 data was laid out for. The default is the one used in memory.
struct Gr2Platform {
    std::uint32_t pointerSize = kGr2PointerSize;
    bool bigEndian = false;

    bool operator==(const Gr2Platform&) const = default;
};

/// One buffer of typed objects and their type definitions, which point at each other by offset.
///
/// Nothing in it is trusted: a read outside the buffer gives zeros and a write there does nothing. Types are parsed
/// when first asked for, so even a const tree is for one thread at a time.
class Gr2Tree {
public:
    static constexpr std::size_t kMaxSize = 256 << 20;

    Gr2Tree() = default;
    /// Data that is still in another platform's layout. Its slots are left as stored, and links are kept beside them.
    explicit Gr2Tree(Gr2Platform platform) : m_platform(platform), m_links(std::in_place) {}

    const Gr2Platform& Platform() const { return m_platform; }
    std::size_t Size() const { return m_bytes.size(); }

    /// Zeroed space at a multiple of 4. Null when the tree would pass kMaxSize.
    Gr2Ptr Allocate(std::uint64_t size);
    Gr2Ptr Append(ByteView bytes);

    bool Holds(Gr2Ptr at, std::uint64_t size) const { return at != 0 && at + size <= m_bytes.size(); }
    /// Empty unless the whole range is there. Valid until the next allocation.
    ByteView View(Gr2Ptr at, std::uint64_t size) const;
    std::span<std::uint8_t> Edit(Gr2Ptr at, std::uint64_t size);

    /// The bytes as they lie, whatever the platform.
    template <RawData T>
    T Read(Gr2Ptr at) const
    {
        return ByteReader(View(at, sizeof(T))).Read<T>();
    }
    void Write(Gr2Ptr at, ByteView bytes);

    /// A 32-bit number in the platform's byte order.
    std::uint32_t Word(Gr2Ptr at) const;
    /// The value of a pointer-sized field that is not a link.
    std::uint32_t SlotValue(Gr2Ptr slot) const;

    Gr2Ptr Follow(Gr2Ptr slot) const;
    void Link(Gr2Ptr slot, Gr2Ptr target);

    /// Empty for null, and for a text whose end is missing.
    std::string_view Text(Gr2Ptr at) const;
    /// Null for null. A damaged definition gives an invalid type.
    const Gr2Type* TypeAt(Gr2Ptr at) const;

private:
    class TypeParser;

    ByteBuffer m_bytes = ByteBuffer(4);
    Gr2Platform m_platform;
    std::optional<std::unordered_map<Gr2Ptr, Gr2Ptr>> m_links;
    mutable std::unordered_map<Gr2Ptr, std::unique_ptr<Gr2Type>> m_types;
    mutable std::size_t m_parsedMembers = 0;
};

/// A run of objects, or of pointers to objects, that a member refers to.
struct Gr2Target {
    const Gr2Type* type = nullptr;
    Gr2Ptr typeDefinition = 0; ///< where a variant's type lies; null for other members
    Gr2Ptr first = 0;
    std::uint64_t count = 0; ///< the stored count times the member's array width; 0 when there is nothing
};

/// What the reference, array or variant member at `at` refers to. The range is not checked.
Gr2Target Gr2TargetOf(const Gr2Tree& tree, const Gr2TypeMember& member, Gr2Ptr at);

/// Where the fields of a reference, array or variant member lie; a variant's type pointer comes first.
struct Gr2ReferenceFields {
    explicit Gr2ReferenceFields(Gr2MemberType type, std::uint32_t pointerSize = kGr2PointerSize);

    bool isVariant;
    bool isCounted;
    std::uint32_t count;
    std::uint32_t pointer;
};

/// Ends a walk that damaged data would make endless: by its depth, and by work out of proportion to the tree's size.
class Gr2WalkLimit {
public:
    explicit Gr2WalkLimit(const Gr2Tree& tree) : m_workLeft(kWorkPerByte * tree.Size() + kBaseWork) {}

    /// Charges for visiting `count` objects. False once the walk has to stop.
    bool Charge(const Gr2Type& type, std::uint64_t count);

    /// Runs `step` one level deeper and answers its result; false when that is too deep.
    template <class Step>
    bool Descend(const Step& step)
    {
        if (m_depth == kMaxDepth)
            return false;
        ++m_depth;
        const bool ok = step();
        --m_depth;
        return ok;
    }

private:
    static constexpr std::uint64_t kWorkPerByte = 64;
    static constexpr std::uint64_t kBaseWork = 1 << 20;
    static constexpr int kMaxDepth = 256;

    std::uint64_t m_workLeft;
    int m_depth = 0;
};
