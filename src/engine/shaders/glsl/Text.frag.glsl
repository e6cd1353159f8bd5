// The red channel of a glyph is its coverage.
void main()
{
    const float kSharpeningBias = -0.5;
    outColor = vec4(inColor0.rgb, texture(sampler0, inTexCoord0.xy, kSharpeningBias).r * inColor0.a);
}
