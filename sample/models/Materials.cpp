#include "sample/models/Materials.h"

#include "engine/shaders/Shader.h"

namespace sample {

SkRef<CSkMaterial> MakeMaterial(const std::string& textureName, SkShadingMode shading)
{
    auto material = SkNew<CSkMaterial>();
    material->SetShadingMode(shading);
    if (!textureName.empty())
        material->SetTextureByName(SkTextureChannel::kDiffuse, textureName.c_str());
    return material;
}

} // namespace sample
