// The trail's points hold their place in the world, so the entity's translation is left out.

#include "Transform.glsl"

void main()
{
    Place(TransformDirection(inPosition.xyz, kWorld));
    outColor0 = inColor0 * c[kDiffuse];
    outTexCoord0.xy = inTexCoord0.xy;
}
