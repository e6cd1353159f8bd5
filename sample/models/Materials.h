#pragma once

#include "engine/resources/Material.h"

#include <string>

namespace sample {

/// A material that chooses its own shader and names this diffuse texture, or none for an empty name. It can be made
/// and saved without a running engine.
SkRef<CSkMaterial> MakeMaterial(const std::string& textureName, SkShadingMode shading = SkShadingMode::Lit);

} // namespace sample
