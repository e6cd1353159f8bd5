#include "Transform.glsl"

void main()
{
    Place(TransformPoint(inPosition.xyz, kWorld));
    outColor0 = c[kDiffuse];
    outTexCoord0.xy = inTexCoord0.xy;
}
