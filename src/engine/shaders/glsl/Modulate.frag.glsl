void main()
{
    outColor = texture(sampler0, inTexCoord0.xy) * inColor0;
}
