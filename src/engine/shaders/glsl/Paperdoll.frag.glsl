// Dyes the diffuse texture. Each channel of the mask says where one of four dyes goes; the dyes are the slices of a
// volume texture, and one whose alpha is 0 is not in use.

#include "SkinSurface.glsl"

const float kMaskScale = 2.55; // the mask's bytes are percentages
const vec3 kGreyWeights = vec3(0.30, 0.59, 0.11);

vec4 Dye(float slice)
{
    return textureLod(volume2, vec3(inTexCoord0.xy, (slice + 0.5) / 4.0), 0.0);
}

void main()
{
    vec4 diffuse = texture(sampler0, inTexCoord0.xy);
    vec4 mask = texture(sampler1, inTexCoord0.xy) * kMaskScale;

    // Most of a character is not dyed, and four volume samples are dear in software.
    if (mask != vec4(0.0)) {
        mat4 dyes = mat4(Dye(0.0), Dye(1.0), Dye(2.0), Dye(3.0));
        mask *= vec4(dyes[0].a, dyes[1].a, dyes[2].a, dyes[3].a);
        vec3 dyed = diffuse.rgb * mask.r + (dyes * mask).rgb * dot(diffuse.rgb, kGreyWeights);
        diffuse.rgb = mix(diffuse.rgb, dyed, min(dot(mask, vec4(1.0)), 1.0));
    }
    outColor = LightSkin(diffuse, sampler3, sampler4);
}
