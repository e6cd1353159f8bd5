// The vertices are copies of the ground's triangles, in world space.

#include "Transform.glsl"

const int kMapping = 27;
const int kClamping = 31;

void main()
{
    Place(inPosition.xyz);
    outColor0 = inColor0 * c[kDiffuse];
    outTexCoord0 = Project(inPosition.xyz, kMapping);
#ifdef CLAMP_MASK
    outTexCoord1 = Project(inPosition.xyz, kClamping);
#endif
}
