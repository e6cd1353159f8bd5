const int kShape = 3; // cover, sharpness
const int kOctaveWeights = 4;

void main()
{
    vec4 first = vec4(texture(sampler0, inTexCoord0.xy).r, texture(sampler1, inTexCoord0.zw).r,
                      texture(sampler2, inTexCoord1.xy).r, texture(sampler3, inTexCoord1.zw).r);
    vec4 second = vec4(texture(sampler4, inTexCoord2.xy).r, texture(sampler5, inTexCoord2.zw).r,
                       texture(sampler6, inTexCoord3.xy).r, texture(sampler7, inTexCoord3.zw).r);
    float thickness = max(dot(first, p[kOctaveWeights]) + dot(second, p[kOctaveWeights + 1]) - p[kShape].x, 0.0);

    // pow is undefined for 0 to the power of 0.
    float density = 1.0 - pow(max(p[kShape].y, 1e-30), thickness * 255.0);
    outColor = vec4(mix(inColor0.rgb, inColor1.rgb, density), density) * inColor0.a;
}
