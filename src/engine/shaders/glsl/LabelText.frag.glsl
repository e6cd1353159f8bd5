// A glyph has its coverage in the red channel or in alpha, and the other one full.
void main()
{
    vec4 texel = texture(sampler0, inTexCoord0.xy);
    outColor = vec4(texel.rgb, min(texel.r, texel.a)) * inColor0;
}
