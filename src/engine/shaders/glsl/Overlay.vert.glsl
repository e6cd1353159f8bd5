// The positions are in clip space already.
void main()
{
    outPosition = vec4(inPosition.xyz, 1.0);
    outColor0 = inColor0;
    outTexCoord0.xy = inTexCoord0.xy;
}
