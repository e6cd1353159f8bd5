// The eighth power leaves only what is nearly white.
void main()
{
    vec4 color = texture(sampler0, inTexCoord0.xy) * inColor0;
    vec3 square = color.rgb * color.rgb;
    vec3 fourth = square * square;
    outColor = vec4(fourth * fourth, color.a);
}
