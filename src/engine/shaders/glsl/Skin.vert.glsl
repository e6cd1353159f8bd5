// Only the position follows the bones: the mesh is lit as it stands in its bind pose.

#include "Mesh.glsl"

const int kBones = 32;
const int kLastBone = (256 - kBones) / 3 - 1;

void main()
{
    ivec4 bones = kBones + 3 * min(ivec4(inBlendIndices), kLastBone);
    vec4 weights = inBlendWeight / 255.0;
    EmitMeshVertex(TransformPoint(inPosition.xyz, bones.x) * weights.x
        + TransformPoint(inPosition.xyz, bones.y) * weights.y
        + TransformPoint(inPosition.xyz, bones.z) * weights.z
        + TransformPoint(inPosition.xyz, bones.w) * weights.w);
}
