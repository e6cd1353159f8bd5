// Each particle is a quad in the y-z plane, which is sized, spun, oriented and then turned to the camera.

#include "Instances.glsl"
#include "Transform.glsl"

const int kBillboard = 27;
const int kCell = 31; // width and height in the texture, aspect ratio, weight of the world's rotation
const int kQuad = 32; // scale, offset
const int kOrientation = 33;
const int kSprites = 37; // position and size; cell column, cell row, sine and cosine of the spin; colour

void main()
{
    int sprite = InstanceRegister(kSprites, 3);
    vec4 placement = c[sprite];
    vec4 frame = c[sprite + 1];

    vec3 corner = vec3(inPosition.x, (inPosition.yz + c[kQuad].zw) * c[kQuad].xy) * placement.w;
    corner.z *= c[kCell].z;
    corner.yz = vec2(corner.y * frame.w - corner.z * frame.z, corner.y * frame.z + corner.z * frame.w);
    corner = TransformPoint(corner, kOrientation);
    corner = mix(corner, TransformDirection(corner, kWorld), c[kCell].w);
    Place(TransformDirection(corner, kBillboard) + TransformPoint(placement.xyz, kWorld));

    outColor0 = c[sprite + 2] * c[kDiffuse];
    outTexCoord0.xy = (frame.xy + inColor0.rg) * c[kCell].xy;
}
