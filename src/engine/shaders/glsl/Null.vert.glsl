#include "Transform.glsl"

void main()
{
    vec3 viewPoint = PlaceWithoutFog(TransformPoint(inPosition.xyz, kWorld));

    // Here the constant fog adds to the distance fog; elsewhere the denser of the two counts.
    outFog = 1.0 - FogProgress(viewPoint.z) - c[kFog].x;
    outColor0 = vec4(1.0);
    outTexCoord0.xy = inTexCoord0.xy;
}
