// What the pixel programs of water share.

#include "Fog.glsl"

const int kOctaveWeights = 2;
const int kFlatness = 3;
const int kWaveColor = 4;

const float kHeadOnReflectance = 0.02037;

vec4 SumOctaves(sampler2D map)
{
    vec4 weights = p[kOctaveWeights];
    return texture(map, inTexCoord0.xy) * weights.x + texture(map, inTexCoord0.zw) * weights.y
        + texture(map, inTexCoord1.xy) * weights.z + texture(map, inTexCoord1.zw) * weights.w;
}

// In the bump map's space, where z is up.
vec3 BumpNormal(sampler2D map)
{
    vec3 n = SumOctaves(map).xyz - p[kNumbers].y;
    return n * inversesqrt(max(dot(n, n), 1e-30));
}

float Fresnel(vec3 bumpNormal)
{
    vec3 normal = mix(bumpNormal.xzy, vec3(0.0, 1.0, 0.0), p[kFlatness].x);
    float grazing = 1.0 - clamp(dot(normalize(inTexCoord2.xyz), normal), 0.0, 1.0);
    float square = grazing * grazing;
    return mix(kHeadOnReflectance, 1.0, square * square * grazing);
}
