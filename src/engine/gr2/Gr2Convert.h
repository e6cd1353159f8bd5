#pragma once

#include "engine/gr2/Gr2TreeBuilder.h"

/// A deep copy of `source` as an object of another type: members are matched by name, numbers and texts converted,
/// missing members left at their defaults, and curves of the old layout upgraded. Shared objects stay shared.
///
/// The result does not depend on the source. Nothing when the source is damaged.
std::optional<Gr2OwnedTree> Gr2ConvertTree(const Gr2Type& destinationType, const Gr2Variant& source,
                                           Gr2NamesEqual namesEqual = Gr2NamesEqualIgnoringCase);

/// The same into a tree that is being built.
std::optional<Gr2Node> Gr2ConvertTreeInPlace(Gr2TreeBuilder& builder, const Gr2Variant& source,
                                             const Gr2Type& destinationType,
                                             Gr2NamesEqual namesEqual = Gr2NamesEqualIgnoringCase);

/// The bytes that Gr2ConvertTreeInPlace adds to an empty tree; 0 when it fails.
std::size_t Gr2GetConvertedTreeSize(const Gr2Variant& source, const Gr2Type& destinationType);
