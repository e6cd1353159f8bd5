const int kStrength = 0;

void main()
{
    vec2 bump = texture(sampler1, inTexCoord0.xy).xy - 0.5;
    outColor = texture(sampler0, inTexCoord0.xy + bump * p[kStrength].x) * inColor0;
}
