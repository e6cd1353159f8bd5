#include "Waves.glsl"

const float kRippleShift = 0.025;

void main()
{
    vec3 normal = BumpNormal(sampler2);
    vec2 screen = inTexCoord3.xy / inTexCoord3.w + normal.xy * kRippleShift;
    vec3 reflection = texture(sampler0, screen).rgb;
    vec3 refraction = mix(texture(sampler1, screen).rgb, inColor0.rgb, inColor0.a);
    outColor = vec4(Fog(mix(refraction, reflection, Fresnel(normal))), inColor0.a);
}
