// Each particle is a quad in the x-y plane, turned to the camera. Its size and colour go from those of its birth to
// those of its death over its life.

#include "Instances.glsl"
#include "Transform.glsl"

const int kBillboard = 27;
const int kCell = 31; // width and height in the texture, size at birth and at death
const int kColorAtBirth = 34;
const int kColorAtDeath = 35;
const int kSprites = 37; // position and size; cell column, cell row, share of life

void main()
{
    int sprite = InstanceRegister(kSprites, 2);
    vec4 placement = c[sprite];
    vec4 frame = c[sprite + 1];
    float life = clamp(frame.z, 0.0, 1.0);

    vec3 corner = inPosition.xyz * placement.w * mix(c[kCell].z, c[kCell].w, life);
    Place(TransformDirection(corner, kBillboard) + TransformPoint(placement.xyz, kWorld));

    outColor0 = mix(c[kColorAtBirth], c[kColorAtDeath], life) * c[kDiffuse];
    outTexCoord0.xy = (frame.xy + inColor0.rg) * c[kCell].xy;
}
