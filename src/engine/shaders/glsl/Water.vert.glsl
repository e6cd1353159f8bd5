#include "Lighting.glsl"

const int kBumpTime = 27;
const int kBumpOctaves = 28; // scroll x, scroll y, scale
const int kCamera = 32;

vec2 BumpCoordinate(vec3 worldPoint, int octave)
{
    vec4 motion = c[kBumpOctaves + octave];
    return worldPoint.xz * motion.z + motion.xy * c[kBumpTime].x;
}

void main()
{
    vec3 worldPoint = TransformPoint(inPosition.xyz, kWorld);
    vec4 clip = Project(Place(worldPoint), kProjection);
    outColor0 = Shade(EvenLight()) * inColor0;
    outTexCoord0 = vec4(BumpCoordinate(worldPoint, 0), BumpCoordinate(worldPoint, 1));
    outTexCoord1 = vec4(BumpCoordinate(worldPoint, 2), BumpCoordinate(worldPoint, 3));
    outTexCoord2.xyz = c[kCamera].xyz - worldPoint;
    outTexCoord3 = vec4((clip.w + clip.x) * 0.5, (clip.w - clip.y) * 0.5, 0.0, clip.w);
}
