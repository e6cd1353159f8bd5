void main()
{
    vec4 texel = texture(sampler0, inTexCoord0.xy);
    outColor = vec4(vec3(dot(texel.rgb, vec3(0.33))), texel.a) * inColor0;
}
