// What the vertex programs of rigid and skinned meshes share.

#include "Lighting.glsl"

const int kUvTransform = 27;
const float kSpecularPower = 16.0;

void EmitMeshVertex(vec3 point)
{
    vec3 normal = (inNormal.xyz - 127.0) / 127.0;
    PlaceAndLight(Extrude(point, normal), normal, inColor0, kSpecularPower);
    outTexCoord0.xy = TransformPoint(vec3(inTexCoord0.xy, 0.0), kUvTransform).xy;
}
