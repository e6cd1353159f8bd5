#pragma once

#include "sample/world/SampleObjects.h"

#include <vector>

namespace sample {

/// The models of the house's furniture, by the names that their item records' images give: a chest, a table, a bed,
/// a flower pot whose top point its plant stands on, and the sunflower that grows in it. Each stands on its origin
/// and faces -z.
std::vector<SampleModel> MakeFurnitureModels();

} // namespace sample
