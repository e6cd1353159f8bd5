#include "Transform.glsl"

void main()
{
    PlaceWithoutFog(TransformPoint(inPosition.xyz, kWorld));
    outColor0 = inColor0 * c[kDiffuse];
}
