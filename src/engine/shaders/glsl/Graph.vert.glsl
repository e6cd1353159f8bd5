#include "Instances.glsl"
#include "Transform.glsl"

const int kBoxes = 32; // scale, position in the world

void main()
{
    int box = InstanceRegister(kBoxes, 2);
    PlaceWithoutFog(inPosition.xyz * c[box].xyz + c[box + 1].xyz);
    outColor0 = vec4(inColor0.rgb, 1.0) * c[kDiffuse];
    outTexCoord0.xy = inTexCoord0.xy;
}
