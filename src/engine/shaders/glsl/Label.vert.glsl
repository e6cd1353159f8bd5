// Of the world transform only the translation counts: a label always faces the camera.

#include "Transform.glsl"

const int kBillboard = 27;
const int kScale = 31;

void main()
{
    vec3 anchor = TransformPoint(vec3(0.0), kWorld);
    PlaceWithoutFog(anchor + TransformDirection(inPosition.xyz * c[kScale].xyz, kBillboard));
    outColor0 = inColor0;
    outTexCoord0.xy = inTexCoord0.xy;
}
