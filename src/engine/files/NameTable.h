#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Numbers distinct names from 0, in the order in which they are added.
///
/// An installation has hundreds of thousands of names, so a lookup is paid for in cache misses. This one takes two,
/// where a node-based map takes four or more: a slot, and the name with its number.
class SkNameTable {
public:
    /// The name's number, which is a new one unless the name is there already.
    std::uint32_t Add(std::string_view name);
    std::optional<std::uint32_t> Find(std::string_view name) const;

private:
    struct Slot {
        static constexpr std::uint32_t kEmpty = UINT32_MAX;

        std::uint32_t hash = 0;
        std::uint32_t offset = kEmpty; ///< Of a Label in m_names.
    };

    /// Precedes the characters of each name.
    struct Label {
        std::uint32_t number;
        std::uint32_t length;
    };

    Label LabelOf(const Slot& slot) const;
    /// The slot that has the name, or the empty one where it would go.
    std::size_t SlotOf(std::string_view name, std::uint32_t hash) const;
    void Grow();

    std::vector<Slot> m_slots = std::vector<Slot>(16); ///< A power of two of them, at most four fifths in use.
    std::string m_names;
    std::uint32_t m_count = 0;
};
